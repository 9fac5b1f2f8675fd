#pragma once

#include "platform/Error.h"

class QDataStream;

//! An error that wraps another and gives user-facing texts for the two
//! network failures users meet most: a time-out and no connection. Any other
//! error reads as its own user info says and else as the wrapped error, so
//! the wrapped error's words are what the user reads.
//!
//! The only way to make one is from the wrapped error; every error the main
//! window presents is wrapped in one, and its rows and store-query show the
//! same words.
class DescriptiveError final : public Error
{
public:
    //! Domain and code are the wrapped error's; the user info is the one
    //! given, with its underlying error set to the wrapped error.
    explicit DescriptiveError(const ErrorPtr &underlyingError, const QVariantMap &userInfo = {});
    DescriptiveError(const QString &domain, qint64 code, const QVariantMap &userInfo) = delete;

    static std::shared_ptr<const DescriptiveError> make(const ErrorPtr &underlyingError, const QVariantMap &userInfo = {});

    QString localizedDescription() const override;
    QString localizedRecoverySuggestion() const override;
};

// Descriptive errors are never archived.
QDataStream &operator<<(QDataStream &, const DescriptiveError &) = delete;
QDataStream &operator>>(QDataStream &, DescriptiveError &) = delete;

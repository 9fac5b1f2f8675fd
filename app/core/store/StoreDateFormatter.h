#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

//! Reads the store's dates: "yyyy-MM-dd'T'HH:mm:ssZZZZZ", a date, the letter
//! T, a time to the second and a zone written as Z or as a signed offset with
//! a colon (2005-03-01T08:00:00Z, 2005-03-01T09:00:00+01:00). Nothing else
//! is read; no locale or time zone of the machine takes part. Stateless, so
//! safe from any thread.
class StoreDateFormatter final
{
public:
    static inline const QString Format = QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZZZ");

    //! The instant, in UTC; nothing for any other text.
    std::optional<QDateTime> dateFromString(QStringView text) const;
    //! The instant in UTC with the zone written as Z.
    QString stringFromDate(const QDateTime &date) const;
};

namespace iTunesAPI {

//! The one date reader of the process.
const StoreDateFormatter &storeDateFormatter();

}

#pragma once

#include "platform/Error.h"

#include <QObject>

#include <functional>

class QMessageBox;

//! Presents the window's errors as sheets whose buttons are the recovery
//! options "OK" and "Try Again", and hands the pressed option to the
//! recovery it was given; what "Try Again" repeats is the owner's to say.
class ErrorPresenter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ErrorPresenter)

public:
    //! Told whether the recovery of a sheet's option worked.
    using RecoveryHandler = std::function<void(bool recovered)>;
    //! Tries the option of that index of a presented error; true when it recovered.
    using Recovery = std::function<bool(const ErrorPtr &error, int optionIndex)>;
    //! Makes the sheet with the error's texts; the presenter adds the buttons and opens it.
    using SheetMaker = std::function<QMessageBox *(const QString &message, const QString &informativeText)>;

    ErrorPresenter(SheetMaker makeSheet, Recovery recovery, QObject *parent = nullptr);

    //! The error to present in place of \a error: wrapped, with the recovery options.
    static ErrorPtr willPresentError(const ErrorPtr &error);
    //! Whether a presented error is \a kept or wraps that very object.
    static bool presents(const ErrorPtr &presented, const ErrorPtr &kept);

    //! Shows \a error, wrapped first, as a sheet with its recovery options.
    void presentError(const ErrorPtr &error, const RecoveryHandler &handler = {});
    //! Tries the option and tells \a handler, when there is one, how it went.
    void attemptRecovery(const ErrorPtr &error, int optionIndex, const RecoveryHandler &handler) const;

private:
    const SheetMaker m_makeSheet;
    const Recovery m_recovery;
};

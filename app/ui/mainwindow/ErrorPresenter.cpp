/*
 * Wraps an error with its recovery titles, shows it as a sheet and turns the pressed button back
 * into an option index for the recovery function it was given. The order of the titles ties the
 * steps together: index 0 is "OK" and index 1 is "Try Again", in the error, in the button list and
 * in the recovery.
 */
#include "ErrorPresenter.h"

#include "errors/DescriptiveError.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

ErrorPresenter::ErrorPresenter(SheetMaker makeSheet, Recovery recovery, QObject *parent)
    : QObject(parent)
    , m_makeSheet(std::move(makeSheet))
    , m_recovery(std::move(recovery))
{
}

ErrorPtr ErrorPresenter::willPresentError(const ErrorPtr &error)
{
    return DescriptiveError::make(error, {
        {ErrorKey::LocalizedRecoveryOptions, QStringList{
            //: Button title
            tr("OK"),
            //: Button title for error alerts offering the user to try again.
            tr("Try Again"),
        }},
    });
}

bool ErrorPresenter::presents(const ErrorPtr &presented, const ErrorPtr &kept)
{
    // A null \a kept matches nothing, so a caller can test a place that holds no error.
    return kept && (errorsEqual(presented, kept) || presented->underlyingError() == kept);
}

void ErrorPresenter::presentError(const ErrorPtr &error, const RecoveryHandler &handler)
{
    const ErrorPtr presented = willPresentError(error);
    QMessageBox *alert = m_makeSheet(presented->localizedDescription(), presented->localizedRecoverySuggestion());
    QList<QAbstractButton *> options;
    const QStringList titles = presented->localizedRecoveryOptions();
    for (qsizetype index = 0; index < titles.size(); ++index)
        options.append(alert->addButton(titles.at(index), index == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole));
    // open() returns before a button is pressed, so the lambda keeps its own copies of the error,
    // the buttons and the handler.
    connect(alert, &QMessageBox::buttonClicked, this, [this, presented, options, handler](QAbstractButton *button) {
        attemptRecovery(presented, int(options.indexOf(button)), handler);
    });
    alert->open();
}

void ErrorPresenter::attemptRecovery(const ErrorPtr &error, int optionIndex, const RecoveryHandler &handler) const
{
    const bool recovered = m_recovery(error, optionIndex);
    if (handler)
        handler(recovered);
}

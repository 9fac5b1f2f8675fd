#pragma once

#include "loomwright/LoomwrightExport.h"

#include <QObject>

#include <functional>
#include <memory>

class Progress;
class QWidget;

namespace Loomwright {

//! A sheet on a window that shows a Progress: a bold description, a bar, an
//! optional pause button, a smaller count line ("3 of 10") and a Cancel
//! button. The controls follow the progress by themselves, so the owner of
//! the work only updates the progress, from any thread.
//!
//! The sheet ends itself with ModalResponseOK when the progress completes
//! (completed >= total, so an indeterminate progress at its first change) and
//! with ModalResponseCancel when it is cancelled, unless told otherwise; the
//! completion handler gets the response. A presented alert keeps itself alive
//! until it is dismissed, so callers need not hold on to it.
//!
//! Threads: make, present and configure the alert on the main thread. The
//! progress may change on any thread; the alert watches it there and hands
//! the window work to the main thread. dismissWithResponse() may be called
//! from any thread: on the main thread it ends the sheet at once, from
//! another it waits until the main thread has ended it (so the main thread
//! must not be waiting for that thread meanwhile).
//!
//! \code
//! auto progress = Progress::progressWithTotalUnitCount(100);
//! auto alert = Loomwright::ProgressAlert::create(progress);
//! alert->setDismissesWhenCancelled(false);
//! alert->beginSheetModalForWindow(window, [](int response) { ... });
//! // on a worker: update progress; after a cancel, alert->dismissWithResponse(ModalResponseAbort)
//! \endcode
class LOOMWRIGHT_EXPORT ProgressAlert final : public QObject, public std::enable_shared_from_this<ProgressAlert>
{
    Q_OBJECT
    Q_PROPERTY(DisplayOptions displayOptions READ displayOptions WRITE setDisplayOptions)
    Q_PROPERTY(bool dismissesWhenDone READ dismissesWhenDone WRITE setDismissesWhenDone)
    Q_PROPERTY(bool dismissesWhenCancelled READ dismissesWhenCancelled WRITE setDismissesWhenCancelled)

public:
    enum DisplayOption {
        DisplaysCancelButton = 1,
        DisplaysPauseButton = 2, //!< right of the bar; enabled while the progress is pausable, no action
        DisplaysDescription = 4,
        DisplaysAdditionalDescription = 8, //!< directly under the bar
        Default = DisplaysCancelButton | DisplaysDescription | DisplaysAdditionalDescription,
    };
    Q_DECLARE_FLAGS(DisplayOptions, DisplayOption)
    Q_FLAG(DisplayOptions)

    //! The responses the completion handler gets from the sheet itself; any
    //! other value can be passed to dismissWithResponse().
    static constexpr int ModalResponseOK = 1;
    static constexpr int ModalResponseCancel = 0;
    static constexpr int ModalResponseAbort = -1001;

    using CompletionHandler = std::function<void(int response)>;

    //! The only way to make an alert: it is shared, and destroyed on the main
    //! thread whichever thread lets go of it last.
    static std::shared_ptr<ProgressAlert> create(std::shared_ptr<Progress> progress, DisplayOptions displayOptions = Default);
    ~ProgressAlert() override;
    Q_DISABLE_COPY_MOVE(ProgressAlert)

    std::shared_ptr<Progress> progress() const;

    //! Read each time a sheet is built.
    DisplayOptions displayOptions() const;
    void setDisplayOptions(DisplayOptions displayOptions);

    //! Whether the sheet ends itself when the progress completes (true at first).
    bool dismissesWhenDone() const;
    void setDismissesWhenDone(bool dismisses);

    //! Whether the sheet ends itself when the progress is cancelled (true at
    //! first). When false, Cancel only cancels the progress and disables
    //! itself; the sheet stays until the work completes or is dismissed.
    bool dismissesWhenCancelled() const;
    void setDismissesWhenCancelled(bool dismisses);

    //! Builds a new sheet and shows it window-modal on window, which must not
    //! be null. Escape does what Cancel does; the sheet cannot be closed
    //! otherwise. The handler, if any, is called once, on the main thread,
    //! when the sheet ends.
    void beginSheetModalForWindow(QWidget *window, CompletionHandler completionHandler = {});

public Q_SLOTS:
    //! Cancel's action: cancels the progress.
    void performCancel();
    //! Ends the sheet with response and lets the alert go. Does nothing
    //! before the sheet was presented or once it has ended.
    void dismissWithResponse(int response);

private:
    ProgressAlert(std::shared_ptr<Progress> progress, DisplayOptions displayOptions);

    std::unique_ptr<class ProgressAlertPrivate> const d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ProgressAlert::DisplayOptions)

//! Shows progress in a sheet with the Default options on window.
LOOMWRIGHT_EXPORT void beginProgressSheetModalForWindow(std::shared_ptr<Progress> progress, QWidget *window,
                                                        ProgressAlert::CompletionHandler completionHandler = {});

}

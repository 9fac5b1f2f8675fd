#include "ProgressAlert.h"

#include "Extensions.h"
#include "ProgressSheet_p.h"

#include "platform/Progress.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <vector>

namespace Loomwright {

namespace {

// The presented alerts, kept alive until dismissed. Main thread only.
std::vector<std::shared_ptr<ProgressAlert>> &alerts()
{
    static std::vector<std::shared_ptr<ProgressAlert>> list;
    return list;
}

QThread *mainThread()
{
    return QCoreApplication::instance()->thread();
}

}

class ProgressAlertPrivate
{
public:
    void endSheet(int response);

    ProgressAlert *q = nullptr;
    std::shared_ptr<Progress> progress;
    ProgressAlert::DisplayOptions displayOptions;
    // Read on whatever thread changes the progress.
    std::atomic<bool> dismissesWhenDone = true;
    std::atomic<bool> dismissesWhenCancelled = true;
    QPointer<QWidget> parentWindow;
    QPointer<ProgressSheet> sheetWindow;
    QMetaObject::Connection cancelledObservation;
    QMetaObject::Connection completedUnitCountObservation;
};

void ProgressAlertPrivate::endSheet(int response)
{
    if (!parentWindow || !sheetWindow)
        return;
    // Held to the end: the removal below may let the last reference go.
    const std::shared_ptr<ProgressAlert> self = q->shared_from_this();
    ProgressSheet *sheet = sheetWindow;
    // Forgotten first, so that a later notice finds the sheet ended and the
    // handler is called once.
    sheetWindow.clear();
    sheet->done(response);
    sheet->deleteLater();
    removeElement(alerts(), self);
}

std::shared_ptr<ProgressAlert> ProgressAlert::create(std::shared_ptr<Progress> progress, DisplayOptions displayOptions)
{
    // A worker may let go of the alert last; its destruction belongs to the
    // main thread, where it lives.
    std::shared_ptr<ProgressAlert> alert(new ProgressAlert(std::move(progress), displayOptions), [](ProgressAlert *alert) {
        if (QThread::currentThread() == alert->thread())
            delete alert;
        else
            alert->deleteLater();
    });
    if (alert->thread() != mainThread())
        alert->moveToThread(mainThread());

    // Direct connections: these run on the thread that changed the progress.
    // They hold the alert only weakly, so an alert let go of stops them.
    const std::weak_ptr<ProgressAlert> weakAlert = alert;
    Progress *progressObject = alert->d->progress.get();
    alert->d->cancelledObservation = connect(progressObject, &Progress::cancelledChanged, [weakAlert](bool cancelled) {
        const auto alert = weakAlert.lock();
        if (cancelled && alert && alert->d->dismissesWhenCancelled)
            alert->dismissWithResponse(ModalResponseCancel);
    });
    alert->d->completedUnitCountObservation = connect(progressObject, &Progress::completedUnitCountChanged, [weakAlert](qint64 completed) {
        const auto alert = weakAlert.lock();
        if (alert && alert->d->dismissesWhenDone && completed >= alert->d->progress->totalUnitCount())
            alert->dismissWithResponse(ModalResponseOK);
    });
    return alert;
}

ProgressAlert::ProgressAlert(std::shared_ptr<Progress> progress, DisplayOptions displayOptions)
    : d(std::make_unique<ProgressAlertPrivate>())
{
    d->q = this;
    d->progress = std::move(progress);
    d->displayOptions = displayOptions;
}

ProgressAlert::~ProgressAlert()
{
    disconnect(d->cancelledObservation);
    disconnect(d->completedUnitCountObservation);
}

std::shared_ptr<Progress> ProgressAlert::progress() const
{
    return d->progress;
}

ProgressAlert::DisplayOptions ProgressAlert::displayOptions() const
{
    return d->displayOptions;
}

void ProgressAlert::setDisplayOptions(DisplayOptions displayOptions)
{
    d->displayOptions = displayOptions;
}

bool ProgressAlert::dismissesWhenDone() const
{
    return d->dismissesWhenDone;
}

void ProgressAlert::setDismissesWhenDone(bool dismisses)
{
    d->dismissesWhenDone = dismisses;
}

bool ProgressAlert::dismissesWhenCancelled() const
{
    return d->dismissesWhenCancelled;
}

void ProgressAlert::setDismissesWhenCancelled(bool dismisses)
{
    d->dismissesWhenCancelled = dismisses;
}

void ProgressAlert::beginSheetModalForWindow(QWidget *window, CompletionHandler completionHandler)
{
    if (!window)
        qFatal("ProgressAlert::beginSheetModalForWindow: a sheet needs a window");
    d->parentWindow = window;
    auto *sheet = new ProgressSheet(d->progress, d->displayOptions, window);
    d->sheetWindow = sheet;
    if (completionHandler)
        connect(sheet, &QDialog::finished, sheet, std::move(completionHandler));
    connect(sheet, &ProgressSheet::cancelClicked, this, &ProgressAlert::performCancel);
    sheet->open();
    alerts().push_back(shared_from_this());
}

void ProgressAlert::performCancel()
{
    d->progress->cancel();
}

void ProgressAlert::dismissWithResponse(int response)
{
    // On the main thread at once: waiting for it there would never end.
    if (QThread::currentThread() == thread()) {
        d->endSheet(response);
        return;
    }
    QMetaObject::invokeMethod(this, [this, response] { d->endSheet(response); }, Qt::BlockingQueuedConnection);
}

void beginProgressSheetModalForWindow(std::shared_ptr<Progress> progress, QWidget *window, ProgressAlert::CompletionHandler completionHandler)
{
    ProgressAlert::create(std::move(progress))->beginSheetModalForWindow(window, std::move(completionHandler));
}

}

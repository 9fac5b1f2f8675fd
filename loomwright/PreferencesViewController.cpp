#include "PreferencesViewController.h"

#include "Extensions.h"
#include "PreferenceView.h"

#include <QShowEvent>

#include <cmath>

namespace Loomwright {

namespace {

int preferredLength(qreal preferred, int current)
{
    // Zero means "as it is"; so do values no window can take (negative, NaN).
    return std::isfinite(preferred) && preferred > 0 ? qRound(preferred) : current;
}

}

PreferencesViewController::PreferencesViewController(QWidget *parent)
    : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // A hidden window is sized when it is shown, once its layout is known.
        if (window()->isVisible())
            resizeWindowForPage(index, true);
    });
}

PreferencesViewController::~PreferencesViewController() = default;

void PreferencesViewController::showEvent(QShowEvent *event)
{
    QTabWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Queued: the window's layout settles only after the show.
    QMetaObject::invokeMethod(this, [this] { resizeWindowForPage(currentIndex(), false); }, Qt::QueuedConnection);
}

void PreferencesViewController::resizeWindowForPage(int index, bool animate)
{
    auto *pane = qobject_cast<PreferenceView *>(widget(index));
    if (!pane)
        return;
    const QSize paneSize(preferredLength(pane->preferredWidth(), pane->width()),
                         preferredLength(pane->preferredHeight(), pane->height()));
    // The window holds the tab bar (and whatever else) around the page area;
    // that part keeps its size, the page area takes the pane's.
    QWidget *window = this->window();
    const QSize around = window->size() - pane->parentWidget()->size();
    resizeForContentSize(window, paneSize + around, animate);
}

}

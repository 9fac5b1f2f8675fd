#include "PreferencesWindow.h"

#include <algorithm>

#include <QKeySequence>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include "GeneralPreferencesViewController.h"
#include "StorePreferencesViewController.h"
#include "TagsPreferencesViewController.h"
#include "loomwright/PreferencesViewController.h"

namespace {
QPointer<PreferencesWindow> s_window;
}

PreferencesWindow *PreferencesWindow::showPreferences(Preferences &preferences, QWidget *mainWindow)
{
    if (!s_window) {
        s_window = new PreferencesWindow(preferences, mainWindow);
        s_window->placeOver(mainWindow);
    }
    s_window->show();
    s_window->raise();
    s_window->activateWindow();
    return s_window;
}

PreferencesWindow *PreferencesWindow::existingWindow()
{
    return s_window;
}

PreferencesWindow::PreferencesWindow(Preferences &preferences, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window)
{
    //: Title of the preferences window
    setWindowTitle(tr("Preferences"));

    m_tabs = new Loomwright::PreferencesViewController(this);
    m_tabs->setDocumentMode(true);
    m_general = new GeneralPreferencesViewController(preferences);
    m_store = new StorePreferencesViewController(preferences);
    m_tags = new TagsPreferencesViewController(preferences);
    //: Title of the preferences tab about artwork files and the main window
    m_tabs->addTab(m_general, tr("General"));
    //: Title of the preferences tab about the store country and searches
    m_tabs->addTab(m_store, tr("Store"));
    //: Title of the preferences tab about what saving does to each tag
    m_tabs->addTab(m_tags, tr("Tags"));
    connect(m_tabs, &QTabWidget::currentChanged, this, &PreferencesWindow::updatePaneSizePolicies);
    updatePaneSizePolicies();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    // Escape closes it too, as it closes a dialog; every change is already stored.
    for (const QKeySequence::StandardKey key : {QKeySequence::Close, QKeySequence::Cancel}) {
        auto *close = new QShortcut(key, this);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }
}

PreferencesWindow::~PreferencesWindow() = default;

void PreferencesWindow::placeOver(const QWidget *mainWindow)
{
    const QScreen *screen = mainWindow ? mainWindow->screen() : this->screen();
    const QRect available = screen->availableGeometry();
    const QSize size = sizeHint().boundedTo(available.size());
    const QPoint centre = mainWindow ? mainWindow->frameGeometry().center() : available.center();
    QRect placed(QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2), size);
    // Whole on the screen, the title bar included: move() places the frame, not the content.
    placed.moveLeft(std::clamp(placed.left(), available.left(), available.right() - size.width() + 1));
    placed.moveTop(std::clamp(placed.top(), available.top(), available.bottom() - size.height() + 1));
    move(placed.topLeft());
}

void PreferencesWindow::updatePaneSizePolicies()
{
    for (int index = 0; index < m_tabs->count(); ++index) {
        const QSizePolicy::Policy policy = index == m_tabs->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_tabs->widget(index)->setSizePolicy(policy, policy);
    }
}

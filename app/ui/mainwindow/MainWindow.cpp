#include "MainWindow.h"

#include "mainwindow/ChangesPane.h"
#include "mainwindow/FileAdding.h"
#include "mainwindow/FileAddingStatus.h"
#include "mainwindow/FileDropData.h"
#include "panes/PreferencesWindow.h"
#include "preferences/Preferences.h"
#include "catalogue/SearchResult.h"

#include "loomwright/LoomwrightVersion.h"
#include "platform/OutlineView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUndoStack>

MainWindow::MainWindow(const WindowServices &services, QWidget *parent)
    : QMainWindow(parent)
    , m_preferences(services.preferences)
    , m_controller(new MainViewController(services, this))
{
    setWindowTitle(QStringLiteral("Sorrelby"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(m_controller);

    m_searchField = new QLineEdit(this);
    //: Placeholder of the search field of the main window
    m_searchField->setPlaceholderText(tr("Search the store for an album"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumWidth(240);
    connect(m_searchField, &QLineEdit::returnPressed, m_controller, [this] { m_controller->performSearch(m_searchField); });
    // The clear button empties the field: that ends the search.
    connect(m_searchField, &QLineEdit::textChanged, m_controller, [this](const QString &text) {
        if (text.isEmpty())
            m_controller->cancelSearch();
    });

    buildChangesPane();
    m_searchField->installEventFilter(this);

    buildMenus();
    OutlineView *outline = m_controller->outlineView();
    outline->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(outline, &QWidget::customContextMenuRequested, this, [this, outline](const QPoint &position) {
        const int row = outline->rowForView(outline->viewport()->childAt(position));
        if (QMenu *menu = row >= 0 ? contextMenuForRow(row) : nullptr)
            menu->popup(outline->viewport()->mapToGlobal(position));
    });
    // The focus goes as the window reads: the toolbar's field, then the outline.
    setTabOrder(m_searchField, m_controller->outlineView());
    // Where the actions' status tips show.
    setStatusBar(new QStatusBar(this));
    //: Status bar button after a save that wrote covers, opening their folder
    m_openCoverFolder = new QPushButton(tr("Open Cover Folder"), this);
    m_openCoverFolder->setObjectName(QStringLiteral("statusOpenCoverFolderButton"));
    m_openCoverFolder->setFlat(true);
    m_openCoverFolder->hide();
    statusBar()->addPermanentWidget(m_openCoverFolder);
    statusBar()->addPermanentWidget(new FileAddingStatus(m_controller->fileAdding(), this));
    setAcceptDrops(m_controller->fileAdding().canAdd());
    connect(m_openCoverFolder, &QPushButton::clicked, m_controller, &MainViewController::openCoverFolder);
    connect(m_controller, &MainViewController::coversSaved, m_openCoverFolder, &QWidget::show);
    connect(m_controller, &MainViewController::validationChanged, this, &MainWindow::validateActions);
    connect(m_controller, &MainViewController::validationChanged, this, &MainWindow::updateChangesPane);
    connect(m_controller, &MainViewController::statusMessage, this, [this](const QString &text) { statusBar()->showMessage(text); });
    validateActions();
    resize(760, 560);
    restoreGeometry(m_preferences.mainWindowGeometry());
    restoreState(m_preferences.mainWindowState());
}

MainWindow::~MainWindow()
{
    // The children go after this body: the dock hides as it goes, which is
    // no choice of the user's, and no action may reach a controller or a
    // window being destroyed.
    m_changesDock->toggleViewAction()->disconnect(this);
    m_changesDock->disconnect(this);
    m_preferences.disconnect(this);
    for (QAction *action : std::as_const(m_actions))
        action->disconnect();
    m_controller->disconnect(this);
}

QString MainWindow::undoText(const QString &command)
{
    if (command.isEmpty()) {
        //: Menu item taking back the last change when there is none to name
        return tr("&Undo");
    }
    //: Menu item taking back the last change; %1 names it ("Save", "Remove", ...)
    return tr("&Undo %1").arg(command);
}

QString MainWindow::redoText(const QString &command)
{
    if (command.isEmpty()) {
        //: Menu item making the last undone change again when there is none to name
        return tr("Re&do");
    }
    //: Menu item making the last undone change again; %1 names it ("Save", "Remove", ...)
    return tr("Re&do %1").arg(command);
}

QAction *MainWindow::addControllerAction(MainViewController::Action kind, const QString &text, const QKeySequence &shortcut,
                                         void (MainViewController::*slot)())
{
    auto *action = new QAction(text, this);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, m_controller, slot);
    m_actions.insert(kind, action);
    addAction(action);
    return action;
}

void MainWindow::buildMenus()
{
    using Action = MainViewController::Action;
    //: Action adding the tracks selected in the media application to the window
    QAction *add = addControllerAction(Action::AddLibrarySelection, tr("&Add Selection"), QKeySequence(Qt::CTRL | Qt::Key_I),
                                       &MainViewController::addLibrarySelection);
    add->setIcon(QIcon::fromTheme(QStringLiteral("list-add"), style()->standardIcon(QStyle::SP_FileDialogNewFolder)));
    //: Menu item choosing audio files to add to the window
    auto *addFiles = new QAction(tr("Add &Files…"), this);
    addFiles->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(addFiles, &QAction::triggered, m_controller, &MainViewController::chooseFilesToAdd);
    //: Menu item choosing a folder whose audio files (in its subfolders too) are added to the window
    auto *addFolder = new QAction(tr("Add F&older…"), this);
    addFolder->setShortcut(QKeySequence::Open);
    connect(addFolder, &QAction::triggered, m_controller, &MainViewController::chooseFolderToAdd);
    for (QAction *adding : {addFiles, addFolder}) {
        adding->setEnabled(m_controller->fileAdding().canAdd());
        addAction(adding);
    }
    //: Action writing the store's tags into the paired library tracks
    QAction *save = addControllerAction(Action::PerformSave, tr("&Save"), QKeySequence::Save, &MainViewController::performSave);
    save->setIcon(QIcon::fromTheme(QStringLiteral("document-save"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
    //: Action saving only the covers of the selected albums as files
    QAction *artworks = addControllerAction(Action::SaveArtworks, tr("Save A&rtworks"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                                            &MainViewController::saveArtworks);
    artworks->setIcon(QIcon::fromTheme(QStringLiteral("image-x-generic"), style()->standardIcon(QStyle::SP_FileIcon)));
    //: Action renaming and moving the selected tracks' files by a format of their tags
    QAction *rename = addControllerAction(Action::RenameFiles, tr("Re&name Files…"), QKeySequence(), &MainViewController::renameFiles);
    //: Action removing the selected items from the window (not from the library)
    QAction *remove = addControllerAction(Action::RemoveSelectedItems, tr("&Remove"), QKeySequence::Delete,
                                          &MainViewController::removeSelectedItems);
    // It takes items off the list and deletes nothing: no trash can.
    remove->setIcon(QIcon::fromTheme(QStringLiteral("list-remove"), QIcon(QStringLiteral(":/images/list-remove.png"))));

    //: Action pairing the selected unsorted tracks with the selected album (or the only one), as a drop onto the album does
    addControllerAction(Action::PairWithAlbum, tr("P&air with Album"), QKeySequence(Qt::CTRL | Qt::Key_L), &MainViewController::pairWithAlbum);

    //: Action moving the keyboard focus to the search field
    auto *find = new QAction(tr("&Find"), this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        m_searchField->setFocus(Qt::ShortcutFocusReason);
        m_searchField->selectAll();
    });
    //: Action searching the store for the album and artist of the selected unsorted tracks
    auto *searchSelection = new QAction(tr("Search for Se&lection"), this);
    searchSelection->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    connect(searchSelection, &QAction::triggered, this, [this] {
        const QStringList terms = m_controller->searchTermsForSelection();
        if (terms.isEmpty())
            return;
        m_searchField->setText(terms.first());
        // Where the term can be changed, and Tab leads to the results.
        m_searchField->setFocus(Qt::ShortcutFocusReason);
        m_controller->beginSearchForTerms(terms);
    });
    // The field shows what is searched for.
    connect(m_controller, &MainViewController::searchedInstead, m_searchField, &QLineEdit::setText);
    m_actions.insert(Action::SearchForSelection, searchSelection);
    addAction(searchSelection);
    //: Action finding the albums of the selected unsorted tracks (all of them when none is selected) in the store and pairing them
    QAction *match = addControllerAction(Action::MatchUnsortedTracks, tr("&Match Unsorted Tracks"),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), &MainViewController::matchUnsortedTracks);
    //: Menu item opening the preferences window
    auto *preferences = new QAction(tr("&Preferences…"), this);
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    preferences->setMenuRole(QAction::PreferencesRole);
    connect(preferences, &QAction::triggered, this, [this] { PreferencesWindow::showPreferences(m_preferences, this); });
    //: Menu item quitting the program
    auto *quit = new QAction(tr("&Quit"), this);
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QAction *undo = addControllerAction(Action::Undo, undoText(QString()), QKeySequence::Undo, &MainViewController::undo);
    QAction *redo = addControllerAction(Action::Redo, redoText(QString()), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                        &MainViewController::redo);
    QUndoStack *stack = m_controller->undoStack();
    connect(stack, &QUndoStack::undoTextChanged, undo, [undo](const QString &text) { undo->setText(undoText(text)); });
    connect(stack, &QUndoStack::redoTextChanged, redo, [redo](const QString &text) { redo->setText(redoText(text)); });

    //: Title of the File menu
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(addFolder);
    file->addAction(addFiles);
    file->addAction(add);
    file->addSeparator();
    file->addAction(save);
    file->addAction(artworks);
    file->addSeparator();
    file->addAction(rename);
    file->addSeparator();
    file->addAction(quit);
    //: Title of the Edit menu
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(remove);
    edit->addAction(action(Action::PairWithAlbum));
    edit->addAction(find);
    edit->addAction(searchSelection);
    edit->addAction(match);
    edit->addSeparator();
    edit->addAction(preferences);
    //: Title of the View menu
    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->addAction(m_changesDock->toggleViewAction());

    //: Title of the Help menu
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    //: Menu item showing the program's version, licence and libraries
    QAction *about = help->addAction(tr("&About Sorrelby"), this, &MainWindow::showAbout);
    about->setMenuRole(QAction::AboutRole);
    //: Menu item showing Qt's own about box
    QAction *aboutQt = help->addAction(tr("About &Qt"), qApp, &QApplication::aboutQt);
    aboutQt->setMenuRole(QAction::AboutQtRole);
    for (QMenu *menu : {file, edit}) {
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::validateActions);
        connect(menu, &QMenu::aboutToShow, m_controller, &MainViewController::refreshLibraryState);
    }

    //: Title of the main window's toolbar
    QToolBar *toolbar = addToolBar(tr("Toolbar"));
    toolbar->setObjectName(QStringLiteral("mainToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->addAction(add);
    toolbar->addAction(remove);
    toolbar->addSeparator();
    toolbar->addAction(save);
    toolbar->addAction(artworks);
    auto *spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    toolbar->addWidget(m_searchField);
}

void MainWindow::buildChangesPane()
{
    //: Title of the pane showing what a save would change, and of its item in the View menu
    m_changesDock = new QDockWidget(tr("Changes"), this);
    m_changesDock->setObjectName(QStringLiteral("changesDock"));
    m_changesDock->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea);
    m_changesPane = new ChangesPane(m_preferences, m_changesDock);
    m_changesDock->setWidget(m_changesPane);
    addDockWidget(Qt::BottomDockWidgetArea, m_changesDock);
    QAction *toggle = m_changesDock->toggleViewAction();
    //: Item of the View menu showing or hiding the pane of what a save would change
    toggle->setText(tr("&Changes"));
    toggle->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    m_changesDock->setVisible(m_preferences.showsChangesPane());
    // Kept only while the window shows: closing it hides the dock, which is
    // no choice of the user's (and unchecks the action on some routes).
    connect(toggle, &QAction::toggled, this, [this](bool shown) {
        if (isVisible())
            m_preferences.setShowsChangesPane(shown);
    });
    // Once it is shown, not when asked to be: toggled comes before the dock is visible.
    connect(m_changesDock, &QDockWidget::visibilityChanged, this, &MainWindow::updateChangesPane);
    connect(&m_preferences, &Preferences::useCensoredNamesChanged, this, &MainWindow::updateChangesPane);
    connect(&m_preferences, &Preferences::clearArtworksChanged, this, &MainWindow::updateChangesPane);
    connect(&m_preferences, &Preferences::embedArtworkChanged, this, &MainWindow::updateChangesPane);
    connect(&m_preferences, &Preferences::largestEmbeddedArtworkSizeChanged, this, &MainWindow::updateChangesPane);
}

void MainWindow::updateChangesPane()
{
    // Hidden, it shows nothing and so asks nothing, not even for cover counts.
    m_changesPane->showPairs(m_changesDock->isVisibleTo(this) ? m_controller->selectedSavePairs() : QList<SaveEngine::Pair>());
}

QMenu *MainWindow::contextMenuForRow(int row)
{
    OutlineView *outline = m_controller->outlineView();
    const OutlineItem item = outline->itemAtRow(row);
    if (item.isNull() || !m_controller->shouldSelectItem(outline, item))
        return nullptr;
    if (!outline->selectedRowIndexes().contains(row))
        outline->selectRowIndexes({row}, false);
    validateActions();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (const auto result = item.as<SearchResult>()) {
        //: Context menu item of a search result: adds its album to the window, as its Select button does
        QAction *choose = menu->addAction(tr("&Add Album"), m_controller, [this, outline, result] {
            m_controller->selectSearchResultAtRow(outline->rowForItem(result));
        });
        choose->setEnabled(!m_controller->hasAlbumWithId(result->id()));
        menu->addSeparator();
    }
    using Action = MainViewController::Action;
    for (const Action kind : {Action::PairWithAlbum, Action::SearchForSelection, Action::RemoveSelectedItems, Action::PerformSave, Action::SaveArtworks}) {
        if (QAction *applies = action(kind); applies->isEnabled())
            menu->addAction(applies);
    }
    // A result's item stands alone: no separator after it.
    if (!menu->actions().isEmpty() && menu->actions().last()->isSeparator())
        menu->removeAction(menu->actions().last());
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void MainWindow::showAbout()
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, tr("About Sorrelby"), QString(), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIconPixmap(windowIcon().pixmap(64, 64));
    box->setTextFormat(Qt::PlainText);
    //: The About box's first line: the program's name and version
    box->setText(tr("Sorrelby %1").arg(QCoreApplication::applicationVersion()));
    const QStringList lines{
        //: What the program does, in the About box
        tr("Completes the tags of a music library from an online store catalogue."),
        //: The licence line of the About box: the GNU GPL's own name stays in English, as its translations are unofficial. Change it with LICENSE, .reuse/dep5 and debian/copyright
        tr("Sorrelby is free software under the GNU General Public License, version 3 or (at your option) any later version; it comes with no warranty. See the licence at https://www.gnu.org/licenses/gpl-3.0.html."),
        //: The libraries line of the About box. %1 is Qt's version the program was built with, %2 the one it runs on, %3 Loomwright's
        tr("Built with Qt %1 (running on %2) and Loomwright %3.")
            .arg(QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()),
                 QString::fromLatin1(reinterpret_cast<const char *>(LoomwrightVersionString))),
    };
    box->setInformativeText(lines.join(QLatin1Char('\n')));
    box->open();
}

void MainWindow::openPaths(const QStringList &paths)
{
    m_controller->addPaths(paths);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (FileDropData::paths(event->mimeData()).isEmpty())
        return QMainWindow::dragEnterEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QStringList paths = FileDropData::paths(event->mimeData());
    if (paths.isEmpty())
        return QMainWindow::dropEvent(event);
    m_controller->addPaths(paths);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MainWindow::validateActions()
{
    for (auto it = m_actions.cbegin(), end = m_actions.cend(); it != end; ++it)
        it.value()->setEnabled(m_controller->validateUserInterfaceItem(it.key()));
    // A greyed-out "Add Selection" says why; an empty tip brings back the default.
    const QString reason = m_controller->addSelectionDisabledReason();
    QAction *add = action(MainViewController::Action::AddLibrarySelection);
    add->setToolTip(reason);
    add->setStatusTip(reason);
    const QString renameReason = m_controller->renameFilesDisabledReason();
    QAction *rename = action(MainViewController::Action::RenameFiles);
    rename->setToolTip(renameReason);
    rename->setStatusTip(renameReason);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in the search field stops the running search first, then empties the field.
    if (watched == m_searchField && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (m_controller->searching())
            m_controller->cancelSearch();
        else
            m_searchField->clear();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        // The media application's selection changes without telling us, and
        // the user changes it there: ask again on coming back.
        if (isActiveWindow()) {
            m_controller->refreshLibraryState();
            // The tags' saving behaviours may have changed in the preferences window.
            updateChangesPane();
        }
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::terminate()
{
    if (m_terminating)
        return;
    m_terminating = true;
    if (m_controller->isSaving()) {
        connect(m_controller, &MainViewController::saveFinished, this, &QWidget::close, Qt::SingleShotConnection);
        m_controller->stopSaveForQuit();
        return;
    }
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A save's worker uses the window until its sheet closes.
    if (m_controller->isSaving()) {
        event->ignore();
        return;
    }
    // Pairings are the user's work and are not kept between runs; a program
    // told to end has no one to ask.
    if (!m_closeConfirmed && !m_terminating && m_controller->hasUnsavedPairings()) {
        event->ignore();
        m_controller->askToSaveBeforeClosing([this] {
            m_closeConfirmed = true;
            close();
        });
        return;
    }
    m_preferences.setMainWindowGeometry(saveGeometry());
    m_preferences.setMainWindowState(saveState());
    QMainWindow::closeEvent(event);
}

#pragma once

#include "MainViewController.h"

#include <QHash>
#include <QMainWindow>

class ChangesPane;
class Preferences;
class QAction;
class QDockWidget;
class QLineEdit;
class QPushButton;
class QMenu;

//! The one window of the program: the outline, a search field, and the
//! actions in a toolbar and menus, enabled as the controller decides.
//! Opens empty; nothing of its content is kept between runs, only its
//! size, place and bars (in the preferences, on closing).
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(const WindowServices &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    MainViewController *controller() const { return m_controller; }
    QLineEdit *searchField() const { return m_searchField; }
    ChangesPane *changesPane() const { return m_changesPane; }
    QDockWidget *changesDock() const { return m_changesDock; }
    QAction *action(MainViewController::Action action) const { return m_actions.value(action); }

public Q_SLOTS:
    //! Adds files and folders (another launch's, say) and brings the window to the front.
    void openPaths(const QStringList &paths);
    //! Enables each action by the controller's rules.
    void validateActions();
    //! The menu of a row, not shown yet: the actions that apply to it. The
    //! row is selected first when it was not. Null when nothing applies.
    QMenu *contextMenuForRow(int row);
    //! Help ▸ About Sorrelby: version, licence and libraries, window-modal.
    void showAbout();
    //! The program is asked to end (SIGTERM, SIGINT, SIGHUP): closes without
    //! asking about unsaved pairings; a save running first writes the tracks
    //! on their way and sends no more, and its journal tells the next start.
    void terminate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    //! Files and folders dropped anywhere else than on the outline.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addControllerAction(MainViewController::Action action, const QString &text, const QKeySequence &shortcut,
                                 void (MainViewController::*slot)());
    void buildMenus();
    //! The texts of Undo and Redo for the command on the stack ("Undo Save").
    static QString undoText(const QString &command);
    static QString redoText(const QString &command);
    void buildChangesPane();
    //! Shows what saving the selection would do, while the pane is shown.
    void updateChangesPane();

    Preferences &m_preferences;
    MainViewController *m_controller = nullptr;
    QLineEdit *m_searchField = nullptr;
    ChangesPane *m_changesPane = nullptr;
    QDockWidget *m_changesDock = nullptr;
    //! In the status bar after a save that wrote covers.
    QPushButton *m_openCoverFolder = nullptr;
    QHash<MainViewController::Action, QAction *> m_actions;
    //! The user chose to close with unsaved pairings, or saved them.
    bool m_closeConfirmed = false;
    bool m_terminating = false;
};

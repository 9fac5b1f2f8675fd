#pragma once

#include "MainViewController.h"

#include <QHash>
#include <QMainWindow>

class ChangesPane;
class QAction;
class QDockWidget;
class QLineEdit;
class QPushButton;

//! The one window of the program: the outline, a search field, and the
//! actions in a toolbar and menus, enabled as the controller decides.
//! Opens empty; nothing of it is kept between runs.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(QWidget *parent = nullptr);
    //! A window whose searches and lookups use \a configuration.
    explicit MainWindow(const UrlSession::Configuration &configuration, QWidget *parent = nullptr);
    ~MainWindow() override;

    MainViewController *controller() const { return m_controller; }
    QLineEdit *searchField() const { return m_searchField; }
    ChangesPane *changesPane() const { return m_changesPane; }
    QDockWidget *changesDock() const { return m_changesDock; }
    QAction *action(MainViewController::Action action) const { return m_actions.value(action); }

public Q_SLOTS:
    //! Enables each action by the controller's rules.
    void validateActions();

protected:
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

    MainViewController *m_controller = nullptr;
    QLineEdit *m_searchField = nullptr;
    ChangesPane *m_changesPane = nullptr;
    QDockWidget *m_changesDock = nullptr;
    //! In the status bar after a save that wrote covers.
    QPushButton *m_openCoverFolder = nullptr;
    QHash<MainViewController::Action, QAction *> m_actions;
    //! The user chose to close with unsaved pairings, or saved them.
    bool m_closeConfirmed = false;
};

#pragma once

#include <QWidget>

class GeneralPreferencesViewController;
class Preferences;
class StorePreferencesViewController;
class TagsPreferencesViewController;

namespace Loomwright {
class PreferencesViewController;
}

//! The preferences window: the General, Store and Tags panes as tabs, the
//! window sized to each pane as it is selected, its top-left corner fixed.
//!
//! There is one window. Closing it hides it; showing it again shows every
//! setting as it is stored then.
class PreferencesWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreferencesWindow)

public:
    enum Tab { GeneralTab, StoreTab, TagsTab };

    //! Shows the window and brings it to the front, making it on first use
    //! over \a preferences as a window of mainWindow (it closes with it and
    //! never keeps the application running on its own). Returns the window.
    static PreferencesWindow *showPreferences(Preferences &preferences, QWidget *mainWindow = nullptr);
    //! The window if it was made and is still alive.
    static PreferencesWindow *existingWindow();

    ~PreferencesWindow() override;

    Loomwright::PreferencesViewController *tabViewController() const { return m_tabs; }
    GeneralPreferencesViewController *generalPane() const { return m_general; }
    StorePreferencesViewController *storePane() const { return m_store; }
    TagsPreferencesViewController *tagsPane() const { return m_tags; }

private:
    PreferencesWindow(Preferences &preferences, QWidget *mainWindow);
    //! Only the shown pane may hold the window at its size; the others
    //! would keep it from shrinking to a smaller pane.
    void updatePaneSizePolicies();
    //! Centred over the main window, and whole on its screen.
    void placeOver(const QWidget *mainWindow);

    Loomwright::PreferencesViewController *m_tabs = nullptr;
    GeneralPreferencesViewController *m_general = nullptr;
    StorePreferencesViewController *m_store = nullptr;
    TagsPreferencesViewController *m_tags = nullptr;
};

#pragma once

#include "loomwright/LoomwrightExport.h"

#include <QTabWidget>

namespace Loomwright {

//! The tabs of a preferences window. Selecting a tab whose page is a
//! PreferenceView resizes the window, animated, so that the page gets the
//! size it prefers; the window's top-left corner stays in place. Pages of
//! other kinds leave the window as it is. The window is also sized for the
//! current page when the controller is shown.
//!
//! Titles, icons and the set of pages are the caller's, through QTabWidget.
//! Selection is never refused.
class LOOMWRIGHT_EXPORT PreferencesViewController : public QTabWidget
{
    Q_OBJECT

public:
    explicit PreferencesViewController(QWidget *parent = nullptr);
    ~PreferencesViewController() override;
    Q_DISABLE_COPY_MOVE(PreferencesViewController)

protected:
    void showEvent(QShowEvent *event) override;

private:
    void resizeWindowForPage(int index, bool animate);
};

}

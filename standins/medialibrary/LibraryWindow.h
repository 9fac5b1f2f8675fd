#pragma once

#include <QMainWindow>

class Library;
class QSortFilterProxyModel;
class QTableView;
class TrackTableModel;

//! Lists the library's tracks; the rows selected here are the application's
//! selection, and a selection set over the bus is shown here.
class LibraryWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LibraryWindow)

public:
    explicit LibraryWindow(Library *library, QWidget *parent = nullptr);
    ~LibraryWindow() override;

    QTableView *tableView() const { return m_view; }

private:
    void selectionChangedInView();
    void showLibrarySelection();

    Library *m_library = nullptr;
    TrackTableModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QTableView *m_view = nullptr;
    bool m_updatingView = false;
};

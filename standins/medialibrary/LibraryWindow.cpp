/*
 * Builds the main window as a table over the library's tracks, sorted through a proxy, and keeps
 * the table's selection and the library's in step in both directions. A selection made in the
 * table is turned into track IDs in row order and handed to the library; a selection changed in
 * the library is mapped through the model and the proxy back to rows. A flag shared by the two
 * directions keeps the second from triggering the first.
 */
#include "LibraryWindow.h"

#include "Library.h"
#include "TrackTableModel.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeySequence>
#include <QMenuBar>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTableView>

#include <algorithm>

LibraryWindow::LibraryWindow(Library *library, QWidget *parent)
    : QMainWindow(parent)
    , m_library(library)
    , m_model(new TrackTableModel(library, this))
    , m_proxy(new QSortFilterProxyModel(this))
    , m_view(new QTableView(this))
{
    //: Window title; %1 is the music folder
    setWindowTitle(tr("Media Library — %1").arg(library->folder()));

    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(TrackTableModel::SortRole);
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(TrackTableModel::File, Qt::AscendingOrder);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->resizeColumnsToContents();
    setCentralWidget(m_view);

    //: Menu title
    QMenu *libraryMenu = menuBar()->addMenu(tr("&Library"));
    //: Menu item: reads the music folder again for added and removed files
    QAction *rescan = libraryMenu->addAction(tr("&Rescan Folder"), library, &Library::startScan);
    rescan->setShortcut(QKeySequence::Refresh);
    libraryMenu->addSeparator();
    //: Menu item
    QAction *quit = libraryMenu->addAction(tr("&Quit"), qApp, &QApplication::quit);
    quit->setShortcut(QKeySequence::Quit);

    const auto showCount = [this] {
        //: Status bar: %1 is the number of tracks in the library
        statusBar()->showMessage(tr("Tracks: %1").arg(m_library->tracks().size()));
    };
    showCount();
    connect(library, &Library::tracksAdded, this, showCount);
    connect(library, &Library::tracksRemoved, this, showCount);
    // The view gets its selection model in setModel(), so this connection has to come after that
    // call.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LibraryWindow::selectionChangedInView);
    connect(library, &Library::selectionChanged, this, &LibraryWindow::showLibrarySelection);
    showLibrarySelection();
    resize(1100, 440);
}

LibraryWindow::~LibraryWindow() = default;

void LibraryWindow::selectionChangedInView()
{
    if (m_updatingView)
        return;
    QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // selectedRows() promises no row order, and the library's selection is meant to follow the
    // window's. The rows are the proxy's, so this is the order on screen: rows picked as 5, 2, 3
    // go out as 2, 3, 5.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<qint64> ids;
    for (const QModelIndex &row : std::as_const(rows))
        ids.append(row.data(TrackTableModel::IdRole).toLongLong());
    m_library->setSelection(ids);
}

void LibraryWindow::showLibrarySelection()
{
    QItemSelection selection;
    for (qint64 id : m_library->selection()) {
        const QModelIndex row = m_proxy->mapFromSource(m_model->index(m_library->indexOf(id), 0));
        selection.select(row, row.siblingAtColumn(TrackTableModel::ColumnCount - 1));
    }
    // select() emits selectionChanged before it returns. Without the flag the slot would send the
    // rows back in screen order, and a selection set by paths as row 5, then row 2 would go to the
    // library again as 2, 5.
    m_updatingView = true;
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_updatingView = false;
}

/*
 * Builds, for each test, a folder of generated audio files, a library over it and a window over
 * the library, then checks that view and library stay in step. Selection travels both ways: rows
 * picked in the view become the library's selection, and a selection set by path shows up as
 * selected rows. Edits and rescans go in through the library or the menu and are read back from
 * the table model. Tracks are matched by id rather than by row, since sorting and rescanning can
 * move them.
 */
#include "DemoLibrary.h"
#include "LibraryWindow.h"

#include "Library.h"
#include "PropertyCodes.h"
#include "TrackTableModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class tst_LibraryWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void modelIsConsistent();
    void rowsSelectedInTheViewAreTheSelection();
    void selectionSetElsewhereIsShown();
    void numbersSortAsNumbers();
    void changedTrackRefreshesItsRow();
    void rescanMenuItemFindsNewFiles();

private:
    QList<qint64> idsOfRows(const QList<int> &rows) const;

    // Declared so that destruction runs in reverse, the window first and the folder last, the same
    // order cleanup() uses.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<LibraryWindow> m_window;
};

void tst_LibraryWindow::initTestCase()
{
    // Process-wide and set before any library exists, so that standard paths point at test
    // locations instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_LibraryWindow::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(!DemoLibrary::make(m_folder->path()).isEmpty());

    m_library = std::make_unique<Library>(m_folder->path());
    m_library->rescan();
    // Reading the tracks right after rescan() relies on that call having finished the scan. The
    // tests below index rows up to 3 and tracks up to 2.
    QVERIFY(m_library->tracks().size() >= 10);
    m_window = std::make_unique<LibraryWindow>(m_library.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_LibraryWindow::cleanup()
{
    // The window was given a bare pointer to the library and the library works on the folder, so
    // each goes before what it depends on.
    m_window.reset();
    m_library.reset();
    m_folder.reset();
}

QList<qint64> tst_LibraryWindow::idsOfRows(const QList<int> &rows) const
{
    QList<qint64> ids;
    for (int row : rows)
        ids.append(m_window->tableView()->model()->index(row, 0).data(TrackTableModel::IdRole).toLongLong());
    return ids;
}

void tst_LibraryWindow::modelIsConsistent()
{
    TrackTableModel model(m_library.get());
    // The tester listens to the model's signals and reports a broken model contract as a test
    // failure, so the rescan and the edit below are checked although nothing compares their
    // outcome.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), m_library->tracks().size());
    m_library->rescan();
    // A result that tests false means the write succeeded, hence the negation here and in the
    // other tests.
    QVERIFY(!m_library->setValue(m_library->tracks().at(0).id, PropertyCodes::Name, QStringLiteral("Renamed")));
}

void tst_LibraryWindow::rowsSelectedInTheViewAreTheSelection()
{
    QTableView *view = m_window->tableView();
    // Row 3 is picked before row 1, so a selection kept in picking order would read 3, 1 and fail.
    // Select without Clear adds to what is already selected.
    view->selectionModel()->select(view->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // In the order of the rows on screen, whatever order they were picked in.
    QCOMPARE(m_library->selection(), idsOfRows({1, 3}));

    view->clearSelection();
    QCOMPARE(m_library->selection(), QList<qint64>{});
}

void tst_LibraryWindow::selectionSetElsewhereIsShown()
{
    const QString second = m_library->tracks().at(1).relativePath;
    const QString first = m_library->tracks().at(0).relativePath;
    // Given in the reverse of library order, so that the last check can tell a kept order from one
    // rewritten by the view.
    QVERIFY(!m_library->setSelectionByPaths({second, first}));

    const QModelIndexList rows = m_window->tableView()->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 2);
    QList<qint64> shown;
    for (const QModelIndex &row : rows)
        shown.append(row.data(TrackTableModel::IdRole).toLongLong());
    // Qt does not promise an order for selectedRows(), so both lists are sorted and compared as
    // sets.
    std::sort(shown.begin(), shown.end());
    QList<qint64> expected{m_library->tracks().at(0).id, m_library->tracks().at(1).id};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(shown, expected);
    // Showing it did not reorder the selection that was set.
    QCOMPARE(m_library->selection(), (QList<qint64>{m_library->tracks().at(1).id, m_library->tracks().at(0).id}));
}

void tst_LibraryWindow::numbersSortAsNumbers()
{
    QTableView *view = m_window->tableView();
    view->horizontalHeader()->setSortIndicator(TrackTableModel::Track, Qt::AscendingOrder);
    int previous = 0;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        // The cell may read like "7/12"; the part before the slash gives 7. An empty cell gives 0.
        const int number = view->model()->index(row, TrackTableModel::Track).data().toString().section('/', 0, 0).toInt();
        QVERIFY2(number >= previous, qPrintable(QString::number(row)));
        previous = number;
    }
    // Without a number of two digits the loop would prove nothing: as text, "10" sorts before "2",
    // and that is the fall the comparison above catches.
    QVERIFY(previous >= 10);
}

void tst_LibraryWindow::changedTrackRefreshesItsRow()
{
    QAbstractItemModel *model = m_window->tableView()->model();
    const qint64 id = m_library->tracks().at(2).id;
    // The spy has to exist before the edits, or a signal sent during setValue() would be missed.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    QVERIFY(!m_library->setValue(id, PropertyCodes::Name, QStringLiteral("Renamed Over The Bus")));
    QVERIFY(!m_library->setValue(id, PropertyCodes::TrackCount, 12));
    QTRY_VERIFY(!changed.isEmpty());
    QModelIndex row;
    // The row is looked up again by id because a new name can move the track in a sorted view.
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data(TrackTableModel::IdRole).toLongLong() == id)
            row = model->index(r, 0);
    }
    QCOMPARE(row.data().toString(), QStringLiteral("Renamed Over The Bus"));
    QVERIFY(row.siblingAtColumn(TrackTableModel::Track).data().toString().endsWith(QLatin1String("/12")));
}

void tst_LibraryWindow::rescanMenuItemFindsNewFiles()
{
    const Library::Track kept = m_library->tracks().at(0);
    QVERIFY(!m_library->setSelectionByPaths({kept.relativePath}));
    // Copied straight into the folder, so the library learns of it only by scanning again.
    QVERIFY(QFile::copy(kept.path, m_folder->filePath(QStringLiteral("Later Addition.mp3"))));
    QAction *rescan = nullptr;
    for (QAction *menu : m_window->menuBar()->actions()) {
        for (QAction *item : menu->menu()->actions()) {
            if (item->text().contains(QLatin1String("Rescan")))
                rescan = item;
        }
    }
    QVERIFY(rescan);
    const qsizetype before = m_library->tracks().size();

    // The files are read in the background; the window goes on meanwhile.
    rescan->trigger();
    QTRY_COMPARE(m_window->tableView()->model()->rowCount(), before + 1);
    // The position is looked up by id, as the added file may shift the tracks.
    QCOMPARE(m_library->tracks().at(m_library->indexOf(kept.id)).path, kept.path);
    QCOMPARE(m_library->selection(), QList<qint64>{kept.id});
    QCOMPARE(m_window->tableView()->selectionModel()->selectedRows().size(), 1);
}

QTEST_MAIN(tst_LibraryWindow)
#include "tst_librarywindow.moc"

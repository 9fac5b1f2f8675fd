/*
 * Feeds hand-made selections and states to ActionRules and compares the answers with two tables.
 * initTestCase() builds one set of named rows that the tests share and do not change.
 * selectionRules() picks rows by name and checks that library and undo state make no difference to
 * the answer. stateRules() does the reverse: it leaves the selection empty and varies what is
 * known of the library and whether a save is running.
 */
#include "FakeScriptingConnection.h"
#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "mainwindow/ActionRules.h"
#include "mainwindow/MainViewController.h"

#include <QHash>
#include <QTest>

using Action = ActionRules::Action;
using Section = MainViewController::Section;

// The tables keep their cells as meta-type values, so the enum must be declared before addColumn()
// and QFETCH can use it.
Q_DECLARE_METATYPE(ActionRules::Action)

// The window's action rules as functions of a selection and a state, with no window.
class tst_ActionRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The fake library is given no tracks. The handles made from it below are identities only,
        // and the rules have to decide without reading a property.
        m_application = std::make_shared<MediaLibrary>(std::make_shared<FakeScriptingConnection>());
        // Two albums of the same make, one left unpaired and one with its first song paired, so
        // that only the pairing separates their rows.
        const auto album = makeAlbum(1);
        const auto pairedAlbum = makeAlbum(2);
        const auto library = m_application->track(21);
        pairedAlbum->tracks().first()->setAssociatedTracks({library});
        // Sections as the outline gives them; "no section" is a row past the end.
        m_rows = {
            {"search result", {0, Section::SearchResults, std::make_shared<SearchResult>(*album), nullptr}},
            {"album", {1, Section::Albums, album, nullptr}},
            {"paired album", {2, Section::Albums, pairedAlbum, nullptr}},
            {"store track", {3, Section::Albums, album->tracks().first(), nullptr}},
            {"paired library track", {4, Section::Albums, library, pairedAlbum->tracks().first()}},
            {"unsorted track", {6, Section::UnsortedTracks, m_application->track(31), nullptr}},
            {"no section", {9, std::nullopt, m_application->track(41), nullptr}},
        };
    }

    void selectionRules_data()
    {
        // Each row names an action, the selected rows by their keys in m_rows, and whether the
        // action is allowed.
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("save: nothing") << Action::PerformSave << QStringList() << false;
        QTest::newRow("save: a search result") << Action::PerformSave << QStringList{"search result"} << false;
        // An album counts for saving only if one of its songs is paired, while a store track, two
        // rows below, qualifies even without a pairing.
        QTest::newRow("save: an album without pairings") << Action::PerformSave << QStringList{"album"} << false;
        QTest::newRow("save: a paired album") << Action::PerformSave << QStringList{"paired album"} << true;
        QTest::newRow("save: a store track without pairings") << Action::PerformSave << QStringList{"store track"} << true;
        QTest::newRow("save: a library track under a store track") << Action::PerformSave << QStringList{"paired library track"} << true;
        QTest::newRow("save: an unsorted track") << Action::PerformSave << QStringList{"unsorted track"} << false;
        QTest::newRow("save: a row without a section") << Action::PerformSave << QStringList{"no section"} << false;
        // One qualifying row is enough: the unpaired album and the unsorted track alone would each
        // refuse the save.
        QTest::newRow("save: any row that qualifies") << Action::PerformSave << QStringList{"album", "unsorted track", "paired album"} << true;

        QTest::newRow("artworks: a search result") << Action::SaveArtworks << QStringList{"search result"} << true;
        QTest::newRow("artworks: an album") << Action::SaveArtworks << QStringList{"album"} << true;
        QTest::newRow("artworks: a library track under a store track") << Action::SaveArtworks << QStringList{"paired library track"} << true;
        QTest::newRow("artworks: an unsorted track") << Action::SaveArtworks << QStringList{"unsorted track"} << false;
        // A row outside every section allows none of the actions tried on it, though it holds a
        // library track just as the unsorted row does.
        QTest::newRow("artworks: a row without a section") << Action::SaveArtworks << QStringList{"no section"} << false;

        QTest::newRow("remove: a search result") << Action::RemoveSelectedItems << QStringList{"search result"} << false;
        QTest::newRow("remove: a store track") << Action::RemoveSelectedItems << QStringList{"store track"} << true;
        // Removal applies to unsorted tracks as well as album contents, unlike saving and
        // artworks, which refuse an unsorted track.
        QTest::newRow("remove: an unsorted track") << Action::RemoveSelectedItems << QStringList{"unsorted track"} << true;
        QTest::newRow("remove: a row without a section") << Action::RemoveSelectedItems << QStringList{"no section"} << false;

        QTest::newRow("search for selection: an unsorted track") << Action::SearchForSelection << QStringList{"unsorted track"} << true;
        // Being paired is what rules this out: the unsorted row also holds a library track and is
        // accepted.
        QTest::newRow("search for selection: a paired library track") << Action::SearchForSelection << QStringList{"paired library track"} << false;
        QTest::newRow("search for selection: albums and results") << Action::SearchForSelection << QStringList{"search result", "paired album"} << false;

        // Uses every key, in whatever order the hash gives them. The rows exist by now because
        // initTestCase() runs before any data function.
        QTest::newRow("other: everything") << Action::Other << QStringList(m_rows.keys()) << false;
    }

    void selectionRules()
    {
        QFETCH(Action, action);
        QFETCH(QStringList, selection);
        QFETCH(bool, allowed);

        ActionRules::State state;
        for (const QString &name : selection) {
            // value() would return a default row for an unknown key, and a "not allowed" case
            // could then pass because of a typing error.
            QVERIFY2(m_rows.contains(name), qPrintable(name));
            state.selectedRows.append(m_rows.value(name));
        }
        // The first pass runs with all library and undo fields at their defaults; the second,
        // below, turns them on and must give the same answer.
        QCOMPARE(ActionRules::allows(action, state), allowed);
        // The library and the undo stack do not matter to these rules.
        state.libraryRunningKnown = state.libraryRunning = state.libraryHasSelection = true;
        state.canUndo = state.canRedo = true;
        QCOMPARE(ActionRules::allows(action, state), allowed);
    }

    void stateRules_data()
    {
        // The first four columns are the state; the others are the expected answers for adding the
        // library selection and for undo, and the text explaining why adding is disabled.
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("hasSelection");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("addAllowed");
        QTest::addColumn<bool>("undoAllowed");
        QTest::addColumn<QString>("reason");

        const QString notRunning = QStringLiteral("The media library is not running.");
        const QString nothingSelected = QStringLiteral("Nothing is selected in the media library.");
        // While it is unknown whether the library runs, adding is refused but no reason is given,
        // so nothing is claimed that may prove false.
        QTest::newRow("not known yet") << false << false << false << false << false << true << QString();
        // The selection flag is set on purpose: the reason must still be that the library is not
        // running, which takes precedence over the selection.
        QTest::newRow("not running") << true << false << true << false << false << true << notRunning;
        QTest::newRow("running, nothing selected") << true << true << false << false << false << true << nothingSelected;
        QTest::newRow("running with a selection") << true << true << true << false << true << true << QString();
        // A running save blocks undo and redo but not adding, so this row differs from the one
        // above only in the undo answer.
        QTest::newRow("while saving") << true << true << true << true << true << false << QString();
    }

    void stateRules()
    {
        QFETCH(bool, known);
        QFETCH(bool, running);
        QFETCH(bool, hasSelection);
        QFETCH(bool, saving);
        QFETCH(bool, addAllowed);
        QFETCH(bool, undoAllowed);
        QFETCH(QString, reason);

        // No rows are selected, so the answers depend on the fields set below alone.
        ActionRules::State state;
        state.libraryRunningKnown = known;
        state.libraryRunning = running;
        state.libraryHasSelection = hasSelection;
        state.saving = saving;
        // Always true here, which leaves saving as the only thing that can forbid undo.
        state.canUndo = true;
        QCOMPARE(ActionRules::allows(Action::AddLibrarySelection, state), addAllowed);
        QCOMPARE(ActionRules::addSelectionDisabledReason(state), reason);
        QCOMPARE(ActionRules::allows(Action::Undo, state), undoAllowed);
        // Nothing to redo: never, saving or not.
        QVERIFY(!ActionRules::allows(Action::Redo, state));
        // Once there is something to redo, redo must follow undo exactly, so the same column is
        // compared.
        state.canRedo = true;
        QCOMPARE(ActionRules::allows(Action::Redo, state), undoAllowed);
    }

private:
    // Makes an album with two unpaired songs, both on disc 1. Song ids are the album id times 100
    // plus the number: 101 and 102 for album 1, 201 and 202 for album 2.
    static std::shared_ptr<Album> makeAlbum(quint64 id)
    {
        const QDateTime released(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC);
        // Local addresses, so nothing is fetched from outside the machine.
        auto artwork = std::make_shared<Artwork>(QUrl(QStringLiteral("http://127.0.0.1:9/image/60x60bb.jpg")),
                                                 QUrl(QStringLiteral("http://127.0.0.1:9/image/100x100bb.jpg")));
        auto album = std::make_shared<Album>(id, QStringLiteral("Album %1").arg(id), QStringLiteral("Album %1").arg(id), QUrl(),
                                             artwork, 2, released, QStringLiteral("Rock"), QStringLiteral("The Lanterns"));
        for (int number = 1; number <= 2; ++number) {
            album->addTrack(std::make_shared<Track>(id * 100 + number, QStringLiteral("Song %1").arg(number),
                                                    QStringLiteral("Song %1").arg(number), QStringLiteral("The Lanterns"), released,
                                                    number, 2, 1, 1, QStringLiteral("Rock")));
        }
        return album;
    }

    std::shared_ptr<MediaLibrary> m_application;
    // Each row holds its number, its section if it has one, its item, and its parent. Only the
    // paired library track is given a parent, the store track it stands under.
    QHash<QString, OutlineContent::Row> m_rows;
};

QTEST_MAIN(tst_ActionRules)
#include "tst_actionrules.moc"

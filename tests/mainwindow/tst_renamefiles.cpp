// Rename Files… through the real window on files the test makes: a
// connection of those files beside a media application's track, the dialog's
// live preview, the move, and Undo and Redo from the window's stack.

#include "DemoLibrary.h"
#include "FakeScriptingConnection.h"
#include "PreferencesFixture.h"
#include "WindowServicesFixture.h"
#include "library/CombinedLibraryConnection.h"
#include "library/FileLibraryConnection.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/RenameFilesDialog.h"
#include "platform/OutlineView.h"

#include <QAction>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

using Action = MainViewController::Action;

namespace {

// Renames real files through the window's action and dialog, then checks the disk, the tracks'
// locations and the undo stack against what was recorded beforehand. init() gives each test its
// own copy of the demo files, a library of them and a window, and cleanup() takes the window and
// library down again. A test selects rows, gets a dialog with a finished preview from openDialog()
// and either runs or rejects it. Moves go on after the click has returned, and the locations
// follow later still, so the two are awaited separately, for at most this many milliseconds.
constexpr int MoveTimeoutMs = 20000;
// The id under which the fake application holds its one track; the combined library answers to the
// same id.
constexpr quint64 ApplicationTrack = 900;

//! Every file and folder under \a folder, relative to it, with the bytes of each file.
QMap<QString, QByteArray> treeUnder(const QString &folder)
{
    // A map sorted by relative path, so two snapshots are equal whatever order the folders were
    // read in. Folders have entries of their own, which makes an empty folder left behind count as
    // a difference, and so do hidden files.
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A folder cannot be opened for reading, which is how it gets its marker instead of bytes.
        tree.insert(QDir(folder).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(folder)"));
    }
    return tree;
}

// Gives full paths without the covers, sorted so that the ids and tracks made from them come in
// the same order on each run. A folder that does not exist gives an empty list.
QStringList audioFilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QStringLiteral(".jpg")))
            files.append(path);
    }
    files.sort();
    return files;
}

}

// The folder, the demo files and the preferences last for the whole run, while the other members
// are set anew by init(). A format remembered by one test is therefore still there in the next, so
// tests compare it with the value they read at their start.
class tst_RenameFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // The untouched originals; tests rename only copies of them.
    QString m_demo;
    // The current test's own folder of copies, named after the test.
    QString m_music;
    std::unique_ptr<PreferencesFixture> m_preferences;
    std::shared_ptr<FileLibraryConnection> m_files;
    std::unique_ptr<MainWindow> m_window;
    // The 21 file tracks in the order of their sorted paths; locations() answers in the same
    // order.
    QList<std::shared_ptr<LibraryTrack>> m_tracks;
    //! The rows hold this object: the outline tells items apart by it.
    std::shared_ptr<LibraryTrack> m_applicationTrack;

    MainViewController *controller() const { return qobject_cast<MainViewController *>(m_window->centralWidget()); }
    OutlineView *outline() const { return controller()->outlineView(); }

    void select(const QList<std::shared_ptr<LibraryTrack>> &tracks)
    {
        QList<int> rows;
        for (const auto &track : tracks)
            rows.append(outline()->rowForItem(track));
        outline()->selectRowIndexes(rows, false);
    }

    //! Opens Rename Files… for the selection, with \a format into \a folder, once its preview shows them.
    RenameFilesDialog *openDialog(const QString &format, const QString &folder)
    {
        QAction *rename = m_window->action(Action::RenameFiles);
        if (!rename->isEnabled())
            return nullptr;
        rename->trigger();
        auto *dialog = m_window->findChild<RenameFilesDialog *>();
        if (!dialog)
            return nullptr;
        QSignalSpy updated(dialog, &RenameFilesDialog::previewUpdated);
        dialog->findChild<QLineEdit *>(QStringLiteral("renameFormatField"))->setText(format);
        dialog->findChild<QLineEdit *>(QStringLiteral("renameFolderField"))->setText(folder);
        // Waits only after both fields are set, so the preview returned belongs to the new format
        // and the new folder together.
        if (!QTest::qWaitFor([&] { return dialog->isPreviewCurrent(); }, 10000))
            return nullptr;
        return dialog;
    }

    QPushButton *renameButton(RenameFilesDialog *dialog) const { return dialog->findChild<QPushButton *>(QStringLiteral("renameButton")); }

    // One entry for each file track. A track whose values have not been read yet gives an empty
    // string, which init() relies on to know when all are there.
    QStringList locations() const
    {
        QStringList paths;
        for (const auto &track : m_tracks)
            paths.append(track->knownValues().value_or(QVariantMap()).value(QStringLiteral("location")).toString());
        return paths;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Everything below is written into this folder, so the run stops here if it could not be
        // made.
        QVERIFY(m_folder.isValid());
        m_preferences = std::make_unique<PreferencesFixture>();
        // The two demo albums as a careless rip has them, made once and copied for each test.
        m_demo = m_folder.filePath(QStringLiteral("demo"));
        QVERIFY(!DemoLibrary::make(m_demo).isEmpty());
    }

    void init()
    {
        // Files left by a failed test stay in that test's folder and cannot disturb the next one.
        m_music = m_folder.filePath(QStringLiteral("music-%1").arg(QTest::currentTestFunction()));
        for (const QString &file : audioFilesUnder(m_demo)) {
            const QString copy = QDir(m_music).filePath(QDir(m_demo).relativeFilePath(file));
            // QFile::copy() does not create folders, so the artist and album folders are made
            // first.
            QDir().mkpath(QFileInfo(copy).path());
            QVERIFY(QFile::copy(file, copy));
        }
        // A cover beside an album's tracks goes with them.
        QFile cover(m_music + QStringLiteral("/The Lanterns/Harbour Lights/folder.jpg"));
        QVERIFY(cover.open(QIODevice::WriteOnly) && cover.write("a cover") > 0);
        cover.close();

        auto application = std::make_shared<FakeScriptingConnection>();
        // This location is plain text with no file behind it. A rename that wrongly took the track
        // in would show as a changed value.
        application->addTrack(ApplicationTrack, {{QStringLiteral("pnam"), QStringLiteral("In the application")},
                                                 {QStringLiteral("pLoc"), QStringLiteral("Artist/Album/01 In the application.mp3")}});
        m_files = std::make_shared<FileLibraryConnection>();
        const QList<quint64> ids = m_files->addFiles(audioFilesUnder(m_music));
        // The cover is not among the 21, because audioFilesUnder() leaves out .jpg files. The
        // previews and the undo question count it and say 22.
        QCOMPARE(ids.size(), 21);
        // Set before the window is built and before any track is asked for, since both go through
        // the shared library.
        MediaLibrary::setSharedApplication(std::make_shared<MediaLibrary>(std::make_shared<CombinedLibraryConnection>(application, m_files)));
        m_window = std::make_unique<MainWindow>(windowServices(m_preferences->preferences(), *this));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_tracks.clear();
        for (quint64 id : ids)
            m_tracks.append(MediaLibrary::sharedApplication()->track(id));
        m_applicationTrack = MediaLibrary::sharedApplication()->track(ApplicationTrack);
        controller()->setUnsortedTracks(QList(m_tracks) << m_applicationTrack);
        // Values arrive after the rows are shown. Starting sooner, a test could record empty
        // locations as the state to return to.
        QTRY_VERIFY_WITH_TIMEOUT(!locations().contains(QString()) && m_applicationTrack->knownValues(), MoveTimeoutMs);
    }

    void cleanup()
    {
        // The window is destroyed before the tracks its rows show and before the library behind
        // them.
        m_window.reset();
        m_tracks.clear();
        m_applicationTrack.reset();
        m_files.reset();
        MediaLibrary::setSharedApplication(nullptr);
    }

    void renameMovesTheFilesAndUndoPutsThemBack()
    {
        const QMap<QString, QByteArray> before = treeUnder(m_music);
        const QStringList locationsBefore = locations();
        const QString sorted = m_folder.filePath(QStringLiteral("sorted"));
        // The application's track is selected along with the files, so the action must stay
        // enabled and leave just that one out.
        select(QList(m_tracks) << m_applicationTrack);
        // Disc 2, track 4 of Quiet Hours becomes "quiet hours/2-04", and the file keeps its
        // extension .wma.
        RenameFilesDialog *dialog = openDialog(QStringLiteral("%{album}/[%{multidisc}-]%{track:02}"), sorted);
        QVERIFY(dialog);
        // Every file and the cover, old → new, before anything moves.
        auto *preview = dialog->findChild<QTreeWidget *>(QStringLiteral("renamePreview"));
        // 21 audio files and the cover.
        QCOMPARE(preview->topLevelItemCount(), 22);
        QStringList shown;
        for (int row = 0; row < preview->topLevelItemCount(); ++row)
            shown.append(preview->topLevelItem(row)->text(0) + QStringLiteral(" → ") + preview->topLevelItem(row)->text(1));
        // The first column holds the full old path, the second the new path relative to the chosen
        // folder.
        QVERIFY2(shown.contains(m_music + QStringLiteral("/Mira Sol/Quiet Hours/2-04 Last Light.wma → quiet hours/2-04.wma")), qPrintable(shown.join('\n')));
        QVERIFY(shown.contains(m_music + QStringLiteral("/The Lanterns/Harbour Lights/folder.jpg → harbour lights/folder.jpg")));
        QVERIFY(renameButton(dialog)->isEnabled());
        // The preview alone must not touch the disk.
        QCOMPARE(treeUnder(m_music), before);
        // The media application's track is named as left out.
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](QLabel *label) {
            return label->isVisible() && label->text().contains(QStringLiteral("1 tracks of the media application"));
        }));

        QTest::mouseClick(renameButton(dialog), Qt::LeftButton);
        // That nothing is being saved does not yet show that the files have arrived, so one of
        // them is awaited at its new place too.
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isSaving() && QFileInfo::exists(sorted + QStringLiteral("/quiet hours/2-04.wma")), MoveTimeoutMs);
        QCOMPARE(audioFilesUnder(m_music), QStringList());
        // The emptied artist and album folders are gone as well, not just the files in them.
        QCOMPARE(QDir(m_music).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(treeUnder(sorted).value(QStringLiteral("harbour lights/folder.jpg")), QByteArray("a cover"));
        // The bytes are compared too, as a rename must not alter the contents.
        QCOMPARE(treeUnder(sorted).value(QStringLiteral("quiet hours/2-04.wma")), before.value(QStringLiteral("Mira Sol/Quiet Hours/2-04 Last Light.wma")));
        // One step on the stack, and the rows follow the files: same tracks, new places.
        QCOMPARE(controller()->undoStack()->undoText(), QStringLiteral("Rename"));
        // The slash at the end keeps out folders whose names merely begin the same way, such as
        // "sorted-earlier".
        QTRY_COMPARE_WITH_TIMEOUT(locations().filter(sorted + QLatin1Char('/')).size(), 21, MoveTimeoutMs);
        // The row is found by the same track object as before, so the row was not replaced by a
        // new one.
        QCOMPARE(outline()->rowForItem(m_tracks.first()) >= 0, true);
        QCOMPARE(MediaLibrary::sharedApplication()->connection()->get(QStringLiteral("track/%1").arg(ApplicationTrack), QStringLiteral("pLoc")),
                 std::optional<QVariant>(QStringLiteral("Artist/Album/01 In the application.mp3")));

        QVERIFY(m_window->action(Action::Undo)->isEnabled());
        m_window->action(Action::Undo)->trigger();
        // Compares names, folders and bytes, so the undo must also bring back the folders the
        // rename removed.
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isSaving() && treeUnder(m_music) == before, MoveTimeoutMs);
        // The target folder did not exist before the rename, so undoing takes it away again.
        QVERIFY(!QFileInfo::exists(sorted));
        QTRY_COMPARE_WITH_TIMEOUT(locations(), locationsBefore, MoveTimeoutMs);

        // Redo must lead to the same result, and the undo after it must work a second time.
        m_window->action(Action::Redo)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isSaving() && QFileInfo::exists(sorted + QStringLiteral("/harbour lights/folder.jpg")), MoveTimeoutMs);
        QCOMPARE(audioFilesUnder(sorted).size(), 21);
        QTRY_COMPARE_WITH_TIMEOUT(locations().filter(sorted + QLatin1Char('/')).size(), 21, MoveTimeoutMs);
        m_window->action(Action::Undo)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isSaving() && treeUnder(m_music) == before, MoveTimeoutMs);

        // The next rename starts with the format this one used.
        QCOMPARE(m_preferences->preferences().renameFormat(), QStringLiteral("%{album}/[%{multidisc}-]%{track:02}"));
        m_window->action(Action::RenameFiles)->trigger();
        QTRY_VERIFY(m_window->findChild<RenameFilesDialog *>());
        QCOMPARE(m_window->findChild<RenameFilesDialog *>()->formatText(), QStringLiteral("%{album}/[%{multidisc}-]%{track:02}"));
        // Closes the dialog without renaming anything.
        m_window->findChild<RenameFilesDialog *>()->reject();
    }

    void collisionsAreShownAndNothingMoves()
    {
        const QMap<QString, QByteArray> before = treeUnder(m_music);
        const int steps = controller()->undoStack()->count();
        // May already hold the format of an earlier test, hence read here and not assumed.
        const QString remembered = m_preferences->preferences().renameFormat();
        select(m_tracks);
        // Both MP3s of Harbour Lights get its name.
        RenameFilesDialog *dialog = openDialog(QStringLiteral("%{album}"), m_music);
        QVERIFY(dialog);
        QVERIFY(!renameButton(dialog)->isEnabled());
        auto *preview = dialog->findChild<QTreeWidget *>(QStringLiteral("renamePreview"));
        QStringList problems;
        for (int row = 0; row < preview->topLevelItemCount(); ++row) {
            // The third column holds the problem and is empty for a file that can be moved.
            if (!preview->topLevelItem(row)->text(2).isEmpty())
                problems.append(preview->topLevelItem(row)->text(0));
        }
        QCOMPARE(problems, (QStringList{m_music + QStringLiteral("/The Lanterns/Harbour Lights/01 Harbour Lights.mp3"),
                                        m_music + QStringLiteral("/The Lanterns/Harbour Lights/12 Homeward.mp3")}));
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("renameSummary"))->text().contains(QStringLiteral("cannot be renamed")));
        // A name that is taken is refused too, and an invalid format says why.
        QFile taken(m_music + QStringLiteral("/harbour lights/05.opus"));
        // Puts a file where track 5 would go under the next format; the target folder is the music
        // folder itself here.
        QVERIFY(QDir().mkpath(QFileInfo(taken).path()));
        QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("someone else's") > 0);
        taken.close();
        // Changing the format makes the dialog check the disk again, so it finds the file made
        // after it was opened.
        dialog->findChild<QLineEdit *>(QStringLiteral("renameFormatField"))->setText(QStringLiteral("%{album}/%{track:02}"));
        QTRY_VERIFY(dialog->isPreviewCurrent());
        QVERIFY(!renameButton(dialog)->isEnabled());
        for (const RenamePlan::Move &move : dialog->plan().moves())
            QCOMPARE(move.problem.contains(QStringLiteral("already exists")), move.from.endsWith(QStringLiteral("05 Salt and Rust.opus")));
        // A field name that does not exist; the summary has to repeat it so that the user can find
        // the slip.
        dialog->findChild<QLineEdit *>(QStringLiteral("renameFormatField"))->setText(QStringLiteral("%{titel}"));
        QTRY_VERIFY(dialog->isPreviewCurrent());
        QVERIFY(!renameButton(dialog)->isEnabled());
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("renameSummary"))->text().contains(QStringLiteral("titel")));
        // Live: a format without collisions can be run.
        dialog->findChild<QLineEdit *>(QStringLiteral("renameFormatField"))->setText(QStringLiteral("%{album}/%{track:02} %{title}"));
        QTRY_VERIFY(dialog->isPreviewCurrent());
        QVERIFY(renameButton(dialog)->isEnabled());
        dialog->reject();
        // Rejecting must not remember the format, though the last one typed could have been run.
        QCOMPARE(m_preferences->preferences().renameFormat(), remembered);
        // Removes the test's own file and folder, which would otherwise count as a difference
        // below.
        QVERIFY(QDir(m_music + QStringLiteral("/harbour lights")).removeRecursively());
        QCOMPARE(treeUnder(m_music), before);
        QCOMPARE(controller()->undoStack()->count(), steps);
    }

    void theApplicationsTracksAreNotRenamed()
    {
        QAction *rename = m_window->action(Action::RenameFiles);
        // On its own the application's track disables the action; together with files, as in the
        // first test, it is only left out.
        select({m_applicationTrack});
        QVERIFY(!rename->isEnabled());
        QCOMPARE(rename->toolTip(), QStringLiteral("Tracks of the media application cannot be renamed here: it keeps its files itself."));
        QCOMPARE(rename->statusTip(), QStringLiteral("Tracks of the media application cannot be renamed here: it keeps its files itself."));
        select({m_tracks.first()});
        QVERIFY(rename->isEnabled());
        // The reason has to go once the action can be used again.
        QCOMPARE(rename->statusTip(), QString());
        // With nothing selected there is nothing to rename.
        outline()->selectRowIndexes({}, false);
        QVERIFY(!rename->isEnabled());
    }

    // Stands in for a restart by destroying the window and building another on the same
    // preferences and files. The new window starts with a fresh undo stack, so the rename it
    // offers to undo must come from what was kept outside the first window.
    void aRenameOfAnEarlierRunIsTakenBackAfterAQuestion()
    {
        const QMap<QString, QByteArray> before = treeUnder(m_music);
        const QStringList locationsBefore = locations();
        const QString sorted = m_folder.filePath(QStringLiteral("sorted-earlier"));
        select(m_tracks);
        RenameFilesDialog *dialog = openDialog(QStringLiteral("%{album}/[%{multidisc}-]%{track:02}"), sorted);
        QVERIFY(dialog);
        QTest::mouseClick(renameButton(dialog), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isSaving() && audioFilesUnder(sorted).size() == 21, MoveTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(locations().filter(sorted + QLatin1Char('/')).size(), 21, MoveTimeoutMs);
        // On the stack once its journal is closed.
        QTRY_COMPARE_WITH_TIMEOUT(controller()->undoStack()->undoText(), QStringLiteral("Rename"), MoveTimeoutMs);
        // Taken after the rename, to show later that asking the question moves nothing.
        const QMap<QString, QByteArray> renamed = treeUnder(sorted);

        // A new run, with the files added where they are now: nothing on its
        // stack but the rename, which asks first.
        m_window.reset();
        m_window = std::make_unique<MainWindow>(windowServices(m_preferences->preferences(), *this));
        m_window->show();
        // The earlier rename may reach the new stack only after the window is shown, so it is
        // awaited.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->action(Action::Undo)->isEnabled(), MoveTimeoutMs);
        controller()->setUnsortedTracks(m_tracks);
        QCOMPARE(controller()->undoStack()->undoText(), QStringLiteral("Rename"));
        m_window->action(Action::Undo)->trigger();
        QMessageBox *question = nullptr;
        // The question does not block the test, which goes on while it is open, so it is looked up
        // until it appears.
        QTRY_VERIFY((question = m_window->findChild<QMessageBox *>(QStringLiteral("undoEarlierRenameQuestion"))));
        // 22 is the 21 audio files and the cover. Only the beginning is compared, because the time
        // of the rename follows.
        QVERIFY2(question->text().startsWith(QStringLiteral("Undo the rename of 22 files made on ")), qPrintable(question->text()));
        // Nothing may move back until the question is answered.
        QCOMPARE(treeUnder(sorted), renamed);
        QAbstractButton *undo = nullptr;
        for (QAbstractButton *button : question->buttons()) {
            if (button->text() == QLatin1String("Undo Rename"))
                undo = button;
        }
        // Stays null if no button has exactly this text, and the test then stops before clicking.
        QVERIFY(undo);
        QTest::mouseClick(undo, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isSaving() && treeUnder(m_music) == before, MoveTimeoutMs);
        QVERIFY(!QFileInfo::exists(sorted));
        // The rows follow the files back; without its plan it cannot be redone.
        QTRY_COMPARE_WITH_TIMEOUT(locations(), locationsBefore, MoveTimeoutMs);
        QVERIFY(!m_window->action(Action::Undo)->isEnabled());
        QVERIFY(!m_window->action(Action::Redo)->isEnabled());
    }
};

QTEST_MAIN(tst_RenameFiles)
#include "tst_renamefiles.moc"

// The user's own files through the real window, on a session bus where no
// media application runs: the ways in (the command line, Add Folder…, a
// drop, a second launch), forgetting what left, saving, Undo Save, and
// another program's changes.

#include "AudioFileTags.h"
#include "MediaLibraryStandIn.h"
#include "StoreStandIn.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "instance/SingleInstance.h"
#include "library/FileLibraryConnection.h"
#include "library/LibraryState.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "mainwindow/FileAdding.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/MainWindow.h"
#include "platform/DefaultsStore.h"
#include "platform/OutlineView.h"
#include "platform/TextField.h"
#include "preferences/Preferences.h"
#include "WindowServicesFixture.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTranslator>
#include <QUndoStack>

#include <algorithm>

#include "loomwright/AdvancedTableCellView.h"

using Action = MainViewController::Action;

namespace {

// Each step waits on a worker or a child process; a loaded machine answers late.
constexpr int StepTimeoutMs = 20000;

//! What a file holds, as TagLib reads it: the properties and the covers.
struct FileTags
{
    // Keyed by names such as "album" and "albumArtist", which the save test looks up.
    QVariantMap values;
    // Empty when pictures() gave no list, which compares unequal to a list with no covers in it.
    std::optional<QList<AudioFileTags::Picture>> pictures;

    // Reads the file twice at the moment of the call and keeps the result, so a later write to the
    // file does not change it. Take it while nothing is writing the file.
    static FileTags of(const QString &path) { return {AudioFileTags::read(path), AudioFileTags::pictures(path)}; }
    // Compares both members, so a cover that is not put back fails an Undo check just as a wrong
    // title does. The != used in the save test comes from this operator too.
    bool operator==(const FileTags &) const = default;
};

}

// Qt Test runs initTestCase() once, then init() and cleanup() around each test function, and
// around each data row of one. The demo library is made once and copied afresh by init(), so a
// test may retag its copies. The tests drive m_window as a user would and compare what it shows
// with what AudioFileTags reads from the disk. The work runs behind the event loop, so results are
// waited for with QTRY macros; a check without a wait states that the result must already be
// there.
class tst_MusicFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Prepares what the whole run shares. The environment is set here, before init() opens the
    // first window, and a child process started later inherits it.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The English table gives the singular forms.
        QVERIFY(m_english.load(QStringLiteral(":/i18n/sorrelby_en.qm")));
        QCoreApplication::installTranslator(&m_english);
        QVERIFY(m_templates.isValid());
        // These originals are never opened in the window or retagged; tests work on copies of
        // them.
        m_templateFiles = MediaLibraryStandIn::makeDemoLibrary(m_templates.filePath(QStringLiteral("demo")));
        // The tests draw on this set: one takes its first three files, another needs an album
        // folder with at least two.
        QVERIFY(m_templateFiles.size() >= 12);
        QVERIFY(m_store.start());
        // A home of its own: the journals that Undo after a new start reads are this test's alone.
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // The user's music folder, as the desktop's folders name it.
        QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("config"))));
        QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("Music"))));
        QFile userDirs(m_home.filePath(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        userDirs.write("XDG_MUSIC_DIR=\"" + QFile::encodeName(m_home.filePath(QStringLiteral("Music"))) + "\"\n");
        userDirs.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    }

    // Gives each test its own music folder and a window with nothing added yet. The folder comes
    // first because openWindow() keeps its settings file inside it.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_music = m_folder->filePath(QStringLiteral("Rips"));
        const QDir root(m_templates.filePath(QStringLiteral("demo")));
        m_files.clear();
        for (const QString &file : std::as_const(m_templateFiles)) {
            // The layout below the root is kept: demo/The Lanterns/Harbour Lights/x becomes
            // Rips/The Lanterns/Harbour Lights/x. The save test finds its album by that path.
            m_files.append(QDir(m_music).filePath(root.relativeFilePath(file)));
            // QFile::copy() does not create folders, so the parent has to exist first.
            QVERIFY(QDir().mkpath(QFileInfo(m_files.last()).path()));
            QVERIFY(QFile::copy(file, m_files.last()));
        }
        // Beside the music: what no tagger reads, and a file that only looks like audio.
        QFile notes(QDir(m_music).filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not audio") > 0);
        notes.close();
        QFile broken(QDir(m_music).filePath(QStringLiteral("broken.mp3")));
        // The suffix gets the file tried as audio and the content makes that fail, so it is
        // reported in the alert. notes.txt is merely counted in the status message. Neither is in
        // m_files.
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write(QByteArray(4096, 'x')) > 0);
        broken.close();

        // No media application owns its name on this test's bus: the files alone.
        MediaLibrary::setSharedApplication(nullptr);
        openWindow();
    }

    // Takes things down from user to used: the window before the preferences it was given, those
    // before the store they were built on, and the folder last, since sorrelby.conf lies in it.
    void cleanup()
    {
        m_window.reset();
        m_preferences.reset();
        m_defaults.reset();
        MediaLibrary::setSharedApplication(nullptr);
        m_folder.reset();
    }

    // Each row gets a fresh folder and window, and ends in the same checks, so the four ways must
    // give the same tracks, alert, status message and undo step.
    void addsAFolder_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("command line") << QStringLiteral("command line");
        QTest::newRow("Add Folder…") << QStringLiteral("Add Folder…");
        QTest::newRow("dropped on the outline") << QStringLiteral("outline drop");
        QTest::newRow("dropped on the toolbar") << QStringLiteral("window drop");
    }

    // Every audio file of the folder and its subfolders with its tags; the
    // text file left out, the broken one named once in an alert.
    void addsAFolder()
    {
        QFETCH(QString, way);
        // The premise of the test: with no application running, the action exists but is disabled,
        // and the empty outline names Add Folder… as a way in.
        QVERIFY(!MediaLibrary::sharedApplication()->isRunning());
        QVERIFY(m_window->action(Action::AddLibrarySelection) && !m_window->action(Action::AddLibrarySelection)->isEnabled());
        QVERIFY(controller()->outlineView()->placeholderText().contains(QStringLiteral("Add Folder…")));
        // Made before the add starts, so that no message is missed.
        QSignalSpy status(controller(), &MainViewController::statusMessage);

        if (way == QLatin1String("command line")) {
            // What the program does with its arguments.
            m_window->openPaths({m_music});
        } else if (way == QLatin1String("Add Folder…")) {
            QAction *addFolder = menuAction(QStringLiteral("Add Folder…"));
            QVERIFY(addFolder);
            QCOMPARE(addFolder->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
            addFolder->trigger();
            QFileDialog *dialog = nullptr;
            // The assignment sits inside the condition, so each retry looks for the dialog again
            // until it exists and is visible.
            QTRY_VERIFY((dialog = m_window->findChild<QFileDialog *>()) && dialog->isVisible());
            QCOMPARE(dialog->windowModality(), Qt::WindowModal);
            QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
            QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(m_home.filePath(QStringLiteral("Music"))).canonicalPath());
            // The dialog shows the parent folder with Rips selected in it, so Add takes Rips
            // itself and not what it contains.
            dialog->setDirectory(m_folder->path());
            dialog->selectFile(m_music);
            QPushButton *add = nullptr;
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text() == QLatin1String("Add"))
                    add = button;
            }
            QVERIFY(add);
            // A click on a disabled button does nothing, so the test waits until the button can be
            // clicked.
            QTRY_VERIFY(add->isEnabled());
            QTest::mouseClick(add, Qt::LeftButton);
        } else {
            QMimeData data;
            // The web address must be passed over in silence: the counts, the alert and the status
            // message checked below are the same as for the ways that have no such address.
            data.setUrls({QUrl::fromLocalFile(m_music), QUrl(QStringLiteral("https://example.com/a.mp3"))});
            // Drag events for a scrolling view arrive at its viewport, not at the view. The cast
            // gives both branches the same type.
            QWidget *target = way == QLatin1String("outline drop") ? controller()->outlineView()->viewport()
                                                                    : static_cast<QWidget *>(m_window->findChild<QToolBar *>());
            QVERIFY(target);
            const QPoint where = target->rect().center();
            // Copy, move and link are all offered, and the drop must settle on copy: adding files
            // leaves them where they are.
            QDragEnterEvent enter(where, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
            // sendEvent() delivers before it returns, so the answer can be checked at once, and it
            // leaves the event on the stack to its caller.
            QApplication::sendEvent(target, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(where, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
            // Qt offers a drag enter to the parent widgets as well until one accepts, so the
            // toolbar row passes whichever of them takes it. The drop then goes straight to the
            // window.
            QApplication::sendEvent(way == QLatin1String("outline drop") ? target : m_window.get(), &drop);
            QVERIFY(drop.isAccepted());
            QCOMPARE(drop.dropAction(), Qt::CopyAction);
        }

        // Two waits, because the last track may appear before the add is over. The count is that
        // of m_files alone, so a track for notes.txt or broken.mp3 would make it too high.
        QTRY_COMPARE_WITH_TIMEOUT(controller()->unsortedTracks().size(), m_files.size(), StepTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->fileAdding().isAdding(), StepTimeoutMs);
        QHash<QString, QString> names;
        for (const auto &track : controller()->unsortedTracks()) {
            // A track can be in the window before its tags have been read, so its values are
            // waited for.
            QTRY_VERIFY_WITH_TIMEOUT(track->knownValues().has_value(), StepTimeoutMs);
            names.insert(track->knownValues()->value(QStringLiteral("location")).toString(),
                         track->knownValues()->value(QStringLiteral("name")).toString());
        }
        // The "(missing)" default tells a file with no track apart from a file whose title is
        // empty.
        for (const QString &file : std::as_const(m_files))
            QCOMPARE(names.value(file, QStringLiteral("(missing)")), AudioFileTags::read(file).value(QStringLiteral("name")).toString());
        // Shown in its row, as the file has it.
        const auto first = controller()->unsortedTracks().first();
        auto *row = qobject_cast<Loomwright::AdvancedTableCellView *>(controller()->outlineView()->viewAtRow(controller()->outlineView()->rowForItem(first)));
        QVERIFY(row);
        QCOMPARE(row->primaryTextField()->text(), first->knownValues()->value(QStringLiteral("name")).toString());

        QMessageBox *alert = nullptr;
        // The assignment is retried with the condition, as the alert may come after the add has
        // ended.
        QTRY_VERIFY((alert = m_window->findChild<QMessageBox *>(QStringLiteral("filesNotAddedAlert"))));
        QCOMPARE(alert->text(), QStringLiteral("1 file or folder could not be added."));
        QCOMPARE(alert->informativeText().count(QStringLiteral("broken.mp3")), 1);
        QVERIFY(!alert->informativeText().contains(QStringLiteral("notes.txt")));
        QTRY_VERIFY(!status.isEmpty());
        // With 12 audio files this reads "Added 12 tracks. 1 file that is not audio was left out."
        // The one file is notes.txt; broken.mp3 appears in the alert instead.
        QCOMPARE(status.last().at(0).toString(),
                 QStringLiteral("Added %1 tracks. 1 file that is not audio was left out.").arg(m_files.size()));

        // One step back takes the whole folder out.
        QCOMPARE(controller()->undoStack()->count(), 1);
        QCOMPARE(m_window->action(Action::Undo)->text(), QStringLiteral("&Undo Add Files"));
    }

    // Cancel in the status bar stops the reading; what was read stays.
    void cancelsAdding()
    {
        auto *progress = m_window->statusBar()->findChild<QWidget *>(QStringLiteral("fileAddingStatus"));
        QVERIFY(progress);
        // isVisibleTo() tells whether the widget would show along with the window, so the answer
        // does not depend on the state of the window itself.
        QVERIFY(!progress->isVisibleTo(m_window.get()));
        QSignalSpy status(controller(), &MainViewController::statusMessage);
        // TagLib looks through 16 MB of zeros for audio for about a second:
        // the add is still under way when Cancel is clicked, however fast the rest.
        QFile slow(QDir(m_music).filePath(QStringLiteral("zeros.mp3")));
        QVERIFY(slow.open(QIODevice::WriteOnly) && slow.resize(16 * 1024 * 1024));
        slow.close();
        m_window->openPaths({m_music});
        // Checked without waiting: openPaths() must have shown the progress by the time it
        // returns, while the reading still goes on.
        QVERIFY(progress->isVisibleTo(m_window.get()));
        auto *cancel = progress->findChild<QPushButton *>(QStringLiteral("fileAddingCancelButton"));
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->fileAdding().isAdding(), StepTimeoutMs);
        // Checked without waiting: by the time isAdding() turns false, the progress must be hidden
        // and the message sent.
        QVERIFY(!progress->isVisibleTo(m_window.get()));
        QVERIFY(!status.isEmpty());
        QVERIFY2(status.last().at(0).toString().startsWith(QStringLiteral("Stopped adding files")), qPrintable(status.last().at(0).toString()));
        // How many files were read before the click depends on the machine, so anything from none
        // to the full set is right.
        QVERIFY(controller()->unsortedTracks().size() <= m_files.size());
    }

    // Files that left the window, and that Undo no longer needs, are
    // forgotten, by the library over files too; added again, they are read again.
    void forgetsFilesThatLeft()
    {
        const MediaLibrary &library = *MediaLibrary::sharedApplication();
        // The tracks of the folder once they are all in and read.
        const auto addAll = [&] {
            // On a timeout the list comes back empty and the caller's comparison fails. QVERIFY
            // cannot be used in this lambda, because it returns without a value.
            m_window->openPaths({m_music});
            QList<quint64> ids;
            if (!QTest::qWaitFor([&] { return !controller()->fileAdding().isAdding(); }, StepTimeoutMs))
                return ids;
            // After this wait the values are expected to be there, so they are read without a
            // retry. A track still lacking them is left out, and the list is then too short.
            library.state().waitForIdle();
            for (const auto &track : controller()->unsortedTracks()) {
                if (track->knownValues())
                    ids.append(track->persistentId());
            }
            return ids;
        };
        // A failed QVERIFY in here leaves the lambda only; the failure is recorded, but the test
        // function goes on.
        const auto removeAll = [&] {
            controller()->outlineView()->selectAll();
            controller()->removeSelectedItems();
            QVERIFY(controller()->unsortedTracks().isEmpty());
        };
        // An id counts as remembered if either the state has values for it or the files have a
        // path for it, so a count of 0 means that both have let it go.
        const auto remembered = [&](const QList<quint64> &ids) {
            return std::count_if(ids.cbegin(), ids.cend(), [&](quint64 id) {
                return library.state().values(id).has_value() || !library.files()->path(id).isEmpty();
            });
        };

        const QList<quint64> ids = addAll();
        QCOMPARE(ids.size(), m_files.size());
        // Undo may bring them back, so they are kept, and come back known.
        removeAll();
        // The removed tracks are still within reach of Undo, so not one may be forgotten yet.
        QCOMPARE(remembered(ids), ids.size());
        controller()->undo();
        QCOMPARE(controller()->unsortedTracks().size(), m_files.size());
        for (const auto &track : controller()->unsortedTracks())
            QVERIFY(track->knownValues());

        removeAll();
        // Dropping the undo history takes away the means of bringing the tracks back. Together
        // with the reload below, nothing in the window should hold them any longer.
        controller()->undoStack()->clear();
        // The rows drawn last hold their tracks until the next reload.
        controller()->reloadData();
        QCOMPARE(remembered(ids), 0);

        // The same ids in the same order, although the library has just forgotten them: a file's
        // id must not depend on when it was added.
        QCOMPARE(addAll(), ids);
        for (const auto &track : controller()->unsortedTracks())
            QCOMPARE(track->knownValues()->value(QStringLiteral("location")).toString(), library.files()->path(track->persistentId()));
    }

    // A second launch, as a file manager's Open With makes it, hands its
    // paths (relative to its own folder) to this window and ends with 0.
    void secondLaunchHandsItsPathsOver()
    {
        // Registered in this process before the child starts, so the child finds an instance
        // already there and passes its paths on instead of opening a window of its own.
        SingleInstance instance(QDBusConnection::sessionBus());
        QVERIFY(instance.registerInstance());
        connect(&instance, &SingleInstance::pathsOpened, m_window.get(), &MainWindow::openPaths);

        QProcess second;
        // The child gets just "Rips", which leads to the music folder only from this directory.
        // The path must therefore be resolved against the child's directory, not this process's.
        second.setWorkingDirectory(m_folder->path());
        // What the child prints goes into this test's own output.
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(SORRELBY_PROGRAM_SORRELBY), {QFileInfo(m_music).fileName()});
        // The event loop runs while it waits: this window answers its call.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, StepTimeoutMs);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(controller()->unsortedTracks().size(), m_files.size(), StepTimeoutMs);
    }

    // Saving writes the files; Undo Save puts their tags back, also after a
    // new start, when the journal finds them by path.
    void savesAndUndoes()
    {
        const QString albumFolder = QDir(m_music).filePath(QStringLiteral("The Lanterns/Harbour Lights"));
        QStringList album;
        // Taken before the window touches the files: the state that both ways of undoing must
        // bring back.
        QHash<QString, FileTags> before;
        for (const QString &file : std::as_const(m_files)) {
            if (file.startsWith(albumFolder)) {
                album.append(file);
                before.insert(file, FileTags::of(file));
            }
        }
        QVERIFY(album.size() >= 2);
        m_window->openPaths({albumFolder});
        QTRY_COMPARE_WITH_TIMEOUT(controller()->unsortedTracks().size(), album.size(), StepTimeoutMs);
        pairWithStoreAlbum(QStringLiteral("harbour lights"), 1101);

        OutlineView *outline = controller()->outlineView();
        // Save acts on the selection, so the album's row is selected first; the action may become
        // enabled a little later.
        outline->selectRowIndexes({outline->rowForItem(controller()->albumCollection()->at(0))}, false);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->action(Action::PerformSave)->isEnabled(), StepTimeoutMs);
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        m_window->action(Action::PerformSave)->trigger();
        // saveFinished comes after a save, an Undo and a Redo alike, so the spy's count rises from
        // 1 to 3 in the steps below. Writing files gets a longer limit than the other steps.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished.last().at(0), QVariant(true));
        QVERIFY(controller()->lastSaveReport());
        QCOMPARE(controller()->lastSaveReport()->failedCount(), 0);
        QHash<QString, FileTags> saved;
        for (const QString &file : std::as_const(album)) {
            saved.insert(file, FileTags::of(file));
            QCOMPARE(saved.value(file).values.value(QStringLiteral("album")), QVariant(QStringLiteral("Harbour Lights")));
            QCOMPARE(saved.value(file).values.value(QStringLiteral("albumArtist")), QVariant(QStringLiteral("The Lanterns")));
            // Without this, a save that changed nothing would let the Undo comparisons below pass
            // as well.
            QVERIFY(saved.value(file) != before.value(file));
        }

        QVERIFY(m_window->action(Action::Undo)->isEnabled());
        m_window->action(Action::Undo)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 60000);
        for (const QString &file : std::as_const(album))
            QVERIFY2(FileTags::of(file) == before.value(file), qPrintable(file));
        // Redo leaves the saved tags in the files, so the Undo after the new start has something
        // to put back.
        m_window->action(Action::Redo)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 60000);
        for (const QString &file : std::as_const(album))
            QVERIFY2(FileTags::of(file) == saved.value(file), qPrintable(file));

        // A new start: nothing of the window is kept, and the files are known only by the journal.
        m_window.reset();
        MediaLibrary::setSharedApplication(nullptr);
        openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->action(Action::Undo)->isEnabled(), StepTimeoutMs);
        // The new window has a controller of its own, which the earlier spy does not hear.
        QSignalSpy undone(controller(), &MainViewController::saveFinished);
        m_window->action(Action::Undo)->trigger();
        QMessageBox *question = nullptr;
        // Undoing a save from an earlier run is asked about first; nothing is put back until the
        // button is clicked.
        QTRY_VERIFY((question = m_window->findChild<QMessageBox *>(QStringLiteral("undoEarlierSaveQuestion"))));
        QPushButton *undo = nullptr;
        for (QAbstractButton *button : question->buttons()) {
            if (button->text() == QLatin1String("Undo Save"))
                undo = qobject_cast<QPushButton *>(button);
        }
        QVERIFY(undo);
        QTest::mouseClick(undo, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(undone.size(), 1, 60000);
        QCOMPARE(undone.last().at(0), QVariant(true));
        for (const QString &file : std::as_const(album))
            QVERIFY2(FileTags::of(file) == before.value(file), qPrintable(file));
    }

    // Another tagger's change shows in the row, as the file now has it.
    void showsAnotherProgramsChange()
    {
        m_window->openPaths({m_files.first()});
        QTRY_COMPARE_WITH_TIMEOUT(controller()->unsortedTracks().size(), 1, StepTimeoutMs);
        const auto track = controller()->unsortedTracks().first();
        QTRY_VERIFY_WITH_TIMEOUT(track->knownValues().has_value(), StepTimeoutMs);
        OutlineView *outline = controller()->outlineView();
        // Looks the view up anew on each call, as a reload may replace it. With no view it gives
        // an empty text, so a retried comparison goes on waiting.
        const auto rowText = [&] {
            auto *row = qobject_cast<Loomwright::AdvancedTableCellView *>(outline->viewAtRow(outline->rowForItem(track)));
            return row ? row->primaryTextField()->text() : QString();
        };
        QCOMPARE(rowText(), AudioFileTags::read(m_files.first()).value(QStringLiteral("name")).toString());
        // Writes the tag without going through the window. No refresh is asked for afterwards, so
        // the window has to notice the change by itself.
        QVERIFY(MediaLibraryStandIn::tagElsewhere(m_files.first(), {{QStringLiteral("pnam"), QStringLiteral("Retitled elsewhere")}}));
        QTRY_COMPARE(rowText(), QStringLiteral("Retitled elsewhere"));
    }

    // A media application that owns its name on the bus: Add Selection
    // brings its tracks beside the files, each read from its own library,
    // and its going away leaves the files' rows followed.
    void applicationTracksBesideFiles()
    {
        QTemporaryDir libraryFolder;
        QStringList selected;
        for (const QString &file : m_templateFiles.mid(0, 3)) {
            // The copies lie side by side without their subfolders. QFile::copy() does not
            // overwrite, so two equal file names would fail the check.
            selected.append(QDir(libraryFolder.path()).filePath(QFileInfo(file).fileName()));
            QVERIFY(QFile::copy(file, selected.last()));
        }
        MediaLibraryStandIn application;
        QVERIFY(application.start(libraryFolder.path()));
        QVERIFY(application.setSelection(selected));
        m_window->openPaths({m_music});
        QTRY_COMPARE_WITH_TIMEOUT(controller()->unsortedTracks().size(), m_files.size(), StepTimeoutMs);
        // The application started after the window had opened, so the window is told to look again
        // before the action is expected to be enabled.
        controller()->refreshLibraryState();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->action(Action::AddLibrarySelection)->isEnabled(), StepTimeoutMs);
        m_window->action(Action::AddLibrarySelection)->trigger();
        // The selection is added to the files, not put in their place: 12 files and 3 selected
        // tracks make 15.
        QTRY_COMPARE_WITH_TIMEOUT(controller()->unsortedTracks().size(), m_files.size() + selected.size(), StepTimeoutMs);

        QHash<QString, QString> names;
        for (const auto &track : controller()->unsortedTracks()) {
            QTRY_VERIFY_WITH_TIMEOUT(track->knownValues().has_value(), StepTimeoutMs);
            QString location = track->knownValues()->value(QStringLiteral("location")).toString();
            // The application names its files within its library folder.
            if (QDir::isRelativePath(location))
                location = QDir(libraryFolder.path()).filePath(location);
            // Keyed by full path, because the selected files are copies of the same originals as
            // three in the music folder and have the same titles.
            names.insert(location, track->knownValues()->value(QStringLiteral("name")).toString());
        }
        for (const QString &file : m_files + selected)
            QCOMPARE(names.value(file, QStringLiteral("(missing)")), AudioFileTags::read(file).value(QStringLiteral("name")).toString());

        application.kill();
        // The window must have seen the application go before the file is changed; otherwise the
        // check below would not show that files are followed without it.
        QTRY_VERIFY_WITH_TIMEOUT(!MediaLibrary::sharedApplication()->state().isRunning(), StepTimeoutMs);
        QVERIFY(MediaLibraryStandIn::tagElsewhere(m_files.first(), {{QStringLiteral("pnam"), QStringLiteral("Retitled elsewhere")}}));
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(controller()->unsortedTracks().cbegin(), controller()->unsortedTracks().cend(), [](const auto &track) {
            // A track may have no values at this point, so an empty map takes their place and it
            // simply does not match.
            return track->knownValues().value_or(QVariantMap()).value(QStringLiteral("name")) == QLatin1String("Retitled elsewhere");
        }), StepTimeoutMs);
    }

private:
    // Valid only while a window is open. After openWindow() it returns another controller, so do
    // not keep the pointer across that call.
    MainViewController *controller() const { return m_window->controller(); }

    // Opens a window on the settings in m_folder, which must exist. Both init() and the new start
    // in savesAndUndoes() use it. A failed check returns from here alone, and the caller carries
    // on.
    void openWindow()
    {
        m_defaults = std::make_unique<DefaultsStore>(m_folder->filePath(QStringLiteral("sorrelby.conf")));
        m_preferences = std::make_unique<Preferences>(*m_defaults);
        // The defaults are filled in first, and the test's own settings follow so that they have
        // the last word.
        m_preferences->initializeDefaultValues();
        // Searches go to m_store, whose certificate is made known on the next line.
        m_preferences->setStoreHost(m_store.host());
        m_preferences->setStoreTrustedCertificates(m_store.certificatePath());
        m_preferences->setSaveArtwork(false);
        m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this));
        m_window->show();
        // The tests click on widgets and read row views, which need a window that is really on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Looks one level deep in the menu bar and returns null if nothing matches. The mnemonic mark
    // is ignored, so "&Undo Add Files" matches "Undo Add Files"; text() returns a copy, so the
    // action keeps its mark.
    QAction *menuAction(const QString &text) const
    {
        for (QAction *menu : m_window->menuBar()->actions()) {
            for (QAction *action : menu->menu()->actions()) {
                if (action->text().remove(QLatin1Char('&')) == text)
                    return action;
            }
        }
        return nullptr;
    }

    //! Searches the store, chooses the album and drops the unsorted tracks onto it.
    void pairWithStoreAlbum(const QString &term, quint64 albumId)
    {
        controller()->beginSearchForTerm(term);
        // Both parts are needed: before the search begins nothing is searching either, and a
        // search that finds nothing runs into the timeout here.
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->searching() && !controller()->searchResults().isEmpty(), StepTimeoutMs);
        OutlineView *outline = controller()->outlineView();
        // Stays -1 if no result has the wanted id, which the check after the loop catches.
        int resultRow = -1;
        for (const auto &result : controller()->searchResults()) {
            if (result->id() == albumId)
                resultRow = outline->rowForItem(result);
        }
        QVERIFY(resultRow >= 0);
        controller()->selectSearchResultAtRow(resultRow);
        std::shared_ptr<Album> album;
        // The collection is tested before at(0) is used, and the album is fetched again on each
        // retry. Its tracks may arrive after the album itself, and the drop needs them.
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->albumCollection()->isEmpty()
                                     && !(album = controller()->albumCollection()->at(0))->tracks().isEmpty(),
                                 StepTimeoutMs);
        QList<int> rows;
        for (const auto &track : controller()->unsortedTracks())
            rows.append(outline->rowForItem(track));
        QList<OutlineItem> dragged;
        for (int row : rows)
            dragged.append(outline->itemAtRow(row));
        QMimeData data;
        // Takes the same two steps as a drag with the mouse: the dragged rows are written as data,
        // then the outline's drop handler reads them. The index -1 means onto the album itself,
        // not between its rows.
        QVERIFY(controller()->writeItemsToPasteboard(outline, dragged, &data));
        QVERIFY(controller()->acceptDrop(outline, &data, album, -1));
        // Every file must have found a place and, below, each album track must have exactly one
        // file. The unsorted tracks must therefore match the album in number.
        QVERIFY(controller()->unsortedTracks().isEmpty());
        for (const auto &track : album->tracks())
            QCOMPARE(track->associatedTracks().size(), 1);
    }

    QTranslator m_english;
    QTemporaryDir m_templates;
    // Paths of the originals, in the order that m_files follows.
    QStringList m_templateFiles;
    QTemporaryDir m_home;
    // One store serves the whole run; each window is pointed at it by openWindow().
    StoreStandIn m_store;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_music;
    // The audio files of this test's copy. Its size is the number of tracks that adding the whole
    // folder must give.
    QStringList m_files;
    std::unique_ptr<DefaultsStore> m_defaults;
    std::unique_ptr<Preferences> m_preferences;
    // Declared last and so destroyed first, before the preferences and the store it was opened
    // with.
    std::unique_ptr<MainWindow> m_window;
};

// Makes the application object and runs the slots above. The moc output is included below because
// the class is defined in this source file and not in a header.
QTEST_MAIN(tst_MusicFolder)
#include "tst_musicfolder.moc"

// Takes the pictures of the main window shown in the user's guide, one at each step
// of the typical use, offscreen, against the two stand-ins over the demo
// library: empty, the library's selection added, search results, an album
// chosen, its tracks paired, and saved.
//
//     dbus-run-session -- main-window-screenshots OUTPUT_DIR
//
// writes main-empty.png, main-added.png, main-search.png, main-album.png,
// main-paired.png and main-saved.png. It needs a session bus of its own: it
// refuses to run where a media application already answers.

#include <cstdio>
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>

#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/SearchResult.h"
#include "ScriptingProtocol.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "loomwright/AsyncImageView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowServices.h"
#include "platform/DefaultsStore.h"
#include "platform/OutlineView.h"
#include "platform/TerminationSignals.h"
#include "preferences/Preferences.h"
#include "rows/AlbumTableCellView.h"

namespace {

//! What ends the tool early. Thrown, so that the stand-ins it started
//! end with it; never from inside an event handler.
struct Failure
{
    QString message;
};

[[noreturn]] void fail(const QString &message)
{
    throw Failure{message};
}

//! Set when the tool is asked to stop (SIGTERM, SIGINT, SIGHUP).
bool stopRequested = false;

//! Runs events for \a milliseconds, deleting what asked to be deleted later
//! as the application's own loop would (processEvents alone does not).
void settle(int milliseconds)
{
    for (const QDeadlineTimer deadline(milliseconds); !deadline.hasExpired(); QThread::msleep(10)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

//! Runs events until \a done, or fails after \a what has taken too long.
template<typename Condition>
void waitFor(Condition done, const char *what)
{
    for (const QDeadlineTimer deadline(30000); !done(); settle(20)) {
        if (stopRequested)
            fail(QStringLiteral("stopped while waiting for %1").arg(QLatin1String(what)));
        if (deadline.hasExpired())
            fail(QStringLiteral("timed out waiting for %1").arg(QLatin1String(what)));
    }
}

//! The album rows on screen have their covers.
bool coversShown(const OutlineView *outline)
{
    for (int row = 0; row < outline->numberOfRows(); ++row) {
        const auto *view = qobject_cast<const AlbumTableCellView *>(outline->viewAtRow(row));
        if (view && view->asyncImageView()->image().isNull())
            return false;
    }
    return true;
}

//! A stand-in as a child process, ended with the tool.
class StandIn final
{
public:
    StandIn(const QString &program, const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
        if (!m_process.waitForStarted())
            fail(QStringLiteral("cannot start %1").arg(program));
    }
    ~StandIn()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    Q_DISABLE_COPY_MOVE(StandIn)

    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

QStringList makeDemoLibrary(const QString &folder)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.setStandardOutputFile(QProcess::nullDevice());
    script.start(QStringLiteral(SORRELBY_SOURCE_DIR "/scripts/make-demo-library"),
                 {folder, QStringLiteral("--tagger"), QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY_TAG)});
    if (!script.waitForFinished(120000) || script.exitCode() != 0)
        fail(QStringLiteral("make-demo-library failed"));
    QStringList paths;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        paths.append(it.next());
    paths.sort();
    return paths;
}

//! Takes the pictures into \a output; the number that could not be written.
int shootAll(const QDir &output)
{
    if (!QDir().mkpath(output.path()))
        fail(QStringLiteral("cannot create %1").arg(output.path()));
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!QDBusConnection::sessionBus().isConnected() || !bus)
        fail(QStringLiteral("no session bus; run it under dbus-run-session"));
    if (bus->isServiceRegistered(ScriptingProtocol::ServiceName))
        fail(QStringLiteral("a media application already runs on this bus; run it under dbus-run-session"));

    // A first launch in the United States; the user's own settings are never read.
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTranslator english;
    if (english.load(QStringLiteral(":/i18n/sorrelby_en.qm")))
        QCoreApplication::installTranslator(&english);
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QStringList files = makeDemoLibrary(work.filePath(QStringLiteral("library")));

    StandIn store(QStringLiteral(SORRELBY_PROGRAM_STORE_STANDIN),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet"), QStringLiteral("--certificate"),
                   work.filePath(QStringLiteral("certificate.pem"))});
    while (!store.process().canReadLine() && store.process().waitForReadyRead(10000)) {
    }
    const auto ready = QRegularExpression(QStringLiteral("^port=(\\d+) ")).match(QString::fromUtf8(store.process().readLine()));
    if (!ready.hasMatch())
        fail(QStringLiteral("the store stand-in did not start"));
    StandIn library(QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY), {QStringLiteral("--no-window"), work.filePath(QStringLiteral("library"))});
    waitFor([bus, &library] {
        if (library.process().state() == QProcess::NotRunning)
            fail(QStringLiteral("the media library stand-in ended (see its message above)"));
        return bus->isServiceRegistered(ScriptingProtocol::ServiceName).value();
    }, "the media library stand-in");

    DefaultsStore defaults(work.filePath(QStringLiteral("preferences.ini")));
    Preferences preferences(defaults);
    Preferences::setSharedPreferences(&preferences);
    preferences.initializeDefaultValues();
    preferences.setITunesStore(QStringLiteral("US"));
    preferences.setStoreHost(QStringLiteral("127.0.0.1:") + ready.captured(1));
    preferences.setStoreTrustedCertificates(work.filePath(QStringLiteral("certificate.pem")));

    auto *window = new MainWindow(WindowServices::forStoreOfSettings(preferences, MediaLibrary::sharedApplication(), *qApp));
    window->resize(860, 720);
    window->show();
    MainViewController *controller = window->controller();
    OutlineView *outline = controller->outlineView();
    int failures = 0;
    const auto shoot = [&](const char *name) {
        waitFor([outline] { return coversShown(outline); }, "the covers");
        settle(300);
        const QString path = output.filePath(QLatin1String(name));
        if (window->grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "main-window-screenshots: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    };
    shoot("main-empty.png");

    // The whole demo library selected in the media application, then added.
    auto select = QDBusMessage::createMethodCall(ScriptingProtocol::ServiceName, QStringLiteral("/application"),
                                                 QStringLiteral("org.sorrelby.Scripting1"), QStringLiteral("SetSelection"));
    select << files;
    if (QDBusConnection::sessionBus().call(select).type() != QDBusMessage::ReplyMessage)
        fail(QStringLiteral("cannot select the demo library"));
    QAction *add = window->action(MainViewController::Action::AddLibrarySelection);
    controller->refreshLibraryState();
    waitFor([add] { return add->isEnabled(); }, "the library's selection");
    add->trigger();
    waitFor([controller, &files] { return controller->unsortedTracks().size() == files.size(); }, "the added tracks");
    shoot("main-added.png");

    window->searchField()->setText(QStringLiteral("the lanterns"));
    controller->performSearch(window->searchField());
    waitFor([controller] { return !controller->searching(); }, "the search");
    shoot("main-search.png");

    std::shared_ptr<SearchResult> chosen;
    for (const auto &result : controller->searchResults()) {
        if (result->name() == QLatin1String("Harbour Lights"))
            chosen = result;
    }
    if (!chosen)
        fail(QStringLiteral("no search result for Harbour Lights"));
    controller->selectSearchResultAtRow(outline->rowForItem(chosen));
    std::shared_ptr<Album> album;
    waitFor([&] {
        const AlbumCollection *albums = controller->albumCollection();
        album = albums->isEmpty() ? nullptr : albums->at(0);
        return album && !albums->isAlbumLoading(album) && !album->tracks().isEmpty();
    }, "the album's tracks");
    outline->expandItem(album);
    shoot("main-album.png");

    // The album's own files dragged onto it; the other album's stay unsorted.
    QList<int> rows;
    for (const auto &track : controller->unsortedTracks()) {
        if (track->knownValues().value_or(QVariantMap()).value(QStringLiteral("album")).toString().compare(album->name(), Qt::CaseInsensitive) == 0)
            rows.append(outline->rowForItem(track));
    }
    outline->selectRowIndexes(rows, false);
    QList<OutlineItem> dragged;
    for (int row : outline->selectedRowIndexes())
        dragged.append(outline->itemAtRow(row));
    QMimeData data;
    if (!controller->writeItemsToPasteboard(outline, dragged, &data) || !outline->validateDrop(&data, album, -1)
        || !outline->acceptDrop(&data, album, -1))
        fail(QStringLiteral("the drop onto the album was refused"));
    outline->selectRowIndexes({}, false);
    shoot("main-paired.png");

    outline->selectRowIndexes({outline->rowForItem(album)}, false);
    bool saved = false;
    QObject::connect(controller, &MainViewController::saveFinished, controller, [&saved] { saved = true; });
    controller->performSave();
    waitFor([&saved] { return saved; }, "the save");
    outline->selectRowIndexes({}, false);
    shoot("main-saved.png");

    delete window;
    return failures;
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: dbus-run-session -- main-window-screenshots OUTPUT_DIR\n");
        return 2;
    }
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, [] { stopRequested = true; });
    try {
        return shootAll(QDir(arguments.at(1))) ? 1 : 0;
    } catch (const Failure &failure) {
        // The stand-ins have ended by now. A save the window had under way
        // may be waiting on this thread, which the application's teardown
        // would wait for in turn: leave without it.
        std::fprintf(stderr, "main-window-screenshots: %s\n", qPrintable(failure.message));
        std::fflush(stdout);
        std::_Exit(1);
    }
}

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "AudioFileTags.h"
#include "FakeScriptingConnection.h"
#include "KnownLibraryTrack.h"
#include "MediaLibraryStandIn.h"
#include "ScriptingProtocol.h"
#include "library/DBusScriptingConnection.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"

// The library state and the batch calls against the real stand-in on the
// test's own bus: changes made by others reach the state, a stopped library
// costs one time-out, and every write's outcome comes back. Reads of many
// tracks against the in-memory library.
class tst_LibraryState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void readsEveryTrackInOneRequest();
    void readsManyTracksInPartsEachOnce_data();
    void readsManyTracksInPartsEachOnce();
    void followsChangesMadeByOthers();
    void heldTracksAreReadOnRelease();
    void followsTheApplicationStartingAndEnding();
    void readsTracksWhileTheLibraryReadsItsFolder();
    void aStoppedLibraryCostsOneTimeOut();
    void writeOutcomes();
    void artworksExactlyAsStored_data();
    void artworksExactlyAsStored();

private:
    //! Another client of the library, writing as the user's other tools would.
    static bool setPropertiesFromElsewhere(quint64 id, const QVariantMap &values);

    //! A fresh one for each test: a test may leave a file read-only.
    std::unique_ptr<QTemporaryDir> m_folder;
    QStringList m_paths;
    std::unique_ptr<MediaLibraryStandIn> m_standIn;
    std::shared_ptr<DBusScriptingConnection> m_connection;
    std::shared_ptr<MediaLibrary> m_application;
    QList<std::shared_ptr<LibraryTrack>> m_tracks;
};

void tst_LibraryState::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_paths = MediaLibraryStandIn::makeDemoLibrary(m_folder->filePath(QStringLiteral("music")));
    QVERIFY(m_paths.size() >= 3);
    m_standIn = std::make_unique<MediaLibraryStandIn>();
    QVERIFY(m_standIn->start(m_folder->filePath(QStringLiteral("music"))));
    QVERIFY(m_standIn->setSelection(m_paths));
    m_connection = std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(), ScriptingProtocol::ServiceName, 500);
    m_application = std::make_shared<MediaLibrary>(m_connection);
    m_tracks = m_application->selection();
    QCOMPARE(m_tracks.size(), m_paths.size());
    // What the state asks on its own at start is answered.
    m_application->state().waitForIdle();
}

void tst_LibraryState::cleanup()
{
    m_tracks.clear();
    m_application.reset();
    m_connection.reset();
    m_standIn.reset();
}

bool tst_LibraryState::setPropertiesFromElsewhere(quint64 id, const QVariantMap &values)
{
    // A name of its own gives a bus connection separate from sessionBus(), so the library sees a
    // different client. Later calls with the same name get the same connection back.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("elsewhere"));
    auto message = QDBusMessage::createMethodCall(ScriptingProtocol::ServiceName, ScriptingProtocol::ObjectPath,
                                                  ScriptingProtocol::Interface, QStringLiteral("SetProperties"));
    // The values are keyed by property code, such as "pnam", and not by the names iTunesTrack
    // uses.
    message << ScriptingProtocol::trackSpecifier(id) << values << QStringList();
    const QDBusMessage reply = other.call(message);
    // An error reply has a different type, so a refusal by the service or a time-out gives false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

void tst_LibraryState::readsEveryTrackInOneRequest()
{
    QList<quint64> ids;
    for (const auto &track : std::as_const(m_tracks))
        ids.append(track->persistentId());
    // A copy of the counters, so that the requests already made in init() can be subtracted.
    const DBusScriptingConnection::Statistics before = m_connection->statistics();
    m_application->state().setWatchedTracks(ids);
    // Setting the watched tracks only starts the read, which happens on another thread; without
    // this wait the counters and values below could be looked at too early.
    m_application->state().waitForIdle();
    QCOMPARE(m_connection->statistics().requests - before.requests, 1);
    // Asked by the state's worker: the test's own thread never waited on the bus.
    QCOMPARE(m_connection->statistics().blockingOnMainThread, before.blockingOnMainThread);

    // Empty until the state has read the track, which is different from a track whose values are
    // blank.
    const std::optional<QVariantMap> values = m_tracks.first()->knownValues();
    QVERIFY(values);
    QCOMPARE(values->value(QStringLiteral("name")), AudioFileTags::read(m_paths.first()).value(QStringLiteral("name")));
    // The two read-only properties come from the file itself.
    const QDir music(m_folder->filePath(QStringLiteral("music")));
    // The location is relative to the music folder: a file at music/a/b.mp3 is reported as
    // a/b.mp3.
    QCOMPARE(values->value(QStringLiteral("location")).toString(), music.relativeFilePath(m_paths.first()));
    QVERIFY(values->value(QStringLiteral("duration")).toDouble() > 0);
}

void tst_LibraryState::readsManyTracksInPartsEachOnce_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("the selection") << true;
    QTest::newRow("watched") << false;
}

void tst_LibraryState::readsManyTracksInPartsEachOnce()
{
    QFETCH(bool, selected);
    // More tracks than one answer should carry: the answer is held whole while it is read.
    constexpr int Tracks = 4500;
    const auto library = std::make_shared<FakeScriptingConnection>();
    QList<quint64> ids;
    QStringList specifiers;
    for (quint64 id = 1; id <= Tracks; ++id) {
        library->addTrack(id, {{QStringLiteral("pnam"), QStringLiteral("Song %1").arg(id)}});
        ids.append(id);
        specifiers.append(ScriptingProtocol::trackSpecifier(id));
    }
    library->setSelection(specifiers);
    MediaLibrary application(library);
    LibraryState &state = application.state();
    state.waitForIdle();
    const int roundTripsBefore = library->roundTrips();
    if (selected) {
        std::optional<LibraryState::Selection> fetched;
        state.fetchSelection([&](const LibraryState::Selection &selection) { fetched = selection; });
        state.waitForIdle();
        QVERIFY(fetched && fetched->answered);
        QCOMPARE(fetched->persistentIds, ids);
    } else {
        state.setWatchedTracks(ids);
        state.waitForIdle();
    }
    QVERIFY(library->roundTrips() - roundTripsBefore > 2);
    for (quint64 id : std::as_const(ids)) {
        QCOMPARE(library->reads(id), 1);
        QCOMPARE(state.values(id).value_or(QVariantMap()).value(QStringLiteral("pnam")), QStringLiteral("Song %1").arg(id));
    }
}

void tst_LibraryState::followsChangesMadeByOthers()
{
    const std::shared_ptr<LibraryTrack> track = knownLibraryTrack(*m_application, m_tracks.first()->persistentId());
    QSignalSpy changed(&m_application->state(), &LibraryState::valuesChanged);
    QVERIFY(setPropertiesFromElsewhere(track->persistentId(), {{QStringLiteral("pnam"), QStringLiteral("Changed Elsewhere")}}));
    // The stand-in tells its listeners within a tenth of a second; the state reads at once.
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 1000);
    QCOMPARE(track->knownValues()->value(QStringLiteral("name")), QVariant(QStringLiteral("Changed Elsewhere")));
    QCOMPARE(changed.first().first().value<QList<quint64>>(), QList<quint64>{track->persistentId()});

    // A file changed on disk and rescanned reaches the state the same way.
    changed.clear();
    // Another file of the same format copied over it: its tags are the other file's.
    const auto sameFormat = std::find_if(m_paths.cbegin() + 1, m_paths.cend(), [this](const QString &path) {
        return QFileInfo(path).suffix() == QFileInfo(m_paths.first()).suffix();
    });
    QVERIFY(sameFormat != m_paths.cend());
    const QVariant otherName = AudioFileTags::read(*sameFormat).value(QStringLiteral("name"));
    QVERIFY(QFile::remove(m_paths.first()));
    QVERIFY(QFile::copy(*sameFormat, m_paths.first()));
    auto rescan = QDBusMessage::createMethodCall(ScriptingProtocol::ServiceName, ScriptingProtocol::ObjectPath,
                                                 ScriptingProtocol::Interface, QStringLiteral("Rescan"));
    QCOMPARE(QDBusConnection::sessionBus().call(rescan).type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 1000);
    QCOMPARE(track->knownValues()->value(QStringLiteral("name")), otherName);
}

void tst_LibraryState::heldTracksAreReadOnRelease()
{
    const std::shared_ptr<LibraryTrack> held = knownLibraryTrack(*m_application, m_tracks.at(0)->persistentId());
    const std::shared_ptr<LibraryTrack> followed = knownLibraryTrack(*m_application, m_tracks.at(1)->persistentId());
    LibraryState &state = m_application->state();
    state.holdReads({held->persistentId()});
    QSignalSpy announced(m_connection.get(), &ScriptingConnection::tracksChanged);
    QSignalSpy changed(&state, &LibraryState::valuesChanged);
    QVERIFY(setPropertiesFromElsewhere(held->persistentId(), {{QStringLiteral("pnam"), QStringLiteral("Held")}}));
    QVERIFY(setPropertiesFromElsewhere(followed->persistentId(), {{QStringLiteral("pnam"), QStringLiteral("Followed")}}));
    // The held track's change is announced but not read; the other's is.
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 1000);
    QCOMPARE(changed.first().first().value<QList<quint64>>(), QList<quint64>{followed->persistentId()});
    QVERIFY(!announced.isEmpty());
    QVERIFY(held->knownValues()->value(QStringLiteral("name")) != QVariant(QStringLiteral("Held")));

    changed.clear();
    state.releaseReads();
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 1000);
    QCOMPARE(changed.first().first().value<QList<quint64>>(), QList<quint64>{held->persistentId()});
    QCOMPARE(held->knownValues()->value(QStringLiteral("name")), QVariant(QStringLiteral("Held")));
}

void tst_LibraryState::followsTheApplicationStartingAndEnding()
{
    LibraryState &state = m_application->state();
    QTRY_VERIFY(state.isRunning());
    QTRY_VERIFY(state.hasSelection());
    const std::shared_ptr<LibraryTrack> track = knownLibraryTrack(*m_application, m_tracks.first()->persistentId());
    const int before = m_connection->statistics().requests;
    m_standIn->kill();
    QTRY_VERIFY(!state.isRunning());
    QVERIFY(!state.hasSelection());
    // Told by the bus, not found out by asking.
    QCOMPARE(m_connection->statistics().requests, before);
    // What was last read stays: a row keeps its last known state.
    QVERIFY(track->knownValues());

    m_standIn = std::make_unique<MediaLibraryStandIn>();
    QVERIFY(m_standIn->start(m_folder->filePath(QStringLiteral("music"))));
    QTRY_VERIFY(state.isRunning());
}

void tst_LibraryState::readsTracksWhileTheLibraryReadsItsFolder()
{
    LibraryState &state = m_application->state();
    QList<quint64> ids;
    for (const auto &track : std::as_const(m_tracks))
        ids.append(track->persistentId());
    state.setWatchedTracks(ids);
    state.waitForIdle();
    QTRY_VERIFY(state.isRunning());

    // While the library is down, another tagger renames a track, and the
    // folder gains a file that takes the library's scan seconds to read
    // (TagLib looks through all of it for audio).
    m_standIn->kill();
    QTRY_VERIFY(!state.isRunning());
    QVERIFY(MediaLibraryStandIn::tagElsewhere(m_paths.first(), {{QStringLiteral("pnam"), QStringLiteral("Renamed While Down")}}));
    QFile zeros(m_folder->filePath(QStringLiteral("music/zeros.mp3")));
    QVERIFY(zeros.open(QIODevice::WriteOnly) && zeros.resize(32 << 20));
    zeros.close();

    // Its tracks are answered while it reads: none of the window's is ever
    // taken for gone, and the renamed one is picked up.
    bool everUnknown = false;
    connect(&state, &LibraryState::valuesChanged, this, [&] {
        for (quint64 id : std::as_const(ids))
            everUnknown = everUnknown || !state.values(id);
    });
    m_standIn = std::make_unique<MediaLibraryStandIn>();
    QVERIFY(m_standIn->start(m_folder->filePath(QStringLiteral("music"))));
    QTRY_COMPARE(state.values(ids.first()).value_or(QVariantMap()).value(QStringLiteral("pnam")),
                 QVariant(QStringLiteral("Renamed While Down")));
    // A selection made meanwhile comes with every track's values.
    QVERIFY(m_standIn->setSelection(m_paths));
    std::optional<LibraryState::Selection> fetched;
    state.fetchSelection([&fetched](const LibraryState::Selection &selection) { fetched = selection; });
    QTRY_VERIFY(fetched);
    QCOMPARE(fetched->persistentIds, ids);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const std::optional<QVariantMap> values = state.values(ids.at(i));
        QVERIFY(values && !values->value(QStringLiteral("pnam")).toString().isEmpty());
        QCOMPARE(values->value(QStringLiteral("pnam")), AudioFileTags::read(m_paths.at(i)).value(QStringLiteral("name")));
    }
    QVERIFY(!everUnknown);
}

void tst_LibraryState::aStoppedLibraryCostsOneTimeOut()
{
    const std::shared_ptr<LibraryTrack> track = knownLibraryTrack(*m_application, m_tracks.first()->persistentId());
    const QVariantMap known = *track->knownValues();
    m_standIn->setFrozen(true);

    // The first request waits for its time-out; from then on requests fail at once.
    QVERIFY(!m_connection->getProperties(ScriptingProtocol::trackSpecifier(track->persistentId()), {QStringLiteral("pnam")}));
    QVERIFY(m_connection->isNotAnswering());
    const int failedFast = m_connection->statistics().failedFast;
    QVERIFY(!track->beginSetValues({{QStringLiteral("name"), QStringLiteral("x")}})().answered);
    rereadLibraryState(*m_application, {track->persistentId()});
    QCOMPARE(m_connection->statistics().failedFast, failedFast + 2);
    QCOMPARE(*track->knownValues(), known);

    // Answering again is noticed by the ping sent meanwhile.
    m_standIn->setFrozen(false);
    QTRY_VERIFY(m_connection->getProperties(ScriptingProtocol::trackSpecifier(track->persistentId()), {QStringLiteral("pnam")}));
    QVERIFY(!m_connection->isNotAnswering());
    QVERIFY(track->beginSetValues({{QStringLiteral("name"), QStringLiteral("Thawed")}})().isWritten());
    QCOMPARE(AudioFileTags::read(m_paths.first()).value(QStringLiteral("name")), QVariant(QStringLiteral("Thawed")));
}

void tst_LibraryState::writeOutcomes()
{
    const std::shared_ptr<LibraryTrack> writable = m_tracks.at(0);
    const std::shared_ptr<LibraryTrack> readOnly = m_tracks.at(1);
    QVERIFY(QFile::setPermissions(m_paths.at(1), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray readOnlyBytes = [&] {
        QFile file(m_paths.at(1));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    // Every property in one request: all written, or each refused with the library's reason.
    const QList<std::pair<QString, QVariant>> values{{QStringLiteral("name"), QStringLiteral("One")},
                                                     {QStringLiteral("year"), 1999},
                                                     {QStringLiteral("comment"), QVariant()}};
    const int before = m_connection->statistics().requests;
    const LibraryWriteResult written = writable->beginSetValues(values)();
    QCOMPARE(m_connection->statistics().requests - before, 1);
    QVERIFY(written.isWritten());
    QCOMPARE(AudioFileTags::read(m_paths.at(0)).value(QStringLiteral("year")), QVariant(1999));

    const LibraryWriteResult refused = readOnly->beginSetValues(values)();
    QVERIFY(refused.answered);
    QCOMPARE(refused.refused.keys(), (QStringList{"comment", "name", "year"}));
    QVERIFY(!refused.refused.value(QStringLiteral("name")).isEmpty());
    QFile file(m_paths.at(1));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), readOnlyBytes);

    // A code the library does not know is refused by the library, the rest still written.
    const ScriptingConnection::PropertiesWritten unknown = m_connection->setProperties(
        ScriptingProtocol::trackSpecifier(writable->persistentId()),
        {{QStringLiteral("pXyz"), QStringLiteral("a")}, {QStringLiteral("pnam"), QStringLiteral("Two")}}, {})();
    QVERIFY(unknown.answered);
    QCOMPARE(unknown.refused.keys(), QStringList{"pXyz"});
    QCOMPARE(AudioFileTags::read(m_paths.at(0)).value(QStringLiteral("name")), QVariant(QStringLiteral("Two")));

    // A stopped library: no answer, and nothing claimed as written.
    m_standIn->setFrozen(true);
    const LibraryWriteResult unanswered = writable->beginSetValues(values)();
    QVERIFY(!unanswered.answered);
    QVERIFY(!unanswered.isWritten());
}

void tst_LibraryState::artworksExactlyAsStored_data()
{
    QTest::addColumn<QString>("suffix");
    // One row for each file type, since each stores its covers in its own way; a failure is then
    // reported under the suffix.
    for (const char *suffix : {"mp3", "m4a", "flac", "ogg", "opus"})
        QTest::newRow(suffix) << QString::fromLatin1(suffix);
}

void tst_LibraryState::artworksExactlyAsStored()
{
    QFETCH(QString, suffix);
    const qsizetype index = std::find_if(m_paths.cbegin(), m_paths.cend(), [&](const QString &path) {
                                return QFileInfo(path).suffix() == suffix && AudioFileTags::pictureCount(path) >= 0;
                            }) - m_paths.cbegin();
    if (index == m_paths.size())
        QSKIP("the demo library has no such file");
    const LibraryTrack &track = *m_tracks.at(index);
    const std::optional<EmbeddedArtworkList> original = track.artworks();
    QVERIFY(original);
    QCOMPARE(original->size(), AudioFileTags::pictureCount(m_paths.at(index)));

    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9");
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489");
    const EmbeddedArtworkList covers{{QStringLiteral("image/jpeg"), QStringLiteral("Front"), 3, jpeg},
                                     {QStringLiteral("image/png"), QStringLiteral("Back"), 4, png}};
    QCOMPARE(track.setArtworks(covers), LibraryTrack::WriteResult::Written);
    EmbeddedArtworkList expected = covers;
    // MP4 keeps neither a description nor a picture type.
    if (suffix == QLatin1String("m4a")) {
        for (EmbeddedArtwork &cover : expected) {
            cover.description.clear();
            cover.pictureType = 3;
        }
    }
    QCOMPARE(track.artworks(), std::optional(expected));
    QCOMPARE(AudioFileTags::pictureCount(m_paths.at(index)), 2);
    QVERIFY(!AudioFileTags::read(m_paths.at(index)).isEmpty());

    // What was read puts the file's covers back exactly.
    QCOMPARE(track.setArtworks(*original), LibraryTrack::WriteResult::Written);
    QCOMPARE(track.artworks(), original);
    QCOMPARE(track.setArtworks({}), LibraryTrack::WriteResult::Written);
    QCOMPARE(AudioFileTags::pictureCount(m_paths.at(index)), 0);
    QCOMPARE(track.setArtworks({{QStringLiteral("image/jpeg"), QString(), 99, jpeg}}), LibraryTrack::WriteResult::Refused);
}

// Creates a QCoreApplication without a GUI. Its event processing, kept going by the QTRY macros,
// delivers the bus signals these tests wait for.
QTEST_GUILESS_MAIN(tst_LibraryState)
#include "tst_librarystate.moc"

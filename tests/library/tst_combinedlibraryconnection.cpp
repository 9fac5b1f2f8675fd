// The window's library with files and the media application's tracks side
// by side: each request reaches the library that holds the track, and the
// application going away leaves the files' tracks working.

#include "AudioFileTags.h"
#include "FakeScriptingConnection.h"
#include "MediaLibraryStandIn.h"
#include "ScriptingProtocol.h"
#include "library/CombinedLibraryConnection.h"
#include "library/FileLibraryConnection.h"
#include "library/LibraryState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString NameCode = QStringLiteral("pnam");
// Appears as "track/3" in specifiers and in the fake's log.
constexpr quint64 ApplicationTrack = 3;

QString specifierOf(quint64 id)
{
    return ScriptingProtocol::trackSpecifier(id);
}

}

// The two audio files are made once and keep what each test writes to them, while the libraries
// over them are new for each test. Expected names of file tracks are therefore read from the file
// or written by the test itself.
class tst_CombinedLibraryConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Points the standard paths at test locations, so that nothing touches the user's own
        // settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
        const QStringList made = MediaLibraryStandIn::makeDemoLibrary(m_folder.filePath(QStringLiteral("demo")));
        QVERIFY(made.size() >= 2);
        m_paths = made.mid(0, 2);
    }

    // A running application with one selected track, and a file library over both files, joined
    // under one connection.
    void init()
    {
        m_application = std::make_shared<FakeScriptingConnection>();
        m_application->setRunning(true);
        m_application->addTrack(ApplicationTrack, {{NameCode, QStringLiteral("Help!")}});
        m_application->setSelection(QStringList{specifierOf(ApplicationTrack)});
        m_files = std::make_shared<FileLibraryConnection>();
        m_fileTracks = m_files->addFiles(m_paths);
        // A failed check in init skips the test, so tests can use first() and last() of the file
        // tracks without asking.
        QCOMPARE(m_fileTracks.size(), m_paths.size());
        m_connection = std::make_shared<CombinedLibraryConnection>(m_application, m_files);
    }

    void readsEachTrackFromItsLibrary()
    {
        // The selection comes from the application alone; the answer holds its track and none of
        // the files'.
        QCOMPARE(m_connection->get(ScriptingProtocol::ApplicationSpecifier, ScriptingProtocol::SelectionCode),
                 QVariant(QStringList{specifierOf(ApplicationTrack)}));
        QCOMPARE(m_connection->get(specifierOf(ApplicationTrack), NameCode), QVariant(QStringLiteral("Help!")));
        // AudioFileTags names the property "name" where the library uses the code pnam; both stand
        // for the same tag.
        const QString fileName = AudioFileTags::read(m_paths.first()).value(QStringLiteral("name")).toString();
        QVERIFY(!fileName.isEmpty());
        QCOMPARE(m_connection->get(specifierOf(m_fileTracks.first()), NameCode), QVariant(fileName));

        // One request that spans both libraries. Of the three tracks asked for, 12345 is in
        // neither, so the merged answer has two entries and no empty one for it.
        const auto both = m_connection->getPropertiesOfTracks(
            {specifierOf(m_fileTracks.first()), specifierOf(ApplicationTrack), specifierOf(12345)}, {NameCode});
        QVERIFY(both);
        QCOMPARE(both->size(), 2);
        QCOMPARE(both->value(specifierOf(m_fileTracks.first())).value(NameCode), QVariant(fileName));
        QCOMPARE(both->value(specifierOf(ApplicationTrack)).value(NameCode), QVariant(QStringLiteral("Help!")));
        // A track neither knows is asked of the application, which has it not.
        QCOMPARE(m_connection->getProperties(specifierOf(12345), {NameCode}), std::nullopt);
    }

    void writesEachTrackToItsLibrary()
    {
        // The call at the end runs the PendingWrite that setProperties returned and gives its
        // answer.
        QVERIFY(m_connection->setProperties(specifierOf(m_fileTracks.first()), {{NameCode, QStringLiteral("In the file")}}, {})()
                    .answered);
        QVERIFY(m_connection->setProperties(specifierOf(ApplicationTrack), {{NameCode, QStringLiteral("On the bus")}}, {})()
                    .answered);
        QCOMPARE(AudioFileTags::read(m_paths.first()).value(QStringLiteral("name")), QVariant(QStringLiteral("In the file")));
        QCOMPARE(m_application->property(ApplicationTrack, NameCode), QVariant(QStringLiteral("On the bus")));
        // A single entry: the write to the file's track left no trace at the application.
        QCOMPARE(m_application->log(), QStringList{QStringLiteral("Set track/3 pnam=On the bus")});
        // So does a conditional write, compared with its own library's values.
        QCOMPARE(m_connection->setPropertiesIf(specifierOf(m_fileTracks.first()), {{NameCode, QStringLiteral("Once more")}}, {},
                                               {{NameCode, QStringLiteral("In the file")}})()
                     .found,
                 QVariantMap());
        // The application's track is named "On the bus", not "In the file", so nothing is written
        // and found tells the name it has.
        QCOMPARE(m_connection->setPropertiesIf(specifierOf(ApplicationTrack), {{NameCode, QStringLiteral("Never")}}, {},
                                               {{NameCode, QStringLiteral("In the file")}})()
                     .found,
                 (QVariantMap{{NameCode, QStringLiteral("On the bus")}}));
        QCOMPARE(AudioFileTags::read(m_paths.first()).value(QStringLiteral("name")), QVariant(QStringLiteral("Once more")));
        QCOMPARE(m_application->property(ApplicationTrack, NameCode), QVariant(QStringLiteral("On the bus")));
        // And one of covers.
        const EmbeddedArtworkList cover{{QStringLiteral("image/png"), QString(), 3, QByteArray("\x89PNG\r\n\x1A\ncover")}};
        const QString fileCovers = ScriptingProtocol::artworksSpecifier(m_fileTracks.first());
        const std::optional<EmbeddedArtworkList> held = m_files->getArtworks(fileCovers);
        QVERIFY(held);
        // The expected fingerprint is of the covers the file holds at this moment, so the
        // condition is met.
        QCOMPARE(m_connection->setArtworksIf(fileCovers, cover, CoverFingerprint::of(*held)).result, ScriptingConnection::WriteResult::Written);
        QCOMPARE(m_files->getArtworks(fileCovers).value_or(EmbeddedArtworkList()).value(0).data, cover.first().data);
        // The fake's track was added without covers, so an empty list of expected fingerprints
        // matches.
        QCOMPARE(m_connection->setArtworksIf(ScriptingProtocol::artworksSpecifier(ApplicationTrack), cover, {}).result,
                 ScriptingConnection::WriteResult::Written);
        QCOMPARE(m_application->log().last(), QStringLiteral("SetArtworksIf track/3/cArt 1"));
        QCOMPARE(m_connection->count(ScriptingProtocol::artworksSpecifier(m_fileTracks.first())),
                 m_files->count(ScriptingProtocol::artworksSpecifier(m_fileTracks.first())));
    }

    // Running is the application's; the files' tracks are read without it,
    // and the application's keep what was known of them.
    void filesWorkWithoutTheApplication()
    {
        LibraryState state(m_connection);
        QTRY_VERIFY(state.isRunningKnown());
        QVERIFY(state.isRunning());
        state.setWatchedTracks({m_fileTracks.first(), ApplicationTrack});
        // Both tracks must be known before the application goes, since the last check relies on
        // the name read here.
        QTRY_VERIFY(state.values(m_fileTracks.first()) && state.values(ApplicationTrack));

        m_application->setRunning(false);
        QTRY_VERIFY(!state.isRunning());
        QVERIFY(!m_connection->isRunning());
        QVERIFY(m_connection->setProperties(specifierOf(m_fileTracks.first()), {{NameCode, QStringLiteral("Alone")}}, {})()
                    .answered);
        QTRY_COMPARE(state.values(m_fileTracks.first()).value_or(QVariantMap()).value(NameCode), QVariant(QStringLiteral("Alone")));
        // Read together, as the tracks in the window are.
        state.refresh({m_fileTracks.first(), ApplicationTrack});
        state.waitForIdle();
        // The application can no longer be asked, so this is the name from the first read: a
        // failed read must not wipe it.
        QCOMPARE(state.values(ApplicationTrack).value_or(QVariantMap()).value(NameCode), QVariant(QStringLiteral("Help!")));
    }

    void announcesBothLibrariesChanges()
    {
        QSignalSpy changed(m_connection.get(), &ScriptingConnection::tracksChanged);
        QSignalSpy running(m_connection.get(), &ScriptingConnection::runningChanged);
        // Emitted by hand on the fake, so it stands first in the spy, ahead of the change that the
        // write to a file announces.
        Q_EMIT m_application->tracksChanged({specifierOf(ApplicationTrack)});
        QVERIFY(m_connection->setProperties(specifierOf(m_fileTracks.last()), {{NameCode, QStringLiteral("Changed")}}, {})()
                    .answered);
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toStringList(), QStringList{specifierOf(ApplicationTrack)});
        QCOMPARE(changed.at(1).at(0).toStringList(), QStringList{specifierOf(m_fileTracks.last())});
        m_application->setRunning(false);
        // Compared without waiting: the combined connection must pass the change on within the
        // setRunning call.
        QCOMPARE(running.count(), 1);
        QCOMPARE(running.at(0).at(0), QVariant(false));
    }

private:
    // Declared first and so destroyed last: the files outlast the connections that work on them.
    QTemporaryDir m_folder;
    QStringList m_paths;
    std::shared_ptr<FakeScriptingConnection> m_application;
    std::shared_ptr<FileLibraryConnection> m_files;
    QList<quint64> m_fileTracks;
    std::shared_ptr<CombinedLibraryConnection> m_connection;
};

// Runs under a QCoreApplication: the event loop is there for signals and timers, but no display is
// needed.
QTEST_GUILESS_MAIN(tst_CombinedLibraryConnection)
#include "tst_combinedlibraryconnection.moc"

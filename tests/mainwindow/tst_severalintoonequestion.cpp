/*
 * Checks the whole text of the question for three files that share one song, row by row. The rows
 * vary the disc count and what is saved for disc and track number; song, album and files stay the
 * same. Preferences, library and pairs are built anew for each row, and the behaviors have to be
 * set before the settings are taken from them. The translator is loaded once, since the expected
 * texts are the translated ones.
 */
#include "saving/SeveralIntoOneQuestion.h"

#include "FakeScriptingConnection.h"
#include "PreferencesFixture.h"
#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/MediaLibrary.h"

#include <QStandardPaths>
#include <QTest>
#include <QTranslator>

// The question before a save writes one song into several files says what
// they would all become: title, track and, where the album has several
// discs, the disc.
class tst_SeveralIntoOneQuestion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The English table gives the singular forms.
        QVERIFY(m_english.load(QStringLiteral(":/i18n/sorrelby_en.qm")));
        // Qt keeps only a pointer to the translator, so it is a member that lives through all the
        // rows.
        QCoreApplication::installTranslator(&m_english);
    }

    void namesWhatTheFilesBecome_data()
    {
        QTest::addColumn<int>("discCount");
        QTest::addColumn<TagSavingBehavior>("discBehavior");
        QTest::addColumn<TagSavingBehavior>("numberBehavior");
        QTest::addColumn<QString>("message");
        // With a single disc the message leaves the disc out, although its behavior is Save.
        QTest::newRow("one disc") << 1 << TagSavingBehavior::Save << TagSavingBehavior::Save
                                  << QStringLiteral("3 files will all be titled “Anchors”, track 6.");
        QTest::newRow("second of two discs") << 2 << TagSavingBehavior::Save << TagSavingBehavior::Save
                                             << QStringLiteral("3 files will all be titled “Anchors”, disc 2, track 6.");
        QTest::newRow("disc not written") << 2 << TagSavingBehavior::Ignore << TagSavingBehavior::Save
                                          << QStringLiteral("3 files will all be titled “Anchors”, track 6.");
        QTest::newRow("disc cleared") << 2 << TagSavingBehavior::Clear << TagSavingBehavior::Save
                                      << QStringLiteral("3 files will all be titled “Anchors”, track 6.");
        // Without the track number the disc goes too, though it is saved and there are two.
        QTest::newRow("number not written") << 2 << TagSavingBehavior::Save << TagSavingBehavior::Ignore
                                            << QStringLiteral("3 files will all be titled “Anchors”.");
    }

    void namesWhatTheFilesBecome()
    {
        QFETCH(int, discCount);
        QFETCH(TagSavingBehavior, discBehavior);
        QFETCH(TagSavingBehavior, numberBehavior);
        QFETCH(QString, message);
        PreferencesFixture fixture;
        TagSavingBehaviorMap behaviors = fixture.preferences().tagSavingBehaviors();
        // Replaces the entries for these two tags and leaves the others as the fixture set them.
        behaviors.insert(TrackTag::DiscNumber, discBehavior);
        behaviors.insert(TrackTag::TrackNumber, numberBehavior);
        fixture.preferences().setTagSavingBehaviors(behaviors);

        const QDateTime released(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC);
        auto album = std::make_shared<Album>(1201, QStringLiteral("Harbour Lights"), QStringLiteral("Harbour Lights"), QUrl(), nullptr,
                                             12, released, QStringLiteral("Rock"), QStringLiteral("The Lanterns"));
        // The disc count also serves as the disc number, so a count of 2 makes this disc 2 of 2,
        // track 6 of 12.
        auto song = std::make_shared<Track>(120106, QStringLiteral("Anchors"), QStringLiteral("Anchors"), QStringLiteral("The Lanterns"),
                                            released, 6, 12, discCount, discCount, QStringLiteral("Rock"));
        album->addTrack(song);
        auto connection = std::make_shared<FakeScriptingConnection>();
        MediaLibrary library(connection);
        QList<SaveEngine::Pair> pairs;
        for (quint64 id : {1, 2, 3}) {
            connection->addTrack(id);
            // The same song object in three pairs is what makes this several files into one.
            pairs.append({song, library.track(id)});
        }

        const std::optional<SeveralIntoOneQuestion> question = SeveralIntoOneQuestion::forPairs(pairs, SaveSettings::of(fixture.preferences()));
        // Ends the test if there is no question, before the empty optional is read.
        QVERIFY(question);
        QCOMPARE(question->message(), message);
    }

private:
    QTranslator m_english;
};

QTEST_MAIN(tst_SeveralIntoOneQuestion)
#include "tst_severalintoonequestion.moc"

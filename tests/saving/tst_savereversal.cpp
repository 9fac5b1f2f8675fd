// Save, then Undo Save and Redo Save, of real MP3 files, in process and
// through the media library stand-in on a private bus: their ID3v2 frames
// read back with TagLib as they were, field by field.

#include <memory>
#include <thread>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include "MediaLibraryStandIn.h"
#include "ScriptingProtocol.h"
#include "TrackFile.h"
#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/DBusScriptingConnection.h"
#include "library/FileLibraryConnection.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "platform/Progress.h"
#include "saving/SaveEngine.h"
#include "saving/SaveJournal.h"
#include "saving/SaveReversal.h"
#include "saving/SaveSettings.h"

namespace {

// The text goes through UTF-8 with the encoding named, because TagLib takes a std::string as
// Latin-1 by default and a description such as "メモ" would come out garbled.
TagLib::String t(const QString &text)
{
    return TagLib::String(text.toUtf8().toStdString(), TagLib::String::UTF8);
}

// The argument true asks for UTF-8 rather than Latin-1. The characters belong to the TagLib
// string, so they are copied into the QString at once.
QString q(const TagLib::String &text)
{
    return QString::fromUtf8(text.toCString(true));
}

//! "ID|language|description|encoding|text": a frame to write, as the
//! tables give them; encoding is TagLib's (0 Latin-1, 1 UTF-16, 3 UTF-8).
void addFrame(TagLib::ID3v2::Tag *tag, const QString &described)
{
    // All five fields have to be there, though they may be empty: "TIT2|||0|Old title" splits into
    // "TIT2", "", "", "0" and "Old title". The text itself cannot hold a "|", as only the part
    // before it would be used.
    const QStringList fields = described.split(u'|');
    const QByteArray id = fields.at(0).toLatin1();
    const auto encoding = TagLib::String::Type(fields.at(3).toInt());
    const TagLib::String text = t(fields.at(4));
    // Comments and lyrics carry a language and a description alike.
    const auto withLanguage = [&](auto *frame) {
        frame->setLanguage(fields.at(1).toLatin1().constData());
        frame->setDescription(t(fields.at(2)));
        frame->setText(text);
        // The tag owns the frame from here on, so nothing in this function deletes it.
        tag->addFrame(frame);
    };
    if (id == "COMM") {
        withLanguage(new TagLib::ID3v2::CommentsFrame(encoding));
    } else if (id == "USLT") {
        withLanguage(new TagLib::ID3v2::UnsynchronizedLyricsFrame(encoding));
    } else if (id == "TXXX") {
        auto *frame = new TagLib::ID3v2::UserTextIdentificationFrame(encoding);
        frame->setDescription(t(fields.at(2)));
        frame->setText(text);
        tag->addFrame(frame);
    } else {
        // Any other ID becomes a plain text frame; its language and description fields are
        // ignored.
        auto *frame = new TagLib::ID3v2::TextIdentificationFrame(id.constData(), encoding);
        frame->setText(text);
        tag->addFrame(frame);
    }
}

//! The file's ID3v2 tag as a sorted list, a line a frame with every field
//! that frame keeps, its version first; covers are not in it.
QStringList framesOf(const QString &path)
{
    // The file is opened anew on each call, so the list shows what is on disk and not what a
    // library object remembers.
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    if (!file.isValid())
        return {QStringLiteral("unreadable")};
    // TagLib can hand out an empty tag object for a file without one, so this has to be asked
    // first to tell "no tag" from "a tag without frames".
    if (!file.hasID3v2Tag())
        return {QStringLiteral("no ID3v2 tag")};
    QStringList frames;
    for (const TagLib::ID3v2::Frame *frame : file.ID3v2Tag()->frameList()) {
        // A frame ID is a byte vector with no closing zero, hence the explicit size.
        const QString id = QString::fromLatin1(QByteArray(frame->frameID().data(), int(frame->frameID().size())));
        if (const auto *comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame *>(frame)) {
            // The encoding is part of the line, so the same words stored differently count as a
            // difference. "COMM|eng||0|Liner notes" reads back as "COMM language=eng description=
            // encoding=0 text=Liner notes".
            frames.append(QStringLiteral("%1 language=%2 description=%3 encoding=%4 text=%5")
                              .arg(id, QString::fromLatin1(QByteArray(comment->language().data(), 3)), q(comment->description()))
                              .arg(int(comment->textEncoding()))
                              .arg(q(comment->text())));
        } else if (const auto *lyrics = dynamic_cast<const TagLib::ID3v2::UnsynchronizedLyricsFrame *>(frame)) {
            frames.append(QStringLiteral("%1 language=%2 description=%3 encoding=%4 text=%5")
                              .arg(id, QString::fromLatin1(QByteArray(lyrics->language().data(), 3)), q(lyrics->description()))
                              .arg(int(lyrics->textEncoding()))
                              .arg(q(lyrics->text())));
        } else if (const auto *user = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame *>(frame)) {
            // This class derives from TextIdentificationFrame, so it has to be tried before it;
            // the other way round, user texts would lose their description field in the list.
            frames.append(QStringLiteral("%1 description=%2 encoding=%3 text=%4")
                              .arg(id, q(user->description()))
                              .arg(int(user->textEncoding()))
                              .arg(q(user->fieldList().toString(" | "))));
        } else if (const auto *text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frame)) {
            frames.append(QStringLiteral("%1 encoding=%2 text=%3").arg(id).arg(int(text->textEncoding())).arg(q(text->toString())));
        } else {
            // Frames of other kinds count by their ID alone: one added or dropped shows up, a
            // change inside it does not.
            frames.append(id);
        }
    }
    // Where a frame stands in the tag means nothing to a reader.
    frames.sort();
    // Added after the sorting so that it stays first. With it, an undo that restored each frame
    // but turned a 2.3 tag into 2.4 would still fail the comparison.
    frames.prepend(QStringLiteral("ID3v2.%1").arg(file.ID3v2Tag()->header()->majorVersion()));
    return frames;
}

//! A library over files in process, or the media application over the bus,
//! with the one track of \a path.
struct TestLibrary
{
    std::unique_ptr<MediaLibraryStandIn> standIn;
    std::shared_ptr<ScriptingConnection> connection;
    std::unique_ptr<MediaLibrary> library;
    std::shared_ptr<LibraryTrack> track;

    // Returns false if no track was found, so the callers check it before they use the track or
    // the connection.
    bool open(bool overTheBus, const QString &path)
    {
        if (overTheBus) {
            standIn = std::make_unique<MediaLibraryStandIn>();
            // The file has to be selected before the library is made, because the track is reached
            // below through the library's selection.
            if (!standIn->start(QFileInfo(path).path()) || !standIn->setSelection({path}))
                return false;
            connection = std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(), ScriptingProtocol::ServiceName);
            library = std::make_unique<MediaLibrary>(connection);
            const QList<std::shared_ptr<LibraryTrack>> selection = library->selection();
            // On an empty selection value(0) gives a null pointer instead of asserting, and open()
            // then returns false.
            track = selection.value(0);
        } else {
            // Kept under its own type until the file is added, as the connection member only has
            // the base class's interface.
            auto files = std::make_shared<FileLibraryConnection>();
            const QList<quint64> ids = files->addFiles({path});
            connection = files;
            library = std::make_unique<MediaLibrary>(connection);
            if (!ids.isEmpty())
                track = library->track(ids.first());
        }
        return track != nullptr;
    }
};

//! Runs \a work on a worker, as the window runs saves and their undo.
template<typename Work>
void onWorker(const Work &work)
{
    // The join makes it sound for the callers to capture their locals by reference and to read the
    // outcome right afterwards: the work has ended by then.
    std::thread worker(work);
    worker.join();
}

}

// Each test makes its own tagged copy of one silent MP3, saves into it, then reverses the save
// from the journal on disk and compares frame lists taken at each stage. Qt Test runs
// initTestCase() first, which the others rely on for the silent file, and feeds each test from the
// function of the same name ending in _data.
class tst_SaveReversal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void undoPutsBackTheFrames_data();
    void undoPutsBackTheFrames();
    void undoLeavesFramesChangedSince_data();
    void undoLeavesFramesChangedSince();

private:
    //! A copy of the silent MP3 in a folder of its own, with these frames in a tag of \a version (none for 0).
    QString makeFile(const QString &name, int version, const QStringList &frames);
    //! Saves "Harbour Lights" into the library's track: the name saved if
    //! \a savesName, the \a cleared tags cleared.
    static SaveEngine::Outcome save(TestLibrary &library, bool savesName, const QStringList &cleared, const QString &journals);
    static SaveReversal::Outcome reverse(const QString &journals, SaveReversal::Direction direction, ScriptingConnection &connection);

    // Holds the silent file, the copies and the journals, and is removed with the test object.
    QTemporaryDir m_folder;
    // Path of the untagged MP3 that makeFile() copies; set in initTestCase().
    QString m_silence;
};

void tst_SaveReversal::initTestCase()
{
    // Keeps anything written to the standard locations out of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
    const QString wave = m_folder.filePath(QStringLiteral("silence.wav"));
    // Both ffmpeg and lame have to be installed. If one cannot be started, execute() returns a
    // negative code and the comparison with 0 fails.
    QCOMPARE(QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t", "0.5", wave}), 0);
    m_silence = m_folder.filePath(QStringLiteral("silence.mp3"));
    QCOMPARE(QProcess::execute("lame", {"--quiet", wave, m_silence}), 0);
    TagLib::MPEG::File file(QFile::encodeName(m_silence).constData());
    QVERIFY(file.isValid());
    // Takes off whatever tags the encoder wrote, so that a copy holds just the frames its row
    // lists, and none at all for version 0.
    file.strip();
}

QString tst_SaveReversal::makeFile(const QString &name, int version, const QStringList &frames)
{
    // The file name is the same for each copy, so the folder has to differ: QFile::copy() does not
    // overwrite, and a name used twice would give an empty path.
    const QString folder = m_folder.filePath(name);
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(QStringLiteral("01 Harbour.mp3"));
    if (!QFile::copy(m_silence, path) || !QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner))
        return {};
    // Returns before ID3v2Tag(true) below, which would create a tag.
    if (version == 0)
        return path;
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    for (const QString &frame : frames)
        addFrame(file.ID3v2Tag(true), frame);
    // The version is given because TagLib would otherwise write 2.4. ID3v2.3 has no UTF-8 text,
    // which is why the rows of version 3 use encodings 0 and 1 only.
    if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4))
        return {};
    return path;
}

SaveEngine::Outcome tst_SaveReversal::save(TestLibrary &library, bool savesName, const QStringList &cleared, const QString &journals)
{
    const QDateTime released(QDate(2011, 10, 14), QTime(7, 0), Qt::UTC);
    auto album = std::make_shared<Album>(9001, "Harbour", "Harbour", QUrl("https://store.example/album/9001"), nullptr, 1,
                                         released, "Jazz", "Mira Sol");
    auto track = std::make_shared<Track>(900101, "Harbour Lights", "Harbour Lights", "Mira Sol", released, 1, 1, 1, 1, "Jazz");
    album->addTrack(track);
    SaveSettings settings;
    if (savesName)
        settings.tagSavingBehaviors.insert(TrackTag::Name, TagSavingBehavior::Save);
    // The names have to be raw values that TrackTags knows, since the result is dereferenced
    // directly.
    for (const QString &name : cleared)
        settings.tagSavingBehaviors.insert(*TrackTags::fromRawValue(name), TagSavingBehavior::Clear);
    QString error;
    const std::unique_ptr<SaveJournal> journal = SaveJournal::create(journals, &error);
    // QVERIFY returns without a value and so cannot be used in a function that returns an outcome;
    // qFatal ends the whole run instead.
    if (!journal)
        qFatal("%s", qPrintable(error));
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(1);
    SaveEngine::Outcome outcome;
    // The journal is closed when this function returns, so a later reverse() reads it from disk.
    onWorker([&] { outcome = SaveEngine::save({{track, library.track}}, settings, *library.connection, journal.get(), {}, *progress); });
    return outcome;
}

// Opens the latest journal in the folder on each call. A redo therefore depends on the journal
// still being there, and usable, after the undo.
SaveReversal::Outcome tst_SaveReversal::reverse(const QString &journals, SaveReversal::Direction direction,
                                                ScriptingConnection &connection)
{
    // As after a new start: what the journal on disk holds.
    const std::unique_ptr<SaveJournal> journal = SaveJournal::openLatest(journals);
    if (!journal)
        qFatal("no journal in %s", qPrintable(journals));
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(SaveReversal::trackCount(*journal));
    SaveReversal::Outcome outcome;
    onWorker([&] { outcome = SaveReversal::run(*journal, direction, connection, *progress); });
    return outcome;
}

// Nine cases, each run in process and over the bus, make eighteen rows.
void tst_SaveReversal::undoPutsBackTheFrames_data()
{
    QTest::addColumn<bool>("overTheBus");
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<bool>("savesName");
    QTest::addColumn<QStringList>("cleared");

    const QStringList comments{"comment"};
    const struct
    {
        const char *name;
        int version;
        QStringList frames;
        QStringList cleared;
        // Last and with a default, so that rows can leave it out. Only the row whose tag is to end
        // up empty sets it to false, as a saved name would leave a TIT2 frame behind.
        bool savesName = true;
    } cases[] = {
        {"comment in English, Latin-1, 2.3", 3, {"COMM|eng||0|Liner notes", "TIT2|||0|Old title"}, comments},
        {"comments of two languages, UTF-16, 2.3", 3,
         {"COMM|eng||1|Sleeve", "COMM|deu||1|Hülle", "COMM|deu|Notiz|1|Zweite Pressung", "TIT2|||1|Alter Titel"}, comments},
        {"comments, UTF-8, 2.4", 4, {"COMM|fra||3|Pochette", "COMM|jpn|メモ|3|初回盤", "TIT2|||3|Vieux titre"}, comments},
        {"comment, UTF-16, 2.4", 4, {"COMM|eng||1|Sleeve", "TIT2|||0|Old title"}, comments},
        {"lyrics in two languages, 2.4", 4,
         {"USLT|eng||1|Lights on the water", "USLT|deu||3|Lichter auf dem Wasser", "USLT|fra|paroles|0|Lumières", "TIT2|||0|Old title"},
         comments},
        {"user texts, 2.3", 3,
         {"TXXX||COMPOSERSORT|0|Sol, Mira", "TXXX||Mood|1|calm", "TXXX||Mood|1|still", "TXXX||CATALOGNUMBER|0|HL-7",
          "TIT2|||0|Old title", "TCOM|||1|Mira Sol"},
         {"sortComposer", "composer"}},
        {"user texts and a comment, 2.4", 4,
         {"TXXX||COMPOSERSORT|3|Sol, Mira", "TXXX||Mood|0|calm", "COMM|eng|iTunNORM|0| 0000044E", "COMM|eng||0|Notes"},
         {"sortComposer", "comment"}},
        {"only a comment, 2.3, whose tag the save leaves empty", 3, {"COMM|eng||0|Only this"}, comments, false},
        {"no tag", 0, {}, comments},
    };
    for (const bool overTheBus : {false, true}) {
        for (const auto &row : cases) {
            QTest::addRow("%s, %s", overTheBus ? "over the bus" : "in process", row.name)
                << overTheBus << row.version << row.frames << row.savesName << row.cleared;
        }
    }
}

void tst_SaveReversal::undoPutsBackTheFrames()
{
    QFETCH(bool, overTheBus);
    QFETCH(int, version);
    QFETCH(QStringList, frames);
    QFETCH(bool, savesName);
    QFETCH(QStringList, cleared);
    // The row's name has spaces and commas, so its hash serves as folder name. The name starts
    // with the kind of connection, which keeps the two runs of a case apart.
    const QString name = QString::number(qHash(QString::fromUtf8(QTest::currentDataTag())));
    const QString path = makeFile(name, version, frames);
    QVERIFY(!path.isEmpty());
    const QStringList before = framesOf(path);
    TestLibrary library;
    QVERIFY(library.open(overTheBus, path));
    // A folder for each row, so that the latest journal in it is the one this row's save wrote.
    const QString journals = m_folder.filePath(name + QStringLiteral("-journals"));

    const SaveEngine::Outcome saved = save(library, savesName, cleared, journals);
    QVERIFY2(saved.journalError.isEmpty(), qPrintable(saved.journalError));
    QCOMPARE(saved.results.size(), 1);
    QVERIFY2(saved.results.first().isWritten(), qPrintable(QStringList(saved.results.first().refused.values()).join(u'\n')));
    const QStringList afterSave = framesOf(path);
    // Without a real change here, an undo that did nothing would pass the comparison further down.
    QVERIFY2(afterSave != before, qPrintable(afterSave.join(u'\n')));
    if (!savesName)
        QCOMPARE(afterSave, QStringList{QStringLiteral("no ID3v2 tag")});
    // What the save did not write, it left as it was.
    for (const QString &frame : before) {
        // Whole lines are compared, so language and encoding must survive too. An iTunNORM comment
        // has to stay even where "comment" is cleared, while the plain "Notes" comment beside it
        // may go.
        if (frame.startsWith(QLatin1String("USLT")) || frame.contains(QLatin1String("description=Mood"))
            || frame.contains(QLatin1String("CATALOGNUMBER")) || frame.contains(QLatin1String("iTunNORM")))
            QVERIFY2(afterSave.contains(frame), qPrintable(frame));
    }

    const SaveReversal::Outcome undone = reverse(journals, SaveReversal::Direction::Undo, *library.connection);
    // The lists of failed and changed tracks come before the written one, so that a failure shows
    // which track was left out and on what ground.
    QCOMPARE(undone.failed, QStringList());
    QCOMPARE(undone.changed, QStringList());
    QCOMPARE(undone.written, QList<quint64>{library.track->persistentId()});
    QCOMPARE(framesOf(path), before);

    const SaveReversal::Outcome redone = reverse(journals, SaveReversal::Direction::Redo, *library.connection);
    QCOMPARE(redone.failed, QStringList());
    QCOMPARE(redone.written, QList<quint64>{library.track->persistentId()});
    // Redo has to give the very frames the save gave, encodings and tag version included, not just
    // the same values.
    QCOMPARE(framesOf(path), afterSave);
}

void tst_SaveReversal::undoLeavesFramesChangedSince_data()
{
    QTest::addColumn<bool>("overTheBus");
    QTest::newRow("in process") << false;
    QTest::newRow("over the bus") << true;
}

// A frame the save wrote that another program changed since, its value
// kept, is not overwritten: the track is named as changed since.
void tst_SaveReversal::undoLeavesFramesChangedSince()
{
    QFETCH(bool, overTheBus);
    // Gives "changed-since-0" or "changed-since-1", so the two rows do not share a file or a
    // journal.
    const QString name = QStringLiteral("changed-since-%1").arg(overTheBus);
    const QString path = makeFile(name, 4, {"COMM|eng||0|Liner notes", "TIT2|||0|Old title"});
    QVERIFY(!path.isEmpty());
    TestLibrary library;
    QVERIFY(library.open(overTheBus, path));
    const QString journals = m_folder.filePath(name + QStringLiteral("-journals"));
    QVERIFY(save(library, true, {"comment"}, journals).results.value(0).isWritten());

    // The saved name, the same text in Latin-1 rather than UTF-8.
    {
        // The block closes this file object before the frames are read back and the undo opens the
        // file.
        TagLib::MPEG::File file(QFile::encodeName(path).constData());
        auto *title = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame *>(file.ID3v2Tag()->frameList("TIT2").front());
        // If the save had already written Latin-1, the edit below would change nothing and the
        // test would prove nothing.
        QVERIFY(title && title->textEncoding() != TagLib::String::Latin1);
        title->setTextEncoding(TagLib::String::Latin1);
        // Written as 2.4, the version the file was made with, so that the edit is to the title's
        // encoding and not to the tag version.
        QVERIFY(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4));
    }
    const QStringList edited = framesOf(path);
    QVERIFY(edited.contains(QStringLiteral("TIT2 encoding=0 text=Harbour Lights")));

    const SaveReversal::Outcome undone = reverse(journals, SaveReversal::Direction::Undo, *library.connection);
    // Nothing at all is written for the track: the cleared comment is not put back either, as the
    // last comparison with the edited frames confirms.
    QCOMPARE(undone.written, QList<quint64>());
    QCOMPARE(undone.failed, QStringList());
    QCOMPARE(undone.changed.size(), 1);
    // The entry is compared with the end of the path, so it may be the bare file name or a longer
    // part of the path.
    QVERIFY2(path.endsWith(undone.changed.first()), qPrintable(undone.changed.first()));
    QCOMPARE(framesOf(path), edited);
}

// The main function sets up an application object without a GUI, so the test needs no display.
QTEST_GUILESS_MAIN(tst_SaveReversal)
#include "tst_savereversal.moc"

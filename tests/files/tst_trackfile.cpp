// What TrackFile makes of tags that other programs wrote, and which raw fields
// its writes leave: the cases that a round trip through the bus cannot show.

#include "DemoLibrary.h"
#include "PropertyCodes.h"
#include "TrackFile.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <memory>

namespace {

// Names UTF-8 as the encoding because TagLib reads a plain std::string as Latin-1 by default,
// which would turn each accented letter into two wrong ones.
TagLib::String t(const QString &text)
{
    return TagLib::String(text.toUtf8().toStdString(), TagLib::String::UTF8);
}

// Opens `path` with the format-specific class; for FLAC and Ogg the comment.
struct RawFile
{
    // Every suffix but mp3, flac and opus is opened as Ogg Vorbis, so the rows that use this
    // struct keep to those three and ogg. Just one of `id3` and `xiph` is set afterwards.
    explicit RawFile(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        const QString suffix = QFileInfo(path).suffix();
        if (suffix == QLatin1String("mp3")) {
            auto *mpeg = new TagLib::MPEG::File(name.constData());
            // `true` makes an empty tag in memory where the file has none, so `id3` is set for
            // every mp3 and can serve as the sign of one.
            id3 = mpeg->ID3v2Tag(true);
            file.reset(mpeg);
        } else if (suffix == QLatin1String("flac")) {
            auto *flac = new TagLib::FLAC::File(name.constData());
            xiph = flac->xiphComment(true);
            file.reset(flac);
        } else if (suffix == QLatin1String("opus")) {
            auto *opus = new TagLib::Ogg::Opus::File(name.constData());
            // Unlike FLAC, an Ogg file's tag is the Xiph comment itself, so nothing has to be
            // asked for or made.
            xiph = opus->tag();
            file.reset(opus);
        } else {
            auto *vorbis = new TagLib::Ogg::Vorbis::File(name.constData());
            xiph = vorbis->tag();
            file.reset(vorbis);
        }
    }

    // Several values are given and returned one per line.
    void setField(const QString &key, const QString &values)
    {
        if (id3) {
            // The old frames go first, as `addFrame` adds beside them and `field` would then still
            // return the old one at the front.
            id3->removeFrames(key.toLatin1().constData());
            auto *frame = new TagLib::ID3v2::TextIdentificationFrame(key.toLatin1().constData(), TagLib::String::UTF8);
            frame->setText(t(values));
            // The tag owns the frame from here on, so it is not deleted in this method.
            id3->addFrame(frame);
            // The cast reaches the MPEG overload, which names the tags to save: ID3v2 is written,
            // and other tags in the file are kept instead of stripped.
            static_cast<TagLib::MPEG::File *>(file.get())->save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone);
            return;
        }
        // All values of the key are removed once, before the loop, because `addField` with `false`
        // appends. "Mira Sol\nThe Lanterns" thus ends as two ARTIST fields, and nothing of the old
        // value stays.
        xiph->removeFields(t(key));
        for (const QString &value : values.split('\n'))
            xiph->addField(t(key), t(value), false);
        file->save();
    }

    // A missing field gives an empty string, the same as the "" by which `writeLeavesFields_data`
    // marks a field that is gone.
    QString field(const QString &key) const
    {
        if (id3) {
            const TagLib::ID3v2::FrameList frames = id3->frameList(key.toLatin1().constData());
            return frames.isEmpty() ? QString() : QString::fromUtf8(frames.front()->toString().toCString(true));
        }
        // A const map's `[]` must not be asked for an absent key, hence the `contains` first.
        // Joining with line breaks gives several values back in the form `setField` takes.
        const TagLib::Ogg::FieldListMap fields = xiph->fieldListMap();
        return fields.contains(t(key)) ? QString::fromUtf8(fields[t(key)].toString("\n").toCString(true)) : QString();
    }

    // Owns the tags that the two pointers below point into, so they are valid just as long as this
    // object.
    std::unique_ptr<TagLib::File> file;
    TagLib::ID3v2::Tag *id3 = nullptr;
    TagLib::Ogg::XiphComment *xiph = nullptr;
};

} // namespace

// The table-driven tests work on files of their own: a copy from the demo library gets a raw field
// through `RawFile`, `TrackFile` reads or writes it, and the outcome is checked against the
// property values or the raw fields. The encoder test makes its file afresh instead.
class tst_TrackFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsOtherProgramsFields_data();
    void readsOtherProgramsFields();
    void writeLeavesFields_data();
    void writeLeavesFields();
    void refusesNonAudioAndUnknownKinds();
    void refusesWhatWouldReadBackOtherwise_data();
    void refusesWhatWouldReadBackOtherwise();
    void writesWhatEachEncoderMade_data();
    void writesWhatEachEncoderMade();

private:
    QString freshCopy(const QString &suffix);

    // Filled once in `initTestCase` and then only copied from, so no test sees another's changes.
    QTemporaryDir m_template;
    QTemporaryDir m_work;
    // Numbers the copies, the WAV files and the encoded files alike. `QFile::copy` refuses a name
    // that is taken, so a number must not come twice.
    int m_copies = 0;
};

void tst_TrackFile::initTestCase()
{
    // Comes before the library is made, so that standard locations already resolve to Qt's test
    // folders and not to the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // A failure here keeps Qt Test from running any of the tests, which would have nothing to
    // copy.
    QVERIFY(!DemoLibrary::make(m_template.path()).isEmpty());
}

// Takes the first file with the suffix in any subfolder of the template and returns the copy's
// path, such as "1.mp3" in the work folder for the first call. The result is empty when there is
// no such file or the copy fails.
QString tst_TrackFile::freshCopy(const QString &suffix)
{
    QDirIterator it(m_template.path(), {"*." + suffix}, QDir::Files, QDirIterator::Subdirectories);
    const QString copy = m_work.filePath(QStringLiteral("%1.%2").arg(++m_copies).arg(suffix));
    return it.hasNext() && QFile::copy(it.next(), copy) ? copy : QString();
}

void tst_TrackFile::readsOtherProgramsFields_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariant>("expected");

    // This row and the next put in the same "3/12" and ask for its two halves, 3 as the number and
    // 12 as the count.
    QTest::newRow("Xiph number with count") << "ogg" << "TRACKNUMBER" << "3/12" << "pTrN" << QVariant(3);
    QTest::newRow("Xiph count in the number") << "ogg" << "TRACKNUMBER" << "3/12" << "pTrC" << QVariant(12);
    QTest::newRow("Xiph older total field") << "flac" << "TOTALTRACKS" << "9" << "pTrC" << QVariant(9);
    QTest::newRow("Xiph older disc total") << "opus" << "TOTALDISCS" << "2" << "pDsC" << QVariant(2);
    // The space at the end belongs to the code, which is four characters long; without it the
    // lookup finds nothing.
    QTest::newRow("full date") << "ogg" << "DATE" << "2005-03-01" << "pYr " << QVariant(2005);
    // The line break makes two ARTIST fields, which are read as one text joined by "; ".
    QTest::newRow("two artists") << "flac" << "ARTIST" << "Mira Sol\nThe Lanterns" << "pArt" << QVariant("Mira Sol; The Lanterns");
    QTest::newRow("ID3v2 zero-padded number") << "mp3" << "TRCK" << "03" << "pTrN" << QVariant(3);
    QTest::newRow("ID3v2 count alone") << "mp3" << "TPOS" << "0/2" << "pDsC" << QVariant(2);
    // Text that is no number reads as 0 and does not make the whole read fail.
    QTest::newRow("ID3v2 number that is none") << "mp3" << "TRCK" << "A-side" << "pTrN" << QVariant(0);
    QTest::newRow("ID3v2 ISO date") << "mp3" << "TDRC" << "1998-10-20T07:00" << "pYr " << QVariant(1998);
}

void tst_TrackFile::readsOtherProgramsFields()
{
    QFETCH(QString, suffix);
    QFETCH(QString, field);
    QFETCH(QString, raw);
    QFETCH(QString, code);
    QFETCH(QVariant, expected);
    const QString path = freshCopy(suffix);
    // The temporary is gone at the end of this statement, so the file is saved and closed before
    // `TrackFile` opens it.
    RawFile(path).setField(field, raw);

    const std::optional<TrackFile::Contents> contents = TrackFile(path).read();
    QVERIFY(contents);
    // A code missing from `values` gives an invalid QVariant, which differs from 0 as well, so the
    // row expecting 0 also needs the property to be there.
    QCOMPARE(contents->values.value(code), expected);
}

void tst_TrackFile::writeLeavesFields_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariantMap>("fieldsAfter"); // "" for a field that is gone

    // The year asked for is the one the date already has, so the write must not cut "2005-03-01"
    // down to "2005". The next row asks for 2006, and there the old month and day go.
    QTest::newRow("same year keeps the date") << "ogg" << "DATE" << "2005-03-01" << "pYr " << QVariant(2005)
                                              << QVariantMap{{"DATE", "2005-03-01"}};
    QTest::newRow("another year replaces it") << "mp3" << "TDRC" << "2005-03-01" << "pYr " << QVariant(2006)
                                              << QVariantMap{{"TDRC", "2006"}};
    // Only the number is written, yet the count has to survive: 3/12 becomes 4 in TRACKNUMBER and
    // 12 in a field of its own.
    QTest::newRow("Xiph pair is split") << "flac" << "TRACKNUMBER" << "3/12" << "pTrN" << QVariant(4)
                                        << QVariantMap{{"TRACKNUMBER", "4"}, {"TRACKTOTAL", "12"}};
    // The old field must go too, or the file would hold both 12 and 14 as its total.
    QTest::newRow("older total moves") << "ogg" << "TOTALTRACKS" << "12" << "pTrC" << QVariant(14)
                                       << QVariantMap{{"TRACKTOTAL", "14"}, {"TOTALTRACKS", ""}};
    // The last three rows clear a property in three ways: an invalid value here, then an empty
    // text, then 0. With the number gone, 0 holds its place before the slash, so the 12 can stay.
    QTest::newRow("ID3v2 count stays when the number goes") << "mp3" << "TRCK" << "3/12" << "pTrN" << QVariant()
                                                            << QVariantMap{{"TRCK", "0/12"}};
    // The number is 0 already, so clearing the count leaves nothing to keep and the whole frame
    // goes.
    QTest::newRow("ID3v2 frame goes with both") << "mp3" << "TRCK" << "0/12" << "pTrC" << QVariant(QString())
                                                << QVariantMap{{"TRCK", ""}};
    QTest::newRow("Xiph count goes alone") << "opus" << "DISCNUMBER" << "1/2" << "pDsC" << QVariant(0)
                                           << QVariantMap{{"DISCNUMBER", "1"}, {"DISCTOTAL", ""}};
}

void tst_TrackFile::writeLeavesFields()
{
    QFETCH(QString, suffix);
    QFETCH(QString, field);
    QFETCH(QString, raw);
    QFETCH(QString, code);
    QFETCH(QVariant, value);
    QFETCH(QVariantMap, fieldsAfter);
    const QString path = freshCopy(suffix);
    RawFile(path).setField(field, raw);

    TrackFile::Edit edit;
    edit.values.insert(code, value);
    const std::optional<ScriptingFailure> failure = TrackFile(path).write(edit);
    // The message is picked by a condition because the macro may evaluate it on success too, when
    // there is no failure to dereference.
    QVERIFY2(!failure, qPrintable(failure ? failure->message : QString()));

    // Opened only after the write, so the fields come from the disk. Just the fields a row names
    // are compared; others may change unnoticed.
    const RawFile after(path);
    for (auto it = fieldsAfter.cbegin(); it != fieldsAfter.cend(); ++it)
        QCOMPARE(after.field(it.key()), it.value().toString());
}

void tst_TrackFile::refusesNonAudioAndUnknownKinds()
{
    // The suffix is that of a track and the bytes are not, so it is the content that must be
    // refused.
    const QString fake = m_work.filePath("fake.ogg");
    QFile file(fake);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    QString error;
    QVERIFY(!TrackFile(fake).read(&error));
    QVERIFY(!error.isEmpty());
    TrackFile::Edit edit;
    edit.values.insert(PropertyCodes::Name, QStringLiteral("x"));
    // `write` returns its failure, so a value here means that it refused.
    QVERIFY(TrackFile(fake).write(edit));
    // The refused write may neither cut the file nor add a tag to it.
    QCOMPARE(QFileInfo(fake).size(), 4096);

    QVERIFY(!TrackFile::isTrackPath(m_work.filePath("cover.jpg")));
    // The suffix alone does not decide: with a dot in front, an mp3 name is no track either.
    QVERIFY(!TrackFile::isTrackPath(m_work.filePath(".01 Song.mp3")));
}

void tst_TrackFile::refusesWhatWouldReadBackOtherwise_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("value");
    // What the file would say if the value were written; the failure's message must contain it.
    QTest::addColumn<QString>("readBack");

    // ID3v2 takes a genre number for the genre of that number.
    QTest::newRow("ID3v2 genre number") << "mp3" << "pGen" << "17" << "Rock";
    // ID3v2 splits a text frame's values at a null, Xiph comments end them there.
    QTest::newRow("ID3v2 text with a null") << "mp3" << "pnam" << QStringLiteral("Side A%1Side B").arg(QChar(0)) << "Side A; Side B";
    QTest::newRow("Xiph text with a null") << "flac" << "pArt" << QStringLiteral("Mira%1Sol").arg(QChar(0)) << "Mira";
}

void tst_TrackFile::refusesWhatWouldReadBackOtherwise()
{
    QFETCH(QString, suffix);
    QFETCH(QString, code);
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    const QString path = freshCopy(suffix);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    TrackFile::Edit edit;
    edit.values.insert(code, value);
    // A change that could be made by itself. It shares the edit with the bad value to show that
    // one refused value stops the whole edit.
    edit.values.insert(PropertyCodes::Album, QStringLiteral("Never Written"));
    const std::optional<ScriptingFailure> failure = TrackFile(path).write(edit);
    QVERIFY(failure);
    QCOMPARE(failure->kind, ScriptingFailure::Kind::BadValue);
    // For the genre row the message has to hold both "pGen" and "Rock", so the user learns which
    // property was refused and what it would have become.
    QVERIFY2(failure->message.contains(code) && failure->message.contains(readBack), qPrintable(failure->message));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // Hidden entries are listed too, so a leftover copy cannot go unseen. A folder that does not
    // exist lists as empty and passes as well.
    QCOMPARE(QDir(m_work.filePath(TrackFile::CopiesFolder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void tst_TrackFile::writesWhatEachEncoderMade_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments"); // "IN" and "OUT" stand for the files

    // The beginning shared by the ffmpeg rows. Each adds its codec and "OUT" behind it, since
    // ffmpeg applies options to the file that follows them.
    const QStringList ffmpeg{"-v", "error", "-i", "IN"};
    QTest::newRow("MP3 by lame") << "mp3" << "lame" << QStringList{"--quiet", "IN", "OUT"};
    QTest::newRow("MP3 by ffmpeg") << "mp3" << "ffmpeg" << ffmpeg + QStringList{"-c:a", "libmp3lame", "OUT"};
    QTest::newRow("FLAC by flac") << "flac" << "flac" << QStringList{"--silent", "-o", "OUT", "IN"};
    QTest::newRow("FLAC by ffmpeg") << "flac" << "ffmpeg" << ffmpeg + QStringList{"-c:a", "flac", "OUT"};
    // FLAC in an Ogg stream is a different container from the plain FLAC above, so it gets rows of
    // its own under the suffix oga.
    QTest::newRow("Ogg FLAC by flac") << "oga" << "flac" << QStringList{"--silent", "--ogg", "-o", "OUT", "IN"};
    QTest::newRow("Ogg FLAC by ffmpeg") << "oga" << "ffmpeg" << ffmpeg + QStringList{"-c:a", "flac", "OUT"};
    QTest::newRow("Vorbis by oggenc") << "ogg" << "oggenc" << QStringList{"--quiet", "-o", "OUT", "IN"};
    QTest::newRow("Vorbis by ffmpeg") << "ogg" << "ffmpeg" << ffmpeg + QStringList{"-c:a", "libvorbis", "OUT"};
    QTest::newRow("Opus by opusenc") << "opus" << "opusenc" << QStringList{"--quiet", "IN", "OUT"};
    QTest::newRow("Opus by ffmpeg") << "opus" << "ffmpeg" << ffmpeg + QStringList{"-c:a", "libopus", "OUT"};
    QTest::newRow("Musepack by mpcenc") << "mpc" << "mpcenc" << QStringList{"--silent", "IN", "OUT"};
}

// A write to a file as each encoder makes it reads back in TagLib and ffprobe.
void tst_TrackFile::writesWhatEachEncoderMade()
{
    QFETCH(QString, suffix);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const QString encoder = QStandardPaths::findExecutable(program);
    // A missing encoder skips its row and does not fail it, so the test runs with whichever
    // encoders are installed.
    if (encoder.isEmpty())
        QSKIP(qPrintable(program + " is not installed (scripts/setup installs it)"));

    const QString wav = m_work.filePath(QStringLiteral("%1.wav").arg(++m_copies));
    // One second of a 440 Hz tone in stereo. `execute` gives a negative result when ffmpeg cannot
    // be started, so without ffmpeg the rows for other encoders fail here too.
    QCOMPARE(QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "2",
                                          "-ar", "44100", wav}),
             0);
    const QString path = m_work.filePath(QStringLiteral("%1.%2").arg(++m_copies).arg(suffix));
    // The anchors limit the replacement to an argument that is "IN" as a whole; a path or option
    // that merely contains these letters stays as it is.
    arguments.replaceInStrings(QRegularExpression("^IN$"), wav);
    arguments.replaceInStrings(QRegularExpression("^OUT$"), path);
    QProcess encode;
    encode.start(encoder, arguments);
    QVERIFY(encode.waitForFinished(60000));
    QVERIFY2(encode.exitCode() == 0, encode.readAllStandardError().constData());

    const QString title = QStringLiteral("Harbour Lights by %1").arg(program);
    TrackFile::Edit edit;
    edit.values.insert(PropertyCodes::Name, title);
    edit.values.insert(PropertyCodes::Album, QStringLiteral("Encoders"));
    const std::optional<ScriptingFailure> failure = TrackFile(path).write(edit);
    QVERIFY2(!failure, qPrintable(failure ? failure->message : QString()));

    const std::optional<TrackFile::Contents> contents = TrackFile(path).read();
    QVERIFY(contents);
    QCOMPARE(contents->values.value(PropertyCodes::Name).toString(), title);
    QProcess probe;
    // Asks for the title of the container and of the streams, because ffprobe reports Ogg comments
    // on the stream and ID3v2 tags on the container.
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format_tags=title:stream_tags=title", "-of",
                            "default=noprint_wrappers=1:nokey=1", path});
    QVERIFY(probe.waitForFinished(60000));
    QVERIFY2(probe.exitCode() == 0, probe.readAllStandardError().constData());
    const QString probed = QString::fromUtf8(probe.readAllStandardOutput());
    // Looks for the title within the output, which ends in a line break and may give the title
    // more than once.
    QVERIFY2(probed.contains(title), qPrintable(probed));
    QProcess decode;
    // Decodes all the audio and throws it away, to show that the write left the sound readable.
    // ffmpeg can end with 0 despite decoding errors, so its error output must be empty too.
    decode.start("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
    QVERIFY(decode.waitForFinished(60000));
    const QByteArray decodeErrors = decode.readAllStandardError();
    QVERIFY2(decode.exitCode() == 0 && decodeErrors.isEmpty(), decodeErrors.constData());
}

QTEST_GUILESS_MAIN(tst_TrackFile)
#include "tst_trackfile.moc"

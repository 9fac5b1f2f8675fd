/*
 * Checks how RenameFormat turns a format text and a map of tags into the folders and file name of
 * a track. Valid formats go through components(), whose list holds the folders first and the file
 * name last. Further rows measure how over-long names are cut to a byte limit, and which message a
 * malformed format reports. The tests share one full set of tags, of which a row replaces just the
 * values it is about.
 */
#include "renaming/RenameFormat.h"

#include <QFile>
#include <QTest>

namespace {

// An entry in changes replaces the default under the same key but cannot remove the key: {"year",
// QVariant()} leaves "year" with an invalid value, which is how a row stands for a missing tag.
QVariantMap album(const QVariantMap &changes = {})
{
    QVariantMap values{
        {QStringLiteral("albumArtist"), QStringLiteral("The Beatles")},
        {QStringLiteral("artist"), QStringLiteral("The Beatles")},
        {QStringLiteral("album"), QStringLiteral("Abbey Road")},
        {QStringLiteral("name"), QStringLiteral("Come Together")},
        {QStringLiteral("year"), 1969},
        {QStringLiteral("trackNumber"), 1},
        {QStringLiteral("discNumber"), 1},
        {QStringLiteral("genre"), QStringLiteral("Rock")},
    };
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

QString longText(const QString &unit, int count)
{
    return unit.repeated(count);
}

}

// Qt Test runs a test function once for each row of its _data twin. A row must stream its values
// in the order and with the types of the addColumn() calls.
class TestRenameFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pathsFromTags_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<bool>("severalDiscs");
        QTest::addColumn<QString>("path");
        // Asked of the class instead of written out, so the rows below also pin the default
        // format: changing that text changes the paths they expect.
        const QString standard = RenameFormat::defaultText();
        QTest::newRow("default") << standard << album() << false << "The Beatles/Abbey Road (1969)/01 Come Together.mp3";
        // The disc goes in front unpadded while the track is padded to two digits: disc 2, track 1
        // gives "2-01".
        QTest::newRow("disc of several") << standard << album({{"discNumber", 2}}) << true << "The Beatles/Abbey Road (1969)/2-01 Come Together.mp3";
        QTest::newRow("no year, no brackets") << standard << album({{"year", QVariant()}}) << false << "The Beatles/Abbey Road/01 Come Together.mp3";
        QTest::newRow("missing album artist falls back") << standard << album({{"albumArtist", QString()}, {"artist", "Nico"}}) << false << "Nico/Abbey Road (1969)/01 Come Together.mp3";
        QTest::newRow("no artist at all") << standard << album({{"albumArtist", QString()}, {"artist", QString()}}) << false << "Unknown Artist/Abbey Road (1969)/01 Come Together.mp3";
        QTest::newRow("empty title") << standard << album({{"name", QString()}}) << false << "The Beatles/Abbey Road (1969)/01 Untitled.mp3";
        // Spaces alone count as an empty title. Without a track number the space after it goes
        // too, so the name does not begin with a blank.
        QTest::newRow("blank title, no track") << standard << album({{"name", "   "}, {"trackNumber", QVariant()}}) << false << "The Beatles/Abbey Road (1969)/Untitled.mp3";
        QTest::newRow("slash in a tag") << standard << album({{"albumArtist", "AC/DC"}, {"name", "Back/In/Black"}}) << false << "AC-DC/Abbey Road (1969)/01 Back-In-Black.mp3";
        // Slashes from a tag become hyphens one by one and never split a folder; only those of the
        // format do.
        QTest::newRow("only slashes") << "%{title}" << album({{"name", "//"}}) << false << "--.mp3";
        // Neither ".." nor "." may survive as a folder. The artist has nothing left and becomes
        // "Untitled"; the album ". (1969)" loses its leading dot and space and keeps "(1969)".
        QTest::newRow("dot dot") << standard << album({{"albumArtist", ".."}, {"album", "."}}) << false << "Untitled/(1969)/01 Come Together.mp3";
        QTest::newRow("leading dot not hidden") << "%{album}/%{title}" << album({{"album", ".hidden"}, {"name", "...And Justice for All"}}) << false << "hidden/And Justice for All.mp3";
        // The length 7 is passed because the text holds a NUL, at which fromUtf8() would otherwise
        // stop, leaving out "d".
        QTest::newRow("control characters") << "%{title}" << album({{"name", QString::fromUtf8("a\nb\tc\0d", 7)}}) << false << "a-b-c-d.mp3";
        QTest::newRow("decomposed accents composed") << "%{artist}/%{title}" << album({{"artist", "Beyonce\u0301"}, {"name", "Cafe\u0301"}}) << false << "Beyoncé/Café.mp3";
        QTest::newRow("padding") << "%{disc:02}.%{track:03}" << album({{"trackNumber", 7}}) << false << "01.007.mp3";
        QTest::newRow("number wider than padding") << "%{track:02}" << album({{"trackNumber", 123}}) << false << "123.mp3";
        // One value is enough to keep a section; the missing composer then gets its placeholder
        // name instead of a gap.
        QTest::newRow("section kept when one value is there") << "[%{composer} - %{genre}]" << album() << false << "Unknown Composer - Rock.mp3";
        // The "/" lies inside the section and goes with it, so no nameless folder is left in front
        // of the title.
        QTest::newRow("section dropped when none is") << "[%{composer}/]%{title}" << album() << false << "Come Together.mp3";
        QTest::newRow("section as a folder") << "[%{genre}/]%{title}" << album() << false << "Rock/Come Together.mp3";
        QTest::newRow("fallback chain") << "%{sortalbumartist|albumartist|artist}" << album({{"sortAlbumArtist", "Beatles, The"}}) << false << "Beatles, The.mp3";
        // "%%" gives a plain percent sign, which leaves "{title}" as ordinary text; "%[" and "%]"
        // give brackets that open no section. A percent sign before a space stands for itself.
        QTest::newRow("escapes and a lone percent") << "%%{title} 100% %[x%]" << album() << false << "%{title} 100% [x].mp3";
        // The field is empty when the album has one disc, and as nothing else is in the format the
        // file name falls back to "Untitled".
        QTest::newRow("multidisc of one disc") << "%{multidisc}" << album() << false << "Untitled.mp3";
        QTest::newRow("text number") << "%{track:02}" << album({{"trackNumber", "4"}}) << false << "04.mp3";
    }
    void pathsFromTags()
    {
        QFETCH(QString, format);
        QFETCH(QVariantMap, values);
        QFETCH(bool, severalDiscs);
        QFETCH(QString, path);
        const RenameFormat renameFormat(format);
        QVERIFY2(renameFormat.isValid(), qPrintable(renameFormat.errorString()));
        // The extension is handed over in capitals and expected in small letters, so these rows
        // also check that it is lowered.
        QCOMPARE(renameFormat.components(values, severalDiscs, QStringLiteral("MP3")).join(QLatin1Char('/')), path);
    }

    void longNamesAreCut_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kept");
        // 251 bytes of name leave 4 for ".mp3".
        QTest::newRow("ASCII") << longText(QStringLiteral("a"), 300) << longText(QStringLiteral("a"), 251);
        // 125 letters of two bytes make 250 bytes; one more would make 252 and pass the 251 that
        // are free.
        QTest::newRow("two-byte letters") << longText(QStringLiteral("ж"), 200) << longText(QStringLiteral("ж"), 125);
        // 62 characters of four bytes make 248 bytes, and a 63rd would need 252. Each is a
        // surrogate pair in a QString, which the cut must not split.
        QTest::newRow("four-byte characters") << longText(QStringLiteral("\U0001F3B5"), 80) << longText(QStringLiteral("\U0001F3B5"), 62);
        // Composed, "éx" takes 2 + 1 bytes: 83 pairs make 249, and the two bytes of one more "é"
        // fill the 251 exactly.
        QTest::newRow("accents stay with their letters") << longText(QStringLiteral("e\u0301x"), 200) << longText(QStringLiteral("éx"), 83) + QStringLiteral("é");
    }
    void longNamesAreCut()
    {
        QFETCH(QString, title);
        QFETCH(QString, kept);
        // The same long text serves as album and title, so one call cuts both a folder and a file.
        const QStringList components = RenameFormat(QStringLiteral("%{album}/%{title}")).components(album({{"name", title}, {"album", title}}), false, QStringLiteral("mp3"));
        QCOMPARE(components.size(), 2);
        QCOMPARE(components.at(1), kept + QStringLiteral(".mp3"));
        // The limit is counted in bytes as the file system gets them, not in the characters that
        // QString::size() counts.
        QVERIFY(QFile::encodeName(components.at(1)).size() <= 255);
        QVERIFY(QFile::encodeName(components.at(0)).size() <= 255);
        // A folder has no extension to leave room for, so it may keep up to four bytes more than
        // the file's name; hence only the beginning is compared.
        QVERIFY(components.at(0).startsWith(kept));
    }

    void withoutExtension()
    {
        // An empty extension must not leave a dot at the end of the name.
        QCOMPARE(RenameFormat().components(album(), false, QString()).last(), QStringLiteral("01 Come Together"));
    }

    // The messages are compared word for word, quotation marks included, so a change of wording in
    // RenameFormat has to be made here too.
    void invalidFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << "The format is empty.";
        QTest::newRow("unknown field") << "%{titel}" << "“%{titel}” names no tag the format knows.";
        QTest::newRow("unclosed placeholder") << "%{title" << "The format has a “%{” without its “}”.";
        QTest::newRow("unclosed section") << "[%{title}" << "The format has a “[” without its “]”.";
        QTest::newRow("stray bracket") << "%{title}]" << "The format has a “]” without its “[”.";
        QTest::newRow("bad padding") << "%{track:x}" << "The padding of “%{track:x}” is not a number of digits such as 02.";
        QTest::newRow("padded text") << "%{title:02}" << "“%{title:02}” pads a text; only numbers are padded.";
        QTest::newRow("absolute") << "/%{title}" << "The format begins with “/”: it names a place inside the target folder.";
        QTest::newRow("empty folder") << "%{artist}//%{title}" << "The format has a folder or file without a name (“//” or a “/” at the end).";
        QTest::newRow("trailing slash") << "%{artist}/" << "The format has a folder or file without a name (“//” or a “/” at the end).";
        QTest::newRow("climbing out") << "../%{title}" << "The format has “..” for a folder; names come from tags or text.";
    }
    void invalidFormats()
    {
        QFETCH(QString, format);
        QFETCH(QString, error);
        const RenameFormat renameFormat(format);
        QVERIFY(!renameFormat.isValid());
        QCOMPARE(renameFormat.errorString(), error);
        // An invalid format yields no components at all, so a caller cannot end up with half a
        // path.
        QVERIFY(renameFormat.components(album(), false, QStringLiteral("mp3")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRenameFormat)
#include "tst_renameformat.moc"

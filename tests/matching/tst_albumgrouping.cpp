/*
 * Checks how AlbumGrouping::of divides library tracks into albums from their tags and folders.
 * Each data row writes its tracks as compact strings, which trackOf turns into descriptions, and
 * its expected groups as strings of indices into that list. The test flattens the returned groups
 * to the same form and compares the whole lists, so the order of the groups and of the members
 * inside them counts as well.
 */
#include "matching/AlbumGrouping.h"

#include <QTest>

namespace {

//! "album|artist|album artist|folder/file", an empty field unknown.
LibraryTrackDescription trackOf(const QString &line)
{
    // Empty parts are kept by default, so two bars in a row still hold a place and the later
    // fields keep their positions.
    const QStringList fields = line.split(QLatin1Char('|'));
    // The index is not checked, so a line needs all three bars even where its fields are empty.
    auto field = [&](int i) { return fields[i].isEmpty() ? std::optional<QString>() : std::optional<QString>(fields[i]); };
    LibraryTrackDescription track;
    track.album = field(0);
    track.artist = field(1);
    track.albumArtist = field(2);
    track.location = field(3);
    return track;
}

}

class tst_AlbumGrouping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groups_data()
    {
        QTest::addColumn<QStringList>("tracks");
        //! The groups' members, each group as its indices joined by spaces.
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("one album")
            << QStringList{"Tidewater|The Lanterns|The Lanterns|a/1.mp3", "Tidewater|The Lanterns|The Lanterns|a/2.mp3"}
            << QStringList{"0 1"};
        // Groups come in the order of their first track: 0 and 2 share a tag, and 1 follows
        // although it lies between them.
        QTest::newRow("a folder holding two albums splits by their tags")
            << QStringList{"Tidewater|The Lanterns||a/1.mp3", "Copper Skies|The Lanterns||a/2.mp3", "Tidewater|The Lanterns||a/3.mp3"}
            << QStringList{"0 2", "1"};
        QTest::newRow("a compilation without album artist stays whole in its folder")
            << QStringList{"Now 12|Mira Sol||c/1.mp3", "Now 12|Dana Ferro||c/2.mp3", "Now 12|The Lanterns||c/3.mp3"}
            << QStringList{"0 1 2"};
        QTest::newRow("the same album tag in two folders without album artist is two albums")
            << QStringList{"Greatest Hits|Mira Sol||m/1.mp3", "Greatest Hits|Dana Ferro||d/1.mp3"} << QStringList{"0", "1"};
        QTest::newRow("album artist holds across folders")
            << QStringList{"Harbour Lights (Disc 1)|The Lanterns|The Lanterns|h/cd1/1.mp3",
                           "harbour lights disc 2|The Lanterns|The Lanterns|h/cd2/1.mp3"}
            << QStringList{"0 1"};
        // The album artist of track 0 must not part it from track 1, which has the same album tag
        // and folder.
        QTest::newRow("a track lacking the album artist joins its folder's album")
            << QStringList{"Tidewater|The Lanterns|The Lanterns|a/1.mp3", "Tidewater|The Lanterns||a/2.mp3"} << QStringList{"0 1"};
        // Track 3 has the same artist as 0 and 2 but lies in folder y, so it stands alone.
        QTest::newRow("no album tag: by folder and artist")
            << QStringList{"|The Lanterns||x/1.mp3", "|Mira Sol||x/2.mp3", "|The Lanterns||x/3.mp3", "|The Lanterns||y/1.mp3"}
            << QStringList{"0 2", "1", "3"};
        QTest::newRow("edition suffixes and case do not split")
            << QStringList{"Copper Skies (2008)|The Lanterns|The Lanterns|a/1.mp3", "copper skies|the lanterns|The Lanterns|a/2.mp3"}
            << QStringList{"0 1"};
    }
    void groups()
    {
        QFETCH(QStringList, tracks);
        QFETCH(QStringList, groups);
        QList<LibraryTrackDescription> descriptions;
        for (const QString &line : tracks)
            descriptions.append(trackOf(line));
        QStringList actual;
        for (const AlbumGrouping::Group &group : AlbumGrouping::of(descriptions)) {
            QStringList members;
            for (qsizetype i : group.members)
                members.append(QString::number(i));
            actual.append(members.join(QLatin1Char(' ')));
        }
        QCOMPARE(actual, groups);
    }
};

QTEST_GUILESS_MAIN(tst_AlbumGrouping)
#include "tst_albumgrouping.moc"

/*
 * Checks how larger cover addresses are derived from the store's small ones, when cover images are
 * fetched, and how a cover reaches the disk under a name that fits there. CoverServer answers on
 * loopback with JPEGs whose size is read from the address, so a 1500 × 1500 result proves which
 * address was asked, and its request count proves when nothing was fetched. Tests build a cover
 * over such addresses, save it into a folder of their own, and then inspect both the returned
 * error and what the folder holds. FileSizeLimit makes disk writes fail for the one test that
 * needs it.
 */
#include "AnswerEntryFixture.h"
#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/ArtworkImage.h"
#include "saving/CoverFileClaims.h"
#include "saving/CoverFileSettings.h"
#include "PreferencesFixture.h"
#include "store/iTunesType.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QtConcurrent>

#include <csignal>
#include <sys/resource.h>

namespace {

//! Serves ".../{W}x{H}bb.jpg" as a JPEG of that size; "/missing/..." as a
//! 404 page and "/text/..." as a text, neither of them an image.
class CoverServer final : public QObject
{
public:
    CoverServer()
    {
        // With no port given the system picks a free one, which url() reads back. The server
        // answers from the event loop of the thread that made it, so a fetch started on that
        // thread has to let the loop run while it waits.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // A pending socket belongs to m_server at first. Reparented, it is deleted by the
                // QObject destructor of this object instead, after m_server itself has gone.
                socket->setParent(this);
                // The socket is the context object, so the connection ends with it and the
                // captured pointer cannot be used after its deletion.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }

    // Ask while the server is listening, since the port is read at the time of the call. The path
    // goes in last, so a percent sign in it is not taken for a place marker.
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path); }
    int requests() const { return m_requests; }

private:
    void answer(QTcpSocket *socket)
    {
        // A request can arrive in pieces. peek() leaves the bytes in the socket, so a header
        // without its closing blank line is looked at again on the next readyRead.
        if (!socket->peek(4096).contains("\r\n\r\n"))
            return;
        // Counted once the header is complete, so a request that arrives in pieces counts once,
        // and one answered with 404 counts too.
        ++m_requests;
        // The request line "GET /a/60x60bb.jpg HTTP/1.1" splits at the spaces, which puts the path
        // at index 1.
        const QString path = QString::fromLatin1(socket->readAll().split(' ').value(1));
        // These defaults are what "/text/..." gets: a successful status with a body that is no
        // image. A path outside "/missing/" that does not end in a size gets the same.
        QByteArray status = "200 OK";
        QByteArray body = "hello";
        // Anchored at the end, so a pair of numbers in a folder name is ignored:
        // "/100x100/1500x1500bb.jpg" gives 1500 and 1500.
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("(\\d+)x(\\d+)bb\\.jpg$")).match(path);
        if (path.startsWith(QStringLiteral("/missing/"))) {
            status = "404 Not Found";
            body = "<html>Not Found</html>";
        } else if (size.hasMatch() && !path.startsWith(QStringLiteral("/text/"))) {
            QImage image(size.captured(1).toInt(), size.captured(2).toInt(), QImage::Format_RGB32);
            // The hue comes from the first folder of the path: section 0 is the empty text before
            // the leading slash, so section 1 of "/a/60x60bb.jpg" is "a". All sizes of one cover
            // thus share a colour, and the remainder keeps the hue within 0 to 359.
            image.fill(QColor::fromHsv(int(qHash(path.section('/', 1, 1)) % 360), 200, 200));
            // The buffer writes into body from its start. A JPEG is longer than the five bytes of
            // "hello", so none of the default text is left.
            QBuffer buffer(&body);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG");
        }
        // Content-Length counts the bytes of the body, which lets the client tell a complete image
        // from one cut off by the closing connection.
        socket->write("HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes only after the pending bytes are written, so the answer just queued is not lost.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    int m_requests = 0;
};

//! File writes beyond \a bytes fail while it lives, for root too.
class FileSizeLimit final
{
public:
    // The limit holds for the whole process, all threads included, so keep the object's scope down
    // to the one call that should fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write return an error instead. This comes before the limit is lowered, so no
        // write can meet the limit with the default handler in place.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        // Only the soft limit is lowered. The hard limit stays as it was, which is what allows a
        // process without privileges to raise the soft one again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The reverse order of the constructor: the limit goes first, while the signal is still
        // ignored.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
};

// A file that is missing or cannot be opened reads as empty. Comparing the result with known bytes
// therefore also checks that the file is there.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    // The file closes at the end of the function, so the bytes are on disk before the caller goes
    // on to save over them or read them.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}

class tst_Artwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to test locations, so the user's own settings and caches are neither
    // read nor changed.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls init() and cleanup() around each data row as well, so a setting changed by one
    // row is back at its default in the next.
    void init() { m_preferences.emplace(); }
    void cleanup() { m_preferences.reset(); }

    void hiResURL_data()
    {
        QTest::addColumn<QString>("url100");
        QTest::addColumn<QString>("expected");
        QTest::newRow("store form") << "https://i.example.com/a/100x100bb.jpg" << "https://i.example.com/a/1500x1500bb.jpg";
        // Only the last pair is replaced, so a folder that happens to be named like a size keeps
        // its name.
        QTest::newRow("last of two") << "https://i.example.com/100x100/100x100.jpg" << "https://i.example.com/100x100/1500x1500.jpg";
        QTest::newRow("none to replace") << "https://i.example.com/a/cover.jpg" << "";
        // The pair is found in the query too, not just in the path.
        QTest::newRow("in the query") << "https://i.example.com/a?size=100x100" << "https://i.example.com/a?size=1500x1500";
    }
    void hiResURL()
    {
        QFETCH(QString, url100);
        QFETCH(QString, expected);
        // The 60 address has a pair that could be replaced in every row. The row without a pair in
        // its 100 address still expects nothing, which shows that the larger address is derived
        // from the 100 one alone.
        const Artwork artwork(QUrl("https://i.example.com/a/60x60bb.jpg"), QUrl(url100));
        // An empty column stands for no larger address. hiResURL() then gives nullopt and
        // hiResImage() null, while optimalURL() and optimalImage() fall back to the 100 address.
        QCOMPARE(artwork.hiResURL(), expected.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(expected)));
        QCOMPARE(artwork.optimalURL(preferences().useLowResolutionArtwork()), expected.isEmpty() ? QUrl(url100) : QUrl(expected));
        QCOMPARE(artwork.optimalImage()->url(), expected.isEmpty() ? QUrl(url100) : QUrl(expected));
        QCOMPARE(bool(artwork.hiResImage()), !expected.isEmpty());
    }

    void lowResolutionSettingOnlyChangesWhatIsShown()
    {
        const Artwork artwork(QUrl("https://i.example.com/a/60x60bb.jpg"), QUrl("https://i.example.com/a/100x100bb.jpg"));
        m_preferences->preferences().setUseLowResolutionArtwork(true);
        QCOMPARE(artwork.optimalURL(preferences().useLowResolutionArtwork()), QUrl("https://i.example.com/a/100x100bb.jpg"));
        // Compares the pointers: with the setting on, optimalImage() is still the very object that
        // hiResImage() gives. Only the address from optimalURL() follows the setting.
        QCOMPARE(artwork.optimalImage(), artwork.hiResImage());
        m_preferences->preferences().setUseLowResolutionArtwork(false);
        QCOMPARE(artwork.optimalURL(preferences().useLowResolutionArtwork()), QUrl("https://i.example.com/a/1500x1500bb.jpg"));
    }

    void imagesAreMadeOnceAndFetchedOnFirstUse()
    {
        CoverServer server;
        const Artwork artwork(QUrl(server.url("/a/60x60bb.jpg")), QUrl(server.url("/a/100x100bb.jpg")));
        const std::shared_ptr<ArtworkImage> image = artwork.image60();
        // Shared pointers compare by address, so this asks for the same object, not for an equal
        // image.
        QCOMPARE(artwork.image60(), image);
        QCOMPARE(artwork.image100(), artwork.image100());
        QVERIFY(artwork.image60() != artwork.image100());
        // Making the image objects must not reach the server; the first call of image() below is
        // what fetches.
        QCOMPARE(server.requests(), 0);
        QVERIFY(!image->isLoaded());

        QCOMPARE(image->image().size(), QSize(60, 60));
        // Asked a second time on purpose: the request count of 1 below shows that the second
        // answer came from what was already loaded.
        QCOMPARE(image->image().size(), QSize(60, 60));
        QCOMPARE(server.requests(), 1);
        QVERIFY(image->isLoaded());
    }

    void imagesLoadOnWorkers()
    {
        CoverServer server;
        const Artwork artwork(QUrl(server.url("/a/60x60bb.jpg")), QUrl(server.url("/a/100x100bb.jpg")));
        // The lambda holds a reference, so artwork has to live until the future is finished.
        QFuture<QSize> size = QtConcurrent::run([&artwork] { return artwork.hiResImage()->image().size(); });
        // Waits with the event loop running. Blocking in result() straight away would stop the
        // server, which lives on this thread, and the worker's fetch could not end.
        QTRY_VERIFY(size.isFinished());
        QCOMPARE(size.result(), QSize(1500, 1500));
    }

    void fromFieldMapNeedsTwoAddresses_data()
    {
        QTest::addColumn<QJsonValue>("url60");
        QTest::addColumn<QJsonValue>("url100");
        QTest::addColumn<bool>("built");
        QTest::newRow("both") << QJsonValue("https://i.example.com/60x60bb.jpg") << QJsonValue("https://i.example.com/100x100bb.jpg") << true;
        QTest::newRow("60 missing") << QJsonValue(QJsonValue::Undefined) << QJsonValue("https://i.example.com/100x100bb.jpg") << false;
        // A number where a text is expected is not converted, so no record is built.
        QTest::newRow("100 not a text") << QJsonValue("https://i.example.com/60x60bb.jpg") << QJsonValue(100) << false;
        // A text is not enough either: "::" does not parse as an address.
        QTest::newRow("100 not an address") << QJsonValue("https://i.example.com/60x60bb.jpg") << QJsonValue("::") << false;
    }
    void fromFieldMapNeedsTwoAddresses()
    {
        QFETCH(QJsonValue, url60);
        QFETCH(QJsonValue, url100);
        QFETCH(bool, built);
        QJsonObject entry;
        // An undefined column stands for a key that is absent, so the key is left out of the entry
        // altogether.
        if (!url60.isUndefined())
            entry.insert(QStringLiteral("artworkUrl60"), url60);
        entry.insert(QStringLiteral("artworkUrl100"), url100);
        AnswerEntryFixture entries;
        const auto artwork = iTunesAPI::Record<Artwork>::fromFieldMap(entries.read(entry));
        QCOMPARE(bool(artwork), built);
        if (built)
            QCOMPARE(artwork->url100(), QUrl(url100.toString()));
    }

    void saveWritesTheLargestCover_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "Abbey Road" << "Abbey Road.tiff";
        // A slash would name a subfolder, so it becomes a dash and the file stays directly in the
        // chosen folder.
        QTest::newRow("slash stays in the folder") << "AC/DC Live" << "AC-DC Live.tiff";
        QTest::newRow("only slashes") << "//" << "--.tiff";
        QTest::newRow("dots") << ".." << "Untitled Album.tiff";
        // The dot is dropped because a leading one hides a file on Unix.
        QTest::newRow("leading dot not hidden") << ".hidden" << "hidden.tiff";
        QTest::newRow("non-Latin") << "Звёзды・星" << "Звёзды・星.tiff";
    }
    void saveWritesTheLargestCover()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        CoverServer server;
        const Artwork artwork(QUrl(server.url("/a/60x60bb.jpg")), QUrl(server.url("/a/100x100bb.jpg")));
        // Missing folders, intermediate ones included, are made.
        const QString folder = m_preferences->folder(QStringLiteral("home")) + QStringLiteral("/x/Covers");
        // Turned on to show that the setting does not reach the saved file: the cover read back
        // below is still 1500 pixels wide.
        m_preferences->preferences().setUseLowResolutionArtwork(true);

        // A null error means success.
        QCOMPARE(artwork.saveToURL(QUrl::fromLocalFile(folder), name, preferences().overwriteExistingFiles()), nullptr);
        // Hidden entries are listed too, so a leftover beside the cover would show, as would a
        // folder made from a slash in the name.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{fileName});
        QImageReader reader(QDir(folder).filePath(fileName));
        QCOMPARE(reader.format(), QByteArray("tiff"));
        QCOMPARE(reader.read().size(), QSize(1500, 1500));
    }

    void fileNamesFitTheFileSystem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("longestName");
        QTest::addColumn<QString>("fileName");
        // 16 bytes leave 4 for the name: the copy QSaveFile writes first adds 7, ".tiff" 5.
        QTest::newRow("fits") << "abcd" << 16 << "abcd.tiff";
        // Six bytes are cut to the four that remain after the suffix and the temporary copy's
        // addition.
        QTest::newRow("cut") << "abcdef" << 16 << "abcd.tiff";
        // Each é takes two bytes in UTF-8, so two of the three fill the four bytes.
        QTest::newRow("two-byte letters") << "ééé" << 16 << "éé.tiff";
        // x has no composed form with an acute: its accent stays a second code point.
        QTest::newRow("accent stays with its letter") << "ab" "x\u0301" "y" << 16 << "ab.tiff";
        // Composed first, e and its accent become one é of two bytes, which fits after "ab" with 2
        // + 2 = 4. Left apart they would take three and be dropped.
        QTest::newRow("decomposed accent composed") << "ab" "e\u0301" "x" << 16 << "abé.tiff";
        // The emoji takes four bytes, so "a" and the emoji need five. It is left out whole, since
        // half a surrogate pair is no valid text.
        QTest::newRow("surrogate pair kept whole") << "a\U0001F600" << 16 << "a.tiff";
        QTest::newRow("empty") << "" << 255 << "Untitled Album.tiff";
        QTest::newRow("blank") << "  " << 255 << "Untitled Album.tiff";
        QTest::newRow("nothing fits") << "\U0001F600" << 15 << "Unt.tiff";
    }
    void fileNamesFitTheFileSystem()
    {
        QFETCH(QString, name);
        QFETCH(int, longestName);
        QFETCH(QString, fileName);
        // Static and free of any file access, so limits no real disk has can be tried by passing
        // them in.
        QCOMPARE(Artwork::fileNameForName(name, longestName), fileName);
    }

    void longNamesAreSavedCut_data()
    {
        QTest::addColumn<QString>("name");
        // Of 255 bytes, 7 go to the temporary copy and 5 to ".tiff", which leaves 243. That is 243
        // of these letters, 121 Cyrillic ones at two bytes, 81 accented x at three, or 60 emoji at
        // four. Every row is longer than that.
        QTest::newRow("ASCII") << QString(300, QLatin1Char('a'));
        QTest::newRow("Cyrillic") << QString(200, QChar(u'ж'));
        QTest::newRow("accents") << QStringLiteral("x\u0301").repeated(130);
        QTest::newRow("emoji") << QStringLiteral("\U0001F3B5").repeated(80);
    }
    void longNamesAreSavedCut()
    {
        QFETCH(QString, name);
        CoverServer server;
        const Artwork artwork(QUrl(server.url("/g/60x60bb.jpg")), QUrl(server.url("/g/100x100bb.jpg")));
        const QString folder = m_preferences->folder(QStringLiteral("covers"));
        QCOMPARE(artwork.saveToURL(QUrl::fromLocalFile(folder), name, preferences().overwriteExistingFiles()), nullptr);

        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files.size(), 1);
        const QString &file = files.first();
        QVERIFY(file.endsWith(QStringLiteral(".tiff")));
        // Takes off the five characters of ".tiff", leaving the part that came from the name.
        const QString kept = file.chopped(5);
        // Holds because no row contains anything to replace or compose, so the saved name is a
        // plain prefix of the given one.
        QVERIFY(name.startsWith(kept));
        QVERIFY(QFile::encodeName(file).size() <= 255 - 7);
        // As long as it can be: one more character would not fit.
        QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, name);
        // Kept text must end between two visible characters, so neither an accent nor half a
        // surrogate pair was cut off.
        boundaries.setPosition(kept.size());
        QVERIFY(boundaries.isAtBoundary());
        // With the Cyrillic row, 121 letters and the suffix take 247 bytes, within 248. One letter
        // more makes 249, which is over.
        QVERIFY(QFile::encodeName(name.left(boundaries.toNextBoundary()) + QStringLiteral(".tiff")).size() > 255 - 7);
        QCOMPARE(QImageReader(QDir(folder).filePath(file)).size(), QSize(1500, 1500));
    }

    void overwriteSetting_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("kept") << false;
        QTest::newRow("replaced") << true;
    }
    void overwriteSetting()
    {
        QFETCH(bool, overwrite);
        CoverServer server;
        const Artwork artwork(QUrl(server.url("/b/60x60bb.jpg")), QUrl(server.url("/b/100x100bb.jpg")));
        const QString folder = m_preferences->folder(QStringLiteral("covers"));
        const QString path = folder + QStringLiteral("/Help!.tiff");
        write(path, "old cover");
        m_preferences->preferences().setOverwriteExistingFiles(overwrite);

        // A file kept because of the setting is no error, so both rows expect null.
        QCOMPARE(artwork.saveToURL(QUrl::fromLocalFile(folder), QStringLiteral("Help!"), preferences().overwriteExistingFiles()), nullptr);
        if (overwrite) {
            QCOMPARE(QImage(path, "TIFF").size(), QSize(1500, 1500));
        } else {
            QCOMPARE(contents(path), QByteArray("old cover"));
            // The existing file is noticed before the download, so a cover that would be thrown
            // away is not fetched.
            QCOMPARE(server.requests(), 0);
        }
        // QDir::count() includes "." and "..", so 3 means the cover alone.
        QCOMPARE(QDir(folder).count(), 3u); // no temporary file is left
    }

    void unfetchableCoverWritesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<qint64>("code");
        // The 404 page is reported as content that cannot be decoded, with the same code as a text
        // served with 200.
        QTest::newRow("not found") << "/missing/100x100bb.jpg" << ErrorDomain::URL << qint64(URLErrorCode::CannotDecodeContentData);
        QTest::newRow("not an image") << "/text/100x100bb.jpg" << ErrorDomain::URL << qint64(URLErrorCode::CannotDecodeContentData);
        QTest::newRow("refused") << "refused" << ErrorDomain::URL << qint64(URLErrorCode::CannotConnectToHost);
    }
    void unfetchableCoverWritesNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, domain);
        QFETCH(qint64, code);
        // Optional, so the "refused" row can end the server in the middle of the test.
        std::optional<CoverServer> server(std::in_place);
        QString url100 = server->url(path);
        if (path == QStringLiteral("refused")) {
            // The address is taken while the server still has its port. After the reset nothing
            // listens there, so the connection is refused.
            url100 = server->url(QStringLiteral("/c/100x100bb.jpg"));
            server.reset();
        }
        // Braces are needed: with parentheses, QUrl(url100) would read as a parameter and the line
        // would declare a function. The larger address derived from the 100 one keeps its first
        // folder, by which the server picks the answer.
        const Artwork artwork{QUrl(url100), QUrl(url100)};
        m_preferences->preferences().setOverwriteExistingFiles(true);
        const QString folder = m_preferences->folder(QStringLiteral("covers"));
        write(folder + QStringLiteral("/Kept.tiff"), "old cover");

        // "Kept" exists and may be overwritten, "New" does not exist. Neither a truncated old file
        // nor an empty new one may result.
        for (const QString &name : {QStringLiteral("Kept"), QStringLiteral("New")}) {
            const ErrorPtr error = artwork.saveToURL(QUrl::fromLocalFile(folder), name, preferences().overwriteExistingFiles());
            QVERIFY(error);
            QCOMPARE(error->domain(), domain);
            QCOMPARE(error->code(), code);
        }
        QCOMPARE(contents(folder + QStringLiteral("/Kept.tiff")), QByteArray("old cover"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Kept.tiff"});
    }

    void failingWriteKeepsTheOldFile()
    {
        CoverServer server;
        const Artwork artwork(QUrl(server.url("/d/60x60bb.jpg")), QUrl(server.url("/d/100x100bb.jpg")));
        m_preferences->preferences().setOverwriteExistingFiles(true);
        const QString folder = m_preferences->folder(QStringLiteral("covers"));
        write(folder + QStringLiteral("/Full.tiff"), "old cover");

        // Declared outside the block so that the limit is lifted before the checks, which may
        // write to the test log themselves.
        ErrorPtr error;
        {
            // Below the size of even the compressed 100 × 100 cover.
            const FileSizeLimit limit(512);
            // The limit applies to files and not to sockets, so the download succeeds and the
            // write is what fails.
            error = artwork.saveToURL(QUrl::fromLocalFile(folder), QStringLiteral("Full"), preferences().overwriteExistingFiles());
        }
        QVERIFY(error);
        // A failed write is reported in another domain than a failed download, which uses
        // ErrorDomain::URL.
        QCOMPARE(error->domain(), ErrorDomain::Cocoa);
        QVERIFY(error->localizedDescription().contains(QStringLiteral("Full.tiff")));
        QCOMPARE(contents(folder + QStringLiteral("/Full.tiff")), QByteArray("old cover"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Full.tiff"});
    }

    // A journaled save is told what it will write while the file still
    // holds what it replaces; told no, it writes nothing and says why.
    void saveIsNotedBeforeItWrites_data()
    {
        QTest::addColumn<bool>("noted");
        QTest::newRow("noted") << true;
        QTest::newRow("not noted") << false;
    }
    void saveIsNotedBeforeItWrites()
    {
        QFETCH(bool, noted);
        CoverServer server;
        const Artwork artwork(QUrl(server.url("/g/60x60bb.jpg")), QUrl(server.url("/g/100x100bb.jpg")));
        const QString folder = m_preferences->folder(QStringLiteral("covers"));
        const QString path = folder + QStringLiteral("/Noted.tiff");
        write(path, "old cover");
        QList<Artwork::SavedFile> told;
        QByteArray heldWhenTold;
        // The callback's answer decides whether the save goes on. It reads the file at the time of
        // the call, which shows that nothing had been written by then.
        const ErrorPtr error = artwork.saveToURL(QUrl::fromLocalFile(folder), QStringLiteral("Noted"), true, [&](const Artwork::SavedFile &file) {
            told.append(file);
            heldWhenTold = contents(path);
            return noted;
        });
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().path, path);
        // Carries the bytes about to be replaced, which is what an undo needs to put them back.
        QCOMPARE(told.first().previous, std::optional(QByteArray("old cover")));
        QCOMPARE(heldWhenTold, QByteArray("old cover"));
        if (noted) {
            QCOMPARE(error, nullptr);
            // The bytes announced are exactly those written, so they can later serve to tell
            // whether the file was changed.
            QCOMPARE(contents(path), told.first().contents);
        } else {
            QVERIFY(error);
            QVERIFY(error->localizedDescription().contains(QStringLiteral("could not be kept for Undo")));
            QCOMPARE(contents(path), QByteArray("old cover"));
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Noted.tiff"});
    }

    void unusableFolders_data()
    {
        QTest::addColumn<QUrl>("folder");
        // FILE is replaced in the test by the path of a real file, which is not known before the
        // fixture has made its folder.
        QTest::newRow("below a file") << QUrl::fromLocalFile(QStringLiteral("FILE/sub"));
        QTest::newRow("not local") << QUrl("https://example.com/covers");
    }
    void unusableFolders()
    {
        QFETCH(QUrl, folder);
        CoverServer server;
        const Artwork artwork(QUrl(server.url("/e/60x60bb.jpg")), QUrl(server.url("/e/100x100bb.jpg")));
        const QString file = m_preferences->folder(QStringLiteral("covers")) + QStringLiteral("/plain-file");
        // A plain file where a parent folder should be makes creating the folder fail for root as
        // well, unlike missing permissions.
        write(file, "x");
        if (folder.isLocalFile())
            folder = QUrl::fromLocalFile(folder.toLocalFile().replace(QStringLiteral("FILE"), file));
        const ErrorPtr error = artwork.saveToURL(folder, QStringLiteral("Name"), preferences().overwriteExistingFiles());
        QVERIFY(error);
        QCOMPARE(error->domain(), ErrorDomain::Cocoa);
        // The folder is checked before the download, so an unusable one costs no request.
        QCOMPARE(server.requests(), 0);
    }

    void albumSavesUnderItsOwnName()
    {
        CoverServer server;
        const auto album = std::make_shared<Album>(1, QStringLiteral("Fuck Yeah"), QStringLiteral("F**k Yeah"), QUrl("https://music.example.com/1"),
                                                   std::make_shared<Artwork>(QUrl(server.url("/f/60x60bb.jpg")), QUrl(server.url("/f/100x100bb.jpg"))),
                                                   1, QDateTime(), QStringLiteral("Rock"), QStringLiteral("Dana"));
        // Turned on to show that the cover file ignores it: the name expected below is the
        // uncensored one.
        m_preferences->preferences().setUseCensoredNames(true);
        CoverFileClaims claims;
        QCOMPARE(CoverFileSettings::of(preferences()).saveCover(*album, claims), nullptr); // no folder set: nothing to do
        QCOMPARE(server.requests(), 0);

        const QString folder = m_preferences->folder(QStringLiteral("target"));
        m_preferences->preferences().setArtworkTarget(QUrl::fromLocalFile(folder));
        // The settings are taken afresh with of(), so the target folder set just above is in
        // effect for this call.
        QCOMPARE(CoverFileSettings::of(preferences()).saveCover(*album, claims), nullptr);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Fuck Yeah.tiff"});
    }

private:
    //! The settings that the window would hand in now.
    Preferences &preferences() { return m_preferences->preferences(); }

    // Holds a value only between init() and cleanup(), so preferences() may be called from test
    // functions but not from initTestCase().
    std::optional<PreferencesFixture> m_preferences;
};

QTEST_MAIN(tst_Artwork)
#include "tst_artwork.moc"

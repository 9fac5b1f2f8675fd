/*
 * Runs an image view against a small HTTP server on loopback and checks the states, pictures and
 * controls it goes through. The server answers some paths at once and holds others until told, so
 * a test can stop a download midway, look at the view, then cancel, supersede or release it. Its
 * counters show what went over the wire, which the view's state alone can't. The server lives in
 * the test's own thread and answers only while events run: a plain comparison right after a call
 * sees its immediate effect, a retrying one the outcome.
 */
#include "loomwright/AsyncImageView.h"

#include "platform/ProgressIndicator.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QEnterEvent>
#include <QImageWriter>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace Loomwright;

using State = AsyncImageView::State;

namespace {

// Serves covers on loopback: "/cover" a 1500 × 1500 JPEG, "/garbage" bytes
// that are no image, "/missing" a 404 with a body, and "/hold" nothing until
// release() answers every held request with the cover.
class CoverServer : public QObject
{
    Q_OBJECT

public:
    CoverServer()
    {
        // Far larger than a view under test, so a picture decoded at the shown size can be told
        // from a full decode. It is encoded once, and the same bytes answer every cover request.
        QImage cover(1500, 1500, QImage::Format_RGB32);
        cover.fill(Qt::darkCyan);
        QBuffer buffer(&m_cover);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "jpeg").write(cover);
        connect(&m_server, &QTcpServer::newConnection, this, &CoverServer::accept);
    }

    // No port is given, so the system picks a free one. url() reads it back and is right only
    // after this has succeeded.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // Counts requests held since the last release(), including those whose client has gone, as
    // their entries stay in the list. A cancelled request followed by a new one therefore gives 2.
    int heldCount() const { return int(m_held.size()); }
    int requestCount(const QByteArray &path) const { return m_requestCounts.value(path); }
    //! Held requests whose client went away (cancelled).
    int abandonedCount() const { return m_abandoned; }
    void release()
    {
        // The list is emptied before answering, so heldCount() starts again at 0. A socket already
        // deleted leaves a null QPointer and is passed over.
        for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {})) {
            if (socket)
                answer(socket, 200, m_cover);
        }
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket)
    {
        // A request may arrive in pieces, so the bytes are gathered per socket until the blank
        // line that ends the headers. From "GET /cover HTTP/1.1" the second word, "/cover", is the
        // path; a query stays part of it and of the key it is counted under.
        m_requests[socket] += socket->readAll();
        if (!m_requests[socket].contains("\r\n\r\n"))
            return;
        const QByteArray path = m_requests.take(socket).split(' ').value(1);
        ++m_requestCounts[path];
        if (path == "/cover") {
            answer(socket, 200, m_cover);
        } else if (path == "/garbage") {
            answer(socket, 200, "these bytes form no image");
        } else if (path == "/missing") {
            answer(socket, 404, "not found");
        } else {
            // Every path not named above is held, so "/hold?first", "/held" and "/held-next" are
            // too. A disconnect from here on counts as abandoned unless answer() comes first.
            m_held.append(socket);
            connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_abandoned; });
        }
    }

    static void answer(QTcpSocket *socket, int status, const QByteArray &body)
    {
        // Drops the earlier connections, above all the one that counts abandoned requests:
        // otherwise closing after a normal answer would count as a cancellation. The deletion on
        // disconnect goes with them, so it is connected again.
        socket->disconnect(socket, nullptr, nullptr, nullptr);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found")
                      + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the pending bytes have been written, so the body isn't cut off.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_cover;
    QHash<QTcpSocket *, QByteArray> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
    int m_abandoned = 0;
    QHash<QByteArray, int> m_requestCounts;
};

QImage filled(Qt::GlobalColor color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

class TestAsyncImageView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void downloadOutcomes_data();
    void downloadOutcomes();
    void loadingShowsTheLoadingImageAndSpinner_data();
    void loadingShowsTheLoadingImageAndSpinner();
    void cancelEndsInUserCancelled();
    void restartBeforeAnyDownloadDoesNothing();
    void supersededCompletionIsIgnored();
    void reloadButtonShowsOnHoverWhenFailed_data();
    void reloadButtonShowsOnHoverWhenFailed();
    void reloadButtonRestartsTheLastDownload();
    void reloadButtonWaitsForTheActiveWindow();
    void coverIsDecodedAtTheShownSize();
    void coverIsDecodedWhenFirstShown();
    void showingAnAddressFetchesItOnce();
    void showingAnAddressBeingFetchedWaitsForIt();
    void indicatorSizeFollowsTheWidth_data();
    void indicatorSizeFollowsTheWidth();

private:
    ProgressIndicator *indicator() const { return m_view->findChild<ProgressIndicator *>(); }
    QAbstractButton *reloadButton() const { return m_view->findChild<QAbstractButton *>(); }
    void enter() { QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5)); QCoreApplication::sendEvent(m_view, &event); }
    void leave() { QEvent event(QEvent::Leave); QCoreApplication::sendEvent(m_view, &event); }
    //! Fails a download fast: nothing listens on the port.
    QUrl refusedUrl();

    std::unique_ptr<CoverServer> m_server;
    std::unique_ptr<QWidget> m_window;
    AsyncImageView *m_view = nullptr;
};

void TestAsyncImageView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestAsyncImageView::init()
{
    m_server = std::make_unique<CoverServer>();
    QVERIFY(m_server->listen());
    m_window = std::make_unique<QWidget>();
    m_window->resize(100, 100);
    m_view = new AsyncImageView(m_window.get());
    m_view->setImageScaling(ImageView::ImageScaling::ProportionallyUpOrDown);
    m_view->setGeometry(0, 0, 64, 64);
    m_window->show();
    m_window->activateWindow();
    // The reload button stays hidden in an inactive window, so the hover tests depend on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestAsyncImageView::cleanup()
{
    // The window and the views in it go first, so none of them is left to see the server close its
    // connections.
    m_window.reset();
    m_server.reset();
}

QUrl TestAsyncImageView::refusedUrl()
{
    // Listening for a moment yields a port number that was free; after close() a connection to it
    // is refused. The port must be read before closing, as serverPort() is 0 afterwards.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/cover").arg(closed.serverPort()));
    closed.close();
    return url;
}

void TestAsyncImageView::downloadOutcomes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<bool>("hasImage");
    QTest::newRow("cover") << QStringLiteral("/cover") << true << true;
    // Success here means that a reply came: undecodable bytes and a 404 with a body both end in
    // the normal state, only without an image.
    QTest::newRow("undecodable data") << QStringLiteral("/garbage") << true << false;
    QTest::newRow("error status with a body") << QStringLiteral("/missing") << true << false;
    QTest::newRow("failure") << QString() << false << false;
}

void TestAsyncImageView::downloadOutcomes()
{
    QFETCH(QString, path);
    QFETCH(bool, succeeds);
    QFETCH(bool, hasImage);

    const QUrl url = path.isEmpty() ? refusedUrl() : m_server->url(path);
    // A picture left over from before would make the later null check fail, so this also shows
    // that a download clears the old one.
    m_view->setImage(filled(Qt::yellow));
    m_view->downloadImageFromURL(url);
    // No wait: the state must change before the call returns.
    QCOMPARE(m_view->state(), State::loading(url));
    QVERIFY(indicator()->isAnimating());

    QTRY_VERIFY(m_view->state().kind != State::Kind::Loading);
    QVERIFY(!indicator()->isAnimating());
    if (succeeds) {
        QCOMPARE(m_view->state(), State::normal());
        QCOMPARE(!m_view->image().isNull(), hasImage);
    } else {
        QCOMPARE(m_view->state().kind, State::Kind::Failed);
        QVERIFY(m_view->state().error);
        QCOMPARE(m_view->state().error->domain(), ErrorDomain::URL);
        QCOMPARE(m_view->state().error->code(), URLErrorCode::CannotConnectToHost);
        QCOMPARE(m_view->image(), m_view->errorImage());
        // Two null images compare equal, so the comparison above proves something only if the
        // error image exists.
        QVERIFY(!m_view->errorImage().isNull());
    }
}

void TestAsyncImageView::loadingShowsTheLoadingImageAndSpinner_data()
{
    QTest::addColumn<QImage>("loadingImage");
    QTest::addColumn<bool>("displayIndicator");
    QTest::newRow("image and spinner") << filled(Qt::gray) << true;
    QTest::newRow("no image, no spinner") << QImage() << false;
}

void TestAsyncImageView::loadingShowsTheLoadingImageAndSpinner()
{
    QFETCH(QImage, loadingImage);
    QFETCH(bool, displayIndicator);

    m_view->setImage(filled(Qt::yellow));
    m_view->setLoadingImage(loadingImage);
    m_view->setDisplayProgressIndicator(displayIndicator);
    m_view->downloadImageFromURL(m_server->url(QStringLiteral("/hold")));
    QTRY_COMPARE(m_server->heldCount(), 1);
    QCOMPARE(m_view->image(), loadingImage);
    QCOMPARE(indicator()->isAnimating(), displayIndicator);
    QCOMPARE(indicator()->isDisplayed(), displayIndicator);

    m_server->release();
    QTRY_COMPARE(m_view->state(), State::normal());
    QVERIFY(!m_view->image().isNull());
    QVERIFY(!indicator()->isDisplayed());
}

void TestAsyncImageView::cancelEndsInUserCancelled()
{
    const State cancelled = State::failed(Error::make(ErrorDomain::Cocoa, CocoaErrorCode::UserCancelled));

    // Also on a view that never downloaded anything.
    m_view->cancelImageDownload();
    QCOMPARE(m_view->state(), cancelled);
    QCOMPARE(m_view->image(), m_view->errorImage());

    m_view->downloadImageFromURL(m_server->url(QStringLiteral("/hold")));
    QTRY_COMPARE(m_server->heldCount(), 1);
    QSignalSpy changes(m_view, &AsyncImageView::stateChanged);
    m_view->cancelImageDownload();
    QCOMPARE(m_view->state(), cancelled);
    QVERIFY(!indicator()->isAnimating());

    // The request really stops, and its own cancellation changes nothing.
    QTRY_COMPARE(m_server->abandonedCount(), 1);
    // Gives a late finish signal the chance to arrive; it would show as a second change.
    QCoreApplication::processEvents();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(m_view->state(), cancelled);
}

void TestAsyncImageView::restartBeforeAnyDownloadDoesNothing()
{
    QSignalSpy changes(m_view, &AsyncImageView::stateChanged);
    m_view->restartDownload();
    QCOMPARE(m_view->state(), State::normal());
    QCOMPARE(changes.size(), 0);
}

void TestAsyncImageView::supersededCompletionIsIgnored()
{
    const QUrl first = m_server->url(QStringLiteral("/hold?first"));
    const QUrl second = m_server->url(QStringLiteral("/hold?second"));
    m_view->downloadImageFromURL(first);
    QTRY_COMPARE(m_server->heldCount(), 1);

    QSignalSpy changes(m_view, &AsyncImageView::stateChanged);
    m_view->downloadImageFromURL(second);
    QCOMPARE(m_view->state(), State::loading(second));
    QVERIFY(indicator()->isAnimating());
    // The first request is gone, and its late completion has had its chance.
    QTRY_COMPARE(m_server->abandonedCount(), 1);
    // The abandoned request is still counted, hence 2 with the new one.
    QTRY_COMPARE(m_server->heldCount(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(m_view->state(), State::loading(second));

    m_server->release();
    QTRY_COMPARE(m_view->state(), State::normal());
    QList<State> seen;
    for (const QList<QVariant> &change : std::as_const(changes))
        seen.append(change.first().value<State>());
    const State cancelled = State::failed(Error::make(ErrorDomain::Cocoa, CocoaErrorCode::UserCancelled));
    // Superseding is a cancellation followed by a new load: the first download ends in a cancelled
    // state of its own before the second one starts.
    QCOMPARE(seen, (QList<State>{cancelled, State::loading(second), State::normal()}));
}

void TestAsyncImageView::reloadButtonShowsOnHoverWhenFailed_data()
{
    QTest::addColumn<bool>("fail");
    QTest::addColumn<bool>("allowsReload");
    QTest::addColumn<bool>("shown");
    QTest::newRow("failed") << true << true << true;
    QTest::newRow("failed, reload not allowed") << true << false << false;
    QTest::newRow("normal") << false << true << false;
}

void TestAsyncImageView::reloadButtonShowsOnHoverWhenFailed()
{
    QFETCH(bool, fail);
    QFETCH(bool, allowsReload);
    QFETCH(bool, shown);

    m_view->setAllowsImageReload(allowsReload);
    m_view->downloadImageFromURL(fail ? refusedUrl() : m_server->url(QStringLiteral("/cover")));
    QTRY_VERIFY(m_view->state().kind != State::Kind::Loading);
    QVERIFY(reloadButton()->isHidden());

    enter();
    QCOMPARE(reloadButton()->isVisible(), shown);
    // Holds even while the button is hidden: it covers the whole view, so a click anywhere in the
    // view reaches it.
    QCOMPARE(reloadButton()->geometry(), m_view->rect());
    leave();
    QVERIFY(reloadButton()->isHidden());
}

void TestAsyncImageView::reloadButtonRestartsTheLastDownload()
{
    const QUrl url = m_server->url(QStringLiteral("/hold"));
    m_view->downloadImageFromURL(url);
    QTRY_COMPARE(m_server->heldCount(), 1);
    // Hovering while loading shows nothing; failing under the pointer
    // neither, until the pointer comes in again.
    enter();
    QVERIFY(reloadButton()->isHidden());
    m_view->cancelImageDownload();
    QVERIFY(reloadButton()->isHidden());
    leave();
    enter();
    QVERIFY(reloadButton()->isVisible());

    QTest::mouseClick(reloadButton(), Qt::LeftButton);
    // Checked straight after the click: the button hides and loading starts without waiting for
    // the network.
    QVERIFY(reloadButton()->isHidden());
    QCOMPARE(m_view->state(), State::loading(url));
    // The cancelled request and the restarted one.
    QTRY_COMPARE(m_server->heldCount(), 2);
    m_server->release();
    QTRY_COMPARE(m_view->state(), State::normal());
}

void TestAsyncImageView::reloadButtonWaitsForTheActiveWindow()
{
    m_view->downloadImageFromURL(refusedUrl());
    QTRY_COMPARE(m_view->state().kind, State::Kind::Failed);
    // Takes the activation away from the view's window; apart from that, this is the case in which
    // hovering shows the button.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    enter();
    QVERIFY(reloadButton()->isHidden());
}

void TestAsyncImageView::coverIsDecodedAtTheShownSize()
{
    m_view->downloadImageFromURL(m_server->url(QStringLiteral("/cover")));
    QTRY_COMPARE(m_view->state(), State::normal());
    // Decoding aims at device pixels: at a ratio of 2, a 64 × 64 view wants 128 × 128, not 1500 ×
    // 1500.
    const QSize shown = m_view->size() * m_view->devicePixelRatioF();
    QCOMPARE(m_view->image().size(), shown);
    QCOMPARE(m_view->imageRect(), m_view->rect());
}

void TestAsyncImageView::coverIsDecodedWhenFirstShown()
{
    // A row made and configured before the outline lays it out.
    QWidget window;
    auto *view = new AsyncImageView(&window);
    view->downloadImageFromURL(m_server->url(QStringLiteral("/cover")));
    // The download completes although no image is there yet: decoding has to wait until the view
    // is shown.
    QTRY_COMPARE(view->state(), State::normal());
    QVERIFY(view->image().isNull());

    view->setGeometry(0, 0, 39, 39);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No retry: the image must be there by the time the window is exposed.
    QCOMPARE(view->image().size(), QSize(39, 39) * view->devicePixelRatioF());
}

void TestAsyncImageView::showingAnAddressFetchesItOnce()
{
    const QUrl url = m_server->url(QStringLiteral("/cover"));
    m_view->showImageFromURL(url);
    QCOMPARE(m_view->state(), State::loading(url));
    QTRY_COMPARE(m_view->state(), State::normal());
    // The key changes whenever an image is replaced or altered, so an equal key later means the
    // picture was neither decoded again nor swapped.
    const qint64 shown = m_view->image().cacheKey();
    QVERIFY(!m_view->image().isNull());

    // A row set up again for the same address keeps its image: no loading image meanwhile.
    QSignalSpy states(m_view, &AsyncImageView::stateChanged);
    m_view->showImageFromURL(url);
    QCOMPARE(states.size(), 0);
    QCOMPARE(m_view->image().cacheKey(), shown);

    // Another view takes the run's copy at once, decoded at its own size.
    auto *other = new AsyncImageView(m_window.get());
    other->setGeometry(0, 64, 32, 32);
    other->show();
    other->showImageFromURL(url);
    // Checked without a retry, so no trip to the server can have taken place. The short wait
    // afterwards gives a stray request time to show up in the count.
    QCOMPARE(other->state(), State::normal());
    QCOMPARE(other->image().size(), QSize(32, 32) * other->devicePixelRatioF());
    QTest::qWait(50);
    QCOMPARE(m_server->requestCount("/cover"), 1);

    // A download asked for explicitly still goes to the server.
    m_view->downloadImageFromURL(url);
    // downloadImageFromURL() enters loading at once, so this can't pass on the earlier normal
    // state.
    QTRY_COMPARE(m_view->state(), State::normal());
    QCOMPARE(m_server->requestCount("/cover"), 2);
}

void TestAsyncImageView::showingAnAddressBeingFetchedWaitsForIt()
{
    const QUrl held = m_server->url(QStringLiteral("/held"));
    auto *other = new AsyncImageView(m_window.get());
    other->setGeometry(0, 64, 32, 32);
    other->show();
    m_view->showImageFromURL(held);
    other->showImageFromURL(held);
    QCOMPARE(other->state(), State::loading(held));
    QTRY_COMPARE(m_server->heldCount(), 1);
    QCOMPARE(m_server->requestCount("/held"), 1);

    // The view that fetched it goes elsewhere: the waiting one fetches it itself.
    m_view->showImageFromURL(m_server->url(QStringLiteral("/cover")));
    // Leaving for another address ends the shared request, so the waiting view sends a second one
    // and is still loading.
    QTRY_COMPARE(m_server->requestCount("/held"), 2);
    QCOMPARE(other->state(), State::loading(held));
    QTRY_COMPARE(m_server->heldCount(), 2);
    m_server->release();
    QTRY_COMPARE(other->state(), State::normal());
    QVERIFY(!other->image().isNull());

    // Both ask while it runs: one request, both images.
    const QUrl next = m_server->url(QStringLiteral("/held-next"));
    m_view->showImageFromURL(next);
    other->showImageFromURL(next);
    // release() emptied the list, so 1 means a single new request for both views.
    QTRY_COMPARE(m_server->heldCount(), 1);
    m_server->release();
    QTRY_COMPARE(m_view->state(), State::normal());
    QTRY_COMPARE(other->state(), State::normal());
    QVERIFY(!m_view->image().isNull());
    QVERIFY(!other->image().isNull());
    QCOMPARE(m_server->requestCount("/held-next"), 1);
}

void TestAsyncImageView::indicatorSizeFollowsTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<ProgressIndicator::ControlSize>("controlSize");
    // The two rows sit on either side of the switch: 64 is wide enough for the regular spinner, 63
    // isn't.
    QTest::newRow("64") << 64 << ProgressIndicator::ControlSize::Regular;
    QTest::newRow("63") << 63 << ProgressIndicator::ControlSize::Small;
}

void TestAsyncImageView::indicatorSizeFollowsTheWidth()
{
    QFETCH(int, width);
    QFETCH(ProgressIndicator::ControlSize, controlSize);
    // The height is 39 in both rows, so only the width can decide. QRect::center() rounds down, so
    // both widths have their centre at (31, 19).
    m_view->resize(width, 39);
    QCOMPARE(indicator()->controlSize(), controlSize);
    QCOMPARE(indicator()->geometry().center(), m_view->rect().center());
}

QTEST_MAIN(TestAsyncImageView)

#include "tst_asyncimageview.moc"

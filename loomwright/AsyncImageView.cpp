#include "AsyncImageView.h"

#include "SystemImages.h"

#include "platform/ProgressIndicator.h"
#include "platform/UrlSession.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

namespace Loomwright {

namespace {

constexpr int regularIndicatorMinimumWidth = 64;
constexpr int errorImageSize = 128;

// The memory cache's size in KiB of encoded image: room for a few hundred large covers.
constexpr qsizetype memoryCacheKiB = 128 * 1024;

// One session for every view, made on first use and kept for the
// application's life. Views live on the main thread, so this runs there.
UrlSession &sharedSession()
{
    static QPointer<UrlSession> session;
    if (!session) {
        UrlSession::Configuration configuration;
        configuration.cacheDirectory = UrlSession::standardCacheDirectory();
        session = new UrlSession(configuration);
        // Deleted while the application still exists, not as its child after
        // it: closing the session's kept TLS connections then would revive
        // Qt's TLS backend with no application to end it, and leak it.
        qAddPostRoutine([] { delete session; });
    }
    return *session;
}

// The encoded images downloaded in this run, by address; main thread only.
QCache<QUrl, QByteArray> &memoryCache()
{
    static QCache<QUrl, QByteArray> cache(memoryCacheKiB);
    return cache;
}

// The cache takes ownership of the copy. Its cost is in whole KiB and at least 1, so 500 bytes
// count as 1 and 300 KiB as 300; without the minimum, small images would not count towards the
// limit at all.
void keepInMemory(const QUrl &url, const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    // Only images: an error page is not what the address shows.
    if (QImageReader(&buffer).canRead())
        memoryCache().insert(url, new QByteArray(data), std::max<qsizetype>(1, data.size() / 1024));
}

} // namespace

class AsyncImageViewPrivate
{
public:
    explicit AsyncImageViewPrivate(AsyncImageView *view);

    QImage decode(const QByteArray &data) const;
    void decodeWhenShown();

    AsyncImageView *const q;
    bool allowsImageReload = true;
    QImage loadingImage;
    QImage errorImage;
    bool displayProgressIndicator = true;
    AsyncImageView::State state;
    QUrl imageURL;
    std::shared_ptr<UrlSession::DataTask> downloadTask;
    //! Counts downloads started and cancelled; a completion for an older
    //! count belongs to a download the view gave up.
    quint64 downloadGeneration = 0;
    //! A download kept until the view is on screen, to decode it at the
    //! size it is shown.
    std::optional<QByteArray> undecodedData;
    ProgressIndicator *const progressIndicator;
    QToolButton *const reloadButton;
};

namespace {

// Views that show an address another view is downloading wait for that
// download instead of starting their own.
struct Waiter {
    // Becomes null when the view is destroyed, so `d` may be followed only after checking this.
    QPointer<AsyncImageView> view;
    const AsyncImageViewPrivate *d;
    // The view's count when it began to wait. If the view has since moved on to something else,
    // the counts differ and it is passed over.
    quint64 generation;
};

struct SharedDownloads {
    // The number of downloads under way for each address. Entries are removed at zero, so
    // contains() tells whether one is still to finish.
    QHash<QUrl, int> running;
    QHash<QUrl, QList<Waiter>> waiting;
};

SharedDownloads &sharedDownloads()
{
    static SharedDownloads downloads;
    return downloads;
}

// Every download of a view ends here first, cancelled ones included.
void finishSharedDownload(const QUrl &url, const std::optional<QByteArray> &body, const ErrorPtr &error)
{
    SharedDownloads &downloads = sharedDownloads();
    // One address can have several downloads, as downloadImageFromURL does not look for others.
    // With two running, a failure of the first leaves the count at 1 and the waiters in place for
    // the second.
    if (--downloads.running[url] <= 0)
        downloads.running.remove(url);
    if (body && !error)
        keepInMemory(url, *body);
    // Asks the cache and not this download: an image kept earlier serves the waiters even if this
    // download failed.
    const bool kept = memoryCache().contains(url);
    if (!kept && downloads.running.contains(url))
        return;
    // Taken out of the table before any view is called, since those calls can start downloads and
    // change the shared tables.
    const QList<Waiter> waiters = downloads.waiting.take(url);
    const bool cancelled = error && error->domain() == ErrorDomain::URL && error->code() == URLErrorCode::Cancelled;
    for (const Waiter &waiter : waiters) {
        if (!waiter.view || waiter.d->downloadGeneration != waiter.generation)
            continue;
        // A cancellation says nothing about the address, so the waiters then download it
        // themselves. Any other result, a failure or data that was not kept, is handed to them as
        // it is.
        if (kept)
            waiter.view->imageDownloadFinished(*memoryCache().object(url), nullptr);
        else if (cancelled)
            waiter.view->downloadImageFromURL(url);
        else
            waiter.view->imageDownloadFinished(body, error);
    }
}

} // namespace

AsyncImageViewPrivate::AsyncImageViewPrivate(AsyncImageView *view)
    : q(view)
    , errorImage(Loomwright::SystemImages::caution().pixmap(QSize(errorImageSize, errorImageSize)).toImage())
    , progressIndicator(new ProgressIndicator(view))
    , reloadButton(new QToolButton(view))
{
    progressIndicator->setDisplayedWhenStopped(false);

    reloadButton->setAutoRaise(true);
    reloadButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    reloadButton->setFocusPolicy(Qt::NoFocus);
    reloadButton->setIcon(Loomwright::SystemImages::refresh());
    reloadButton->hide();
    // Added after the indicator, so it lies above the indicator and the image.
    reloadButton->raise();
    QObject::connect(reloadButton, &QToolButton::clicked, q, &AsyncImageView::restartDownload);
}

// Scales down only, keeping the proportions. A 3000 x 3000 cover in a 100 x 80 view at pixel ratio
// 2 is compared with 200 x 160 pixels, read at 160 x 160 and drawn at 80 x 80. An image that fits,
// or whose format does not tell its size in advance, is read at its full size.
QImage AsyncImageViewPrivate::decode(const QByteArray &data) const
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const QSize natural = reader.size();
    const QSize shown = q->size() * q->devicePixelRatioF();
    // Large covers are decoded straight at the size they are drawn.
    if (natural.isValid() && !shown.isEmpty() && (natural.width() > shown.width() || natural.height() > shown.height()))
        reader.setScaledSize(natural.scaled(shown, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && reader.scaledSize().isValid())
        image.setDevicePixelRatio(q->devicePixelRatioF());
    return image;
}

// Called whenever one of its conditions may have come true: data arriving, the view being shown,
// the view being resized.
void AsyncImageViewPrivate::decodeWhenShown()
{
    if (!undecodedData || !q->isVisible() || q->size().isEmpty())
        return;
    // The bytes are taken out before setImage runs, so each download is decoded once and a call
    // coming back here finds nothing to do.
    q->setImage(decode(*std::exchange(undecodedData, std::nullopt)));
}

AsyncImageView::AsyncImageView(QWidget *parent)
    : ImageView(parent)
    , d(std::make_unique<AsyncImageViewPrivate>(this))
{
    setCursor(Qt::ArrowCursor);
    // Artwork takes the room its row gives it, image or not.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

AsyncImageView::~AsyncImageView()
{
    // The completion does not need the view to settle the shared count, so others waiting for this
    // address are still served.
    if (d->downloadTask)
        d->downloadTask->cancel();
}

bool AsyncImageView::allowsImageReload() const
{
    return d->allowsImageReload;
}

void AsyncImageView::setAllowsImageReload(bool allows)
{
    d->allowsImageReload = allows;
}

QImage AsyncImageView::loadingImage() const
{
    return d->loadingImage;
}

// Used the next time the state becomes loading; an image already on show stays.
void AsyncImageView::setLoadingImage(const QImage &image)
{
    d->loadingImage = image;
}

QImage AsyncImageView::errorImage() const
{
    return d->errorImage;
}

void AsyncImageView::setErrorImage(const QImage &image)
{
    d->errorImage = image;
}

bool AsyncImageView::displayProgressIndicator() const
{
    return d->displayProgressIndicator;
}

// Read when a download or a wait begins, so an indicator already turning is not affected.
void AsyncImageView::setDisplayProgressIndicator(bool display)
{
    d->displayProgressIndicator = display;
}

AsyncImageView::State AsyncImageView::state() const
{
    return d->state;
}

void AsyncImageView::setState(const State &state)
{
    d->state = state;
    // Bytes still waiting belong to the earlier state; decoded later, they would replace the image
    // set below.
    d->undecodedData.reset();
    switch (state.kind) {
    case State::Kind::Loading:
        setImage(d->loadingImage);
        break;
    case State::Kind::Failed:
        setImage(d->errorImage);
        break;
    // The image is left to the caller: imageDownloadFinished clears it and then stores the bytes
    // to decode.
    case State::Kind::Normal:
        break;
    }
    Q_EMIT stateChanged(state);
}

void AsyncImageView::downloadImageFromURL(const QUrl &url)
{
    // Passes through the failed state, so listeners get stateChanged for the cancellation before
    // the one for loading.
    cancelImageDownload();
    d->imageURL = url;
    d->reloadButton->hide();
    // If the old download carried 4, the cancellation made the count 5 and this makes it 6. A late
    // completion with 4 still settles the shared count but no longer touches the view.
    const quint64 generation = ++d->downloadGeneration;
    QPointer<AsyncImageView> self(this);
    ++sharedDownloads().running[url];
    d->downloadTask = sharedSession().dataTask(url, [self, generation, url](const std::optional<QByteArray> &body, const ErrorPtr &error) {
        finishSharedDownload(url, body, error);
        if (!self || self->d->downloadGeneration != generation)
            return;
        self->d->downloadTask.reset();
        self->imageDownloadFinished(body, error);
    });
    setState(State::loading(url));
    d->downloadTask->resume();
    if (d->displayProgressIndicator)
        d->progressIndicator->startAnimation();
}

void AsyncImageView::showImageFromURL(const QUrl &url)
{
    // The address is on show or on its way already. After a failure or a cancellation the same
    // address is tried again.
    if (url == d->imageURL && d->state.kind != State::Kind::Failed)
        return;
    const QByteArray *cached = memoryCache().object(url);
    const bool running = sharedDownloads().running.contains(url);
    if (!cached && !running) {
        downloadImageFromURL(url);
        return;
    }
    // As a download of its own would go, without one.
    ++d->downloadGeneration;
    // Not done through cancelImageDownload, which would put the view in the failed state and show
    // the error image in between.
    if (d->downloadTask)
        d->downloadTask->cancel();
    d->downloadTask.reset();
    d->imageURL = url;
    d->reloadButton->hide();
    if (cached) {
        imageDownloadFinished(*cached, nullptr);
        return;
    }
    // Reached only while a download for this address is running, so there is a completion to come
    // that will serve this entry.
    sharedDownloads().waiting[url].append({this, d.get(), d->downloadGeneration});
    setState(State::loading(url));
    if (d->displayProgressIndicator)
        d->progressIndicator->startAnimation();
}

void AsyncImageView::cancelImageDownload()
{
    // Raised before the task is cancelled, so that its completion is already out of date whenever
    // it comes. With no download running, the view still ends in the failed state.
    ++d->downloadGeneration;
    if (d->downloadTask)
        d->downloadTask->cancel();
    d->downloadTask.reset();
    imageDownloadFinished(std::nullopt, Error::make(ErrorDomain::Cocoa, CocoaErrorCode::UserCancelled));
}

void AsyncImageView::imageDownloadFinished(const std::optional<QByteArray> &data, const ErrorPtr &error)
{
    if (data && !error) {
        // The order matters: setState discards undecoded bytes, so the new ones are stored after
        // it. Clearing the image removes the loading image while a hidden view waits to decode.
        setState(State::normal());
        setImage(QImage());
        d->undecodedData = *data;
        d->decodeWhenShown();
    } else {
        setState(State::failed(error));
    }
    d->progressIndicator->stopAnimation();
}

// Goes straight to a download, past the memory cache and past any other view's running one.
// Without a valid address it does nothing.
void AsyncImageView::restartDownload()
{
    if (d->imageURL.isValid())
        downloadImageFromURL(d->imageURL);
}

void AsyncImageView::enterEvent(QEnterEvent *event)
{
    ImageView::enterEvent(event);
    // Tracked only while the view's window is the active one.
    if (window()->isActiveWindow() && d->state.kind == State::Kind::Failed && d->allowsImageReload)
        d->reloadButton->show();
}

void AsyncImageView::leaveEvent(QEvent *event)
{
    ImageView::leaveEvent(event);
    // Moving onto the button does not count as leaving, since it is a child of the view.
    d->reloadButton->hide();
}

void AsyncImageView::showEvent(QShowEvent *event)
{
    ImageView::showEvent(event);
    // Qt marks the widget visible before it sends this event, so the visibility check passes here.
    d->decodeWhenShown();
}

void AsyncImageView::resizeEvent(QResizeEvent *event)
{
    ImageView::resizeEvent(event);
    d->decodeWhenShown();
    // Set before the size hint is read, so that the hint is that of the new control size. A view
    // 64 px wide gets the regular indicator, one of 63 px the small one.
    d->progressIndicator->setControlSize(width() >= regularIndicatorMinimumWidth ? ProgressIndicator::ControlSize::Regular
                                                                                 : ProgressIndicator::ControlSize::Small);
    QRect indicator(QPoint(), d->progressIndicator->sizeHint());
    indicator.moveCenter(rect().center());
    d->progressIndicator->setGeometry(indicator);
    // The button covers the whole view, so while it is shown a click anywhere on the image reloads
    // it.
    d->reloadButton->setGeometry(rect());
    d->reloadButton->setIconSize(size());
}

}

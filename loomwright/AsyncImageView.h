#pragma once

#include "loomwright/LoomwrightExport.h"

#include "platform/Error.h"
#include "platform/ImageView.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include <memory>
#include <optional>

namespace Loomwright {

//! An image view that downloads its image.
//!
//! While the image loads it shows loadingImage and, if
//! displayProgressIndicator was set when the download started, a spinner in
//! its centre. When the download fails (or is cancelled) it shows errorImage
//! and, once the pointer enters the view in the active window, a reload
//! button over the whole view that starts the same download again, unless
//! allowsImageReload is off. The four settings take effect at those moments,
//! not when set.
//!
//! A downloaded image is decoded at the size the view shows it, not at its
//! own, so a large cover in a small view costs the memory of a small one; a
//! view that is not on screen yet decodes it when it is first shown, and is
//! empty until then. Bytes that form no image leave the view empty in the
//! Normal state; an HTTP error status with a body counts as a download.
//!
//! All views share one session, which keeps images on disk in
//! UrlSession's standard cache folder as the server's caching headers allow, and
//! one memory cache of the images downloaded in this run, by address.
//! Starting a download cancels the running
//! one; the completion of a download that was cancelled or superseded is
//! ignored, and so is any completion after the view is gone (deleting the
//! view cancels its download). Use on the main thread only.
class LOOMWRIGHT_EXPORT AsyncImageView : public ImageView
{
    Q_OBJECT
    Q_PROPERTY(bool allowsImageReload READ allowsImageReload WRITE setAllowsImageReload)
    Q_PROPERTY(QImage loadingImage READ loadingImage WRITE setLoadingImage)
    Q_PROPERTY(QImage errorImage READ errorImage WRITE setErrorImage)
    Q_PROPERTY(bool displayProgressIndicator READ displayProgressIndicator WRITE setDisplayProgressIndicator)

public:
    //! Normal: no download pending. Loading: fetching url. Failed: the last
    //! download failed or was cancelled, with its error when one came.
    struct State {
        enum class Kind { Normal, Loading, Failed };

        Kind kind = Kind::Normal;
        QUrl url;
        ErrorPtr error;

        static State normal() { return {}; }
        static State loading(const QUrl &url) { return {Kind::Loading, url, {}}; }
        static State failed(const ErrorPtr &error) { return {Kind::Failed, {}, error}; }

        bool operator==(const State &other) const
        {
            return kind == other.kind && url == other.url && errorsEqual(error, other.error);
        }
    };

    explicit AsyncImageView(QWidget *parent = nullptr);
    ~AsyncImageView() override;

    bool allowsImageReload() const;
    void setAllowsImageReload(bool allows);
    //! None (a null image) leaves the view empty while loading.
    QImage loadingImage() const;
    void setLoadingImage(const QImage &image);
    //! The caution image unless changed.
    QImage errorImage() const;
    void setErrorImage(const QImage &image);
    bool displayProgressIndicator() const;
    void setDisplayProgressIndicator(bool display);

    State state() const;
    //! Loading shows loadingImage, Failed errorImage; Normal keeps the image.
    void setState(const State &state);

    //! Takes the outcome of the current download into the view: data and
    //! no error make it Normal with the decoded image, anything else Failed.
    virtual void imageDownloadFinished(const std::optional<QByteArray> &data, const ErrorPtr &error);

public Q_SLOTS:
    //! Cancels the running download (passing through Failed), then loads
    //! the image at url.
    virtual void downloadImageFromURL(const QUrl &url);
    //! Shows the image at url, each address fetched once: nothing when the
    //! view shows or loads that address already (a reload keeps the image),
    //! the run's copy at once when one was downloaded, else a download.
    void showImageFromURL(const QUrl &url);
    //! Ends in Failed with the user-cancelled error, also when nothing ran.
    virtual void cancelImageDownload();
    //! Downloads the last URL again; nothing before the first download.
    virtual void restartDownload();

Q_SIGNALS:
    void stateChanged(const AsyncImageView::State &state);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<class AsyncImageViewPrivate> const d;
};

}

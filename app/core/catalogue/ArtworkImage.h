#pragma once

#include "platform/Error.h"

#include <QImage>
#include <QMutex>
#include <QUrl>

//! An image that refers to an address and fetches its data on first use.
//!
//! Making one costs nothing; the first call of image() fetches and decodes
//! the data, blocking the calling thread (any thread, the worker of a save
//! included). A decoded image is kept; a failure is not, so a later call
//! tries again.
class ArtworkImage final
{
public:
    explicit ArtworkImage(QUrl url);
    Q_DISABLE_COPY_MOVE(ArtworkImage)

    const QUrl &url() const { return m_url; }

    //! The decoded image, fetched when not yet there; a null image when it
    //! cannot be had, with the reason in \a error.
    QImage image(ErrorPtr *error = nullptr) const;
    bool isLoaded() const;

private:
    const QUrl m_url;
    mutable QMutex m_mutex;
    mutable QImage m_image;
};

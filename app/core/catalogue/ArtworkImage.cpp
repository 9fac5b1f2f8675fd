#include "ArtworkImage.h"

#include "platform/UrlSession.h"

#include <QCoreApplication>

ArtworkImage::ArtworkImage(QUrl url)
    : m_url(std::move(url))
{
}

QImage ArtworkImage::image(ErrorPtr *error) const
{
    QMutexLocker locker(&m_mutex);
    if (!m_image.isNull())
        return m_image;

    // The rows' covers are kept there: a cover on screen is not fetched again.
    UrlSession::Configuration configuration;
    configuration.cacheDirectory = UrlSession::standardCacheDirectory();
    const UrlSession::Response response = UrlSession::fetch(m_url, configuration);
    if (response.error) {
        if (error)
            *error = response.error;
        return {};
    }
    QImage image;
    if (!image.loadFromData(*response.body)) {
        if (error) {
            *error = Error::make(ErrorDomain::URL, URLErrorCode::CannotDecodeContentData,
                                 {
                                     //: Error message: the data fetched for a cover is not an image.
                                     {ErrorKey::LocalizedDescription, QCoreApplication::translate("ArtworkImage", "The cover could not be read as an image.")},
                                     {ErrorKey::FailingURL, m_url.toString()},
                                 });
        }
        return {};
    }
    m_image = image;
    return m_image;
}

bool ArtworkImage::isLoaded() const
{
    QMutexLocker locker(&m_mutex);
    return !m_image.isNull();
}

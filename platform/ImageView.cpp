/*
 * Paints one image through a pixmap cached at the pixel size last drawn. imageRect() turns the
 * view's size and the scaling mode into a centred rectangle, and paintEvent() rescales only when
 * that rectangle's pixel size differs from the cache.
 */
#include "ImageView.h"

#include <QPainter>

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{
}

ImageView::~ImageView() = default;

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    // The cache is checked by size alone, so without this a new image drawn at the same size would
    // still show the old one.
    m_scaled = QPixmap();
    updateGeometry();
    update();
    Q_EMIT imageChanged();
}

void ImageView::setImageScaling(ImageScaling scaling)
{
    m_imageScaling = scaling;
    update();
}

QRect ImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    const QSizeF natural = m_image.deviceIndependentSize();
    const QSizeF bounds = size();
    QSizeF drawn = natural;
    switch (m_imageScaling) {
    case ImageScaling::ProportionallyDown:
        // A 200 by 100 image in a 100 by 100 view shrinks to 100 by 50.
        if (natural.width() > bounds.width() || natural.height() > bounds.height())
            drawn = natural.scaled(bounds, Qt::KeepAspectRatio);
        break;
    case ImageScaling::ProportionallyUpOrDown:
        drawn = natural.scaled(bounds, Qt::KeepAspectRatio);
        break;
    case ImageScaling::AxesIndependently:
        drawn = bounds;
        break;
    case ImageScaling::None:
        break;
    }
    QRect target(QPoint(), drawn.toSize());
    target.moveCenter(rect().center());
    return target;
}

QSize ImageView::sizeHint() const
{
    return m_image.isNull() ? QSize(0, 0) : m_image.deviceIndependentSize().toSize();
}

void ImageView::paintEvent(QPaintEvent *)
{
    const QRect target = imageRect();
    if (target.isEmpty())
        return;
    // Device pixels: a 100 by 50 target at ratio 2 needs a 200 by 100 pixmap.
    const QSize pixels = target.size() * devicePixelRatioF();
    if (m_scaled.size() != pixels) {
        m_scaled = QPixmap::fromImage(m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(devicePixelRatioF());
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), m_scaled);
}

#include "Extensions.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QWidget>

namespace Loomwright {

QImage imageByMaskingWithColor(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return {};
    QImage masked = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&masked);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // In device-independent units, so images with a device pixel ratio are
    // covered whole.
    painter.fillRect(QRectF(QPointF(0, 0), masked.deviceIndependentSize()), color);
    return masked;
}

QPixmap imageByMaskingWithColor(const QPixmap &pixmap, const QColor &color)
{
    if (pixmap.isNull())
        return {};
    return QPixmap::fromImage(imageByMaskingWithColor(pixmap.toImage(), color));
}

void resizeForContentSize(QWidget *window, const QSize &contentSize, bool animate)
{
    // Found by name so that a later call takes over a running animation
    // instead of fighting it.
    static const auto animationName = QStringLiteral("loomwright_resizeForContentSize");
    if (auto *running = window->findChild<QPropertyAnimation *>(animationName, Qt::FindDirectChildrenOnly)) {
        // A stopped animation is deleted later; unnamed, it is not found again.
        running->setObjectName(QString());
        running->stop();
    }

    // The size alone: asking for a position too would pin the content's
    // corner where the window system has not yet told us the window is
    // (0,0 before it is placed), with the title bar above the screen.
    if (!animate || !window->isVisible()) {
        window->resize(contentSize);
        return;
    }
    auto *animation = new QPropertyAnimation(window, "size", window);
    animation->setObjectName(animationName);
    animation->setDuration(150);
    animation->setEndValue(contentSize);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}

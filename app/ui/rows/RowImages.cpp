/*
 * Loads the tick from the resources and keeps two masked forms in function-local statics, so the
 * returned references stay valid while rows use them.
 */
#include "RowImages.h"

#include "loomwright/Extensions.h"

#include <QColor>

namespace RowImages {

static QImage tick()
{
    return QImage(QStringLiteral(":/images/Tick.png"));
}

const QImage &colouredTick()
{
    // Masking with a transparent colour leaves the image's own colours.
    static const QImage image = tick().isNull() ? QImage() : Loomwright::imageByMaskingWithColor(tick(), Qt::transparent);
    return image;
}

const QImage &greyTick()
{
    // A missing resource never reaches the masking.
    static const QImage image = tick().isNull() ? QImage() : Loomwright::imageByMaskingWithColor(tick(), Qt::lightGray);
    return image;
}

}

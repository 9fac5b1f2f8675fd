#pragma once

#include "platform/PlatformViewsExport.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

//! Shows one image, centred, scaled as its imageScaling says.
//!
//! Its size hint is the image's size in device-independent pixels (nothing
//! without an image).
class PLATFORM_VIEWS_EXPORT ImageView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(ImageScaling imageScaling READ imageScaling WRITE setImageScaling)

public:
    //! The values are those of the original platform.
    enum class ImageScaling {
        ProportionallyDown = 0,
        AxesIndependently = 1,
        None = 2,
        ProportionallyUpOrDown = 3,
    };
    Q_ENUM(ImageScaling)

    explicit ImageView(QWidget *parent = nullptr);
    ~ImageView() override;

    QImage image() const { return m_image; }
    //! A null image clears the view.
    void setImage(const QImage &image);

    ImageScaling imageScaling() const { return m_imageScaling; }
    void setImageScaling(ImageScaling scaling);

    //! Where the image is drawn in the view, empty without an image.
    QRect imageRect() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    ImageScaling m_imageScaling = ImageScaling::ProportionallyDown;
    QPixmap m_scaled; //!< the image at the size last drawn
};

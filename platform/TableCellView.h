#pragma once

#include "platform/PlatformViewsExport.h"
#include "BackgroundStyle.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class ImageView;
class TextField;

//! The base of the row views of an outline or table: an identifier for the
//! outline's reuse pool, a text field and an image view outlet, and the
//! background style the outline sets as the row is selected and deselected.
//!
//! The outlets do not own their views, which are normally children of the
//! cell; the cell does not lay them out. Setting the background style hands
//! it on to the text field, so its text stays readable on a selected row.
//! Subclasses may redirect the outlets and extend the background style.
class PLATFORM_VIEWS_EXPORT TableCellView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier)
    Q_PROPERTY(BackgroundStyle backgroundStyle READ backgroundStyle WRITE setBackgroundStyle NOTIFY backgroundStyleChanged)

public:
    explicit TableCellView(QWidget *parent = nullptr);
    ~TableCellView() override;

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier);

    virtual TextField *textField() const;
    virtual void setTextField(TextField *textField);

    virtual ImageView *imageView() const;
    virtual void setImageView(ImageView *imageView);

    virtual BackgroundStyle backgroundStyle() const;
    virtual void setBackgroundStyle(BackgroundStyle style);

Q_SIGNALS:
    void backgroundStyleChanged(BackgroundStyle style);

private:
    QString m_identifier;
    QPointer<TextField> m_textField;
    QPointer<ImageView> m_imageView;
    BackgroundStyle m_backgroundStyle = BackgroundStyle::Light;
};

/*
 * Keeps a row's identifier, outlets and background style, and passes the style on to the text
 * field.
 */
#include "TableCellView.h"

#include "ImageView.h"
#include "TextField.h"

TableCellView::TableCellView(QWidget *parent)
    : QWidget(parent)
{
}

TableCellView::~TableCellView() = default;

void TableCellView::setIdentifier(const QString &identifier)
{
    m_identifier = identifier;
}

TextField *TableCellView::textField() const
{
    return m_textField;
}

void TableCellView::setTextField(TextField *textField)
{
    m_textField = textField;
}

ImageView *TableCellView::imageView() const
{
    return m_imageView;
}

void TableCellView::setImageView(ImageView *imageView)
{
    m_imageView = imageView;
}

BackgroundStyle TableCellView::backgroundStyle() const
{
    return m_backgroundStyle;
}

void TableCellView::setBackgroundStyle(BackgroundStyle style)
{
    // Done before the equality check, so setting the same style again still reaches a text field
    // attached since. The virtual getter lets a subclass's redirected outlet receive it.
    if (TextField *field = textField())
        field->setBackgroundStyle(style);
    if (style == m_backgroundStyle)
        return;
    m_backgroundStyle = style;
    Q_EMIT backgroundStyleChanged(style);
}

/*
 * Shows a single line of text, shortened to the widget's width only when it is drawn or measured,
 * so m_text keeps the full string. Setters store their value and schedule a repaint; text and font
 * changes also call updateGeometry(), because the size hints depend on them. Painting and the
 * tooltip both rely on displayedText(), so they agree on what is cut off.
 */
#include "TextField.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QtMath>

TextField::TextField(QWidget *parent)
    : QWidget(parent)
{
}

TextField::TextField(const QString &text, QWidget *parent)
    : TextField(parent)
{
    m_text = text;
}

TextField::~TextField() = default;

void TextField::setText(const QString &text)
{
    // Setting an equal text emits nothing, so two fields that mirror each other do not loop.
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
    Q_EMIT textChanged(m_text);
}

QColor TextField::textColor() const
{
    // Looked up on each call, so without a colour of its own the field follows palette changes.
    return m_textColor.value_or(palette().color(QPalette::Active, QPalette::Text));
}

void TextField::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void TextField::unsetTextColor()
{
    m_textColor.reset();
    update();
}

void TextField::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

void TextField::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TextField::setBackgroundStyle(BackgroundStyle style)
{
    m_backgroundStyle = style;
    update();
}

QColor TextField::effectiveTextColor() const
{
    const QColor color = textColor();
    // Compared by value: a set colour equal to the palette's text colour switches too, while red,
    // say, stays red on a dark row.
    if (m_backgroundStyle == BackgroundStyle::Dark && color == palette().color(QPalette::Active, QPalette::Text))
        return palette().color(QPalette::Active, QPalette::HighlightedText);
    return color;
}

QString TextField::displayedText() const
{
    return fontMetrics().elidedText(m_text, m_elideMode, width());
}

bool TextField::isTruncated() const
{
    return displayedText() != m_text;
}

QSize TextField::sizeHint() const
{
    // Rounded up: elision measures the exact advance.
    const QFontMetricsF metrics(font());
    return {qCeil(metrics.horizontalAdvance(m_text)), fontMetrics().height()};
}

QSize TextField::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the field below its text, which is then elided.
    return {0, fontMetrics().height()};
}

bool TextField::event(QEvent *event)
{
    // A tooltip set on the widget takes precedence over the full text.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && isTruncated()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), m_text, this);
        return true;
    }
    return QWidget::event(event);
}

void TextField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(effectiveTextColor());
    painter.drawText(rect(), int(m_alignment) | Qt::TextSingleLine, displayedText());
}

void TextField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

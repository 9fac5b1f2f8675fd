#pragma once

#include "platform/PlatformViewsExport.h"
#include "BackgroundStyle.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

//! A one-line, non-editable, non-selectable text without border or
//! background that truncates its text (at the tail by default) when it gets
//! less room than the text needs.
//!
//! Its size hint is the whole text; its minimum width is 0, so layouts may
//! squeeze it. A truncated text shows whole as the tooltip, unless a tooltip
//! was set. In the dark background style a text drawn in the palette's
//! text colour is drawn in the highlighted-text colour instead; any other
//! colour is kept, so coloured texts stay recognisable in selected rows.
class PLATFORM_VIEWS_EXPORT TextField : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor RESET unsetTextColor)
    Q_PROPERTY(Qt::TextElideMode elideMode READ elideMode WRITE setElideMode)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(BackgroundStyle backgroundStyle READ backgroundStyle WRITE setBackgroundStyle)

public:
    explicit TextField(QWidget *parent = nullptr);
    explicit TextField(const QString &text, QWidget *parent = nullptr);
    ~TextField() override;

    QString text() const { return m_text; }
    void setText(const QString &text);

    //! The colour set with setTextColor, else the palette's text colour.
    QColor textColor() const;
    void setTextColor(const QColor &color);
    void unsetTextColor();

    Qt::TextElideMode elideMode() const { return m_elideMode; }
    void setElideMode(Qt::TextElideMode mode);

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    BackgroundStyle backgroundStyle() const { return m_backgroundStyle; }
    void setBackgroundStyle(BackgroundStyle style);

    //! The colour the text is drawn in, after the background style.
    QColor effectiveTextColor() const;
    //! The text as drawn at the current width.
    QString displayedText() const;
    bool isTruncated() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    std::optional<QColor> m_textColor;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    BackgroundStyle m_backgroundStyle = BackgroundStyle::Light;
};

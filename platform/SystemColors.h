#pragma once

#include <QColor>
#include <QPalette>

//! The named colours of the original platform, taken from a widget's palette.
namespace SystemColors {

inline QColor controlText(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Text);
}

inline QColor disabledControlText(const QPalette &palette)
{
    return palette.color(QPalette::Disabled, QPalette::Text);
}

inline QColor secondaryLabel(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::PlaceholderText);
}

//! Secondary text on a selected row.
inline QColor secondarySelectedControl(const QPalette &palette)
{
    QColor color = palette.color(QPalette::Active, QPalette::HighlightedText);
    color.setAlphaF(0.7f);
    return color;
}

} // namespace SystemColors

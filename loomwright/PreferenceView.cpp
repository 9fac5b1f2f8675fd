/*
 * Keeps a pane's two preferred lengths and returns them exactly as set: the setters neither check,
 * round nor resize anything, and PreferencesViewController reads the values when it sizes the
 * window.
 */
#include "PreferenceView.h"

namespace Loomwright {

class PreferenceViewPrivate
{
public:
    qreal preferredWidth = 0;
    qreal preferredHeight = 0;
};

PreferenceView::PreferenceView(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<PreferenceViewPrivate>())
{
}

PreferenceView::~PreferenceView() = default;

qreal PreferenceView::preferredWidth() const
{
    return d->preferredWidth;
}

void PreferenceView::setPreferredWidth(qreal width)
{
    d->preferredWidth = width;
}

qreal PreferenceView::preferredHeight() const
{
    return d->preferredHeight;
}

void PreferenceView::setPreferredHeight(qreal height)
{
    d->preferredHeight = height;
}

}

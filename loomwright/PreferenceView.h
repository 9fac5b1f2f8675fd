#pragma once

#include "loomwright/LoomwrightExport.h"

#include <QWidget>

#include <memory>

namespace Loomwright {

//! A pane of a PreferencesViewController that states the size the window
//! should give it while it is shown.
//!
//! The preferred size is named preferredWidth/preferredHeight because
//! QWidget::width() and height() already report the current size. A value of
//! 0 (the default) stands for the pane's current width or height.
class LOOMWRIGHT_EXPORT PreferenceView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal preferredWidth READ preferredWidth WRITE setPreferredWidth)
    Q_PROPERTY(qreal preferredHeight READ preferredHeight WRITE setPreferredHeight)

public:
    explicit PreferenceView(QWidget *parent = nullptr);
    ~PreferenceView() override;
    Q_DISABLE_COPY_MOVE(PreferenceView)

    qreal preferredWidth() const;
    void setPreferredWidth(qreal width);

    qreal preferredHeight() const;
    void setPreferredHeight(qreal height);

private:
    std::unique_ptr<class PreferenceViewPrivate> const d;
};

}

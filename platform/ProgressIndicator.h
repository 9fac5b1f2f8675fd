#pragma once

#include "platform/PlatformViewsExport.h"

#include <QTimer>
#include <QWidget>

//! An indeterminate spinning progress indicator.
//!
//! It spins between startAnimation and stopAnimation. When stopped it is
//! drawn still, or not at all when displayedWhenStopped is false; it keeps
//! its place in layouts either way. Its size follows the control size.
class PLATFORM_VIEWS_EXPORT ProgressIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)
    Q_PROPERTY(bool displayedWhenStopped READ isDisplayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(ControlSize controlSize READ controlSize WRITE setControlSize)

public:
    //! The values are those of the original platform.
    enum class ControlSize {
        Regular = 0,
        Small = 1,
        Mini = 2,
    };
    Q_ENUM(ControlSize)

    explicit ProgressIndicator(QWidget *parent = nullptr);
    ~ProgressIndicator() override;

    bool isAnimating() const { return m_timer.isActive(); }
    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    void setDisplayedWhenStopped(bool displayed);
    //! Whether anything is drawn now.
    bool isDisplayed() const { return isAnimating() || m_displayedWhenStopped; }

    ControlSize controlSize() const { return m_controlSize; }
    void setControlSize(ControlSize size);

    QSize sizeHint() const override;

public Q_SLOTS:
    void startAnimation();
    void stopAnimation();

Q_SIGNALS:
    void animatingChanged(bool animating);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
    bool m_displayedWhenStopped = true;
    ControlSize m_controlSize = ControlSize::Regular;
};

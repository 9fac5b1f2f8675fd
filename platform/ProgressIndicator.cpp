/*
 * Draws a spinner of twelve spokes whose timer doubles as the animation state: while it is active
 * the widget counts as animating, and paintEvent fades the spokes. A tick advances the step
 * counter and requests a repaint; painting only reads that counter. Starting twice or stopping
 * twice has no effect and emits nothing.
 */
#include "ProgressIndicator.h"

#include <QPainter>

namespace {
constexpr int SpokeCount = 12;
// Integer division gives 83 ms, so a turn takes 996 ms.
constexpr int StepInterval = 1000 / SpokeCount; // one turn per second
}

ProgressIndicator::ProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(StepInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % SpokeCount;
        update();
    });
}

ProgressIndicator::~ProgressIndicator() = default;

void ProgressIndicator::setDisplayedWhenStopped(bool displayed)
{
    m_displayedWhenStopped = displayed;
    update();
}

void ProgressIndicator::setControlSize(ControlSize size)
{
    if (size == m_controlSize)
        return;
    m_controlSize = size;
    // The size policy is Fixed, so the layout follows the new hint only once it is told of it.
    updateGeometry();
    update();
}

QSize ProgressIndicator::sizeHint() const
{
    switch (m_controlSize) {
    case ControlSize::Regular:
        return {32, 32};
    case ControlSize::Small:
        return {16, 16};
    case ControlSize::Mini:
        return {10, 10};
    }
    return {32, 32};
}

void ProgressIndicator::startAnimation()
{
    if (isAnimating())
        return;
    // The step is not reset, so the spinner resumes where it stopped.
    m_timer.start();
    update();
    Q_EMIT animatingChanged(true);
}

void ProgressIndicator::stopAnimation()
{
    if (!isAnimating())
        return;
    m_timer.stop();
    update();
    Q_EMIT animatingChanged(false);
}

void ProgressIndicator::paintEvent(QPaintEvent *)
{
    if (!isDisplayed())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(rect().center() + QPointF(0.5, 0.5));
    QColor color = palette().color(QPalette::WindowText);
    QPen pen(color, qMax(1.0, side / 12), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < SpokeCount; ++i) {
        // The spoke at the current step is darkest; the others fade behind it.
        const int age = (m_step - i + SpokeCount) % SpokeCount;
        // At step 2, spoke 2 has age 0 and alpha 1.0, while spoke 3 has age 11 and alpha 0.3125. A
        // stopped spinner draws its spokes evenly at 0.35.
        color.setAlphaF(isAnimating() ? 1.0 - 0.75 * age / SpokeCount : 0.35);
        pen.setColor(color);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, side / 4), QPointF(0, side / 2 - pen.widthF()));
        painter.rotate(360.0 / SpokeCount);
    }
}

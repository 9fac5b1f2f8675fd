/*
 * Holds at most one child widget and takes its size from it. setContentView() sends the old
 * content back to the parent it came from, stores the new constraints, takes in the new view and
 * announces it; sizeHint() works out the size from the content's hint, the constraints and the
 * maximum height. The content is not stored but read from Qt's child list, so event() also notices
 * a view that leaves by another way.
 */
#include "PlaceholderView.h"

#include "platform/ProgressIndicator.h"

#include <QChildEvent>
#include <QHash>
#include <QPointer>
#include <QScopedValueRollback>

namespace Loomwright {

class PlaceholderViewPrivate
{
public:
    bool animatesProgressIndicators = true;
    bool replacing = false; //!< inside setSubviews, which announces the change itself
    PlaceholderView::SizeConstraints constraints;
    //! Where each subview came from, so it can go back there.
    QHash<const QObject *, QPointer<QWidget>> formerParents;
};

namespace {

using SizeConstraint = PlaceholderView::SizeConstraint;

qreal &dimension(QSizeF &size, SizeConstraint::Attribute attribute)
{
    return attribute == SizeConstraint::Attribute::Width ? size.rwidth() : size.rheight();
}

} // namespace

PlaceholderView::PlaceholderView(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<PlaceholderViewPrivate>())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

PlaceholderView::~PlaceholderView() = default;

bool PlaceholderView::animatesProgressIndicators() const
{
    return d->animatesProgressIndicators;
}

void PlaceholderView::setAnimatesProgressIndicators(bool animates)
{
    d->animatesProgressIndicators = animates;
}

QList<QWidget *> PlaceholderView::subviews() const
{
    return findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

void PlaceholderView::setSubviews(const QList<QWidget *> &views)
{
    if (views.size() > 1)
        qFatal("AccessoryViewContainer can not contain multiple subviews");

    // Reparenting sends ChildRemoved at once; the flag keeps event() from announcing an empty
    // placeholder halfway through a replacement.
    const QScopedValueRollback replacing(d->replacing, true);
    const QList<QWidget *> current = subviews();
    for (QWidget *view : current) {
        if (views.contains(view))
            continue;
        view->hide();
        // take() also drops the record. If the former parent has been deleted, the QPointer is
        // null and the view ends up without a parent.
        view->setParent(d->formerParents.take(view));
    }
    for (QWidget *view : views) {
        if (view->parentWidget() == this)
            continue;
        // A view taken from another placeholder goes back, in the end, to
        // where it was before that one.
        QWidget *formerParent = view->parentWidget();
        // Read before setParent() below, because the other placeholder drops its record as soon as
        // the view leaves it.
        if (auto *placeholder = qobject_cast<PlaceholderView *>(formerParent))
            formerParent = placeholder->d->formerParents.value(view);
        d->formerParents.insert(view, formerParent);
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
    updateGeometry();
}

QWidget *PlaceholderView::contentView() const
{
    const QList<QWidget *> views = subviews();
    return views.isEmpty() ? nullptr : views.first();
}

void PlaceholderView::setContentView(QWidget *view)
{
    setContentView(view, {});
}

void PlaceholderView::setContentView(QWidget *view, const SizeConstraints &constraints)
{
    if (auto *indicator = qobject_cast<ProgressIndicator *>(contentView()); indicator && d->animatesProgressIndicators)
        indicator->stopAnimation();
    // Runs even when view is already the content, which then goes back and is taken in again under
    // the new constraints.
    setSubviews({});
    d->constraints = constraints;
    if (view) {
        setSubviews({view});
        if (auto *indicator = qobject_cast<ProgressIndicator *>(view); indicator && d->animatesProgressIndicators)
            indicator->startAnimation();
    }
    updateGeometry();
    Q_EMIT contentViewChanged(view);
}

QSize PlaceholderView::sizeHint() const
{
    QWidget *content = contentView();
    if (!content)
        return {0, 0};

    const int maximum = maximumHeight();
    const bool bounded = maximum < QWIDGETSIZE_MAX;
    // A widget without a size hint reports -1, which counts as 0 here.
    QSizeF size = content->sizeHint().expandedTo(QSize(0, 0));
    // Content that expands vertically fills the maximum height, but only when one is set;
    // otherwise the hint would be QWIDGETSIZE_MAX high.
    if (bounded && (content->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag))
        size.setHeight(maximum);
    size.setHeight(qMin<qreal>(size.height(), maximum));

    // -1 marks an attribute without a constant of its own. Constants are applied first, so the
    // tied attributes can build on them wherever they stand in the list.
    QSizeF fixed(-1, -1);
    for (const SizeConstraint &constraint : d->constraints) {
        if (!constraint.relatedAttribute)
            dimension(fixed, constraint.attribute) = dimension(size, constraint.attribute) = constraint.constant;
    }
    // With width = 2 * height + 4, a height fixed at 16 gives a width of 36; a width fixed at 50
    // instead gives a height of (50 - 4) / 2 = 23.
    for (const SizeConstraint &constraint : d->constraints) {
        if (!constraint.relatedAttribute)
            continue;
        const auto attribute = constraint.attribute;
        const auto related = *constraint.relatedAttribute;
        // A fixed attribute drives the one it is tied to rather than follow it.
        if (dimension(fixed, attribute) >= 0 && dimension(fixed, related) < 0 && constraint.multiplier != 0)
            dimension(size, related) = (dimension(size, attribute) - constraint.constant) / constraint.multiplier;
        else
            dimension(size, attribute) = constraint.multiplier * dimension(size, related) + constraint.constant;
    }
    // Constraints can raise the height again, so the cap is applied once more.
    size.setHeight(qMin<qreal>(size.height(), maximum));
    return size.toSize().expandedTo(QSize(0, 0));
}

QSize PlaceholderView::minimumSizeHint() const
{
    // Equal to the hint, so a layout does not squeeze the content below it.
    return sizeHint();
}

bool PlaceholderView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // The content's size hint changed: so does ours.
        updateGeometry();
        break;
    case QEvent::ChildRemoved:
        // Also when the content was deleted or moved elsewhere by others; a
        // deleted child is only partly there, so it is not looked at.
        d->formerParents.remove(static_cast<QChildEvent *>(event)->child());
        if (!d->replacing) {
            updateGeometry();
            Q_EMIT contentViewChanged(contentView());
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void PlaceholderView::resizeEvent(QResizeEvent *event)
{
    if (QWidget *content = contentView())
        content->setGeometry(rect());
    QWidget::resizeEvent(event);
}

}

/*
 * Lays out a table cell as one row: left accessory, spacer, the text fields in the current style's
 * layout, spacer, right accessory. A change of style or field takes the current style layout out
 * of the row, then ensureSubviews makes the needed fields children of the cell, and ensureLayout
 * finds or builds the style's layout and puts it in the middle. The fields come first because
 * buildLayout reads their pointers without making them. Until setupView has made the row, no style
 * layout is built.
 */
#include "AdvancedTableCellView.h"

#include "PriorityRowLayout_p.h"

#include "platform/SystemColors.h"
#include "platform/TextField.h"

#include <QBoxLayout>
#include <QPointer>
#include <QSpacerItem>

#include <map>

namespace Loomwright {

namespace {

namespace Constants {
constexpr int usedAccessorySpacer = 8;
constexpr int unusedAccessorySpacer = 0;
constexpr int edgeInset = 3;
constexpr int subtitleInset = 3;
constexpr int detailSpacing = 8;
// The secondary field gives way before the primary one.
constexpr int primaryCompressionResistance = 749;
constexpr int secondaryCompressionResistance = 748;
}

// The field has no parent yet: ensureSubviews makes it a child of the cell, and until then it
// falls to the cell's destructor to delete it.
TextField *makeTextField()
{
    auto *field = new TextField;
    field->setElideMode(Qt::ElideRight);
    return field;
}

} // namespace

class AdvancedTableCellViewPrivate
{
public:
    explicit AdvancedTableCellViewPrivate(AdvancedTableCellView *cell);

    bool needsSecondaryField() const { return style != AdvancedTableCellView::Style::Simple; }
    void deactivateLayout();
    void ensureSubviews();
    void ensureLayout();
    QLayout *buildLayout() const;
    void forgetLayouts();
    void updateSpacers();
    void replaceField(QPointer<TextField> &slot, bool &made, TextField *field);

    AdvancedTableCellView *const q;
    AdvancedTableCellView::Style style = AdvancedTableCellView::Style::Simple;
    // Made on first read; a field assigned (also none) is never made.
    mutable QPointer<TextField> primaryTextField;
    // Kept apart from the pointer, since a null pointer can also mean that the cell was given no
    // field.
    mutable bool primaryMade = false;
    mutable QPointer<TextField> secondaryTextField;
    mutable bool secondaryMade = false;
    PlaceholderView *const leftAccessoryPlaceholder;
    PlaceholderView *const rightAccessoryPlaceholder;

    QHBoxLayout *layout = nullptr; //!< made by setupView
    // Both spacers belong to `layout` once added to it, and are null until setupView has run.
    QSpacerItem *leftAccessorySpacer = nullptr;
    QSpacerItem *rightAccessorySpacer = nullptr;
    // Owns the style layouts built since a field was last replaced, the one now in the row
    // included.
    std::map<AdvancedTableCellView::Style, std::unique_ptr<QLayout>> styleLayouts;
    // Points at a layout in styleLayouts, or is null while none is in the row.
    QLayout *activeStyleLayout = nullptr;
};

AdvancedTableCellViewPrivate::AdvancedTableCellViewPrivate(AdvancedTableCellView *cell)
    : q(cell)
    , leftAccessoryPlaceholder(new PlaceholderView(cell))
    , rightAccessoryPlaceholder(new PlaceholderView(cell))
{
}

// Takes the active layout out of the row without deleting it. It must end up with no parent, as
// styleLayouts owns it and insertLayout refuses a layout that already has one.
void AdvancedTableCellViewPrivate::deactivateLayout()
{
    if (!activeStyleLayout)
        return;
    layout->removeItem(activeStyleLayout);
    activeStyleLayout->setParent(nullptr);
    activeStyleLayout = nullptr;
}

// Reads the fields through the getters, which make a field on its first read, so that buildLayout
// finds the pointers filled. Where a setter was given none, the getter returns null, and a style
// that needs that field ends the program here.
void AdvancedTableCellViewPrivate::ensureSubviews()
{
    TextField *primary = q->primaryTextField();
    TextField *secondary = needsSecondaryField() ? q->secondaryTextField() : nullptr;
    if (!primary)
        qFatal("AdvancedTableCellView needs a primary text field");
    if (needsSecondaryField() && !secondary)
        qFatal("AdvancedTableCellView needs a secondary text field in this style");

    // The secondary field leaves the hierarchy in the one-line style.
    if (!needsSecondaryField() && secondaryTextField && secondaryTextField->parentWidget() == q)
        secondaryTextField->setParent(nullptr);
    // In the one-line style `secondary` is null and is skipped. Qt hides a widget whose parent
    // changes, so a field moving into the cell has to be shown again.
    for (TextField *field : {primary, secondary}) {
        if (field && field->parentWidget() != q) {
            field->setParent(q);
            field->show();
        }
    }
}

// Returns a layout without a parent, for styleLayouts to own. The previous style's layout must be
// out of the row by now: adding a widget to a box layout takes it out of its parent widget's
// layout tree, so a cached layout still in that tree would lose the primary field.
QLayout *AdvancedTableCellViewPrivate::buildLayout() const
{
    using Style = AdvancedTableCellView::Style;
    switch (style) {
    case Style::Simple: {
        auto *row = new PriorityRowLayout;
        row->addWidget(primaryTextField, Constants::primaryCompressionResistance);
        return row;
    }
    case Style::Subtitle:
    case Style::CompactSubtitle: {
        auto *column = new QVBoxLayout;
        // In a cell 40 px high, `Subtitle` leaves 34 px for the two fields and `CompactSubtitle`
        // all 40.
        const int inset = style == Style::Subtitle ? Constants::subtitleInset : 0;
        column->setContentsMargins(0, inset, 0, inset);
        column->setSpacing(0);
        column->addWidget(primaryTextField);
        column->addWidget(secondaryTextField);
        return column;
    }
    case Style::RightDetail: {
        auto *row = new PriorityRowLayout;
        row->setSpacing(Constants::detailSpacing);
        row->addWidget(primaryTextField, Constants::primaryCompressionResistance);
        row->addWidget(secondaryTextField, Constants::secondaryCompressionResistance);
        return row;
    }
    }
    // Each of the four styles returns above. A style added to the enum needs a case of its own, as
    // reaching this point is undefined behaviour.
    Q_UNREACHABLE();
}

void AdvancedTableCellViewPrivate::ensureLayout()
{
    if (!layout)
        return;
    // A style's layout is built once and reused until a field is replaced: going from Simple to
    // RightDetail and back builds two layouts and takes the first from the map again.
    auto cached = styleLayouts.find(style);
    if (cached == styleLayouts.end())
        cached = styleLayouts.emplace(style, buildLayout()).first;
    if (activeStyleLayout == cached->second.get())
        return;
    deactivateLayout();
    // The stretch of 1 gives the text the width left over by the accessories and the fixed
    // spacers, whose stretch is 0.
    activeStyleLayout = cached->second.get();
    // Between the left spacer and the right spacer.
    layout->insertLayout(2, activeStyleLayout, 1);
    updateSpacers();
}

void AdvancedTableCellViewPrivate::forgetLayouts()
{
    // Must come before clear(), which deletes the layouts: the active one has to be out of the row
    // by then. The fields survive, since a layout deletes its items but not the widgets in them.
    deactivateLayout();
    styleLayouts.clear();
}

// With a left placeholder 16 px wide that holds a view, the text starts 3 + 16 + 8 = 27 px from
// the cell's left edge. Without a view the spacer shrinks to 0.
void AdvancedTableCellViewPrivate::updateSpacers()
{
    if (!layout)
        return;
    const auto width = [](PlaceholderView *placeholder) {
        return placeholder->contentView() ? Constants::usedAccessorySpacer : Constants::unusedAccessorySpacer;
    };
    leftAccessorySpacer->changeSize(width(leftAccessoryPlaceholder), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    rightAccessorySpacer->changeSize(width(rightAccessoryPlaceholder), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // changeSize does not tell the layout, which would otherwise go on using the sizes it has
    // cached.
    layout->invalidate();
}

void AdvancedTableCellViewPrivate::replaceField(QPointer<TextField> &slot, bool &made, TextField *field)
{
    // Set even if the slot stays as it is: assigning none before the first read keeps the pointer
    // null, and the getter must then return null instead of making a field.
    made = true;
    if (slot == field)
        return;
    // The cached layouts refer to the old field.
    forgetLayouts();
    if (TextField *old = slot) {
        old->setParent(nullptr);
        // Deleted from the event loop, so a setter called in answer to one of the old field's own
        // signals can still return into that field.
        old->deleteLater();
    }
    slot = field;
    // Before setupView the new field is only stored. A secondary field assigned in the one-line
    // style likewise stays outside the cell until a style needs it.
    if (layout) {
        ensureSubviews();
        ensureLayout();
    }
}

AdvancedTableCellView::AdvancedTableCellView(QWidget *parent)
    : AdvancedTableCellView(DeferSetup(), parent)
{
    // Within a constructor a virtual call reaches this class's version, never a subclass's
    // override.
    setupView();
}

AdvancedTableCellView::AdvancedTableCellView(DeferSetup, QWidget *parent)
    : TableCellView(parent)
    , d(std::make_unique<AdvancedTableCellViewPrivate>(this))
{
    for (PlaceholderView *placeholder : {d->leftAccessoryPlaceholder, d->rightAccessoryPlaceholder})
        connect(placeholder, &PlaceholderView::contentViewChanged, this, [this] { d->updateSpacers(); });
}

AdvancedTableCellView::~AdvancedTableCellView()
{
    // The placeholders are children and outlive `d`, as ~QWidget deletes them only after the
    // members are gone. A contentViewChanged sent in between would run updateSpacers on a deleted
    // object.
    d->leftAccessoryPlaceholder->disconnect(this);
    d->rightAccessoryPlaceholder->disconnect(this);
    // Fields out of the hierarchy have no parent to delete them.
    for (TextField *field : {d->primaryTextField.data(), d->secondaryTextField.data()}) {
        if (field && !field->parent())
            delete field;
    }
}

AdvancedTableCellView::Style AdvancedTableCellView::style() const
{
    return d->style;
}

void AdvancedTableCellView::setStyle(Style style)
{
    const Style previous = d->style;
    // Stored before the notification, because noteStyleChanged reads the new style from here and
    // is handed only the previous one.
    d->style = style;
    noteStyleChanged(previous);
}

TextField *AdvancedTableCellView::primaryTextField() const
{
    if (!d->primaryMade) {
        d->primaryMade = true;
        d->primaryTextField = makeTextField();
    }
    return d->primaryTextField;
}

void AdvancedTableCellView::setPrimaryTextField(TextField *field)
{
    d->replaceField(d->primaryTextField, d->primaryMade, field);
}

TextField *AdvancedTableCellView::secondaryTextField() const
{
    if (!d->secondaryMade) {
        d->secondaryMade = true;
        TextField *field = makeTextField();
        field->setTextColor(SystemColors::secondaryLabel(field->palette()));
        d->secondaryTextField = field;
    }
    return d->secondaryTextField;
}

void AdvancedTableCellView::setSecondaryTextField(TextField *field)
{
    d->replaceField(d->secondaryTextField, d->secondaryMade, field);
}

TextField *AdvancedTableCellView::textField() const
{
    return primaryTextField();
}

void AdvancedTableCellView::setTextField(TextField *field)
{
    setPrimaryTextField(field);
}

QWidget *AdvancedTableCellView::leftAccessoryView() const
{
    return d->leftAccessoryPlaceholder->contentView();
}

void AdvancedTableCellView::setLeftAccessoryView(QWidget *view)
{
    d->leftAccessoryPlaceholder->setContentView(view);
}

void AdvancedTableCellView::setLeftAccessoryView(QWidget *view, const PlaceholderView::SizeConstraints &constraints)
{
    d->leftAccessoryPlaceholder->setContentView(view, constraints);
}

QWidget *AdvancedTableCellView::rightAccessoryView() const
{
    return d->rightAccessoryPlaceholder->contentView();
}

void AdvancedTableCellView::setRightAccessoryView(QWidget *view)
{
    d->rightAccessoryPlaceholder->setContentView(view);
}

void AdvancedTableCellView::setRightAccessoryView(QWidget *view, const PlaceholderView::SizeConstraints &constraints)
{
    d->rightAccessoryPlaceholder->setContentView(view, constraints);
}

void AdvancedTableCellView::setBackgroundStyle(BackgroundStyle style)
{
    TableCellView::setBackgroundStyle(style);
    // Read from the slot and not through the getter, so that a cell whose secondary field was
    // never asked for does not make one here.
    TextField *secondary = d->secondaryTextField;
    if (!secondary)
        return;
    secondary->setBackgroundStyle(style);
    if (style == BackgroundStyle::Dark)
        secondary->setTextColor(SystemColors::secondarySelectedControl(secondary->palette()));
    else if (style == BackgroundStyle::Light)
        secondary->setTextColor(SystemColors::secondaryLabel(secondary->palette()));
}

void AdvancedTableCellView::setupView()
{
    // A widget holds only one layout, so a second call leaves the existing row as it is.
    if (d->layout)
        return;
    d->layout = new QHBoxLayout(this);
    d->layout->setContentsMargins(Constants::edgeInset, 0, Constants::edgeInset, 0);
    d->layout->setSpacing(0);
    // The outline gives each row its height; the cell's contents never
    // force a larger one.
    d->layout->setSizeConstraint(QLayout::SetNoConstraint);
    d->leftAccessorySpacer = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    d->rightAccessorySpacer = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    d->layout->addWidget(d->leftAccessoryPlaceholder, 0, Qt::AlignVCenter);
    d->layout->addSpacerItem(d->leftAccessorySpacer);
    d->layout->addSpacerItem(d->rightAccessorySpacer);
    d->layout->addWidget(d->rightAccessoryPlaceholder, 0, Qt::AlignVCenter);
    // Last, since ensureLayout inserts at index 2, between spacers that must already be in the
    // row, and then resizes them. The style has not changed, so it is passed as its own
    // predecessor.
    noteStyleChanged(d->style);
}

void AdvancedTableCellView::noteStyleChanged(Style)
{
    // Out of the layout tree first, so that taking the secondary field out
    // of the hierarchy leaves the cached layout of its style intact.
    if (d->layout)
        d->deactivateLayout();
    d->ensureSubviews();
    d->ensureLayout();
}

void AdvancedTableCellView::resizeEvent(QResizeEvent *event)
{
    // Accessories are never taller than the cell.
    d->leftAccessoryPlaceholder->setMaximumHeight(height());
    d->rightAccessoryPlaceholder->setMaximumHeight(height());
    TableCellView::resizeEvent(event);
}

}

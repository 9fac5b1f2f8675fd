/*
 * Lays out a table row as one line of text centred in the cell, with an optional accessory to its
 * left. The setupFor… calls share one path: hand the accessory to a PlaceholderView child, set the
 * text, then run layoutSubviews(). The spinner and the button are made lazily and parented to the
 * cell, so the placeholder has somewhere to return them when another accessory takes over. Layout
 * runs again on resize and on layout requests.
 */
#include "CenteredTableCellView.h"

#include "LoomwrightStrings_p.h"
#include "SystemImages.h"

#include "platform/ProgressIndicator.h"
#include "platform/SystemColors.h"
#include "platform/TextField.h"

#include <QEvent>
#include <QPointer>
#include <QToolButton>

namespace Loomwright {

namespace {
constexpr int standardSpacing = 8;
constexpr int messageFontSize = 16;
}

class CenteredTableCellViewPrivate
{
public:
    explicit CenteredTableCellViewPrivate(CenteredTableCellView *cell);

    void layoutSubviews();
    void adopt(QWidget *view);
    template<typename View>
    void replace(QPointer<View> &slot, bool &made, View *view);

    CenteredTableCellView *const q;
    TextField *const textField;
    PlaceholderView *const accessoryPlaceholder;
    // Made on first read; one assigned (also none) is never made.
    mutable QPointer<ProgressIndicator> progressIndicator;
    mutable bool progressIndicatorMade = false;
    mutable QPointer<QAbstractButton> button;
    mutable bool buttonMade = false;
};

CenteredTableCellViewPrivate::CenteredTableCellViewPrivate(CenteredTableCellView *cell)
    : q(cell)
    , textField(new TextField(cell))
    , accessoryPlaceholder(new PlaceholderView(cell))
{
    QFont font = textField->font();
    font.setPixelSize(messageFontSize);
    font.setBold(true);
    textField->setFont(font);
    textField->setElideMode(Qt::ElideRight);
    textField->setTextColor(SystemColors::disabledControlText(textField->palette()));
}

void CenteredTableCellViewPrivate::layoutSubviews()
{
    // Must come before sizeHint(), which caps the accessory at this maximum height.
    accessoryPlaceholder->setMaximumHeight(q->height());
    const QSize accessory = accessoryPlaceholder->sizeHint();
    // The text keeps to the centre; a long one leaves room for the accessory
    // on its left and as much on its right.
    const int accessoryRoom = accessoryPlaceholder->contentView() ? accessory.width() + standardSpacing : 0;
    const QSize hint = textField->sizeHint();
    // In a cell 200 wide, an accessory 16 wide needs a room of 24, so the text gets at most 152. A
    // text hint of 100 puts the text at 50 and the accessory at 26; a hint of 300 puts them at 24
    // and 0.
    const int textWidth = qMax(0, qMin(hint.width(), q->width() - 2 * accessoryRoom));
    const int textHeight = qMin(hint.height(), q->height());
    const QRect text((q->width() - textWidth) / 2, (q->height() - textHeight) / 2, textWidth, textHeight);
    textField->setGeometry(text);
    accessoryPlaceholder->setGeometry(text.left() - standardSpacing - accessory.width(),
                                      (q->height() - accessory.height()) / 2, accessory.width(), accessory.height());
}

void CenteredTableCellViewPrivate::adopt(QWidget *view)
{
    // A view that already has a parent keeps it. Hiding a parentless one explicitly keeps it from
    // appearing along with the cell; the placeholder shows it once it becomes the accessory.
    if (view && !view->parentWidget()) {
        view->hide();
        view->setParent(q);
    }
}

template<typename View>
void CenteredTableCellViewPrivate::replace(QPointer<View> &slot, bool &made, View *view)
{
    // Set even for a null view, so the getter then returns null instead of making a default.
    made = true;
    if (slot == view)
        return;
    // Deleted from the event loop, since this may run inside the old button's own clicked()
    // handler.
    if (View *old = slot)
        old->deleteLater();
    adopt(view);
    slot = view;
}

CenteredTableCellView::CenteredTableCellView(QWidget *parent)
    : TableCellView(parent)
    , d(std::make_unique<CenteredTableCellViewPrivate>(this))
{
    setTextField(d->textField);
}

CenteredTableCellView::~CenteredTableCellView() = default;

ProgressIndicator *CenteredTableCellView::progressIndicator() const
{
    // The flag decides, not the pointer: an indicator deleted elsewhere leaves the QPointer null
    // and is not made again.
    if (!d->progressIndicatorMade) {
        d->progressIndicatorMade = true;
        auto *indicator = new ProgressIndicator;
        indicator->setControlSize(ProgressIndicator::ControlSize::Regular);
        d->adopt(indicator);
        d->progressIndicator = indicator;
    }
    return d->progressIndicator;
}

void CenteredTableCellView::setProgressIndicator(ProgressIndicator *indicator)
{
    d->replace(d->progressIndicator, d->progressIndicatorMade, indicator);
}

QAbstractButton *CenteredTableCellView::button() const
{
    if (!d->buttonMade) {
        d->buttonMade = true;
        auto *button = new QToolButton;
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setFocusPolicy(Qt::NoFocus);
        d->adopt(button);
        d->button = button;
    }
    return d->button;
}

void CenteredTableCellView::setButton(QAbstractButton *button)
{
    d->replace(d->button, d->buttonMade, button);
}

QWidget *CenteredTableCellView::accessoryView() const
{
    return d->accessoryPlaceholder->contentView();
}

void CenteredTableCellView::setAccessoryView(QWidget *view)
{
    setAccessoryView(view, {});
}

void CenteredTableCellView::setAccessoryView(QWidget *view, const PlaceholderView::SizeConstraints &constraints)
{
    d->accessoryPlaceholder->setContentView(view, constraints);
    d->layoutSubviews();
}

void CenteredTableCellView::setupForMessage(const QString &message)
{
    // This lays out with the old text still in place; the call after setText() fits the new one.
    setAccessoryView(nullptr);
    d->textField->setText(message);
    d->layoutSubviews();
}

void CenteredTableCellView::setupForLoading()
{
    //: Indicates that something is loading
    setupForLoading(Loomwright::localizedString(QT_TRANSLATE_NOOP("Loomwright", "Loading…")));
}

void CenteredTableCellView::setupForLoading(const QString &message)
{
    // The placeholder starts the spinner when it takes it in and stops it when the next accessory
    // replaces it.
    setAccessoryView(progressIndicator());
    d->textField->setText(message);
    d->layoutSubviews();
}

void CenteredTableCellView::setupForError(const ErrorPtr &error)
{
    //: Generic error message
    setupForError(error, Loomwright::localizedString(QT_TRANSLATE_NOOP("Loomwright", "An error occured")));
}

void CenteredTableCellView::setupForError(const ErrorPtr &, const QString &errorMessage)
{
    // button() is null after setButton(nullptr), and the row then shows its text alone. An
    // assigned button gets the caution icon too.
    if (QAbstractButton *caution = button())
        caution->setIcon(Loomwright::SystemImages::caution());
    setAccessoryView(button());
    d->textField->setText(errorMessage);
    d->layoutSubviews();
}

QSize CenteredTableCellView::sizeHint() const
{
    // Counts the accessory's room twice, as layoutSubviews() does, so the text fits whole: a text
    // 100 wide with an accessory 16 wide asks for 148.
    const QSize text = d->textField->sizeHint();
    const QSize accessory = d->accessoryPlaceholder->sizeHint();
    const int accessoryRoom = accessoryView() ? accessory.width() + standardSpacing : 0;
    return {text.width() + 2 * accessoryRoom, qMax(text.height(), accessory.height())};
}

bool CenteredTableCellView::event(QEvent *event)
{
    // Sent when the text or the accessory asks for another size.
    if (event->type() == QEvent::LayoutRequest)
        d->layoutSubviews();
    return TableCellView::event(event);
}

void CenteredTableCellView::resizeEvent(QResizeEvent *event)
{
    d->layoutSubviews();
    TableCellView::resizeEvent(event);
}

}

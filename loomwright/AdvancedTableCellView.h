#pragma once

#include "loomwright/LoomwrightExport.h"
#include "PlaceholderView.h"

#include "platform/TableCellView.h"

#include <memory>

class TextField;

namespace Loomwright {

//! A table cell view that lays out one or two text fields in one of four
//! styles, with an optional accessory view at its left edge and another at
//! its right edge.
//!
//! - `Simple`: the text field alone, centred vertically.
//! - `Subtitle`: the text field above the secondary field, 3 px from the top
//!   and bottom, both as wide as the room between the accessories.
//! - `CompactSubtitle`: as `Subtitle`, without the 3 px.
//! - `RightDetail`: the text field, then the secondary field to its right,
//!   both centred vertically; when room runs short the secondary field
//!   truncates first.
//!
//! The accessories sit in placeholders 3 px from the cell's edges and
//! centred vertically, no taller than the cell; 8 px separate an accessory
//! from the text, 0 px when there is none. Accessories can be set, replaced
//! or removed at any time (see PlaceholderView for who owns a removed one).
//!
//! The cell owns its text fields, made on first read; one replaced by a
//! setter is deleted. Setting a field to none is allowed only if the cell is
//! never set up or laid out in a style that shows it: that ends the program.
//!
//! Subclasses that override setupView() construct the base with
//! DeferSetup and call setupView() at the end of their own constructor, so
//! that their override runs.
class LOOMWRIGHT_EXPORT AdvancedTableCellView : public TableCellView
{
    Q_OBJECT
    Q_PROPERTY(Style style READ style WRITE setStyle)
    Q_PROPERTY(QWidget *leftAccessoryView READ leftAccessoryView WRITE setLeftAccessoryView)
    Q_PROPERTY(QWidget *rightAccessoryView READ rightAccessoryView WRITE setRightAccessoryView)

public:
    enum class Style {
        Simple,
        Subtitle,
        CompactSubtitle,
        RightDetail,
    };
    Q_ENUM(Style)

    //! A cell set up at once.
    explicit AdvancedTableCellView(QWidget *parent = nullptr);
    ~AdvancedTableCellView() override;

    Style style() const;
    //! Installs the style's fields at once; its layout is built the first
    //! time the cell is set up in that style and kept for later switches.
    void setStyle(Style style);

    TextField *primaryTextField() const;
    void setPrimaryTextField(TextField *field);
    //! Truncates before the primary field where they share a line.
    TextField *secondaryTextField() const;
    void setSecondaryTextField(TextField *field);

    //! The primary text field.
    TextField *textField() const override;
    void setTextField(TextField *field) override;

    QWidget *leftAccessoryView() const;
    void setLeftAccessoryView(QWidget *view);
    void setLeftAccessoryView(QWidget *view, const PlaceholderView::SizeConstraints &constraints);

    QWidget *rightAccessoryView() const;
    void setRightAccessoryView(QWidget *view);
    void setRightAccessoryView(QWidget *view, const PlaceholderView::SizeConstraints &constraints);

    //! Also shows the secondary text in the colour for the style: light
    //! background the secondary label colour, dark the selected one.
    void setBackgroundStyle(BackgroundStyle style) override;

    //! Builds the placeholders and the layout once, then installs the style.
    virtual void setupView();
    //! Runs after every style change: installs the new style's fields and,
    //! once set up, swaps in its layout. Overrides call the base.
    virtual void noteStyleChanged(Style previous);

protected:
    struct DeferSetup {
    };
    //! Builds nothing until setupView() is called.
    AdvancedTableCellView(DeferSetup, QWidget *parent = nullptr);

    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<class AdvancedTableCellViewPrivate> const d;
};

}

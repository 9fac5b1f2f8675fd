#pragma once

#include "loomwright/LoomwrightExport.h"
#include "PlaceholderView.h"

#include "platform/Error.h"
#include "platform/TableCellView.h"

#include <memory>

class ProgressIndicator;
class QAbstractButton;

namespace Loomwright {

//! A table cell view for rows that stand for a state rather than for data:
//! one bold, dimmed line of text centred in the row, optionally with an
//! accessory just left of it (a spinner while loading, a caution button for
//! an error).
//!
//! The text stays centred whether or not an accessory shows; a long text is
//! truncated at its tail, leaving room for the accessory. Each setupFor…
//! call replaces the accessory of the previous one, so a reused cell can go
//! from one kind of row to another; leaving the loading row stops its
//! spinner.
//!
//! progressIndicator() and button() are made on first read and owned by the
//! cell; assigning one (also none) replaces it for good, and the cell owns
//! the new one. With none the loading or error row shows no accessory. The
//! button has no action: connect to its clicked() signal.
class LOOMWRIGHT_EXPORT CenteredTableCellView : public TableCellView
{
    Q_OBJECT
    Q_PROPERTY(QWidget *accessoryView READ accessoryView WRITE setAccessoryView)

public:
    explicit CenteredTableCellView(QWidget *parent = nullptr);
    ~CenteredTableCellView() override;

    ProgressIndicator *progressIndicator() const;
    void setProgressIndicator(ProgressIndicator *indicator);

    QAbstractButton *button() const;
    void setButton(QAbstractButton *button);

    QWidget *accessoryView() const;
    void setAccessoryView(QWidget *view);
    void setAccessoryView(QWidget *view, const PlaceholderView::SizeConstraints &constraints);

    //! A plain message, no accessory.
    void setupForMessage(const QString &message);
    //! "Loading…" with the spinning progress indicator.
    void setupForLoading();
    void setupForLoading(const QString &message);
    //! "An error occured" with the caution button. The error is neither
    //! shown nor kept; the button's handler knows which error it reports.
    void setupForError(const ErrorPtr &error);
    void setupForError(const ErrorPtr &error, const QString &errorMessage);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<class CenteredTableCellViewPrivate> const d;
};

}

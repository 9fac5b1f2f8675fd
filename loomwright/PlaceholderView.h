#pragma once

#include "loomwright/LoomwrightExport.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

namespace Loomwright {

//! Holds at most one content view and pins it to all four of its edges, so
//! that other views can lay out against the placeholder while the content
//! is swapped or removed.
//!
//! The placeholder takes its size from its content: the content's size hint,
//! no taller than the placeholder's maximum height (a content that expands
//! vertically takes that whole height), adjusted by the size constraints
//! given with setContentView(view, constraints). Empty, it asks for no room.
//!
//! A view handed over becomes a child of the placeholder. When it is taken
//! out again (replaced, or contentView set to none) it is hidden and goes
//! back to the parent it had before, so whoever owned it owns it again; a
//! view that had no parent is left without one, to be kept or deleted by the
//! caller.
//!
//! When the content is a ProgressIndicator and animatesProgressIndicators is
//! true, it is started when it comes in and stopped when it goes.
class LOOMWRIGHT_EXPORT PlaceholderView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool animatesProgressIndicators READ animatesProgressIndicators WRITE setAnimatesProgressIndicators)
    Q_PROPERTY(QWidget *contentView READ contentView WRITE setContentView NOTIFY contentViewChanged)

public:
    //! A size rule for the content: its attribute equals a constant, or
    //! multiplier × its other attribute + constant.
    struct SizeConstraint {
        enum class Attribute { Width, Height };

        Attribute attribute = Attribute::Width;
        //! The attribute this one follows; none for a fixed size.
        std::optional<Attribute> relatedAttribute;
        qreal multiplier = 1;
        qreal constant = 0;

        static SizeConstraint fixedWidth(qreal width) { return {Attribute::Width, std::nullopt, 1, width}; }
        static SizeConstraint fixedHeight(qreal height) { return {Attribute::Height, std::nullopt, 1, height}; }
        static SizeConstraint widthEqualsHeight(qreal multiplier = 1, qreal constant = 0)
        {
            return {Attribute::Width, Attribute::Height, multiplier, constant};
        }
    };
    using SizeConstraints = QList<SizeConstraint>;

    explicit PlaceholderView(QWidget *parent = nullptr);
    ~PlaceholderView() override;

    bool animatesProgressIndicators() const;
    void setAnimatesProgressIndicators(bool animates);

    //! The child widgets; at most one.
    QList<QWidget *> subviews() const;
    //! Replaces the child widgets. More than one view is a programming error
    //! that ends the program.
    void setSubviews(const QList<QWidget *> &views);

    //! The first subview, or none.
    QWidget *contentView() const;
    //! Takes out the current content and puts in the view (none: leaves the
    //! placeholder empty). Setting the same view again puts it back afresh,
    //! dropping its size constraints.
    void setContentView(QWidget *view);
    //! As setContentView(view), with size rules for the view.
    void setContentView(QWidget *view, const SizeConstraints &constraints);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void contentViewChanged(QWidget *view);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<class PlaceholderViewPrivate> const d;
};

}

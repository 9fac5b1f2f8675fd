#pragma once

#include <QSpinBox>

//! A spin box that takes a typed number beyond its range as the range's
//! end, rather than refusing the key that made it so: typing 500 where 200
//! is the most gives 200, not the 50 typed before it.
//!
//! A number below the least that more digits could still bring into the
//! range is kept while typing and corrected to the least when editing ends.
class ClampingSpinBox final : public QSpinBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClampingSpinBox)

public:
    explicit ClampingSpinBox(QWidget *parent = nullptr);
    ~ClampingSpinBox() override;

Q_SIGNALS:
    //! A typed number beyond the range was taken as its end, or refused
    //! because the end is already shown; comes after the value changed.
    void typedOutOfRange();

protected:
    QValidator::State validate(QString &input, int &pos) const override;

private:
    //! Set by validate(), which is const, and told once the field shows the end.
    mutable bool m_clamped = false;
};

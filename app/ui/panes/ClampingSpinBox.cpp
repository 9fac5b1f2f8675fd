#include "ClampingSpinBox.h"

#include <QLineEdit>

#include <utility>

ClampingSpinBox::ClampingSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // After the spin box's own handling of the text, so that the value has changed first.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (std::exchange(m_clamped, false))
            Q_EMIT typedOutOfRange();
    });
    connect(lineEdit(), &QLineEdit::inputRejected, this, &ClampingSpinBox::typedOutOfRange);
}

ClampingSpinBox::~ClampingSpinBox() = default;

QValidator::State ClampingSpinBox::validate(QString &input, int &pos) const
{
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state != QValidator::Invalid)
        return state;
    const QString digits = input.mid(prefix().size(), input.size() - prefix().size() - suffix().size()).trimmed();
    bool ok = false;
    const qlonglong typed = locale().toLongLong(digits, &ok);
    if (!ok || (typed >= minimum() && typed <= maximum()))
        return state;
    const QString end = prefix() + textFromValue(typed > maximum() ? maximum() : minimum()) + suffix();
    // The end already shown: nothing to change, and the field says so by refusing.
    if (end == lineEdit()->text())
        return state;
    input = end;
    pos = int(end.size());
    m_clamped = true;
    return QValidator::Acceptable;
}

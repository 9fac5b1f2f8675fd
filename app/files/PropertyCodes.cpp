/*
 * Sorts the protocol's writable properties into texts and numbers, checks values against those
 * kinds and compares the values asked for with those held. The code lists are built from the
 * protocol table on first use and then shared, and isText() and isNumber() look codes up in them.
 * checkValue() judges one value and checkRequest() the request as a whole; neither looks at a
 * file. differing() reduces both sides to one form per kind before it compares them.
 */
#include "PropertyCodes.h"

#include "StoredForm.h"

#include <QCoreApplication>

namespace PropertyCodes {

namespace {

QStringList writableCodesOf(ScriptingProtocol::ValueKind kind)
{
    QStringList codes;
    for (const ScriptingProtocol::Property &property : ScriptingProtocol::properties()) {
        if (property.writable && property.kind == kind)
            codes.append(property.code);
    }
    return codes;
}

}

// The name must be in the protocol's table, as the result is dereferenced without a fallback.
QString codeOf(QStringView propertyName)
{
    const ScriptingProtocol::Property *property = ScriptingProtocol::propertyForName(propertyName);
    Q_ASSERT(property);
    return property->code;
}

const QStringList &textCodes()
{
    static const QStringList codes = writableCodesOf(ScriptingProtocol::ValueKind::Text);
    return codes;
}

const QStringList &numberCodes()
{
    static const QStringList codes = writableCodesOf(ScriptingProtocol::ValueKind::Number);
    return codes;
}

// Texts come before numbers, each in the order of the protocol's table.
const QStringList &allCodes()
{
    static const QStringList codes = textCodes() + numberCodes();
    return codes;
}

bool isText(const QString &code)
{
    return textCodes().contains(code);
}

bool isNumber(const QString &code)
{
    return numberCodes().contains(code);
}

// An unknown code gives 0.
int maximum(const QString &code)
{
    const ScriptingProtocol::Property *property = ScriptingProtocol::propertyForCode(code);
    return property ? property->maximum : 0;
}

std::optional<ScriptingFailure> checkValue(const QString &code, const QVariant &value)
{
    using Kind = ScriptingFailure::Kind;
    // Comes first because a stored form is a byte array, which the text and number checks below
    // would refuse.
    if (code == Stored) {
        if (value.typeId() == QMetaType::QByteArray && StoredForm::fromBytes(value.toByteArray()))
            return std::nullopt;
        return ScriptingFailure{Kind::BadValue, QCoreApplication::translate("PropertyCodes", "\"%1\" takes the bytes of a stored form as a track gives them (D-Bus type ay).").arg(code)};
    }
    const bool takesNumber = isNumber(code);
    if (!takesNumber && !isText(code))
        return ScriptingFailure{Kind::BadCode, QCoreApplication::translate("PropertyCodes", "\"%1\" is not a property of a track.").arg(code)};
    // No value and the empty text pass for both kinds before the type checks, so a number can be
    // cleared with "".
    const bool isEmptyText = value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
    if (!value.isValid() || isEmptyText)
        return std::nullopt;
    if (!takesNumber && value.metaType().id() != QMetaType::QString)
        return ScriptingFailure{Kind::BadValue, QCoreApplication::translate("PropertyCodes", "\"%1\" takes a text (D-Bus type s).").arg(code)};
    if (takesNumber && value.metaType().id() != QMetaType::Int)
        return ScriptingFailure{Kind::BadValue, QCoreApplication::translate("PropertyCodes", "\"%1\" takes a number (D-Bus type i) or the empty text.").arg(code)};
    // A UTF-8 byte count only for texts that may pass the limit.
    const QString text = value.toString();
    // One UTF-16 unit takes at most 3 bytes in UTF-8, so up to 11,184,810 units make at most
    // 33,554,430 bytes, under the limit of 33,554,432, and need no conversion.
    if (!takesNumber && text.size() > MaximumTextBytes / 3 && text.toUtf8().size() > MaximumTextBytes)
        return ScriptingFailure{Kind::BadValue,
                                QCoreApplication::translate("PropertyCodes", "\"%1\" takes a text of at most %2 bytes in UTF-8 (32 MiB).").arg(code).arg(MaximumTextBytes)};
    const int largest = maximum(code);
    if (takesNumber && (value.toInt() < 0 || value.toInt() > largest))
        return ScriptingFailure{Kind::BadValue,
                                QCoreApplication::translate("PropertyCodes", "\"%1\" takes a number from 0 to %2, not %3.").arg(code).arg(largest).arg(value.toInt())};
    return std::nullopt;
}

// Only the presence of a code counts: one set to a null value and also unset is still a conflict.
// A code repeated in `unset` is named once.
std::optional<ScriptingFailure> checkRequest(const QVariantMap &values, const QStringList &unset)
{
    QStringList both;
    for (const QString &code : unset) {
        if (values.contains(code) && !both.contains(code))
            both.append(code);
    }
    if (both.isEmpty())
        return std::nullopt;
    //: %1: four-character property codes, separated by commas
    return ScriptingFailure{ScriptingFailure::Kind::BadValue,
                            QCoreApplication::translate("PropertyCodes", "The request both sets and unsets %1, so nothing was written.")
                                .arg(both.join(QStringLiteral(", ")))};
}

QVariantMap differing(const QVariantMap &expected, const QVariantMap &held)
{
    // One form per kind, so that "" and 0 for a number, and no value, compare equal.
    const auto plain = [](const QString &code, const QVariant &value) {
        // A code that is not a number is compared as text, so a byte array such as Stored has to
        // be taken out before the call.
        return isNumber(code) ? QVariant(value.toInt()) : QVariant(value.toString());
    };
    QVariantMap found;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // A code missing from `held` yields a null value, which becomes 0 or "" here. Codes found
        // only in `held` are ignored.
        const QVariant now = plain(it.key(), held.value(it.key()));
        if (now != plain(it.key(), it.value()))
            found.insert(it.key(), now);
    }
    return found;
}

} // namespace PropertyCodes

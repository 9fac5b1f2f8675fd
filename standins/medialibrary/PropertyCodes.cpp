/*
 * Sorts the protocol's property table into lists of writable codes by kind, and answers questions
 * about single codes from these lists or from the table.
 */
#include "PropertyCodes.h"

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

QString codeOf(QStringView propertyName)
{
    const ScriptingProtocol::Property *property = ScriptingProtocol::propertyForName(propertyName);
    // The name must be one the protocol lists; there is no fallback for others.
    Q_ASSERT(property);
    return property->code;
}

const QStringList &textCodes()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const QStringList codes = writableCodesOf(ScriptingProtocol::ValueKind::Text);
    return codes;
}

const QStringList &numberCodes()
{
    static const QStringList codes = writableCodesOf(ScriptingProtocol::ValueKind::Number);
    return codes;
}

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

int maximum(const QString &code)
{
    const ScriptingProtocol::Property *property = ScriptingProtocol::propertyForCode(code);
    // A code the protocol does not know gives 0.
    return property ? property->maximum : 0;
}

} // namespace PropertyCodes

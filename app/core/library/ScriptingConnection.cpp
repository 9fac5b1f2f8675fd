/*
 * Narrows values to the few types the protocol carries, before they are sent.
 */
#include "ScriptingConnection.h"

#include <limits>

ScriptingConnection::~ScriptingConnection() = default;

std::optional<QVariant> ScriptingConnection::protocolValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        bool ok = false;
        // Widened to 64 bits so that the range is tested before narrowing: 2147483647 passes,
        // while 2147483648 in a long long gives nothing.
        const qlonglong number = value.toLongLong(&ok);
        // A number the property cannot hold is refused rather than truncated.
        if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return QVariant(static_cast<qint32>(number));
    }
    default:
        // Doubles, booleans and a null QVariant end here; none is converted.
        return std::nullopt;
    }
}

/*
 * Keeps the known fields of one store answer entry, a slot for each Field, and reads them back by
 * type. fromAnswerEntry fills the slots straight from simdjson, fromJsonObject goes through
 * insert, and both drop keys that are no Field. The typed readers give nullopt when a slot holds
 * another kind of value. Text from simdjson stays a view into the parsed document, so such a map
 * must not be read once that document is gone or its parser has been used again.
 */
#include "FieldMap.h"

#include "store/iTunesAPI.h"
#include "store/StoreDateFormatter.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <simdjson.h>

namespace iTunesAPI {

namespace {

// Joins several lambdas into one visitor for std::visit by inheriting the call operator of each.
template<typename... Functions>
struct Overloaded : Functions... {
    using Functions::operator()...;
};
// clang 14, which builds the fuzz targets, deduces no aggregate's arguments.
template<typename... Functions>
Overloaded(Functions...) -> Overloaded<Functions...>;

//! An array or object that a field holds: never read by a record, made a
//! QJsonValue only so that value() gives what the entry held.
QJsonValue compositeValue(const simdjson::dom::element &element)
{
    // The array around the element lets first() return it whether it is an array or an object.
    const std::string json = "[" + simdjson::minify(element) + "]";
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).array().first();
}

QString textOf(std::string_view utf8)
{
    // The length is passed on because a string_view need not end in a null character.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}

FieldMap FieldMap::fromJsonObject(const QJsonObject &entry)
{
    FieldMap map;
    for (auto i = entry.constBegin(); i != entry.constEnd(); ++i) {
        if (const std::optional<Field> field = fieldFromRawValue(i.key()))
            map.insert(*field, i.value());
    }
    return map;
}

FieldMap FieldMap::fromAnswerEntry(const simdjson::dom::object &entry)
{
    FieldMap map;
    for (const simdjson::dom::key_value_pair member : entry) {
        const std::optional<Field> field = fieldFromRawValue(member.key);
        if (!field)
            continue;
        const simdjson::dom::element &value = member.value;
        // A key that occurs twice writes the same slot again, so the last one counts.
        Value &slot = map.slot(*field);
        switch (value.type()) {
        case simdjson::dom::element_type::ARRAY:
        case simdjson::dom::element_type::OBJECT:
            slot = compositeValue(value);
            break;
        case simdjson::dom::element_type::INT64:
            // The unchecked getters rely on the case label: the type is already known, so no error
            // can arise.
            slot = value.get_int64().value_unsafe();
            break;
        case simdjson::dom::element_type::UINT64:
            // Beyond qint64: a double, as QJsonDocument keeps such numbers.
            slot = double(value.get_uint64().value_unsafe());
            break;
        case simdjson::dom::element_type::DOUBLE:
            slot = value.get_double().value_unsafe();
            break;
        case simdjson::dom::element_type::STRING:
            slot = value.get_string().value_unsafe();
            break;
        case simdjson::dom::element_type::BOOL:
            slot = value.get_bool().value_unsafe();
            break;
        case simdjson::dom::element_type::NULL_VALUE:
            // JSON null is a value of its own here, distinct from the monostate of an absent
            // field, so contains() is true for it.
            slot = nullptr;
            break;
        }
    }
    return map;
}

bool FieldMap::contains(Field field) const
{
    return !std::holds_alternative<std::monostate>(slot(field));
}

QJsonValue FieldMap::value(Field field) const
{
    // The exact lambdas win over the generic last one, which is left with bool, qint64, double and
    // QString.
    return std::visit(Overloaded{
                          [](std::monostate) { return QJsonValue(QJsonValue::Undefined); },
                          [](std::nullptr_t) { return QJsonValue(QJsonValue::Null); },
                          [](std::string_view utf8) { return QJsonValue(textOf(utf8)); },
                          [](const QJsonValue &value) { return value; },
                          [](const auto &value) { return QJsonValue(value); },
                      },
                      slot(field));
}

void FieldMap::insert(Field field, const QJsonValue &value)
{
    Value &entry = slot(field);
    switch (value.type()) {
    // Inserting Undefined empties the slot, just as remove() does.
    case QJsonValue::Undefined:
        entry = std::monostate();
        break;
    case QJsonValue::Null:
        entry = nullptr;
        break;
    case QJsonValue::Bool:
        entry = value.toBool();
        break;
    case QJsonValue::Double:
        // A whole number that the reader kept exact stays one.
        if (value.toVariant().typeId() == QMetaType::LongLong)
            entry = value.toInteger();
        else
            entry = value.toDouble();
        break;
    case QJsonValue::String:
        entry = value.toString();
        break;
    case QJsonValue::Array:
    case QJsonValue::Object:
        entry = value;
        break;
    }
}

void FieldMap::remove(Field field)
{
    slot(field) = std::monostate();
}

int FieldMap::size() const
{
    // Counted afresh on each call, so code that writes slots directly has no counter to keep in
    // step.
    int count = 0;
    for (int i = 0; i < FieldCount; ++i)
        count += contains(static_cast<Field>(i));
    return count;
}

std::optional<QString> FieldMap::text(Field field) const
{
    // Text has two forms: a UTF-8 view from fromAnswerEntry or a QString from insert. Numbers are
    // not turned into text.
    const Value &entry = slot(field);
    if (const auto *utf8 = std::get_if<std::string_view>(&entry))
        return textOf(*utf8);
    if (const auto *string = std::get_if<QString>(&entry))
        return *string;
    return std::nullopt;
}

bool FieldMap::hasText(Field field, QLatin1StringView text) const
{
    const Value &entry = slot(field);
    // Compares bytes without making a QString. The text sought must be ASCII, as only there do
    // Latin-1 and UTF-8 have the same bytes.
    if (const auto *utf8 = std::get_if<std::string_view>(&entry))
        return *utf8 == std::string_view(text.data(), size_t(text.size()));
    if (const auto *string = std::get_if<QString>(&entry))
        return *string == text;
    return false;
}

std::optional<qint64> FieldMap::integer(Field field) const
{
    const Value &entry = slot(field);
    if (const auto *whole = std::get_if<qint64>(&entry))
        return *whole;
    const auto *number = std::get_if<double>(&entry);
    // 2^63 is exact as a double; -2^63 is the least qint64.
    constexpr double limit = 9223372036854775808.0;
    // The range is tested before the cast, which would be undefined outside it, and in a negated
    // form that also rejects NaN. So 3.0 gives 3, while 3.5 and 2^63 give nullopt.
    if (!number || !(*number >= -limit && *number < limit) || std::trunc(*number) != *number)
        return std::nullopt;
    return qint64(*number);
}

std::optional<quint64> FieldMap::unsignedInteger(Field field) const
{
    // Built on integer(), so the upper end is the greatest qint64, not the greatest quint64; -1
    // gives nullopt.
    const std::optional<qint64> number = integer(field);
    if (!number || *number < 0)
        return std::nullopt;
    return quint64(*number);
}

std::optional<WebAddress> FieldMap::address(Field field) const
{
    const std::optional<QString> string = text(field);
    if (!string)
        return std::nullopt;
    return WebAddress::fromText(*string);
}

std::optional<QDateTime> FieldMap::date(Field field) const
{
    // A missing field, a null or a number ends here as nullopt; only text reaches the formatter.
    const std::optional<QString> string = text(field);
    if (!string)
        return std::nullopt;
    return storeDateFormatter().dateFromString(*string);
}

}

#include "FieldMap.h"

#include "store/iTunesAPI.h"
#include "store/StoreDateFormatter.h"

#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace iTunesAPI {

FieldMap::FieldMap()
{
    m_values.fill(QJsonValue(QJsonValue::Undefined));
}

FieldMap FieldMap::fromJsonObject(const QJsonObject &entry)
{
    FieldMap map;
    // The object is searched per field: far fewer look-ups than its keys,
    // and no key is copied.
    for (int i = 0; i < FieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        const QJsonValue value = entry.value(rawValue(field));
        if (!value.isUndefined())
            map.m_values[i] = value;
    }
    return map;
}

bool FieldMap::contains(Field field) const
{
    return !value(field).isUndefined();
}

bool FieldMap::containsAll(const QList<Field> &fields) const
{
    return std::all_of(fields.cbegin(), fields.cend(), [this](Field field) { return contains(field); });
}

QJsonValue FieldMap::value(Field field) const
{
    return m_values.at(static_cast<size_t>(field));
}

void FieldMap::insert(Field field, const QJsonValue &value)
{
    m_values.at(static_cast<size_t>(field)) = value;
}

void FieldMap::remove(Field field)
{
    m_values.at(static_cast<size_t>(field)) = QJsonValue(QJsonValue::Undefined);
}

int FieldMap::size() const
{
    return int(std::count_if(m_values.cbegin(), m_values.cend(), [](const QJsonValue &value) { return !value.isUndefined(); }));
}

std::optional<QString> FieldMap::text(Field field) const
{
    const QJsonValue &entry = m_values.at(static_cast<size_t>(field));
    if (!entry.isString())
        return std::nullopt;
    return entry.toString();
}

std::optional<qint64> FieldMap::integer(Field field) const
{
    const QJsonValue &entry = m_values.at(static_cast<size_t>(field));
    if (!entry.isDouble())
        return std::nullopt;
    // Whole numbers beyond 2^53 keep their exact value this way.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    const qint64 whole = entry.toInteger(notWhole);
    if (whole == notWhole)
        return std::nullopt;
    return whole;
}

std::optional<quint64> FieldMap::unsignedInteger(Field field) const
{
    const std::optional<qint64> number = integer(field);
    if (!number || *number < 0)
        return std::nullopt;
    return quint64(*number);
}

std::optional<QUrl> FieldMap::address(Field field) const
{
    const std::optional<QString> string = text(field);
    if (!string)
        return std::nullopt;
    QUrl url(*string, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

std::optional<QDateTime> FieldMap::date(Field field) const
{
    const std::optional<QString> string = text(field);
    if (!string)
        return std::nullopt;
    return storeDateFormatter().dateFromString(*string);
}

}

/*
 * Reads the known fields of one JSON entry through typed readers. Every lookup goes through key(),
 * and the readers build on one another: address() and date() start from text(), unsignedInteger()
 * from integer(). A missing value and one of the wrong kind both end as an empty optional.
 */
#include "FieldMap.h"

#include "store/iTunesAPI.h"
#include "store/StoreDateFormatter.h"

#include <array>
#include <limits>

namespace iTunesAPI {

namespace {

//! The fields' keys as QStrings, made once: QJsonObject finds a QString key
//! faster than a Latin-1 one, and a parse looks up a dozen keys per entry.
const QString &key(Field field)
{
    // Filled on the first call, and once even if several threads arrive together, so the returned
    // references stay valid afterwards.
    static const std::array<QString, FieldCount> keys = [] {
        std::array<QString, FieldCount> all;
        for (int i = 0; i < FieldCount; ++i)
            all[size_t(i)] = QString(rawValue(static_cast<Field>(i)));
        return all;
    }();
    return keys[size_t(field)];
}

}

FieldMap FieldMap::fromJsonObject(const QJsonObject &entry)
{
    FieldMap map;
    // The whole entry is kept, as an implicitly shared copy; foreign keys stay in it but cannot be
    // named by a Field.
    map.m_entry = entry;
    return map;
}

bool FieldMap::contains(Field field) const
{
    return m_entry.contains(key(field));
}

QJsonValue FieldMap::value(Field field) const
{
    return m_entry.value(key(field));
}

void FieldMap::insert(Field field, const QJsonValue &value)
{
    // Undefined means no value, so copying an absent field from another map leaves it absent here
    // too.
    if (value.isUndefined())
        remove(field);
    else
        m_entry.insert(key(field), value);
}

void FieldMap::remove(Field field)
{
    m_entry.remove(key(field));
}

// Counts by asking for each field, since the entry may hold foreign keys: one with "trackId" and
// one unknown key has size 1.
int FieldMap::size() const
{
    int count = 0;
    for (int i = 0; i < FieldCount; ++i)
        count += contains(static_cast<Field>(i));
    return count;
}

std::optional<QString> FieldMap::text(Field field) const
{
    const QJsonValue entry = value(field);
    // Without this check a number or null would come back as an empty string; a real empty string
    // is still returned.
    if (!entry.isString())
        return std::nullopt;
    return entry.toString();
}

std::optional<qint64> FieldMap::integer(Field field) const
{
    const QJsonValue entry = value(field);
    if (!entry.isDouble())
        return std::nullopt;
    // Whole numbers beyond 2^53 keep their exact value this way.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    // toInteger() returns the given default for a number it cannot give as a whole one: 3.0 reads
    // as 3, while 3.5 yields notWhole and so nothing. The smallest qint64 serves as that mark and
    // therefore reads as missing itself.
    const qint64 whole = entry.toInteger(notWhole);
    if (whole == notWhole)
        return std::nullopt;
    return whole;
}

std::optional<quint64> FieldMap::unsignedInteger(Field field) const
{
    const std::optional<qint64> number = integer(field);
    // Checked before the cast, which would turn -1 into the largest quint64.
    if (!number || *number < 0)
        return std::nullopt;
    return quint64(*number);
}

std::optional<Address> FieldMap::address(Field field) const
{
    const std::optional<QString> string = text(field);
    if (!string)
        return std::nullopt;
    return Address::fromText(*string);
}

std::optional<QDateTime> FieldMap::date(Field field) const
{
    const std::optional<QString> string = text(field);
    if (!string)
        return std::nullopt;
    return storeDateFormatter().dateFromString(*string);
}

}

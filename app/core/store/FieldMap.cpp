/*
 * Typed reading of one answer entry, held as an array of variants indexed by field. Each typed
 * reader accepts one kind of value and gives nothing for the rest; unsignedInteger() builds on
 * integer(), address() and date() on text(). Nothing is cached, so each call converts anew.
 */
#include "FieldMap.h"

#include "store/StoreDateFormatter.h"

#include <cmath>

namespace iTunesAPI {

bool FieldMap::contains(Field field) const
{
    return !std::holds_alternative<std::monostate>(slot(field));
}

int FieldMap::size() const
{
    int count = 0;
    for (int i = 0; i < FieldCount; ++i)
        count += contains(static_cast<Field>(i));
    return count;
}

std::optional<QString> FieldMap::text(Field field) const
{
    if (const auto *utf8 = std::get_if<std::string_view>(&slot(field)))
        return QString::fromUtf8(utf8->data(), qsizetype(utf8->size()));
    return std::nullopt;
}

bool FieldMap::hasText(Field field, QLatin1StringView text) const
{
    const auto *utf8 = std::get_if<std::string_view>(&slot(field));
    // Compares bytes with UTF-8, so the text must be ASCII: Latin-1 letters above 127 are encoded
    // differently.
    return utf8 && *utf8 == std::string_view(text.data(), size_t(text.size()));
}

std::optional<qint64> FieldMap::integer(Field field) const
{
    const Value &entry = slot(field);
    if (const auto *whole = std::get_if<qint64>(&entry))
        return *whole;
    const auto *number = std::get_if<double>(&entry);
    // 2^63 is exact as a double; -2^63 is the least qint64.
    constexpr double limit = 9223372036854775808.0;
    // The negated range also refuses NaN, which fails every comparison. The upper bound is
    // exclusive because 2^63 would overflow the cast. 3.0 gives 3, 3.5 gives nothing.
    if (!number || !(*number >= -limit && *number < limit) || std::trunc(*number) != *number)
        return std::nullopt;
    return qint64(*number);
}

std::optional<quint64> FieldMap::unsignedInteger(Field field) const
{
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
    const std::optional<QString> string = text(field);
    if (!string)
        return std::nullopt;
    return storeDateFormatter().dateFromString(*string);
}

}

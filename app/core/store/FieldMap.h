#pragma once

#include "catalogue/WebAddress.h"
#include "store/Field.h"

#include <QDateTime>

#include <array>
#include <optional>
#include <string_view>
#include <variant>

namespace iTunesAPI {

//! One entry of an answer's "results", reduced to the keys that are
//! fields, as AnswerDocument reads it. Values are the JSON values as read,
//! unconverted; the typed readers give nothing for a missing value and for
//! one of another kind. Of a key given twice the last value counts.
//!
//! Other keys are never seen through it. Texts are borrowed from the
//! document and made QStrings only when asked for, so a builder pays only
//! for the fields it reads: a map must not outlive its document.
class FieldMap final
{
public:
    FieldMap() = default;

    //! Whether the entry holds \a field, whatever its value (null included).
    bool contains(Field field) const;
    int size() const;

    std::optional<QString> text(Field field) const;
    //! Whether the value is the text \a text; cheaper than comparing text().
    bool hasText(Field field, QLatin1StringView text) const;
    //! A JSON number without a fractional part within 64 bits.
    std::optional<qint64> integer(Field field) const;
    //! A JSON number without a fractional part, not negative.
    std::optional<quint64> unsignedInteger(Field field) const;
    //! A text that reads as an http or https address with a host.
    std::optional<WebAddress> address(Field field) const;
    //! A text that the store's date reader reads.
    std::optional<QDateTime> date(Field field) const;

private:
    friend class AnswerDocument;

    //! An array or an object, which no record reads.
    struct Composite {
    };
    //! Nothing, null, a boolean, a whole number within qint64, any other
    //! number (as a double, as one beyond 64 bits), a text borrowed from the
    //! document (UTF-8), or an array or object.
    using Value = std::variant<std::monostate, std::nullptr_t, bool, qint64, double, std::string_view, Composite>;

    const Value &slot(Field field) const { return m_values[size_t(field)]; }
    Value &slot(Field field) { return m_values[size_t(field)]; }

    std::array<Value, FieldCount> m_values;
};

}

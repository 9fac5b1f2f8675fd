#pragma once

#include "catalogue/WebAddress.h"
#include "store/Field.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

#include <array>
#include <optional>
#include <string_view>
#include <variant>

namespace simdjson::dom {
class object;
}

namespace iTunesAPI {

//! One entry of an answer's "results", reduced to the keys that are
//! fields. Values are the JSON values as read, unconverted; the typed
//! readers give nothing for a missing value and for one of another kind.
//! Of a key given twice the last value counts, as in a QJsonObject.
//!
//! Other keys are never seen through it. Texts are made QStrings only when
//! asked for, so a builder pays only for the fields it reads.
class FieldMap final
{
public:
    FieldMap() = default;

    //! The fields of \a entry; its other keys are dropped.
    static FieldMap fromJsonObject(const QJsonObject &entry);
    //! The fields of an answer entry as the JSON reader gives it. The map
    //! borrows its texts from the reader's document: it must not outlive it.
    static FieldMap fromAnswerEntry(const simdjson::dom::object &entry);

    bool contains(Field field) const;
    //! Undefined when the map holds no value for \a field.
    QJsonValue value(Field field) const;
    void insert(Field field, const QJsonValue &value);
    void remove(Field field);
    int size() const;

    std::optional<QString> text(Field field) const;
    //! Whether the value is the text \a text; cheaper than comparing text().
    bool hasText(Field field, QLatin1StringView text) const;
    //! A JSON number without a fractional part.
    std::optional<qint64> integer(Field field) const;
    //! A JSON number without a fractional part, not negative.
    std::optional<quint64> unsignedInteger(Field field) const;
    //! A text that reads as an http or https address with a host.
    std::optional<WebAddress> address(Field field) const;
    //! A text that the store's date reader reads.
    std::optional<QDateTime> date(Field field) const;

private:
    //! Nothing, null, a boolean, a whole number as the reader kept it, any
    //! other number, a text borrowed from the reader (UTF-8), a text of a
    //! QJsonObject, and an array or object.
    using Value = std::variant<std::monostate, std::nullptr_t, bool, qint64, double, std::string_view, QString, QJsonValue>;

    const Value &slot(Field field) const { return m_values[size_t(field)]; }
    Value &slot(Field field) { return m_values[size_t(field)]; }

    std::array<Value, FieldCount> m_values;
};

}

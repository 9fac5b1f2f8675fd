#pragma once

#include "store/Address.h"
#include "store/Field.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

#include <optional>

namespace iTunesAPI {

//! One entry of an answer's "results", reduced to the keys that are
//! fields. Values are the JSON values as read, unconverted; the typed
//! readers give nothing for a missing value and for one of another kind.
//!
//! Other keys are never seen through it. Values are looked up in the entry
//! when asked for, so a builder pays only for the fields it reads.
class FieldMap final
{
public:
    FieldMap() = default;

    //! The fields of \a entry; its other keys are dropped.
    static FieldMap fromJsonObject(const QJsonObject &entry);

    bool contains(Field field) const;
    //! Undefined when the map holds no value for \a field.
    QJsonValue value(Field field) const;
    void insert(Field field, const QJsonValue &value);
    void remove(Field field);
    int size() const;

    std::optional<QString> text(Field field) const;
    //! A JSON number without a fractional part.
    std::optional<qint64> integer(Field field) const;
    //! A JSON number without a fractional part, not negative.
    std::optional<quint64> unsignedInteger(Field field) const;
    //! A text that reads as an http or https address with a host.
    std::optional<Address> address(Field field) const;
    //! A text that the store's date reader reads.
    std::optional<QDateTime> date(Field field) const;

private:
    QJsonObject m_entry;
};

}

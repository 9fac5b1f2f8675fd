#pragma once

#include "store/FieldMap.h"

#include <QList>

#include <concepts>
#include <memory>

//! A record built from one answer entry: `requiredFields` lists the fields
//! without which it cannot be built, and `fromFieldMap` builds it, giving
//! nothing when a required value is missing, of another kind than expected,
//! or a date or address that cannot be read.
template<typename T>
concept iTunesType = requires(const iTunesAPI::FieldMap &map) {
    { T::requiredFields() } -> std::convertible_to<const QList<iTunesAPI::Field> &>;
    { T::fromFieldMap(map) } -> std::convertible_to<std::shared_ptr<T>>;
};

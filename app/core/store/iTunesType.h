#pragma once

#include "store/FieldMap.h"

#include <QList>

#include <concepts>
#include <memory>

class Album;
class Artwork;
class Track;

namespace iTunesAPI {

//! How a catalogue record is built from one answer entry: `requiredFields`
//! lists the fields without which it cannot be built, and `fromFieldMap`
//! builds it, giving nothing when a required value is missing, of another
//! kind than expected, or a date or address that cannot be read.
//! Specialised for each record type; the catalogue knows nothing of answers.
template<typename T>
struct Record;

template<>
struct Record<Artwork> {
    static const QList<Field> &requiredFields();
    //! Nothing when either address is missing or not an absolute address.
    static std::shared_ptr<Artwork> fromFieldMap(const FieldMap &map);
};

template<>
struct Record<Album> {
    static const QList<Field> &requiredFields();
    //! Nothing when a required value, or the artwork's, is missing, of
    //! another kind, or an unreadable date or address. The artist is
    //! CollectionArtistName when the entry has that text, else ArtistName.
    static std::shared_ptr<Album> fromFieldMap(const FieldMap &map);
};

template<>
struct Record<Track> {
    static const QList<Field> &requiredFields();
    //! Nothing when a required value is missing, of another kind, or an
    //! unreadable date. The length is not required: it is read when it is a
    //! whole number of milliseconds.
    static std::shared_ptr<Track> fromFieldMap(const FieldMap &map);
};

}

//! A record type that can be built from an answer entry.
template<typename T>
concept iTunesType = requires(const iTunesAPI::FieldMap &map) {
    { iTunesAPI::Record<T>::requiredFields() } -> std::convertible_to<const QList<iTunesAPI::Field> &>;
    { iTunesAPI::Record<T>::fromFieldMap(map) } -> std::convertible_to<std::shared_ptr<T>>;
};

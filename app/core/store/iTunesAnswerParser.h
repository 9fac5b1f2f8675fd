#pragma once

#include "platform/Error.h"
#include "store/StoreAnswer.h"

#include <QByteArray>

#include <optional>

//! The store catalogue's answers read into albums.
namespace iTunesAPI {

//! Reads one answer of the store. Fails with the JSON reader's error
//! (Cocoa domain, 3840), with UnknownError for JSON that is not an object,
//! and with the store error of an "errorMessage" text. Otherwise one album
//! per collection id, built from the first entry that gives it, with the
//! songs of the answer in disc and track order. Entries are read one by
//! one: one that is no object, or from which neither album nor song can be
//! built, is skipped with the rest kept; a song finds its album wherever
//! the album's entry stands; a track id given twice is kept once, the
//! first. The albums come in the answer's order, the store's order of
//! relevance.
StoreAnswer parseAPIData(const QByteArray &data);
//! parseAPIData for a search that asked for \a limit albums: at most that
//! many (as the store reads it, 1 to 200), those the answer gives first;
//! entries of further albums are not read.
StoreAnswer parseSearchAnswer(const QByteArray &data, qint64 limit);
//! parseAPIData for the lookup of album \a id: exactly that album with its
//! songs. Entries of other albums are not read; an answer without the album
//! fails with "The store's answer holds no album."
StoreAnswer parseLookupAnswer(const QByteArray &data, quint64 id);

//! What a search request delivered (the session's body and error), read:
//! the store's error answer of a country or language whatever the HTTP
//! status, else the session's error in words (requestError, with the
//! store's own "errorMessage" when the body had one), else
//! parseSearchAnswer of the body.
StoreAnswer searchAnswer(const std::optional<QByteArray> &body, const ErrorPtr &error, qint64 limit);
//! The same for a lookup, with parseLookupAnswer.
StoreAnswer lookupAnswer(const std::optional<QByteArray> &body, const ErrorPtr &error, quint64 id);

}

#pragma once

#include "platform/UrlSession.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

struct StoreSettings;

//! The store catalogue's requests: their addresses and the session they
//! need. Holds no state; the settings are handed in.
namespace iTunesAPI {

//! The term as a search address carries it: every UTF-8 byte as %XX (upper
//! case), after spaces became "+". Nothing for text that is not valid Unicode.
std::optional<QByteArray> encodedSearchTerm(const QString &term);

//! The album search for \a term: https, "Store Host", then term, media,
//! entity, limit, country and, with "Use English Tags", lang. Nothing for
//! an empty term or one that is not valid Unicode. QUrl keeps letters,
//! digits and "-._~" unescaped, an equivalent form of the same address.
std::optional<QUrl> searchURLForTerm(const QString &term, const StoreSettings &settings);
//! The song lookup of album \a id: https, "Store Host", then id, entity,
//! country, limit 200 and, with "Use English Tags", lang.
QUrl lookupURLForId(quint64 id, const StoreSettings &settings);

//! \a configuration as the store's requests need it: an HTTP error status
//! fails, so that searchAnswer and lookupAnswer can tell it.
UrlSession::Configuration sessionConfiguration(UrlSession::Configuration configuration = {});

}

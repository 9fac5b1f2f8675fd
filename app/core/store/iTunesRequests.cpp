/*
 * Builds the addresses of the store's search and lookup requests and prepares the session
 * configuration for them. Both builders join host, path, values and country as bytes, which are
 * then parsed strictly as a URL. When that fails, a search gives nothing, while a lookup gives an
 * empty QUrl.
 */
#include "iTunesRequests.h"

#include "store/StoreSettings.h"

namespace iTunesAPI {

namespace {

QByteArray storeAddress(const StoreSettings &settings, const char *scheme, const char *pathAndKey)
{
    return QByteArray(scheme) + "://" + settings.host.toUtf8() + pathAndKey;
}

// \a between goes after the country and before the language; a lookup puts its limit there, a
// search nothing.
QByteArray countryAndLanguage(const StoreSettings &settings, const QByteArray &between)
{
    return "&country=" + settings.country.toUtf8() + between + (settings.useEnglishTags ? "&lang=en" : "");
}

//! Strictly, so that a text that is not a valid address gives none.
std::optional<QUrl> address(const QByteArray &text)
{
    QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

}

std::optional<QByteArray> encodedSearchTerm(const QString &term)
{
    if (!QStringView(term).isValidUtf16())
        return std::nullopt;
    // Spaces are replaced before the escaping, so the plus is escaped too: "a b" becomes "a+b",
    // then "%61%2B%62".
    const QByteArray bytes = QString(term).replace(QLatin1Char(' '), QLatin1Char('+')).toUtf8();
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        // Unsigned, because with a signed char a byte from 0x80 up would give a negative index.
        const auto value = static_cast<unsigned char>(byte);
        encoded.append('%').append(hex[value >> 4]).append(hex[value & 0x0f]);
    }
    return encoded;
}

std::optional<QUrl> searchURLForTerm(const QString &term, const StoreSettings &settings)
{
    const std::optional<QByteArray> encoded = encodedSearchTerm(term);
    // An empty term encodes to empty bytes, which still count as a value.
    if (!encoded || encoded->isEmpty())
        return std::nullopt;
    return address(storeAddress(settings, "https", "/search?term=") + *encoded + "&media=music&entity=album&limit="
                   + QByteArray::number(settings.numberOfSearchResults) + countryAndLanguage(settings, {}));
}

QUrl lookupURLForId(quint64 id, const StoreSettings &settings)
{
    // An invalid address fails as soon as it is sent (BadURL).
    return address(storeAddress(settings, "https", "/lookup?id=") + QByteArray::number(id) + "&entity=song"
                   + countryAndLanguage(settings, "&limit=200"))
        .value_or(QUrl());
}

UrlSession::Configuration sessionConfiguration(UrlSession::Configuration configuration)
{
    configuration.errorStatusFails = true;
    return configuration;
}

}

#include "WebAddress.h"

#include <array>

namespace {

bool isHttpScheme(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

bool isAlphanumeric(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

//! A character that RFC 3986 allows as it stands in a path, query or
//! fragment; a table, as every character of every address of an answer is
//! checked.
bool isPathCharacter(char16_t c)
{
    static constexpr auto allowed = [] {
        std::array<bool, 128> table{};
        for (char16_t a = u'0'; a <= u'9'; ++a)
            table[a] = true;
        for (char16_t a = u'a'; a <= u'z'; ++a)
            table[a] = table[a - u'a' + u'A'] = true;
        for (const char16_t a : u"-._~!$&'()*+,;=:@/?")
            table[a] = a != 0;
        return table;
    }();
    return c < allowed.size() && allowed[c];
}

//! True for the common form "http[s]://host.name[:port][/path][?query][#fragment]"
//! in plain ASCII, which QUrl's strict reading always accepts as it stands.
//! Anything else is left to QUrl.
bool isPlainWebAddress(QStringView text)
{
    qsizetype i = 0;
    if (text.startsWith(u"https://"))
        i = 8;
    else if (text.startsWith(u"http://"))
        i = 7;
    else
        return false;

    // Host: labels of letters, digits and inner hyphens, joined by single
    // dots, within the lengths that the DNS (and so QUrl) allows.
    constexpr qsizetype maximumLabel = 63;
    constexpr qsizetype maximumHost = 253;
    const qsizetype hostStart = i;
    qsizetype labelStart = i;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.') {
            if (i == labelStart || text[i - 1] == u'-' || i - labelStart > maximumLabel)
                return false;
            labelStart = i + 1;
        } else if (c == u'-') {
            if (i == labelStart)
                return false;
        } else if (!isAlphanumeric(c)) {
            break;
        }
    }
    if (i == hostStart || i == labelStart || text[i - 1] == u'-' || i - labelStart > maximumLabel || i - hostStart > maximumHost)
        return false;

    if (i < text.size() && text[i] == u':') {
        const qsizetype portStart = ++i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        if (i == portStart || i - portStart > 5 || text.mid(portStart, i - portStart).toInt() > 65535)
            return false;
    }
    if (i < text.size() && text[i] != u'/' && text[i] != u'?' && text[i] != u'#')
        return false;

    bool inFragment = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1].unicode()) || !isHexDigit(text[i + 2].unicode()))
                return false;
            i += 2;
        } else if (c == u'#') {
            if (inFragment)
                return false;
            inFragment = true;
        } else if (!isPathCharacter(c)) {
            return false;
        }
    }
    return true;
}

}

WebAddress::WebAddress(const QUrl &url)
    : d(std::make_shared<Data>())
{
    d->url = url;
}

WebAddress::WebAddress(std::shared_ptr<Data> data)
    : d(std::move(data))
{
}

std::optional<WebAddress> WebAddress::fromText(const QString &text)
{
    auto data = std::make_shared<Data>();
    if (isPlainWebAddress(text)) {
        data->text = text;
        return WebAddress(std::move(data));
    }
    // Other scheme (file:, data:, ...) would let an answer point the program at local files.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !isHttpScheme(url) || url.host().isEmpty())
        return std::nullopt;
    data->url = url;
    return WebAddress(std::move(data));
}

const QUrl &WebAddress::url() const
{
    std::call_once(d->parsed, [data = d.get()] {
        if (!data->text.isEmpty())
            data->url = QUrl(data->text, QUrl::StrictMode);
    });
    return d->url;
}

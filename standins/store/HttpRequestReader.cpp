/*
 * Cuts one request head off the front of a byte buffer and turns it into an HttpRequest. read()
 * first looks for the blank line that ends the head, then checks the size, the request line and
 * the headers in turn. The caller keeps the buffer between calls, so bytes that follow the head
 * stay there for the next call.
 */
#include "HttpRequestReader.h"

#include <QList>
#include <QRegularExpression>

namespace {

QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    // The first matching line wins. A missing header and an empty one both give an empty result.
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// Only a plain host name or address goes back into the answers' addresses.
bool isSaneHost(const QByteArray &host)
{
    // An empty host does not match, so a request without a Host header gets the fallback address.
    // "localhost:8443" and "[::1]:8443" match, "a/b" does not.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(:\\d{1,5})?$"));
    return form.match(QString::fromLatin1(host)).hasMatch();
}

} // namespace

HttpRequestReader::Result HttpRequestReader::read(QByteArray &buffer, bool encrypted, quint16 localPort)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    // Without a blank line the buffer may grow to 16384 bytes before the answer changes from
    // Incomplete to TooLarge; neither outcome takes bytes off it.
    if (end < 0)
        return {buffer.size() > maximumHeadSize ? Outcome::TooLarge : Outcome::Incomplete, {}, false};
    if (end > maximumHeadSize)
        return {Outcome::TooLarge, {}, false};
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // The four extra bytes are the blank line. The head is gone from here on, even when the
    // request turns out to be malformed.
    buffer.remove(0, end + 4);
    QList<QByteArray> headers;
    for (qsizetype i = 1; i < lines.size(); ++i)
        headers.append(lines.at(i).trimmed());

    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // A body is refused because its bytes would stay in the buffer and be read as the next
    // request. The method is not checked here; StoreService answers 405 for anything but GET.
    if (requestLine.size() != 3 || !requestLine.at(1).startsWith('/') || !requestLine.at(2).startsWith("HTTP/1.")
        || headerValue(headers, "Content-Length").toLongLong() > 0)
        return {Outcome::Malformed, {}, false};

    Result result{Outcome::Request, {}, false};
    HttpRequest &request = result.request;
    request.method = requestLine.at(0);
    request.setTarget(requestLine.at(1));
    const QByteArray host = headerValue(headers, "Host");
    request.baseUrl = QStringLiteral("%1://%2").arg(encrypted ? QStringLiteral("https") : QStringLiteral("http"),
                                                     isSaneHost(host) ? QString::fromLatin1(host) : QStringLiteral("127.0.0.1:%1").arg(localPort));
    const QByteArray connection = headerValue(headers, "Connection").toLower();
    // HTTP/1.1 keeps the connection open unless told to close it, while older versions close it
    // unless asked for keep-alive.
    result.keepAlive = requestLine.at(2) == "HTTP/1.1" ? connection != "close" : connection == "keep-alive";
    return result;
}

/*
 * Builds answers as plain values and turns a status, type and length into the bytes of an HTTP/1.1
 * head. The two factories leave the further headers empty. The head takes a length and not a body,
 * so a caller can announce a size before, or without, having all the bytes.
 */
#include "HttpResponse.h"

#include <QJsonDocument>
#include <QJsonObject>

HttpResponse HttpResponse::json(int status, const QJsonObject &object)
{
    // The public service labels its JSON as JavaScript; clients must not mind.
    return {status, QByteArrayLiteral("text/javascript; charset=utf-8"), QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

HttpResponse HttpResponse::text(int status, const QByteArray &text)
{
    return {status, QByteArrayLiteral("text/plain; charset=utf-8"), text};
}

// A status outside the list, say 418, still gets a phrase, "Status".
QByteArray HttpResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200: return QByteArrayLiteral("OK");
    case 400: return QByteArrayLiteral("Bad Request");
    case 403: return QByteArrayLiteral("Forbidden");
    case 404: return QByteArrayLiteral("Not Found");
    case 405: return QByteArrayLiteral("Method Not Allowed");
    case 429: return QByteArrayLiteral("Too Many Requests");
    case 431: return QByteArrayLiteral("Request Header Fields Too Large");
    case 500: return QByteArrayLiteral("Internal Server Error");
    case 502: return QByteArrayLiteral("Bad Gateway");
    case 503: return QByteArrayLiteral("Service Unavailable");
    case 504: return QByteArrayLiteral("Gateway Timeout");
    default: return QByteArrayLiteral("Status");
    }
}

QByteArray HttpResponse::head(int status, const QByteArray &contentType, qint64 contentLength, bool keepAlive, const QByteArray &headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    // Zero is announced too: on a kept-alive connection the client needs it to know that the body
    // is empty.
    if (contentLength >= 0)
        head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    // These lines bring their own CRLF; without it the next one would end the last header and not
    // the head.
    head += headers;
    head += "\r\n";
    return head;
}

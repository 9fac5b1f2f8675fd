#pragma once

#include <QByteArray>

class QJsonObject;

//! A complete answer before any fault is applied to it.
struct HttpResponse
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    //! Further header lines, each ending in CRLF.
    QByteArray headers = {};

    static HttpResponse json(int status, const QJsonObject &object);
    static HttpResponse text(int status, const QByteArray &text);

    static QByteArray reasonPhrase(int status);
    //! The status line and headers, ending with the empty line; a negative
    //! length leaves Content-Length out (the body then ends with the connection).
    static QByteArray head(int status, const QByteArray &contentType, qint64 contentLength, bool keepAlive,
                           const QByteArray &headers = {});
};

#pragma once

#include "HttpRequest.h"

#include <QByteArray>

//! Takes requests off the bytes that a connection received: simple GET
//! requests without a body, their head at most maximumHeadSize bytes. Knows
//! nothing of sockets, so that it can be fed any bytes (fuzz/http-request).
class HttpRequestReader final
{
public:
    enum class Outcome {
        Incomplete, //!< no whole head yet: wait for more bytes
        Request, //!< one request taken off the buffer
        TooLarge, //!< the head passes maximumHeadSize
        Malformed, //!< not a request that the stand-in understands
    };
    struct Result {
        Outcome outcome = Outcome::Incomplete;
        HttpRequest request;
        bool keepAlive = false;
    };

    static constexpr qsizetype maximumHeadSize = 16 * 1024;

    //! Takes the first request off \a buffer. Its baseUrl names the Host the
    //! client gave when that is a plain host name or address, otherwise
    //! 127.0.0.1 with \a localPort; the scheme is https when \a encrypted.
    static Result read(QByteArray &buffer, bool encrypted, quint16 localPort);
};

#pragma once

#include <QString>

#include <optional>

//! What the stand-in does to the answers of one path instead of answering
//! normally. Written as a comma-separated list, e.g. "delay:3000,truncate";
//! delay and retry-after combine with one other fault.
struct Fault
{
    enum class Action {
        Answer, //!< the normal answer (possibly delayed)
        Close, //!< close the connection without an answer
        Truncate, //!< announce the full body, send half of it, close
        NonJson, //!< HTTP 200 with an HTML page as body
        Huge, //!< HTTP 200 with a body of hugeBytes, streamed; its length is announced
        HugeUnsized, //!< the same without Content-Length: the body ends when the connection does
        ServerError, //!< HTTP status (500 by default) with a JSON error body
        Impostor, //!< a lookup answered with the album impostorId first
    };

    int delayMs = 0;
    Action action = Action::Answer;
    qint64 hugeBytes = 256 * 1024 * 1024;
    int status = 500;
    //! Sent as Retry-After with the answer; none when negative.
    int retryAfterSeconds = -1;
    qint64 impostorId = 0;

    static std::optional<Fault> fromString(const QString &text, QString *errorMessage);
    QString toString() const;
};

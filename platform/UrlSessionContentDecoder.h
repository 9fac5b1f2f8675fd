#pragma once

#include "platform/PlatformExport.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

struct z_stream_s;

//! Undoes a gzip or deflate Content-Encoding as the bytes come, so that a
//! session counts the decoded size and learns of a stream that is corrupt
//! or breaks off (Qt's own decoding hands on an empty body for both).
class PLATFORM_EXPORT UrlSessionContentDecoder final
{
public:
    enum class Result { Decoded, Corrupt, TooLarge };

    //! A decoder for the Content-Encoding \a coding; nothing for "identity"
    //! or none. isSupported() tells whether it can be undone.
    static std::unique_ptr<UrlSessionContentDecoder> forCoding(const QByteArray &coding);
    static bool isSupported(const QByteArray &coding);

    UrlSessionContentDecoder();
    ~UrlSessionContentDecoder();
    Q_DISABLE_COPY_MOVE(UrlSessionContentDecoder)

    //! Appends what \a data decodes to to \a output, stopping as soon as
    //! \a output would pass \a limit bytes. Bytes after the end of the
    //! stream are corrupt.
    Result decode(QByteArrayView data, QByteArray &output, qint64 limit);
    //! True once the stream's end was read: a decoded body is complete.
    bool isFinished() const { return m_finished; }

private:
    std::unique_ptr<z_stream_s> m_stream;
    bool m_finished = false;
    bool m_corrupt = false;
};

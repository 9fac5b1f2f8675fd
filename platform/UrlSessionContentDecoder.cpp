#include "UrlSessionContentDecoder.h"

#include <zlib.h>

#include <algorithm>

namespace {

QByteArray normalized(const QByteArray &coding)
{
    return coding.trimmed().toLower();
}

}

std::unique_ptr<UrlSessionContentDecoder> UrlSessionContentDecoder::forCoding(const QByteArray &coding)
{
    const QByteArray name = normalized(coding);
    if (name.isEmpty() || name == "identity")
        return nullptr;
    return std::make_unique<UrlSessionContentDecoder>();
}

bool UrlSessionContentDecoder::isSupported(const QByteArray &coding)
{
    const QByteArray name = normalized(coding);
    return name.isEmpty() || name == "identity" || name == "gzip" || name == "x-gzip" || name == "deflate";
}

UrlSessionContentDecoder::UrlSessionContentDecoder()
    : m_stream(std::make_unique<z_stream>())
{
    // 32 added to the window bits: a gzip or a zlib header, whichever comes.
    if (inflateInit2(m_stream.get(), MAX_WBITS + 32) != Z_OK)
        m_corrupt = true;
}

UrlSessionContentDecoder::~UrlSessionContentDecoder()
{
    inflateEnd(m_stream.get());
}

UrlSessionContentDecoder::Result UrlSessionContentDecoder::decode(QByteArrayView data, QByteArray &output, qint64 limit)
{
    if (m_corrupt || (m_finished && !data.isEmpty()))
        return Result::Corrupt;
    constexpr qsizetype chunkSize = 64 * 1024;
    m_stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    m_stream->avail_in = uInt(data.size());
    // Until the input is used up and inflate has room left over: a full
    // output buffer may hide decoded bytes still waiting inside zlib.
    while (!m_finished) {
        const qsizetype start = output.size();
        if (start > limit)
            return Result::TooLarge;
        // Never more than one byte past the limit, however much the input expands.
        const qsizetype room = std::min<qsizetype>(chunkSize, limit + 1 - start);
        output.resize(start + room);
        m_stream->next_out = reinterpret_cast<Bytef *>(output.data() + start);
        m_stream->avail_out = uInt(room);
        const int status = inflate(m_stream.get(), Z_NO_FLUSH);
        const bool roomLeft = m_stream->avail_out > 0;
        output.resize(start + room - qsizetype(m_stream->avail_out));
        if (status == Z_STREAM_END) {
            m_finished = true;
        } else if (status == Z_BUF_ERROR || (status == Z_OK && m_stream->avail_in == 0 && roomLeft)) {
            break;
        } else if (status != Z_OK) {
            m_corrupt = true;
            return Result::Corrupt;
        }
    }
    if (output.size() > limit)
        return Result::TooLarge;
    if (m_finished && m_stream->avail_in > 0) {
        m_corrupt = true;
        return Result::Corrupt;
    }
    return Result::Decoded;
}

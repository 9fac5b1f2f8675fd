// Any bytes as what a client sends the store stand-in: every request taken
// off them must be one that the service can answer safely, and each one
// must use up bytes, so that a connection never spins.

#include "HttpRequestReader.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray buffer(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool encrypted = size % 2 == 1;
    for (;;) {
        const qsizetype before = buffer.size();
        const HttpRequestReader::Result result = HttpRequestReader::read(buffer, encrypted, 8443);
        // Anything but a request ends the connection, except a head still coming.
        if (result.outcome != HttpRequestReader::Outcome::Request) {
            require(result.outcome != HttpRequestReader::Outcome::Incomplete || buffer.size() == before);
            break;
        }
        require(buffer.size() < before);
        const HttpRequest &request = result.request;
        require(request.baseUrl.startsWith(encrypted ? QLatin1String("https://") : QLatin1String("http://")));
        // The answers' addresses are built on it: nothing but a host may follow the scheme.
        require(!request.baseUrl.mid(8).contains(QLatin1Char('/')) && !request.baseUrl.contains(QLatin1Char('"')));
        require(!request.method.contains(' '));
        for (const auto &[key, value] : request.query)
            require(request.queryValue(key).has_value());
    }
    return 0;
}

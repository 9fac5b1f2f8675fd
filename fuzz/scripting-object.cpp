// Any bytes as an object reference (specifier) of the scripting interface. What parses
// must name exactly the text it came from: "application", "track/ID" or
// "track/ID/cArt" with ID written as the protocol writes it (but for zeros
// leading the ID).

#include "ScriptingProtocol.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<ScriptingProtocol::Specifier> parsed = ScriptingProtocol::parseSpecifier(text);
    if (!parsed)
        return 0;
    using Kind = ScriptingProtocol::Specifier::Kind;
    QString written;
    switch (parsed->kind) {
    case Kind::Application:
        written = ScriptingProtocol::ApplicationSpecifier;
        break;
    case Kind::Track:
        written = ScriptingProtocol::trackSpecifier(parsed->trackId);
        break;
    case Kind::Artworks:
        written = ScriptingProtocol::artworksSpecifier(parsed->trackId);
        break;
    }
    // Leading zeros are the one spelling that parses without being written back.
    QString canonical = text;
    while (canonical.startsWith(QLatin1String("track/0")) && canonical.size() > 7 && canonical.at(7).isDigit())
        canonical.remove(6, 1);
    if (written != canonical)
        std::abort();
    return 0;
}

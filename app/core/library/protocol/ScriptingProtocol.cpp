/*
 * Defines the vocabulary spoken with the scripting interface: error names, the table of track
 * properties and the specifiers that name objects. The table is the single source for the lookups
 * by name and by code and for both code lists, so a new row reaches them all. Specifiers are built
 * and parsed here as a pair, and what the builders produce the parser reads back.
 */
#include "ScriptingProtocol.h"

#include <algorithm>

namespace ScriptingProtocol {

namespace {

// The closing dot is part of the prefix, so isApplicationError() does not match a name that merely
// begins with the same word.
const QString ErrorPrefix = QStringLiteral("org.sorrelby.Scripting1.Error.");
const QString TrackPrefix = QStringLiteral("track/");

}

QString errorName(Error error)
{
    switch (error) {
    case Error::NoSuchObject:
        return ErrorPrefix + QStringLiteral("NoSuchObject");
    case Error::BadCode:
        return ErrorPrefix + QStringLiteral("BadCode");
    case Error::BadValue:
        return ErrorPrefix + QStringLiteral("BadValue");
    case Error::WriteFailed:
        // Shares the return below the switch, which also serves a value outside the enumeration.
        break;
    }
    return ErrorPrefix + QStringLiteral("WriteFailed");
}

bool isApplicationError(const QString &errorName)
{
    // Only the prefix counts: a name under it that errorName() never produces is still taken as
    // the application's own.
    return errorName.startsWith(ErrorPrefix);
}

// Built once on first use and never changed, so references and pointers into it stay valid while
// the program runs. Names and codes must each be unique, because the lookups stop at the first
// match. The trailing space in "pYr " belongs to the code; trimming it would break the lookup.
const QList<Property> &properties()
{
    using enum ValueKind;
    // MP4 keeps track and disc numbers in 16 bits; years have four digits.
    static const QList<Property> table{
        // name, code, kind, store supplied, clearable, writable, storage, maximum
        {QStringLiteral("name"), QStringLiteral("pnam"), Text, true, true, true, QStringLiteral("TITLE"), 0},
        {QStringLiteral("artist"), QStringLiteral("pArt"), Text, true, true, true, QStringLiteral("ARTIST"), 0},
        {QStringLiteral("year"), QStringLiteral("pYr "), Number, true, false, true, QStringLiteral("DATE"), 9999},
        {QStringLiteral("trackNumber"), QStringLiteral("pTrN"), Number, true, false, true, QStringLiteral("TRACKNUMBER"), 65535},
        {QStringLiteral("trackCount"), QStringLiteral("pTrC"), Number, true, false, true, QStringLiteral("TRACKTOTAL"), 65535},
        {QStringLiteral("discNumber"), QStringLiteral("pDsN"), Number, true, false, true, QStringLiteral("DISCNUMBER"), 65535},
        {QStringLiteral("discCount"), QStringLiteral("pDsC"), Number, true, false, true, QStringLiteral("DISCTOTAL"), 65535},
        {QStringLiteral("genre"), QStringLiteral("pGen"), Text, true, true, true, QStringLiteral("GENRE"), 0},
        {QStringLiteral("album"), QStringLiteral("pAlb"), Text, true, true, true, QStringLiteral("ALBUM"), 0},
        {QStringLiteral("albumArtist"), QStringLiteral("pAlA"), Text, true, true, true, QStringLiteral("ALBUMARTIST"), 0},
        {QStringLiteral("sortName"), QStringLiteral("pSNm"), Text, false, true, true, QStringLiteral("TITLESORT"), 0},
        {QStringLiteral("sortArtist"), QStringLiteral("pSAr"), Text, false, true, true, QStringLiteral("ARTISTSORT"), 0},
        {QStringLiteral("sortAlbum"), QStringLiteral("pSAl"), Text, false, true, true, QStringLiteral("ALBUMSORT"), 0},
        {QStringLiteral("sortAlbumArtist"), QStringLiteral("pSAA"), Text, false, true, true, QStringLiteral("ALBUMARTISTSORT"), 0},
        {QStringLiteral("composer"), QStringLiteral("pCmp"), Text, false, true, true, QStringLiteral("COMPOSER"), 0},
        {QStringLiteral("sortComposer"), QStringLiteral("pSCm"), Text, false, true, true, QStringLiteral("COMPOSERSORT"), 0},
        {QStringLiteral("comment"), QStringLiteral("pCmt"), Text, false, true, true, QStringLiteral("COMMENT"), 0},
        {QStringLiteral("duration"), DurationCode, Seconds, false, false, false, QStringLiteral("the audio stream's length"), 0},
        {QStringLiteral("location"), LocationCode, Text, false, false, false, QStringLiteral("the file's path in the library folder"), 0},
    };
    return table;
}

const Property *propertyForCode(QStringView code)
{
    const QList<Property> &table = properties();
    // The comparison is exact, including case: "pArt" finds the artist, "part" finds nothing.
    const auto found = std::find_if(table.cbegin(), table.cend(), [code](const Property &p) { return p.code == code; });
    return found == table.cend() ? nullptr : &*found;
}

const Property *propertyForName(QStringView name)
{
    // No row has an empty name, so this only spares the scan.
    if (name.isEmpty())
        return nullptr;
    const QList<Property> &table = properties();
    const auto found = std::find_if(table.cbegin(), table.cend(), [name](const Property &p) { return p.name == name; });
    return found == table.cend() ? nullptr : &*found;
}

const QStringList &allCodes()
{
    // Filled once, in table order, and shared by every later call.
    static const QStringList codes = [] {
        QStringList all;
        for (const Property &property : properties())
            all.append(property.code);
        return all;
    }();
    return codes;
}

const QStringList &writableCodes()
{
    static const QStringList codes = [] {
        QStringList writable;
        for (const Property &property : properties()) {
            // Leaves out "duration" and "location", so 17 of the 19 codes remain.
            if (property.writable)
                writable.append(property.code);
        }
        return writable;
    }();
    return codes;
}

// Accepts the application's specifier, a track, or a track's covers, and gives nothing for other
// text. "track/42/cArt" loses its prefix, is split at the slash into "42" and "cArt", and becomes
// Artworks with track 42.
std::optional<Specifier> parseSpecifier(QStringView specifier)
{
    if (specifier == ApplicationSpecifier)
        return Specifier{};
    if (!specifier.startsWith(TrackPrefix))
        return std::nullopt;
    QStringView rest = specifier.mid(TrackPrefix.size());
    Specifier parsed{Specifier::Kind::Track, 0};
    const qsizetype slash = rest.indexOf(u'/');
    if (slash >= 0) {
        // Everything after the first slash must equal the code, so both "track/42/" and
        // "track/42/cArt/1" are rejected.
        if (rest.mid(slash + 1) != ArtworksCode)
            return std::nullopt;
        parsed.kind = Specifier::Kind::Artworks;
        rest = rest.first(slash);
    }
    // Checked before converting, because toULongLong() would also accept a leading plus sign or
    // surrounding spaces.
    if (rest.isEmpty() || !std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    parsed.trackId = rest.toULongLong(&ok);
    // Digits alone can still overflow: 18446744073709551616 is one more than 64 bits hold. Leading
    // zeros pass, so "track/007" is track 7, which trackSpecifier() writes as "track/7".
    if (!ok)
        return std::nullopt;
    return parsed;
}

QString trackSpecifier(quint64 trackId)
{
    return TrackPrefix + QString::number(trackId);
}

QString artworksSpecifier(quint64 trackId)
{
    // For track 42 this gives "track/42/cArt", the one form with a second slash that
    // parseSpecifier() accepts.
    return trackSpecifier(trackId) + u'/' + ArtworksCode;
}

} // namespace ScriptingProtocol

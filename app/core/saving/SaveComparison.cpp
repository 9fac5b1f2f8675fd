/*
 * Compares the tag values known for paired library tracks with the values of their store track.
 * trackState() does the work in one pass over the pairs, and both isSaved() overloads reduce its
 * three-way answer to a bool. hasName() shares only the text comparison and the case setting.
 * Nothing is kept between calls.
 */
#include "SaveComparison.h"

#include <algorithm>
#include <memory>

#include <QVariant>
#include <QVariantMap>

#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"
#include "saving/SaveSettings.h"

namespace SaveComparison {

namespace {

//! Composed and decomposed forms of a character are the same text.
bool sameText(const QVariant &libraryValue, const QString &storeValue, Qt::CaseSensitivity mode)
{
    // A tag missing from the map arrives as an invalid value and fails here, so it differs even
    // from an empty store text.
    if (libraryValue.typeId() != QMetaType::QString)
        return false;
    return libraryValue.toString().normalized(QString::NormalizationForm_C)
               .compare(storeValue.normalized(QString::NormalizationForm_C), mode) == 0;
}

Qt::CaseSensitivity nameCase(const SaveSettings &settings)
{
    return settings.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

bool sameNumber(const QVariant &libraryValue, qint64 storeValue)
{
    // A missing number is not taken for 0, and a number held as text, such as "3", does not equal
    // 3.
    switch (libraryValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return libraryValue.toLongLong() == storeValue;
    default:
        return false;
    }
}

}


bool isSaved(const Track &track, const SaveSettings &settings)
{
    return trackState(track, settings).saved.value_or(false);
}

bool isSaved(const Album &album, const SaveSettings &settings)
{
    const auto &tracks = album.tracks();
    return std::all_of(tracks.cbegin(), tracks.cend(), [&settings](const auto &track) { return isSaved(*track, settings); });
}

bool hasName(const Track &track, const QString &libraryName, const SaveSettings &settings)
{
    // Uses the plain name even when the settings choose censored names, unlike trackState().
    return sameText(libraryName, track.name(), nameCase(settings));
}

TrackState trackState(const Track &track, const SaveSettings &settings)
{
    const QList<std::shared_ptr<LibraryTrack>> &pairedTracks = track.associatedTracks();
    if (pairedTracks.isEmpty())
        return {};
    const std::shared_ptr<Album> album = track.album();
    if (!album)
        return {false, std::nullopt};
    const bool censored = settings.useCensoredNames;
    const QString name = censored ? track.censoredName() : track.name();
    const QString albumName = censored ? album->censoredName() : album->name();
    const Qt::CaseSensitivity mode = nameCase(settings);
    const int year = track.releaseYear();
    TrackState state;
    for (const auto &libraryTrack : pairedTracks) {
        if (!libraryTrack)
            return {false, std::nullopt};
        const std::optional<QVariantMap> known = libraryTrack->knownValues();
        if (!known) {
            // A later match does not set this back: unknown then equal stays unknown, while
            // unknown then different returns false.
            state.saved = std::nullopt;
            continue;
        }
        const QVariantMap &values = *known;
        // Taken before the comparison, so a track that differs still reports its name; without a
        // name tag it stays unset rather than empty.
        if (pairedTracks.size() == 1 && values.contains(TrackTags::rawValue(TrackTag::Name)))
            state.pairedName = values.value(TrackTags::rawValue(TrackTag::Name)).toString();
        const auto library = [&values](TrackTag tag) { return values.value(TrackTags::rawValue(tag)); };
        // The case setting reaches only the track and album names: with it off, "Intro" equals
        // "INTRO", but the genres "Pop" and "pop" still differ. The composer has to be present and
        // empty, so a library track with a composer filled in counts as not saved.
        const bool same = sameText(library(TrackTag::Name), name, mode)
            && sameText(library(TrackTag::AlbumName), albumName, mode)
            && sameText(library(TrackTag::Artist), track.artistName(), Qt::CaseSensitive)
            && sameNumber(library(TrackTag::Year), year)
            && sameNumber(library(TrackTag::TrackNumber), track.trackNumber())
            && sameNumber(library(TrackTag::TrackCount), track.trackCount())
            && sameNumber(library(TrackTag::DiscNumber), track.discNumber())
            && sameNumber(library(TrackTag::DiscCount), track.discCount())
            && sameText(library(TrackTag::Genre), track.genre(), Qt::CaseSensitive)
            && sameText(library(TrackTag::AlbumArtist), album->artistName(), Qt::CaseSensitive)
            && sameText(library(TrackTag::Composer), QString(), Qt::CaseSensitive);
        // A known difference outweighs a track not known yet: the row is not saved either way.
        if (!same) {
            state.saved = false;
            return state;
        }
    }
    return state;
}

}

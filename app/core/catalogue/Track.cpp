#include "Track.h"

#include "catalogue/Album.h"
#include "catalogue/CoverEmbedding.h"
#include "catalogue/SaveSettings.h"
#include "catalogue/TrackSavePlan.h"
#include "library/LibraryTrack.h"

#include <QCoreApplication>
#include <optional>

Track::Track(quint64 id, QString name, QString censoredName, QString artistName, QDateTime releaseDate, qint64 trackNumber,
             qint64 trackCount, qint64 discNumber, qint64 discCount, QString genre, std::optional<qint64> timeMillis)
    : m_id(id)
    , m_name(std::move(name))
    , m_censoredName(std::move(censoredName))
    , m_artistName(std::move(artistName))
    , m_releaseDate(std::move(releaseDate))
    , m_trackNumber(trackNumber)
    , m_trackCount(trackCount)
    , m_discNumber(discNumber)
    , m_discCount(discCount)
    , m_genre(std::move(genre))
    , m_timeMillis(timeMillis)
{
}

namespace {

//! Composed and decomposed forms of a character are the same text.
bool sameText(const QVariant &libraryValue, const QString &storeValue, Qt::CaseSensitivity mode)
{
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
    switch (libraryValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return libraryValue.toLongLong() == storeValue;
    default:
        return false;
    }
}

}

int Track::releaseYear() const
{
    return m_releaseDate.toLocalTime().date().year();
}

QList<LibraryWriteResult> Track::save(const SaveSettings &settings) const
{
    return saveToTracks(m_associatedTracks, settings);
}

QList<LibraryWriteResult> Track::saveToTracks(const QList<std::shared_ptr<LibraryTrack>> &libraryTracks,
                                              const SaveSettings &settings) const
{
    QList<LibraryWriteResult> results;
    for (const auto &libraryTrack : libraryTracks) {
        if (libraryTrack)
            results.append(saveToTrack(*libraryTrack, settings));
    }
    return results;
}

LibraryWriteResult Track::saveToTrack(const LibraryTrack &libraryTrack, const SaveSettings &settings) const
{
    CoverEmbedding covers(settings);
    return beginSaveToTrack(libraryTrack, settings, covers)();
}

std::function<LibraryWriteResult()> Track::beginSaveToTrack(const LibraryTrack &libraryTrack, const SaveSettings &settings,
                                                            CoverEmbedding &covers) const
{
    const std::optional<TrackSavePlan> plan = TrackSavePlan::of(*this, settings);
    if (!plan) {
        LibraryWriteResult unwritten{libraryTrack.persistentId(), true, {}};
        //: Why nothing was written to a library track: its store album left the window meanwhile
        unwritten.refused.insert(TrackTags::rawValue(Tag::AlbumName), QCoreApplication::translate("Track", "The album is gone."));
        return [unwritten] { return unwritten; };
    }
    // A refused tag does not stop the others, but a library that no longer answers has no covers to change.
    if (!covers.embedsArtwork())
        return libraryTrack.beginSetValues(plan->writes(), plan->clearArtworks);
    // Fetched before the request goes out, so that the library is not kept waiting for the store.
    const CoverEmbedding::Cover cover = covers.coverFor(album());
    return [pending = libraryTrack.beginSetValues(plan->writes()), &libraryTrack, &covers, cover] {
        LibraryWriteResult result = pending();
        covers.writeCovers(libraryTrack, cover, result);
        return result;
    };
}

void Track::saveTag(Tag tag, const LibraryTrack &libraryTrack, const QVariant &value, const SaveSettings &settings)
{
    const TagSavingBehavior behavior = settings.tagSavingBehaviors.value(tag, TagSavingBehavior::Ignore);
    if (const auto written = TrackSavePlan::writtenValue(behavior, value))
        libraryTrack.setValue(TrackTags::rawValue(tag), *written);
}

bool Track::saved(const SaveSettings &settings) const
{
    return savedState(settings).saved.value_or(false);
}

bool Track::hasName(const QString &libraryName, const SaveSettings &settings) const
{
    return sameText(libraryName, m_name, nameCase(settings));
}

Track::SavedState Track::savedState(const SaveSettings &settings) const
{
    if (m_associatedTracks.isEmpty())
        return {};
    const std::shared_ptr<Album> album = this->album();
    if (!album)
        return {false, std::nullopt};
    const bool censored = settings.useCensoredNames;
    const QString name = censored ? m_censoredName : m_name;
    const QString albumName = censored ? album->censoredName() : album->name();
    const Qt::CaseSensitivity mode = nameCase(settings);
    const int year = releaseYear();
    SavedState state;
    for (const auto &libraryTrack : m_associatedTracks) {
        if (!libraryTrack)
            return {false, std::nullopt};
        const std::optional<QVariantMap> known = libraryTrack->knownValues();
        if (!known) {
            state.saved = std::nullopt;
            continue;
        }
        const QVariantMap &values = *known;
        if (m_associatedTracks.size() == 1 && values.contains(TrackTags::rawValue(Tag::Name)))
            state.pairedName = values.value(TrackTags::rawValue(Tag::Name)).toString();
        const auto library = [&values](Tag tag) { return values.value(TrackTags::rawValue(tag)); };
        const bool same = sameText(library(Tag::Name), name, mode)
            && sameText(library(Tag::AlbumName), albumName, mode)
            && sameText(library(Tag::Artist), m_artistName, Qt::CaseSensitive)
            && sameNumber(library(Tag::Year), year)
            && sameNumber(library(Tag::TrackNumber), m_trackNumber)
            && sameNumber(library(Tag::TrackCount), m_trackCount)
            && sameNumber(library(Tag::DiscNumber), m_discNumber)
            && sameNumber(library(Tag::DiscCount), m_discCount)
            && sameText(library(Tag::Genre), m_genre, Qt::CaseSensitive)
            && sameText(library(Tag::AlbumArtist), album->artistName(), Qt::CaseSensitive)
            && sameText(library(Tag::Composer), QString(), Qt::CaseSensitive);
        // A known difference outweighs a track not known yet: the row is not saved either way.
        if (!same) {
            state.saved = false;
            return state;
        }
    }
    return state;
}

#include "SeveralIntoOneQuestion.h"

#include "catalogue/Track.h"
#include "saving/TrackSavePlan.h"
#include "library/LibraryTrackLabel.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

SeveralIntoOneQuestion::SeveralIntoOneQuestion(QList<Group> groups, SaveSettings settings)
    : m_groups(std::move(groups))
    , m_settings(std::move(settings))
{
}

std::optional<SeveralIntoOneQuestion> SeveralIntoOneQuestion::forPairs(const QList<SaveEngine::Pair> &pairs, const SaveSettings &settings)
{
    QList<Group> groups;
    // Not a structured binding: the clang of the fuzzers cannot capture one.
    for (const SaveEngine::Pair &pair : pairs) {
        const std::shared_ptr<Track> &track = pair.first;
        const std::shared_ptr<LibraryTrack> &libraryTrack = pair.second;
        auto group = std::find_if(groups.begin(), groups.end(), [&track](const Group &g) { return g.track == track; });
        if (group == groups.end()) {
            groups.append({track, {}});
            group = std::prev(groups.end());
        }
        // The same library track selected twice is still written once per pair, but it is one file.
        if (!group->libraryTracks.contains(libraryTrack))
            group->libraryTracks.append(libraryTrack);
    }
    groups.removeIf([](const Group &group) { return group.libraryTracks.size() < 2; });
    if (groups.isEmpty())
        return std::nullopt;
    return SeveralIntoOneQuestion(std::move(groups), settings);
}

QString SeveralIntoOneQuestion::summary(const Group &group) const
{
    const int files = int(group.libraryTracks.size());
    // What the files would really become: the title and number as saving writes them.
    const std::optional<TrackSavePlan> plan = TrackSavePlan::of(*group.track, m_settings);
    const auto written = [&plan](TrackTag tag) -> std::optional<QVariant> {
        if (!plan)
            return std::nullopt;
        const TrackSavePlan::TagWrite &write = plan->tags.at(static_cast<std::size_t>(tag));
        if (write.behavior != TagSavingBehavior::Save)
            return std::nullopt;
        return write.value;
    };
    const std::optional<QVariant> name = written(TrackTag::Name);
    const std::optional<QVariant> number = written(TrackTag::TrackNumber);
    // The disc tells the songs apart only where the album has more than one.
    const std::optional<QVariant> disc = group.track->discCount() > 1 ? written(TrackTag::DiscNumber) : std::nullopt;
    if (name && number && disc) {
        //: Question before a save writing one song into several files: %n files, %1 the song's title, %2 its disc number, %3 its track number
        return tr("%n files will all be titled “%1”, disc %2, track %3.", nullptr, files)
            .arg(name->toString())
            .arg(disc->toLongLong())
            .arg(number->toLongLong());
    }
    if (name && number) {
        //: Question before a save writing one song into several files: %n files, %1 the song's title, %2 its track number
        return tr("%n files will all be titled “%1”, track %2.", nullptr, files).arg(name->toString()).arg(number->toLongLong());
    }
    if (name) {
        //: Question before a save writing one song into several files: %n files, %1 the song's title
        return tr("%n files will all be titled “%1”.", nullptr, files).arg(name->toString());
    }
    //: Question before a save writing one song into several files whose title is not written: %n files, %1 the song's title
    return tr("%n files will all receive the tags of “%1”.", nullptr, files).arg(group.track->name());
}

QString SeveralIntoOneQuestion::message() const
{
    if (m_groups.size() == 1)
        return summary(m_groups.first());
    //: Question before a save writing each of several songs into more than one file; %n is the number of songs
    return tr("%n songs will each be written into several files.", nullptr, int(m_groups.size()));
}

QString SeveralIntoOneQuestion::informativeText() const
{
    QStringList lines;
    if (m_groups.size() > 1) {
        for (const Group &group : m_groups)
            lines.append(summary(group));
    }
    //: Explains the question before a save writing one song into several files
    lines.append(tr("Each file gets the same tags. If the files are different songs, pair them with the album's tracks one by one instead."));
    return lines.join(QLatin1Char('\n'));
}

QString SeveralIntoOneQuestion::detailedText() const
{
    QStringList lines;
    for (const Group &group : m_groups) {
        //: Heading in the details of the several-into-one question: the song that several files would all become
        lines.append(tr("“%1”:").arg(group.track->name()));
        for (const auto &libraryTrack : group.libraryTracks)
            lines.append(QStringLiteral("  ") + LibraryTrackLabel::of(*libraryTrack));
    }
    return lines.join(QLatin1Char('\n'));
}

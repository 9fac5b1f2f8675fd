#include "SaveReport.h"

#include "catalogue/TrackTag.h"
#include "library/LibraryTrack.h"

#include <QMap>

namespace {

QString tagLabel(const QString &propertyName)
{
    if (propertyName == LibraryTrack::ArtworksName) {
        //: Stands for the embedded covers in the list of tags that could not be saved
        return SaveReport::tr("covers");
    }
    const std::optional<TrackTag> tag = TrackTags::fromRawValue(propertyName);
    return tag ? TrackTags::localizedName(*tag) : propertyName;
}

}

SaveReport::SaveReport(const QList<LibraryWriteResult> &results, const QStringList &files, qsizetype planned, bool running,
                       bool cancelled)
    : m_planned(planned)
    , m_cancelled(cancelled)
{
    for (qsizetype i = 0; i < results.size(); ++i) {
        const LibraryWriteResult &result = results.at(i);
        const QString file = files.value(i);
        if (result.isWritten()) {
            ++m_saved;
            continue;
        }
        ++m_failedTracks;
        if (!result.answered) {
            QString reason;
            if (running) {
                //: Why a library track could not be saved: the media application took too long to answer
                reason = tr("The media application did not answer in time; the file may or may not have been written.");
            } else if (result.mayHaveBeenWritten) {
                //: Why a library track could not be saved: the media application quit while it was writing this track
                reason = tr("The media application quit before it answered; the file may or may not have been written.");
            } else {
                //: Why a library track could not be saved: the media application quit during the save or was never started
                reason = tr("The media application is not running or quit before it answered.");
            }
            m_failures.append({file, {}, reason, {}});
            continue;
        }
        // A read-only file refuses every tag for the same reason: one line, not seventeen.
        QMap<QString, QStringList> tagsByReason;
        for (auto it = result.refused.cbegin(); it != result.refused.cend(); ++it)
            tagsByReason[it.value()].append(tagLabel(it.key()));
        for (auto it = tagsByReason.cbegin(); it != tagsByReason.cend(); ++it) {
            const auto [reason, detail] = LibraryWriteResult::splitRefusal(it.key());
            m_failures.append({file, it.value(), reason, detail});
        }
    }
}

QString SaveReport::message() const
{
    if (m_failedTracks == 0)
        return {};
    if (m_saved == 0) {
        //: Message of the alert after a save in which no library track could be written; %n is the number of tracks
        return tr("None of the %n tracks could be saved.", nullptr, int(m_failedTracks));
    }
    //: Message of the alert after a save in which some library tracks could not be written
    return tr("%n tracks could not be saved.", nullptr, int(m_failedTracks));
}

QString SaveReport::informativeText() const
{
    if (m_failedTracks == 0)
        return {};
    // The reasons themselves, each once; the details list them by file.
    constexpr qsizetype ShownReasons = 3;
    QStringList reasons;
    for (const Failure &failure : m_failures) {
        if (!reasons.contains(failure.reason))
            reasons.append(failure.reason);
    }
    if (reasons.size() > ShownReasons) {
        const qsizetype more = reasons.size() - ShownReasons;
        reasons.resize(ShownReasons);
        //: Ends the list of reasons why tracks could not be saved when it is too long to show; %n is the number left out.
        reasons.append(tr("… and %n more.", nullptr, int(more)));
    }
    if (m_saved > 0) {
        //: After the reasons why some tracks could not be saved; %n is the number of tracks that were
        reasons.append(tr("The other %n tracks were saved.", nullptr, int(m_saved)));
    }
    //: Points to the list of files below the failure alert of a save
    reasons.append(tr("The details name each file."));
    return reasons.join(QLatin1Char('\n'));
}

QString SaveReport::detailedText() const
{
    QStringList lines;
    for (const Failure &failure : m_failures) {
        if (failure.tags.isEmpty()) {
            //: A line of the details of a failed save: %1 the file, %2 why nothing was written
            lines.append(tr("%1: %2").arg(failure.file, failure.reason));
        } else {
            //: A line of the details of a failed save: %1 the file, %2 the tags not written, %3 why
            lines.append(tr("%1: %2 — %3").arg(failure.file, failure.tags.join(QStringLiteral(", ")), failure.reason));
        }
        if (!failure.detail.isEmpty()) {
            //: Beneath a line of the details of a failed save: the media application's own words, in its language
            lines.append(QStringLiteral("    ") + tr("The media application said: %1").arg(failure.detail));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString SaveReport::statusText() const
{
    if (m_cancelled) {
        //: Status bar text after a cancelled save; %n is the number of tracks written before it stopped
        return tr("Saving was cancelled after %n tracks.", nullptr, int(m_saved));
    }
    if (m_planned == 0) {
        //: Status bar text after a save that had no library track to write
        return tr("Nothing was saved: no library track is paired with the selection.");
    }
    if (m_failedTracks > 0) {
        //: Status bar text after a save in which some tracks failed: %1 tracks saved of the %2 meant, %3 failed
        return tr("%1 of %2 tracks saved; %3 failed.").arg(m_saved).arg(m_planned).arg(m_failedTracks);
    }
    //: Status bar text after a complete save; %n is the number of library tracks written
    return tr("%n tracks saved.", nullptr, int(m_saved));
}

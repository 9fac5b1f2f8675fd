#include "SaveReversal.h"

#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include "ScriptingProtocol.h"
#include "saving/SaveJournal.h"
#include "saving/SaveEngine.h"
#include "library/ScriptingConnection.h"

namespace SaveReversal {

namespace {

constexpr qsizetype BatchSize = 200;

//! The library reads no value as the empty text or 0, and numbers in more than one integer type.
QVariant comparable(const QVariant &value)
{
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty() ? QVariant() : value;
    const qint64 number = value.toLongLong();
    return number == 0 ? QVariant() : QVariant(number);
}

//! A track that a save reached more than once counts from its first values to its last.
QList<SaveJournal::Entry> mergedEntries(const SaveJournal &journal)
{
    QList<SaveJournal::Entry> merged;
    QHash<quint64, qsizetype> positions;
    for (const SaveJournal::Entry &entry : journal.entries()) {
        const auto position = positions.constFind(entry.persistentId);
        if (position == positions.cend()) {
            positions.insert(entry.persistentId, merged.size());
            merged.append(entry);
            continue;
        }
        SaveJournal::Entry &first = merged[*position];
        for (auto it = entry.before.cbegin(); it != entry.before.cend(); ++it) {
            if (!first.before.contains(it.key()))
                first.before.insert(it.key(), it.value());
        }
        for (auto it = entry.after.cbegin(); it != entry.after.cend(); ++it)
            first.after.insert(it.key(), it.value());
        if (!first.artworksBefore)
            first.artworksBefore = entry.artworksBefore;
        if (first.storedBefore.isEmpty())
            first.storedBefore = entry.storedBefore;
        // The last write's, or none: an older one would no longer be what the file holds.
        first.storedAfter = entry.storedAfter;
        if (entry.artworksAfter)
            first.artworksAfter = entry.artworksAfter;
    }
    return merged;
}

//! What to write into one track, or why not.
struct Plan
{
    enum class Kind { Nothing, Write, Changed, Failed };
    Kind kind = Kind::Nothing;
    QVariantMap values;
    QStringList unset;
    //! Read from beside the journal only when the track is written.
    std::optional<SaveJournal::CoverList> artworks;
    QString reason;
    //! What the track held when it was read: it is written only if it still does.
    QVariantMap expected = {};
    //! The covers it held then, when artworks are written.
    SaveJournal::CoverList artworksExpected = {};
};

Plan plan(const QVariantMap &from, const QVariantMap &to, const QVariantMap &current,
          const std::optional<SaveJournal::CoverList> &artworksFrom, const std::optional<SaveJournal::CoverList> &artworksTo,
          const std::optional<SaveJournal::CoverList> &currentArtworks, const QByteArray &storedFrom, const QByteArray &storedTo)
{
    Plan result;
    for (auto it = to.cbegin(); it != to.cend(); ++it) {
        result.expected.insert(it.key(), current.value(it.key()).isValid() ? current.value(it.key()) : QVariant(QString()));
        const QVariant now = comparable(current.value(it.key()));
        const QVariant goal = comparable(it.value());
        if (now == goal)
            continue;
        if (now != comparable(from.value(it.key())))
            return {Plan::Kind::Changed, {}, {}, {}, {}};
        if (goal.isValid())
            result.values.insert(it.key(), it.value());
        else
            result.unset.append(it.key());
    }
    if (artworksTo && *currentArtworks != *artworksTo) {
        if (*currentArtworks != artworksFrom.value_or(SaveJournal::CoverList()))
            return {Plan::Kind::Changed, {}, {}, {}, {}};
        result.artworks = artworksTo;
        result.artworksExpected = *currentArtworks;
    }
    // The frames as they were, and only where they are still as the save (or Undo) left them.
    if ((!result.values.isEmpty() || !result.unset.isEmpty()) && !storedFrom.isEmpty() && !storedTo.isEmpty()) {
        result.values.insert(ScriptingProtocol::StoredFormCode, storedTo);
        result.expected.insert(ScriptingProtocol::StoredFormCode, storedFrom);
    }
    if (!result.values.isEmpty() || !result.unset.isEmpty() || result.artworks)
        result.kind = Plan::Kind::Write;
    return result;
}

QString noAnswer()
{
    //: Why Undo Save could not write a library track back: the media application did not answer
    return QCoreApplication::translate("SaveReversal", "The media library does not answer.");
}

QString trackGone()
{
    //: Why Undo Save could not write a library track back: it is no longer in the library
    return QCoreApplication::translate("SaveReversal", "The track is no longer in the library.");
}

//! Replaces \a path's contents whole, or not at all.
bool writeWhole(const QString &path, const QByteArray &contents)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit();
}

QString describedFailure(const QString &location, const QString &reason)
{
    //: A library track that Undo Save or Redo Save could not write: %1 is its file, %2 the reason
    return QCoreApplication::translate("SaveReversal", "%1: %2").arg(location, reason);
}

}

//! Takes one cover file back (or puts it again) where it holds what the save left (or found).
void reverseCoverFile(const SaveJournal &journal, const SaveJournal::CoverFile &coverFile, bool undo, Outcome &outcome)
{
    QFile file(coverFile.path);
    const std::optional<QByteArray> held =
        file.open(QIODevice::ReadOnly) ? std::optional(SaveJournal::hashOf(file.readAll())) : std::nullopt;
    file.close();
    const std::optional<QByteArray> &from = undo ? std::optional(coverFile.hash) : coverFile.previousHash;
    const std::optional<QByteArray> &to = undo ? coverFile.previousHash : std::optional(coverFile.hash);
    if (held == to)
        return;
    if (held != from) {
        outcome.changedCoverFiles.append(coverFile.path);
        return;
    }
    if (!to) {
        if (!QFile::remove(coverFile.path))
            //: Why Undo Save could not remove a cover file the save had written
            outcome.failed.append(describedFailure(coverFile.path, QCoreApplication::translate("SaveReversal", "The cover file cannot be removed.")));
        return;
    }
    const std::optional<QByteArray> contents = journal.keptBytes(*to);
    if (!contents || !writeWhole(coverFile.path, *contents))
        //: Why Undo Save or Redo Save could not put a cover file back: its copy beside the journal is gone, or the file cannot be written
        outcome.failed.append(describedFailure(coverFile.path, QCoreApplication::translate("SaveReversal", "The cover file cannot be put back.")));
}

qsizetype trackCount(const SaveJournal &journal)
{
    return mergedEntries(journal).size();
}

Outcome run(const SaveJournal &journal, Direction direction, ScriptingConnection &connection, Progress &progress)
{
    const bool undo = direction == Direction::Undo;
    const QList<SaveJournal::Entry> entries = mergedEntries(journal);
    Outcome outcome;
    for (qsizetype first = 0; first < entries.size(); first += BatchSize) {
        const QList<SaveJournal::Entry> batch = entries.mid(first, BatchSize);
        QStringList specifiers;
        QStringList codes;
        for (const SaveJournal::Entry &entry : batch) {
            specifiers.append(ScriptingProtocol::trackSpecifier(entry.persistentId));
            for (const QString &code : entry.after.keys()) {
                if (!codes.contains(code))
                    codes.append(code);
            }
        }
        const auto current = connection.getPropertiesOfTracks(specifiers, codes);
        QList<Plan> plans;
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const SaveJournal::Entry &entry = batch.at(i);
            if (!current) {
                plans.append({Plan::Kind::Failed, {}, {}, {}, noAnswer()});
                continue;
            }
            const auto values = current->constFind(specifiers.at(i));
            if (values == current->cend()) {
                plans.append({Plan::Kind::Failed, {}, {}, {}, trackGone()});
                continue;
            }
            std::optional<SaveJournal::CoverList> artworks;
            if (entry.artworksAfter) {
                const std::optional<EmbeddedArtworkList> held = connection.getArtworks(ScriptingProtocol::artworksSpecifier(entry.persistentId));
                if (!held) {
                    plans.append({Plan::Kind::Failed, {}, {}, {}, noAnswer()});
                    continue;
                }
                artworks = CoverFingerprint::of(*held);
            }
            plans.append(undo ? plan(entry.after, entry.before, *values, entry.artworksAfter, entry.artworksBefore, artworks,
                                     entry.storedAfter, entry.storedBefore)
                              : plan(entry.before, entry.after, *values, entry.artworksBefore, entry.artworksAfter, artworks,
                                     entry.storedBefore, entry.storedAfter));
        }

        // Set for a track that changed between the batch's read and its write.
        std::vector<bool> changedBeforeWrite(size_t(batch.size()), false);
        const QList<LibraryWriteResult> results = SaveEngine::writeInOrder(
            batch.size(),
            [&](qsizetype i) -> std::function<LibraryWriteResult()> {
                const Plan &planned = plans.at(i);
                const quint64 id = batch.at(i).persistentId;
                if (planned.kind != Plan::Kind::Write)
                    return [id] { return LibraryWriteResult{id, true, {}}; };
                // Conditional, so that an edit made since the read, by anyone, is never overwritten.
                ScriptingConnection::PendingWrite pending;
                if (!planned.values.isEmpty() || !planned.unset.isEmpty())
                    pending = connection.setPropertiesIf(ScriptingProtocol::trackSpecifier(id), planned.values, planned.unset,
                                                         planned.expected);
                return [&connection, &journal, &changedBeforeWrite, i, id, pending, covers = planned.artworks,
                        coversExpected = planned.artworksExpected] {
                    LibraryWriteResult result{id, true, {}};
                    if (pending) {
                        const ScriptingConnection::PropertiesWritten answer = pending();
                        result.answered = answer.answered;
                        result.refused = answer.refused;
                        changedBeforeWrite[size_t(i)] = !answer.found.isEmpty();
                    }
                    if (!covers || !result.answered || changedBeforeWrite[size_t(i)])
                        return result;
                    const std::optional<EmbeddedArtworkList> artworks = journal.artworks(*covers);
                    if (!artworks) {
                        //: Why Undo Save could not put a library track's covers back: their copies beside the undo journal are gone or changed
                        result.refused.insert(ScriptingProtocol::ArtworksCode,
                                              QCoreApplication::translate("SaveReversal", "The covers kept for Undo cannot be read."));
                        return result;
                    }
                    // Conditional too: covers another client set since the read stay.
                    const ScriptingConnection::ArtworksWritten answer =
                        connection.setArtworksIf(ScriptingProtocol::artworksSpecifier(id), *artworks, coversExpected);
                    if (answer.found) {
                        changedBeforeWrite[size_t(i)] = true;
                        return result;
                    }
                    switch (answer.result) {
                    case ScriptingConnection::WriteResult::Written:
                        break;
                    case ScriptingConnection::WriteResult::Refused:
                        //: Why Undo Save could not put a library track's covers back
                        result.refused.insert(ScriptingProtocol::ArtworksCode,
                                              QCoreApplication::translate("SaveReversal", "The media library refused the covers."));
                        break;
                    case ScriptingConnection::WriteResult::NoAnswer:
                        result.answered = false;
                        break;
                    }
                    return result;
                };
            },
            {}, progress);

        for (qsizetype i = 0; i < batch.size(); ++i) {
            const Plan &planned = plans.at(i);
            const QString &location = batch.at(i).location;
            const LibraryWriteResult &result = results.at(i);
            if (planned.kind == Plan::Kind::Changed || changedBeforeWrite[size_t(i)]) {
                outcome.changed.append(location);
            } else if (planned.kind == Plan::Kind::Failed) {
                outcome.failed.append(describedFailure(location, planned.reason));
            } else if (planned.kind == Plan::Kind::Write) {
                if (!result.answered)
                    outcome.failed.append(describedFailure(location, noAnswer()));
                else if (!result.refused.isEmpty())
                    outcome.failed.append(describedFailure(location, result.refused.first()));
                else
                    outcome.written.append(result.persistentId);
            }
        }
    }
    for (const SaveJournal::CoverFile &coverFile : journal.coverFiles())
        reverseCoverFile(journal, coverFile, undo, outcome);
    return outcome;
}

}

/*
 * Writes, reads back and deletes the on-disk record of a rename, one compact JSON object per line.
 * A new journal goes through create(), then writePlan(), then setState() for each change; read()
 * relies on that order, taking the first line as header, the second as plan and the rest as
 * states. open() restores the same members from disk, so a journal picked up after a crash answers
 * as the one that wrote it. Lines go through writeLine(), which appends and syncs, and members
 * follow only once that succeeded. The lock belongs to m_file, so it lasts as long as that file
 * stays open.
 */
#include "RenameJournal.h"

#include "platform/StateLocation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <sys/file.h>
#include <unistd.h>

namespace {

const QString JournalSuffix = QStringLiteral(".rename");
const QString HeaderKey = QStringLiteral("sorrelbyRenameJournal");
const QString SavesBeforeKey = QStringLiteral("savesBefore");

// The names are indexed by the enum's value, so their order must follow Phase. They are also what
// read() compares against, so changing one makes that phase unrecognised in journals already on
// disk.
const QString &phaseName(RenameJournal::Phase phase)
{
    static const QString names[] = {QStringLiteral("moving"), QStringLiteral("takingBack"), QStringLiteral("done"),
                                    QStringLiteral("undoing")};
    return names[int(phase)];
}

//! The sequence in the header line of the journal at \a path; 0 when it has none.
qint64 sequenceOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return QJsonDocument::fromJson(file.readLine()).object().value(QStringLiteral("sequence")).toInteger();
}

QJsonArray jsonList(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

QStringList stringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

}

QString RenameJournal::folder()
{
    return QDir(StateLocation::genericStateFolder()).filePath(QStringLiteral("sorrelby/renames"));
}

RenameJournal::RenameJournal(const QString &path)
    : m_file(path)
{
}

// Destroying m_file closes it, which gives up the flock; a journal must be kept alive for as long
// as its rename is worked on.
RenameJournal::~RenameJournal() = default;

std::unique_ptr<RenameJournal> RenameJournal::create(const QString &folder, quint64 savesBefore, QString *error)
{
    if (!QDir().mkpath(folder)) {
        //: Why a rename did not start: the folder of the rename journals cannot be made; %1 is its path
        *error = QCoreApplication::translate("RenameJournal", "The folder %1 cannot be created.").arg(folder);
        return nullptr;
    }
    // The search starts from the highest sequence found inside the journals: with 3 and 5 present
    // the first try is 6. A journal whose header was cut short counts as 0, but its file name
    // still exists, so the loop below steps over it to 7.
    qint64 sequence = 0;
    for (const QString &path : paths(folder))
        sequence = std::max(sequence, sequenceOf(path));
    std::unique_ptr<RenameJournal> journal;
    // Another program may take a number at the same time: the file's name is claimed only once.
    for (;;) {
        ++sequence;
        // Sequence 7 becomes "000000000007.rename".
        journal.reset(new RenameJournal(QDir(folder).filePath(QStringLiteral("%1%2").arg(sequence, 12, 10, QLatin1Char('0')).arg(JournalSuffix))));
        if (journal->m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::NewOnly))
            break;
        // NewOnly also fails when the name is taken, which only calls for the next number. When no
        // such file exists, the folder itself cannot be written to, and trying further numbers
        // would never end.
        if (!journal->m_file.exists()) {
            //: Why a rename did not start: its journal cannot be written; %1 is the journal's path, %2 the system's reason
            *error = QCoreApplication::translate("RenameJournal", "The rename journal %1 cannot be written: %2")
                         .arg(journal->path(), journal->m_file.errorString());
            return nullptr;
        }
    }
    journal->m_sequence = sequence;
    journal->m_savesBefore = savesBefore;
    const QJsonObject header{{HeaderKey, 1}, {QStringLiteral("sequence"), sequence},
                             {SavesBeforeKey, QString::number(savesBefore)},
                             {QStringLiteral("made"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
    // The folder is synced as well, since syncing a file's contents does not guarantee that its
    // entry in the folder survives a crash.
    if (!journal->lock() || !journal->writeLine(QJsonDocument(header).toJson(QJsonDocument::Compact))
        || !FileMove::syncFolder(folder)) {
        *error = QCoreApplication::translate("RenameJournal", "The rename journal %1 cannot be written: %2")
                     .arg(journal->path(), journal->m_file.errorString());
        journal->m_file.remove();
        return nullptr;
    }
    return journal;
}

QStringList RenameJournal::paths(const QString &folder)
{
    const QDir directory(folder);
    QList<std::pair<qint64, QString>> journals;
    for (const QString &name : directory.entryList({QLatin1Char('*') + JournalSuffix}, QDir::Files | QDir::Hidden)) {
        const QString path = directory.filePath(name);
        journals.append({sequenceOf(path), path});
    }
    // Pairs sort by sequence first and by path among equals, so journals without a readable
    // header, counted as 0, come before the others.
    std::sort(journals.begin(), journals.end());
    QStringList paths;
    for (const auto &journal : std::as_const(journals))
        paths.append(journal.second);
    return paths;
}

std::unique_ptr<RenameJournal> RenameJournal::open(const QString &path, OpenStatus *status)
{
    std::unique_ptr<RenameJournal> journal(new RenameJournal(path));
    // Append keeps the existing lines; WriteOnly alone would truncate the file.
    if (!journal->m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *status = OpenStatus::Unreadable;
        return nullptr;
    }
    if (!journal->lock()) {
        *status = OpenStatus::Busy;
        return nullptr;
    }
    *status = journal->read();
    if (*status != OpenStatus::Opened)
        return nullptr;
    return journal;
}

bool RenameJournal::lock()
{
    // LOCK_NB makes this fail at once instead of waiting. A flock belongs to one opening of the
    // file, so a second open() within the same program is turned away too.
    return ::flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0;
}

RenameJournal::OpenStatus RenameJournal::read()
{
    // m_file is open for writing only, hence a second handle. Closing it leaves the flock in
    // place, as that belongs to m_file's own opening.
    QFile reading(m_file.fileName());
    if (!reading.open(QIODevice::ReadOnly))
        return OpenStatus::Unreadable;
    const QJsonObject header = QJsonDocument::fromJson(reading.readLine()).object();
    if (header.value(HeaderKey).toInt() != 1)
        return OpenStatus::Unstarted;
    m_sequence = header.value(QStringLiteral("sequence")).toInteger();
    m_savesBefore = header.value(SavesBeforeKey).toString().toULongLong();
    // A line without its end was cut short by a crash: no step of a cut plan ran.
    const QByteArray planLine = reading.readLine();
    // An empty line fails here too, which covers a crash between create() and writePlan().
    if (!planLine.endsWith('\n'))
        return OpenStatus::Unstarted;
    const QJsonObject plan = QJsonDocument::fromJson(planLine).object();
    for (const QJsonValue &value : plan.value(QStringLiteral("steps")).toArray()) {
        const QJsonObject step = value.toObject();
        m_steps.append({step.value(QStringLiteral("from")).toString(), step.value(QStringLiteral("to")).toString(),
                        {step.value(QStringLiteral("size")).toInteger(), step.value(QStringLiteral("modified")).toInteger()},
                        step.value(QStringLiteral("stage")).toInt(1)});
    }
    m_createdFolders = stringList(plan.value(QStringLiteral("createdFolders")));
    m_foldersToRemoveIfEmpty = stringList(plan.value(QStringLiteral("removeIfEmpty")));
    // The last complete line with a known phase wins. Without one, m_state keeps its defaults:
    // Moving, stage 1, nothing reached.
    while (!reading.atEnd()) {
        const QByteArray line = reading.readLine();
        if (!line.endsWith('\n'))
            break;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const QString phase = object.value(QStringLiteral("phase")).toString();
        for (Phase candidate : {Phase::Moving, Phase::TakingBack, Phase::Done, Phase::Undoing}) {
            if (phase == phaseName(candidate))
                m_state = {candidate, object.value(QStringLiteral("stage")).toInt(1), object.value(QStringLiteral("reached")).toInteger()};
        }
    }
    return OpenStatus::Opened;
}

QString RenameJournal::temporaryPathBeside(const QString &path, const QString &purpose) const
{
    // The same sequence and purpose give the same name again after a restart, so a leftover can be
    // found. Only the folder of the path is used: for sequence 7 and purpose "3",
    // "/music/a/x.flac" gives "/music/a/.sorrelby-rename-7-3". Two files in one folder therefore
    // need different purposes.
    return QDir(QFileInfo(path).path()).filePath(QStringLiteral(".sorrelby-rename-%1-%2").arg(m_sequence).arg(purpose));
}

bool RenameJournal::writePlan(const QList<Step> &steps, const QStringList &createdFolders, const QStringList &foldersToRemoveIfEmpty)
{
    QJsonArray stepArray;
    for (const Step &step : steps) {
        stepArray.append(QJsonObject{{QStringLiteral("from"), step.from},
                                     {QStringLiteral("to"), step.to},
                                     {QStringLiteral("size"), step.identity.size},
                                     {QStringLiteral("modified"), step.identity.modifiedNanoseconds},
                                     {QStringLiteral("stage"), step.stage}});
    }
    const QJsonObject plan{{QStringLiteral("steps"), stepArray},
                           {QStringLiteral("createdFolders"), jsonList(createdFolders)},
                           {QStringLiteral("removeIfEmpty"), jsonList(foldersToRemoveIfEmpty)}};
    if (!writeLine(QJsonDocument(plan).toJson(QJsonDocument::Compact)))
        return false;
    m_steps = steps;
    m_createdFolders = createdFolders;
    m_foldersToRemoveIfEmpty = foldersToRemoveIfEmpty;
    return true;
}

// The results index steps(): with stages 1, 2, 1, stage 1 gives 0 and 2.
QList<qsizetype> RenameJournal::stepsOf(int stage) const
{
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        if (m_steps.at(i).stage == stage)
            indexes.append(i);
    }
    return indexes;
}

// On false the state in memory stays the old one, and the new phase must not begin, as a restart
// might not learn of it.
bool RenameJournal::setState(const State &state)
{
    const QJsonObject object{{QStringLiteral("phase"), phaseName(state.phase)},
                             {QStringLiteral("stage"), state.stage},
                             {QStringLiteral("reached"), state.reached}};
    if (!writeLine(QJsonDocument(object).toJson(QJsonDocument::Compact)))
        return false;
    m_state = state;
    return true;
}

bool RenameJournal::writeLine(const QByteArray &line)
{
    // The line end goes last and marks the line as complete for read(). Compact JSON escapes line
    // breaks inside strings, so even a path containing one stays on a single line.
    const QByteArray ended = line + '\n';
    // flush() hands QFile's buffer to the system first; fdatasync() could not reach bytes still
    // held there.
    return m_file.write(ended) == ended.size() && m_file.flush() && ::fdatasync(m_file.handle()) == 0;
}

void RenameJournal::remove()
{
    // QFile closes the file before deleting it, so the lock is gone and later writes to this
    // journal fail.
    m_file.remove();
    FileMove::syncFolder(QFileInfo(m_file.fileName()).path());
}

void RenameJournal::prune(const QString &folder)
{
    QStringList done;
    for (const QString &path : paths(folder)) {
        OpenStatus status = OpenStatus::Unreadable;
        // Each journal is closed again before the next is opened, so the second loop can lock it
        // anew. One that is busy or not Done is neither counted nor deleted.
        if (std::unique_ptr<RenameJournal> journal = open(path, &status); journal && journal->state().phase == Phase::Done)
            done.append(path);
    }
    // The list is oldest first: with 23 finished journals, indexes 0 to 2 are deleted and 20
    // remain.
    for (qsizetype i = 0; i + KeptJournals < done.size(); ++i) {
        OpenStatus status = OpenStatus::Unreadable;
        if (std::unique_ptr<RenameJournal> journal = open(done.at(i), &status))
            journal->remove();
    }
}

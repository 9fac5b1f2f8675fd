/*
 * Keeps an append-only log on disk for each save, one JSON object a line, and rebuilds the save
 * from it later. create() takes the next sequence number and writes the header; the lines after it
 * go through writeLines(), which syncs them or cuts them off again, and entries and flags in
 * memory follow once that has succeeded. Covers' bytes gather in m_keptCovers and reach the disk
 * before the line that names them. read() replays the lines in order, so a later line can act on
 * the entries of earlier ones, and the openers pass over journals without entries.
 */
#include "SaveJournal.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <QFileInfo>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>

#include "platform/StateLocation.h"

namespace {

// Finds the journals in the folder, ends each new name, and is what coverFolderOf() cuts off, so
// the three must agree.
const QString JournalSuffix = QStringLiteral(".journal");
//! The start of a journal's name: when its save began, in UTC.
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
// Marks the first line as a journal's header; a file whose header lacks it is passed over by
// journalFiles(), and so is neither read, counted nor deleted.
const QString FormatKey = QStringLiteral("sorrelbySaveJournal");
const QString SequenceKey = QStringLiteral("sequence");
const QString BatchKey = QStringLiteral("batch");
const QString InterruptedKey = QStringLiteral("interrupted");
const QString InterruptionToldKey = QStringLiteral("interruptionTold");
const QString CoverFileKey = QStringLiteral("coverFile");
const QString StoredBeforeKey = QStringLiteral("storedBefore");
const QString StoredAfterKey = QStringLiteral("storedAfter");
//! The first format: entries without batches, ordered by file name.
const QByteArray FirstHeader = QByteArrayLiteral("{\"sorrelbySaveJournal\":1}\n");
// Written into each new header and the only number sequenceOf() accepts there; the first format is
// told by its exact header line instead.
constexpr int Format = 2;

QJsonValue jsonValue(const QVariant &value)
{
    // Null keeps the key in the object, so that "had no value" comes back as an invalid QVariant
    // and stays distinct from a property that was not written at all.
    if (!value.isValid())
        return QJsonValue::Null;
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return value.toLongLong();
}

//! Numbers come back as whole numbers, the kind the library reads and writes.
QVariant variantValue(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Qt's JSON calls every number a double, whole ones too, so this branch takes what jsonValue()
    // wrote with toLongLong().
    if (value.isDouble())
        return int(value.toInteger());
    return QVariant();
}

QJsonObject jsonValues(const QVariantMap &values)
{
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.insert(it.key(), jsonValue(it.value()));
    return object;
}

QVariantMap variantValues(const QJsonObject &object)
{
    QVariantMap values;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        values.insert(it.key(), variantValue(it.value()));
    return values;
}

QJsonArray jsonCovers(const SaveJournal::CoverList &covers)
{
    QJsonArray array;
    for (const SaveJournal::Cover &cover : covers) {
        // The bytes are left out of the line: writeKeptCovers() stores them under the same hex
        // hash that is written here.
        array.append(QJsonObject{
            {QStringLiteral("mime"), cover.mimeType},
            {QStringLiteral("description"), cover.description},
            {QStringLiteral("type"), qint64(cover.pictureType)},
            {QStringLiteral("sha256"), QString::fromLatin1(cover.hash.toHex())},
        });
    }
    return array;
}

//! The first format held the bytes themselves ("data", base64): they go to \a inlineBytes.
SaveJournal::CoverList coverList(const QJsonArray &array, QHash<QByteArray, QByteArray> &inlineBytes)
{
    SaveJournal::CoverList covers;
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        SaveJournal::Cover cover{object.value(QStringLiteral("mime")).toString(), object.value(QStringLiteral("description")).toString(),
                                 uint(object.value(QStringLiteral("type")).toInteger()),
                                 QByteArray::fromHex(object.value(QStringLiteral("sha256")).toString().toLatin1())};
        if (object.contains(QStringLiteral("data"))) {
            const QByteArray data = QByteArray::fromBase64(object.value(QStringLiteral("data")).toString().toLatin1());
            // The first format gave no hash, so it is worked out from the bytes. From here on the
            // cover looks like one of the second format, and keptBytes() finds its bytes by that
            // hash in memory.
            cover.hash = SaveJournal::hashOf(data);
            inlineBytes.insert(cover.hash, data);
        }
        covers.append(cover);
    }
    return covers;
}

//! So that a cover is whole under its name, or not there at all.
bool writeFileSynced(const QString &path, const QByteArray &data)
{
    // Written under another name in the same folder, then renamed, as a rename within one file
    // system replaces the name in a single step.
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    // Synced before the rename: otherwise a crash could leave the final name on a file whose bytes
    // never reached the disk, and writeKeptCovers() would take it for whole.
    const bool written = file.write(data) == data.size() && ::fdatasync(file.handle()) == 0;
    file.close();
    if (!written || ::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

//! So that a new file, or one deleted, is still so after a crash.
void syncFolder(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is passed over and the caller is not told; the files
    // themselves were synced separately.
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

//! The sequence number of a journal from its first line: 0 for the first
//! format, which has none, and nothing when the file is no journal.
std::optional<quint64> sequenceOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The limit bounds what is read from a large file that merely has the suffix. A first line cut
    // at 4096 bytes does not parse, gives an empty object and is refused below.
    const QByteArray header = file.readLine(4096);
    // Must come before the check of the format number, which would refuse this header: it says 1,
    // not 2.
    if (header == FirstHeader)
        return 0;
    const QJsonObject object = QJsonDocument::fromJson(header).object();
    if (object.value(FormatKey).toInt() != Format)
        return std::nullopt;
    // Kept as text, since a JSON number could not hold every 64-bit value. Text that is no number
    // gives 0, which sorts the journal with the first format's.
    return object.value(SequenceKey).toString().toULongLong();
}

struct JournalFile
{
    QString name;
    quint64 sequence = 0;
};

//! Oldest first, by the sequence inside each: a clock that was wrong names
//! a journal wrongly, and cannot order it. The first format's, which have
//! no sequence, come first, by name.
QList<JournalFile> journalFiles(const QDir &folder)
{
    QList<JournalFile> files;
    // The order by name matters for equal sequences: the stable sort below keeps it. Files a (0),
    // b (0), c (7) and d (5) come out as a, b, d, c.
    for (const QString &name : folder.entryList({QLatin1Char('*') + JournalSuffix}, QDir::Files, QDir::Name)) {
        if (const std::optional<quint64> sequence = sequenceOf(folder.filePath(name)))
            files.append({name, *sequence});
    }
    std::stable_sort(files.begin(), files.end(), [](const JournalFile &a, const JournalFile &b) { return a.sequence < b.sequence; });
    return files;
}

QString coverFolderOf(const QString &journalPath)
{
    // For example, 20240102-030405-678-000.journal has its covers in
    // 20240102-030405-678-000.covers. The path must end in the suffix, as its length is cut off
    // unchecked.
    return journalPath.chopped(JournalSuffix.size()) + QStringLiteral(".covers");
}

}

QString SaveJournal::folder()
{
    return QDir(StateLocation::genericStateFolder()).filePath(QStringLiteral("sorrelby"));
}

QDateTime SaveJournal::created() const
{
    // Each field of the stamp has a fixed width, so the format is as long as the text it makes: 19
    // characters, which leaves out the "-000.journal" after them.
    QDateTime stamp = QDateTime::fromString(QFileInfo(path()).fileName().left(StampFormat.size()), StampFormat);
    // The text carries no zone and is parsed as local time; this keeps the date and time as they
    // read and only declares them UTC.
    stamp.setTimeZone(QTimeZone::utc());
    return stamp;
}

std::unique_ptr<SaveJournal> SaveJournal::create(const QString &folder, QString *error)
{
    QDir directory(folder);
    // Makes the folder with its missing parents, and succeeds when it is there already.
    if (!directory.mkpath(QStringLiteral("."))) {
        //: Why a save did not start: the folder of the undo journals cannot be made; %1 is its path
        *error = QCoreApplication::translate("SaveJournal", "The folder %1 cannot be created.").arg(folder);
        return nullptr;
    }
    const QList<JournalFile> existing = journalFiles(directory);
    // The list is sorted, so its last has the highest sequence: after 3, 4 and 9 comes 10. When
    // only first format journals exist, all at 0, the new one gets 1 and sorts after them.
    const quint64 sequence = existing.isEmpty() ? 1 : existing.last().sequence + 1;
    // The clock names the file for the reader's eye only.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(StampFormat);
    QString name;
    // The empty name lets the body run once before anything is looked up. Two saves in the same
    // millisecond differ in the counter: the first ends in -000, the second in -001.
    for (int n = 0; name.isEmpty() || directory.exists(name); ++n)
        name = QStringLiteral("%1-%2%3").arg(stamp).arg(n, 3, 10, QLatin1Char('0')).arg(JournalSuffix);
    std::unique_ptr<SaveJournal> journal(new SaveJournal(directory.filePath(name)));
    journal->m_sequence = sequence;
    const QJsonObject header{{FormatKey, Format}, {SequenceKey, QString::number(sequence)}, {QStringLiteral("started"), stamp}};
    // Append mode puts each write at the file's current end, which is what lets writeLines() cut
    // off a failed write and carry on. The header is synced before the caller gets the journal.
    if (!journal->m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::NewOnly | QIODevice::Unbuffered)
        || !journal->writeLines(QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n')) {
        //: Why a save did not start: its undo journal cannot be written; %1 is the journal's path, %2 the system's reason
        *error = QCoreApplication::translate("SaveJournal", "The undo journal %1 cannot be written: %2")
                     .arg(journal->path(), journal->m_file.errorString());
        journal->m_file.remove();
        return nullptr;
    }
    // The new one is the newest, whatever the others are named.
    for (qsizetype i = 0; i + KeptJournals - 1 < existing.size(); ++i) {
        // The list was taken before the new journal was made and is oldest first. With 22 in it, i
        // runs from 0 to 2, which leaves 19 and the new one: KeptJournals in all.
        directory.remove(existing.at(i).name);
        // The covers go after their journal, so that stopping between the two leaves bytes nobody
        // names rather than a journal whose covers are gone.
        QDir(coverFolderOf(directory.filePath(existing.at(i).name))).removeRecursively();
    }
    // Comes after the deletions, so that one sync covers them and the new file's name.
    syncFolder(folder);
    return journal;
}

std::unique_ptr<SaveJournal> SaveJournal::openLatest(const QString &folder)
{
    const QList<JournalFile> files = journalFiles(QDir(folder));
    // A save refused or cut off before its first batch was kept wrote nothing: the one before is the last.
    for (auto file = files.crbegin(); file != files.crend(); ++file) {
        std::unique_ptr<SaveJournal> journal(new SaveJournal(QDir(folder).filePath(file->name)));
        journal->m_sequence = file->sequence;
        if (!journal->m_file.open(QIODevice::ReadOnly))
            continue;
        journal->read();
        // read() needs the file open for reading, while later notes need it open for appending,
        // hence the close and the second open.
        journal->m_file.close();
        if (journal->m_entries.isEmpty())
            continue;
        // A journal with entries that cannot be opened for appending ends the search with null;
        // going on would hand over an earlier save as if it were the latest.
        if (!journal->m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return nullptr;
        return journal;
    }
    return nullptr;
}

std::vector<std::unique_ptr<SaveJournal>> SaveJournal::openAfter(const QString &folder, quint64 sequence)
{
    std::vector<std::unique_ptr<SaveJournal>> journals;
    for (const JournalFile &file : journalFiles(QDir(folder))) {
        // Strictly later ones only. First format journals, at 0, are thus left out whatever is
        // asked, while asking with 0, as newestSequence() gives for an empty folder, takes in
        // every journal with a sequence.
        if (file.sequence <= sequence)
            continue;
        std::unique_ptr<SaveJournal> journal(new SaveJournal(QDir(folder).filePath(file.name)));
        journal->m_sequence = file.sequence;
        if (!journal->m_file.open(QIODevice::ReadOnly))
            continue;
        journal->read();
        // Not opened again: the journals returned serve for their entries and covers, and cannot
        // take new lines.
        journal->m_file.close();
        if (!journal->m_entries.isEmpty())
            journals.push_back(std::move(journal));
    }
    return journals;
}

quint64 SaveJournal::newestSequence(const QString &folder)
{
    const QList<JournalFile> files = journalFiles(QDir(folder));
    return files.isEmpty() ? 0 : files.last().sequence;
}

SaveJournal::SaveJournal(const QString &path)
    : m_file(path)
{
}

SaveJournal::~SaveJournal() = default;

void SaveJournal::read()
{
    const QByteArray header = m_file.readLine(4096);
    // The first format has no batch lines, so its entries go straight into m_entries; those of the
    // second wait in the local batch until its end line confirms them.
    const bool batched = header != FirstHeader;
    // In batches, each ended by a line naming it: the lines of a batch
    // without that line, cut short by a crash or a full disk, had none of
    // their writes sent, and are not read.
    QList<Entry> batch;
    while (!m_file.atEnd()) {
        const QByteArray line = m_file.readLine();
        // A line without its end was cut short by a crash: it and what follows are not read.
        if (!line.endsWith('\n'))
            break;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.contains(QStringLiteral("undone"))) {
            // Undo and Redo each append a line rather than change an old one, so the last one read
            // decides.
            m_undone = object.value(QStringLiteral("undone")).toBool();
            continue;
        }
        if (object.contains(InterruptedKey)) {
            const QJsonObject counts = object.value(InterruptedKey).toObject();
            // A fresh Interruption has told unset, so a notice counts as told only when a line
            // saying so follows it.
            m_interruption = Interruption{counts.value(QStringLiteral("written")).toInt(), counts.value(QStringLiteral("of")).toInt()};
            continue;
        }
        if (object.contains(CoverFileKey)) {
            const QJsonObject file = object.value(CoverFileKey).toObject();
            CoverFile coverFile{file.value(QStringLiteral("path")).toString(),
                                QByteArray::fromHex(file.value(QStringLiteral("sha256")).toString().toLatin1()), std::nullopt};
            if (file.contains(QStringLiteral("previous")))
                coverFile.previousHash = QByteArray::fromHex(file.value(QStringLiteral("previous")).toString().toLatin1());
            // Cover files stand outside the batches: such a line counts as soon as it is read,
            // with no end line to confirm it.
            m_coverFiles.append(coverFile);
            continue;
        }
        if (object.contains(StoredAfterKey)) {
            const QJsonObject forms = object.value(StoredAfterKey).toObject();
            // Works because of the order of lines: this one was written after its batch's end
            // line, so the entries it looks for are already in m_entries.
            for (auto it = forms.constBegin(); it != forms.constEnd(); ++it)
                setStoredAfter(it.key().toULongLong(), QByteArray::fromBase64(it.value().toString().toLatin1()));
            continue;
        }
        if (object.contains(InterruptionToldKey)) {
            if (m_interruption)
                m_interruption->told = true;
            continue;
        }
        if (object.contains(BatchKey)) {
            // The count must match exactly. Three entries before {"batch":3} are taken; if one of
            // them did not parse, it was skipped for want of an id, only two are left, and the
            // whole batch is dropped. It is cleared either way, so nothing leaks into the next.
            if (object.value(BatchKey).toInt() == batch.size())
                m_entries.append(batch);
            batch.clear();
            continue;
        }
        if (!object.contains(QStringLiteral("id")))
            continue;
        Entry entry;
        entry.persistentId = object.value(QStringLiteral("id")).toString().toULongLong();
        entry.location = object.value(QStringLiteral("location")).toString();
        entry.before = variantValues(object.value(QStringLiteral("before")).toObject());
        entry.after = variantValues(object.value(QStringLiteral("after")).toObject());
        // A missing key and an empty array differ: without the key the save left the covers alone,
        // while an empty list says that the track had none.
        if (object.contains(QStringLiteral("artworksBefore")))
            entry.artworksBefore = coverList(object.value(QStringLiteral("artworksBefore")).toArray(), m_inlineCovers);
        if (object.contains(QStringLiteral("artworksAfter")))
            entry.artworksAfter = coverList(object.value(QStringLiteral("artworksAfter")).toArray(), m_inlineCovers);
        entry.storedBefore = QByteArray::fromBase64(object.value(StoredBeforeKey).toString().toLatin1());
        (batched ? batch : m_entries).append(entry);
    }
}

bool SaveJournal::append(const QList<Entry> &entries)
{
    QByteArray lines;
    for (const Entry &entry : entries) {
        QJsonObject object{
            // As text: a JSON number is a double, too short for every 64-bit identity.
            {QStringLiteral("id"), QString::number(entry.persistentId)},
            {QStringLiteral("location"), entry.location},
            {QStringLiteral("before"), jsonValues(entry.before)},
            {QStringLiteral("after"), jsonValues(entry.after)},
        };
        if (entry.artworksBefore)
            object.insert(QStringLiteral("artworksBefore"), jsonCovers(*entry.artworksBefore));
        if (entry.artworksAfter)
            object.insert(QStringLiteral("artworksAfter"), jsonCovers(*entry.artworksAfter));
        if (!entry.storedBefore.isEmpty())
            object.insert(StoredBeforeKey, QString::fromLatin1(entry.storedBefore.toBase64()));
        lines += QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    }
    // All entries and this end line go out in one writeLines() call, so a failure takes back the
    // whole batch. The number is what read() compares with the entries it gathered.
    lines += QJsonDocument(QJsonObject{{BatchKey, int(entries.size())}}).toJson(QJsonDocument::Compact) + '\n';
    // Covers first: an entry on disk must not name a hash whose bytes are not there yet. If either
    // step fails, m_entries stays as it was, in line with what a reader would find.
    if (!writeKeptCovers() || !writeLines(lines))
        return false;
    m_entries.append(entries);
    return true;
}

bool SaveJournal::appendStoredAfter(const QHash<quint64, QByteArray> &forms)
{
    QJsonObject object;
    for (auto it = forms.cbegin(); it != forms.cend(); ++it)
        object.insert(QString::number(it.key()), QString::fromLatin1(it.value().toBase64()));
    if (!writeLines(QJsonDocument(QJsonObject{{StoredAfterKey, object}}).toJson(QJsonDocument::Compact) + '\n'))
        return false;
    // Done after the write, through the same function read() uses, so that memory and a later
    // reading put each form on the same entry.
    for (auto it = forms.cbegin(); it != forms.cend(); ++it)
        setStoredAfter(it.key(), it.value());
    return true;
}

void SaveJournal::setStoredAfter(quint64 persistentId, const QByteArray &form)
{
    // The track's entry of the batch that wrote it, the last one so far.
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        // Searched from the back because a track may be in several batches: with entries for 7, 8
        // and 7, a form for 7 goes to the third and the first keeps its own. A form for a track
        // without an entry is dropped.
        if (entry->persistentId == persistentId) {
            entry->storedAfter = form;
            return;
        }
    }
}

bool SaveJournal::setUndone(bool undone)
{
    const QJsonObject object{{QStringLiteral("undone"), undone}};
    if (!writeLines(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n'))
        return false;
    m_undone = undone;
    return true;
}

bool SaveJournal::setInterrupted(int written, int total)
{
    const QJsonObject object{{InterruptedKey, QJsonObject{{QStringLiteral("written"), written}, {QStringLiteral("of"), total}}}};
    if (!writeLines(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n'))
        return false;
    m_interruption = Interruption{written, total};
    return true;
}

bool SaveJournal::setInterruptionTold()
{
    // Without an interruption nothing is written and the answer is false; read() likewise ignores
    // such a line when no interruption came before it.
    if (!m_interruption || !writeLines(QJsonDocument(QJsonObject{{InterruptionToldKey, true}}).toJson(QJsonDocument::Compact) + '\n'))
        return false;
    m_interruption->told = true;
    return true;
}

bool SaveJournal::appendCoverFile(const QString &path, const QByteArray &contents, const std::optional<QByteArray> &previous)
{
    CoverFile file{path, hashOf(contents), std::nullopt};
    m_keptCovers.insert(file.hash, contents);
    QJsonObject object{{QStringLiteral("path"), path}, {QStringLiteral("sha256"), QString::fromLatin1(file.hash.toHex())}};
    // A file that was there but empty still gets a hash and the key; only when there was no file
    // is "previous" left out, which is how a reader tells the two apart.
    if (previous) {
        file.previousHash = hashOf(*previous);
        m_keptCovers.insert(*file.previousHash, *previous);
        object.insert(QStringLiteral("previous"), QString::fromLatin1(file.previousHash->toHex()));
    }
    // The bytes of both versions are on disk before the line names them, and the file joins
    // m_coverFiles only once that line is synced.
    if (!writeKeptCovers() || !writeLines(QJsonDocument(QJsonObject{{CoverFileKey, object}}).toJson(QJsonDocument::Compact) + '\n'))
        return false;
    m_coverFiles.append(file);
    return true;
}

QByteArray SaveJournal::hashOf(const QByteArray &data)
{
    return CoverFingerprint::hashOf(data);
}

std::optional<QByteArray> SaveJournal::keptBytes(const QByteArray &hash) const
{
    // Only a first format journal fills this. No check is needed here, as coverList() worked out
    // the hash from these very bytes.
    if (m_inlineCovers.contains(hash))
        return m_inlineCovers.value(hash);
    QFile file(QDir(coverFolder()).filePath(QString::fromLatin1(hash.toHex())));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    // A file changed or cut short is not what was kept.
    if (hashOf(data) != hash)
        return std::nullopt;
    return data;
}

SaveJournal::CoverList SaveJournal::keepCovers(const EmbeddedArtworkList &artworks)
{
    const CoverList covers = CoverFingerprint::of(artworks);
    // Pairs by position, so CoverFingerprint::of() must give one fingerprint for each artwork, in
    // the same order. Equal contents share a hash and take one place in the map.
    for (qsizetype i = 0; i < covers.size(); ++i)
        m_keptCovers.insert(covers.at(i).hash, artworks.at(i).data);
    return covers;
}

std::optional<EmbeddedArtworkList> SaveJournal::artworks(const CoverList &covers) const
{
    EmbeddedArtworkList artworks;
    for (const Cover &cover : covers) {
        const std::optional<QByteArray> data = keptBytes(cover.hash);
        // All or nothing: one unreadable cover gives no list at all, so the caller cannot take a
        // partial set for the track's covers.
        if (!data)
            return std::nullopt;
        artworks.append({cover.mimeType, cover.description, cover.pictureType, *data});
    }
    return artworks;
}

QString SaveJournal::coverFolder() const
{
    return coverFolderOf(path());
}

bool SaveJournal::writeKeptCovers()
{
    // Leaves a save that touches no covers without a folder beside its journal.
    if (m_keptCovers.isEmpty())
        return true;
    const QDir folder(coverFolder());
    if (!folder.mkpath(QStringLiteral(".")))
        return false;
    for (auto it = m_keptCovers.cbegin(); it != m_keptCovers.cend(); ++it) {
        const QString path = folder.filePath(QString::fromLatin1(it.key().toHex()));
        // A file already there under its hash is whole, since only the rename puts it there, so it
        // is not written again. On failure the map is not cleared: the next call tries again and
        // skips those that made it.
        if (!QFile::exists(path) && !writeFileSynced(path, it.value()))
            return false;
    }
    m_keptCovers.clear();
    // Two folders, as each holds different names: this one the cover files, its parent the cover
    // folder itself, which may have just been made.
    syncFolder(folder.path());
    syncFolder(QFileInfo(path()).path());
    return true;
}

bool SaveJournal::writeLines(const QByteArray &lines)
{
    // Taken before the write, as it is the length to go back to should the write fail.
    const qint64 kept = m_file.size();
    if (m_file.write(lines) == lines.size() && m_file.flush() && ::fdatasync(m_file.handle()) == 0)
        return true;
    // What did reach the disk goes, so that no reader takes it for a batch
    // that was sent, or for a cover file the save wrote; the next lines are
    // appended at the end kept.
    m_file.unsetError();
    // If the file was 480 bytes long and 120 of 300 new ones got through, it is cut from 600 back
    // to 480. The sync after it makes the cut last through a crash.
    if (::ftruncate(m_file.handle(), kept) == 0)
        ::fdatasync(m_file.handle());
    return false;
}

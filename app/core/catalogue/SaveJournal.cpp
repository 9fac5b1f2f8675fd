/*
 * Keeps the undo record of a save as a file of JSON lines: a fixed header, then one object per
 * library track with its values before and after, and lines that set the undone mark. Creating a
 * journal also prunes the oldest ones; opening the latest reads its lines back into memory and
 * reopens the file for appending. Both ways of adding to a journal change the memory only once the
 * new lines are synced, so the entries and the mark held there do not run ahead of the disk.
 */
#include "SaveJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <QFileInfo>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/StateLocation.h"

namespace {

const QString JournalSuffix = QStringLiteral(".journal");
//! The start of a journal's name: when its save began, in UTC.
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
// Has to stand complete at the start of the file: read() takes nothing from a file that begins
// otherwise.
const QByteArray Header = QByteArrayLiteral("{\"sorrelbySaveJournal\":1}\n");

QJsonValue jsonValue(const QVariant &value)
{
    // An invalid variant stands for a missing value; as null it keeps its key in the object and
    // comes back invalid through variantValue().
    if (!value.isValid())
        return QJsonValue::Null;
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // Whatever is not text is stored as a whole number; a value that does not convert becomes 0.
    return value.toLongLong();
}

//! Numbers come back as whole numbers, the kind the library reads and writes.
QVariant variantValue(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // isDouble() holds for every JSON number, whole ones included; a number with a fraction, such
    // as 2.5, gives 0.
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

QJsonArray jsonArtworks(const EmbeddedArtworkList &artworks)
{
    QJsonArray array;
    for (const EmbeddedArtwork &artwork : artworks) {
        // JSON text cannot hold raw bytes, so the picture goes in as Base64, 4 characters for
        // every 3 bytes. Base64 is plain ASCII, so Latin-1 loses nothing.
        array.append(QJsonObject{
            {QStringLiteral("mime"), artwork.mimeType},
            {QStringLiteral("description"), artwork.description},
            {QStringLiteral("type"), qint64(artwork.pictureType)},
            {QStringLiteral("data"), QString::fromLatin1(artwork.data.toBase64())},
        });
    }
    return array;
}

EmbeddedArtworkList artworkList(const QJsonArray &array)
{
    EmbeddedArtworkList artworks;
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        // A field that is absent reads as empty text, 0 or empty data, so the picture still keeps
        // its place in the list.
        artworks.append({object.value(QStringLiteral("mime")).toString(), object.value(QStringLiteral("description")).toString(),
                         uint(object.value(QStringLiteral("type")).toInteger()),
                         QByteArray::fromBase64(object.value(QStringLiteral("data")).toString().toLatin1())});
    }
    return artworks;
}

//! So that a new file, or one deleted, is still so after a crash.
void syncFolder(const QString &folder)
{
    // A file's name lives in its folder, so syncing the file alone does not secure it. A folder
    // that cannot be opened is passed over without an error.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

//! Oldest first: the names begin with the time of the save.
QStringList journalNames(const QDir &folder)
{
    return folder.entryList({QLatin1Char('*') + JournalSuffix}, QDir::Files, QDir::Name);
}

}

QString SaveJournal::folder()
{
    return QDir(StateLocation::genericStateFolder()).filePath(QStringLiteral("sorrelby"));
}

QDateTime SaveJournal::created() const
{
    // The stamp's 19 characters are parsed as local time; the zone is then replaced without moving
    // the clock digits, since they were written in UTC. A name without a stamp gives an invalid
    // date.
    QDateTime stamp = QDateTime::fromString(QFileInfo(path()).fileName().left(StampFormat.size()), StampFormat);
    stamp.setTimeZone(QTimeZone::utc());
    return stamp;
}

std::unique_ptr<SaveJournal> SaveJournal::create(const QString &folder, QString *error)
{
    QDir directory(folder);
    if (!directory.mkpath(QStringLiteral("."))) {
        //: Why a save did not start: the folder of the undo journals cannot be made; %1 is its path
        *error = QCoreApplication::translate("SaveJournal", "The folder %1 cannot be created.").arg(folder);
        return nullptr;
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(StampFormat);
    // Numbered within the millisecond too, so that the names sort as the saves were made.
    QString name;
    // The empty name forces the first pass. A stamp of 20240102-030405-678 gives
    // 20240102-030405-678-000.journal, or -001 if that exists.
    for (int n = 0; name.isEmpty() || directory.exists(name); ++n)
        name = QStringLiteral("%1-%2%3").arg(stamp).arg(n, 3, 10, QLatin1Char('0')).arg(JournalSuffix);
    std::unique_ptr<SaveJournal> journal(new SaveJournal(directory.filePath(name)));
    // The header is synced at once, so a journal that cannot be written is found out before the
    // caller gets one.
    if (!journal->m_file.open(QIODevice::WriteOnly | QIODevice::Append) || !journal->writeLines(Header)) {
        //: Why a save did not start: its undo journal cannot be written; %1 is the journal's path, %2 the system's reason
        *error = QCoreApplication::translate("SaveJournal", "The undo journal %1 cannot be written: %2")
                     .arg(journal->path(), journal->m_file.errorString());
        // Removed only after the error text is taken, as remove() resets it. A leftover file would
        // otherwise be picked by openLatest() as the newest.
        journal->m_file.remove();
        return nullptr;
    }
    QStringList names = journalNames(directory);
    // Names run from oldest to newest, so removal starts at the front. With 12 names and a limit
    // of 10, i = 0 and i = 1 are removed and i = 2 stops the loop.
    for (qsizetype i = 0; i + KeptJournals < names.size(); ++i)
        directory.remove(names.at(i));
    // One sync at the end covers both the new name and the removals.
    syncFolder(folder);
    return journal;
}

std::unique_ptr<SaveJournal> SaveJournal::openLatest(const QString &folder)
{
    const QStringList names = journalNames(QDir(folder));
    if (names.isEmpty())
        return nullptr;
    std::unique_ptr<SaveJournal> journal(new SaveJournal(QDir(folder).filePath(names.last())));
    if (!journal->m_file.open(QIODevice::ReadOnly))
        return nullptr;
    // Reading comes first, then the same file is reopened for appending so that setUndone() can
    // add to it. A file with a wrong header still yields a journal, with no entries; one that
    // cannot be reopened yields null.
    journal->read();
    journal->m_file.close();
    if (!journal->m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return nullptr;
    return journal;
}

SaveJournal::SaveJournal(const QString &path)
    : m_file(path)
{
}

SaveJournal::~SaveJournal() = default;

void SaveJournal::read()
{
    const QByteArray contents = m_file.readAll();
    if (!contents.startsWith(Header))
        return;
    // A line without its end was cut short by a crash: it and what follows are not read.
    const qsizetype end = contents.lastIndexOf('\n') + 1;
    // The header ends in a newline, so end is never before the header's end. The split leaves an
    // empty last piece, which parses to an empty object and is skipped for having no id.
    for (const QByteArray &line : contents.mid(Header.size(), end - Header.size()).split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        // Lines apply in file order, so the last mark wins: true followed by false leaves the save
        // not undone.
        if (object.contains(QStringLiteral("undone"))) {
            m_undone = object.value(QStringLiteral("undone")).toBool();
            continue;
        }
        if (!object.contains(QStringLiteral("id")))
            continue;
        Entry entry;
        entry.persistentId = object.value(QStringLiteral("id")).toString().toULongLong();
        entry.location = object.value(QStringLiteral("location")).toString();
        entry.before = variantValues(object.value(QStringLiteral("before")).toObject());
        entry.after = variantValues(object.value(QStringLiteral("after")).toObject());
        // A missing key leaves the covers unset, while an empty array sets an empty list; the two
        // must stay distinct, as append() writes the key only when covers are set.
        if (object.contains(QStringLiteral("artworksBefore")))
            entry.artworksBefore = artworkList(object.value(QStringLiteral("artworksBefore")).toArray());
        if (object.contains(QStringLiteral("artworksAfter")))
            entry.artworksAfter = artworkList(object.value(QStringLiteral("artworksAfter")).toArray());
        m_entries.append(entry);
    }
}

bool SaveJournal::append(const QList<Entry> &entries)
{
    // The whole batch is gathered first and written in one call, so it costs one sync however many
    // tracks it has.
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
            object.insert(QStringLiteral("artworksBefore"), jsonArtworks(*entry.artworksBefore));
        if (entry.artworksAfter)
            object.insert(QStringLiteral("artworksAfter"), jsonArtworks(*entry.artworksAfter));
        // Compact output has no line breaks and escapes those inside texts, so each entry stays on
        // the single line that read() expects.
        lines += QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    }
    if (!writeLines(lines))
        return false;
    m_entries.append(entries);
    return true;
}

bool SaveJournal::setUndone(bool undone)
{
    // The mark is appended as a new line instead of changing an old one, so the entries already on
    // disk are not touched.
    const QJsonObject object{{QStringLiteral("undone"), undone}};
    if (!writeLines(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n'))
        return false;
    m_undone = undone;
    return true;
}

bool SaveJournal::writeLines(const QByteArray &lines)
{
    // The order matters: write() may leave data in Qt's buffer, flush() hands it to the system,
    // and only then can fdatasync() bring it to disk. A short write or any failing step gives
    // false.
    return m_file.write(lines) == lines.size() && m_file.flush() && ::fdatasync(m_file.handle()) == 0;
}

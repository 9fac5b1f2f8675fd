/*
 * Turns a stored form into a versioned byte stream and back. toBytes() writes a header of layout,
 * tag version and key count, then each key with its frames. fromBytes() reads the same order and
 * accepts the result only if the stream was whole, had nothing left over and holds frames that a
 * write can rebuild.
 */
#include "StoredForm.h"

#include <QDataStream>
#include <QIODevice>

namespace {

//! Changes with the layout below, so that older bytes are refused rather than misread.
constexpr quint32 Layout = 0x49443301; // "ID3", 1

}

StoredForm StoredForm::subset(const QStringList &keys) const
{
    StoredForm part{version, {}};
    // A key without frames gets an empty list, so that a write with this form removes that key's
    // frames.
    for (const QString &key : keys)
        part.frames.insert(key, frames.value(key));
    return part;
}

QByteArray StoredForm::toBytes() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << Layout << qint32(version) << qint32(frames.size());
    // The map iterates in key order, so equal forms give equal bytes, which lets clients compare
    // them directly.
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        stream << it.key() << qint32(it->size());
        for (const Frame &frame : *it)
            stream << frame.id << frame.encoding << frame.language << frame.description << frame.texts;
    }
    return bytes;
}

std::optional<StoredForm> StoredForm::fromBytes(const QByteArray &bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_6_4);
    quint32 layout = 0;
    qint32 version = 0;
    qint32 keys = 0;
    stream >> layout >> version >> keys;
    if (stream.status() != QDataStream::Ok || layout != Layout || (version != 0 && version != 3 && version != 4) || keys < 0)
        return std::nullopt;
    StoredForm form{version, {}};
    // The status check ends the loop once the data runs out, whatever count the bytes claim.
    for (qint32 k = 0; k < keys && stream.status() == QDataStream::Ok; ++k) {
        QString key;
        qint32 count = 0;
        stream >> key >> count;
        QList<Frame> frames;
        for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            Frame frame;
            stream >> frame.id >> frame.encoding >> frame.language >> frame.description >> frame.texts;
            frames.append(frame);
        }
        form.frames.insert(key, frames);
    }
    // Trailing bytes are refused as well as missing ones.
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return std::nullopt;
    for (const QList<Frame> &frames : std::as_const(form.frames)) {
        for (const Frame &frame : frames) {
            // What a write rebuilds: text frames, user texts and comments, in TagLib's encodings.
            if (frame.id.size() != 4 || (!frame.id.startsWith('T') && frame.id != "COMM") || frame.encoding > 3)
                return std::nullopt;
        }
    }
    return form;
}

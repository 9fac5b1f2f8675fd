/*
 * Packs the dragged rows into one private format and unpacks them again, rejecting the whole list
 * if any part of it does not fit.
 */
#include "OutlineDragData.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <limits>

namespace OutlineDragData {

// Fixed for both directions, so the byte layout does not change with the Qt library in use.
static constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

void write(QMimeData *mimeData, const QList<int> &rows)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    QList<qint64> archived(rows.cbegin(), rows.cend());
    stream << archived;
    mimeData->setData(PasteboardType, data);
}

std::optional<QList<int>> read(const QMimeData *mimeData)
{
    if (!mimeData || !mimeData->hasFormat(PasteboardType))
        return std::nullopt;
    const QByteArray data = mimeData->data(PasteboardType);
    // A count then the rows: check the size first, so a damaged count
    // cannot ask for a huge list.
    if (data.size() < qsizetype(sizeof(quint32)))
        return std::nullopt;
    quint32 count = 0;
    QDataStream(data) >> count;
    // Four bytes of count and eight per row: 3 rows make 28 bytes. The product is computed in 64
    // bits, so a large count cannot wrap round to a matching size.
    if (data.size() != qsizetype(sizeof(quint32) + sizeof(qint64) * quint64(count)))
        return std::nullopt;
    QDataStream stream(data);
    stream.setVersion(StreamVersion);
    QList<qint64> archived;
    stream >> archived;
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return std::nullopt;
    QList<int> rows;
    rows.reserve(archived.size());
    for (qint64 row : archived) {
        if (row < 0 || row > std::numeric_limits<int>::max())
            return std::nullopt;
        rows.append(int(row));
    }
    return rows;
}

}

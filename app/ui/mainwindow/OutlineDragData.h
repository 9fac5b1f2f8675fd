#pragma once

#include <QList>
#include <QString>

#include <optional>

class QMimeData;

//! The data of a drag inside the main outline: the dragged rows.
namespace OutlineDragData {

//! The one format a drag carries and the outline accepts.
inline const QString PasteboardType = QStringLiteral("public.item.sorrelby");

void write(QMimeData *mimeData, const QList<int> &rows);
//! The rows, or nothing when the data is missing or unreadable.
std::optional<QList<int>> read(const QMimeData *mimeData);

}

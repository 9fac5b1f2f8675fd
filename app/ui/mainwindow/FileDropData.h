#pragma once

#include <QStringList>

class QMimeData;

//! Files and folders dragged from a file manager: a "text/uri-list".
namespace FileDropData {

//! The local paths of a drag, in its order; empty when it names none (a
//! drag of web addresses, or of the outline's own rows).
QStringList paths(const QMimeData *data);

}

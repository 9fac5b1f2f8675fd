/*
 * Presents the library's tracks as a flat table, with row n showing the track at position n in the
 * library's list. Row count and cells are read from the Library on each call, so its signals,
 * wired up in the constructor, have to bracket every change to that list. For one cell, data()
 * gives display text, a sort key, a tooltip or the track's id, depending on the role. The Library
 * is used through a plain pointer and must be alive whenever the model is queried.
 */
#include "TrackTableModel.h"

#include "Library.h"
#include "PropertyCodes.h"

namespace {

// "3/12", "3", "/12" (a count alone), or nothing.
QString numberWithCount(int number, int count)
{
    QString text = number > 0 ? QString::number(number) : QString();
    if (count > 0)
        text += QLatin1Char('/') + QString::number(count);
    return text;
}

// Number first, then count; both fit in 16 bits.
qint64 sortKey(int number, int count)
{
    // The number dominates and the count only breaks ties: 3/12 gives 3 * 65536 + 12 = 196620,
    // below 10/1 with 655361, whereas as text "10/1" would come before "3/12". A missing number
    // counts as 0 and sorts first.
    return (qint64(number) << 16) | count;
}

} // namespace

TrackTableModel::TrackTableModel(Library *library, QObject *parent)
    : QAbstractTableModel(parent)
    , m_library(library)
{
    // Must arrive before the list grows, with `first` and `last` both inclusive, as
    // beginInsertRows() expects.
    connect(library, &Library::tracksAboutToBeAdded, this, [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(library, &Library::tracksAdded, this, &TrackTableModel::endInsertRows);
    // Removal resets the whole model instead of naming rows, so views lose their selection and
    // persistent indexes become invalid.
    connect(library, &Library::tracksAboutToBeRemoved, this, &TrackTableModel::beginResetModel);
    connect(library, &Library::tracksRemoved, this, &TrackTableModel::endResetModel);
    // Passing no role list marks all roles as changed, sort keys included.
    connect(library, &Library::trackChanged, this,
            [this](int row) { Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1)); });
}

TrackTableModel::~TrackTableModel() = default;

int TrackTableModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent must report 0.
    return parent.isValid() ? 0 : int(m_library->tracks().size());
}

int TrackTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TrackTableModel::data(const QModelIndex &index, int role) const
{
    // Also rejects rows and columns out of range, which keeps the at() below within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Library::Track &track = m_library->tracks().at(index.row());
    if (role == IdRole)
        return track.id;
    if (role == Qt::ToolTipRole)
        return track.readError.isEmpty() ? track.path : track.readError;
    if (role != Qt::DisplayRole && role != SortRole)
        return {};
    const QVariantMap &values = track.contents.values;
    // A code absent from the map yields 0 here and an empty string in `text`, the same as a
    // cleared value.
    const auto number = [&](const QString &code) { return values.value(code).toInt(); };
    const auto text = [&](const QString &code) {
        const QString value = values.value(code).toString();
        // Case folding makes "ABBA" and "abba" sort as equals.
        return role == SortRole ? QVariant(value.toCaseFolded()) : QVariant(value);
    };
    switch (Column(index.column())) {
    case Name:
        return text(PropertyCodes::Name);
    case Artist:
        return text(PropertyCodes::Artist);
    case Album:
        return text(PropertyCodes::Album);
    case AlbumArtist:
        return text(PropertyCodes::AlbumArtist);
    case Disc:
        return role == SortRole ? QVariant(sortKey(number(PropertyCodes::DiscNumber), number(PropertyCodes::DiscCount)))
                                : QVariant(numberWithCount(number(PropertyCodes::DiscNumber), number(PropertyCodes::DiscCount)));
    case Track:
        return role == SortRole ? QVariant(sortKey(number(PropertyCodes::TrackNumber), number(PropertyCodes::TrackCount)))
                                : QVariant(numberWithCount(number(PropertyCodes::TrackNumber), number(PropertyCodes::TrackCount)));
    case Year: {
        const int year = number(PropertyCodes::Year);
        // Sorts as a number; an unknown year, 0, shows as an empty cell but sorts before real
        // years.
        return role == SortRole ? QVariant(year) : QVariant(year > 0 ? QString::number(year) : QString());
    }
    case Genre:
        return text(PropertyCodes::Genre);
    case Composer:
        return text(PropertyCodes::Composer);
    case File:
        return role == SortRole ? QVariant(track.relativePath.toCaseFolded()) : QVariant(track.relativePath);
    case ColumnCount:
        break;
    }
    return {};
}

QVariant TrackTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (Column(section)) {
    case Name:
        //: Column header: the track's name
        return tr("Name");
    case Artist:
        //: Column header
        return tr("Artist");
    case Album:
        //: Column header
        return tr("Album");
    case AlbumArtist:
        //: Column header
        return tr("Album Artist");
    case Disc:
        //: Column header: disc number and count, e.g. "1/2"
        return tr("Disc");
    case Track:
        //: Column header: track number and count, e.g. "3/12"
        return tr("Track");
    case Year:
        //: Column header
        return tr("Year");
    case Genre:
        //: Column header
        return tr("Genre");
    case Composer:
        //: Column header
        return tr("Composer");
    case File:
        //: Column header: the file's path inside the music folder
        return tr("File");
    // Listed so that the switch names every column without a default label, letting compilers warn
    // when a new one is not handled.
    case ColumnCount:
        break;
    }
    return {};
}

#pragma once

#include <QAbstractTableModel>

class Library;

//! The library's tracks as rows, one column per shown property. Row order is
//! the library's; the window sorts through a proxy.
class TrackTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrackTableModel)

public:
    enum Column { Name, Artist, Album, AlbumArtist, Disc, Track, Year, Genre, Composer, File, ColumnCount };
    //! What the proxy sorts by: numbers as numbers, texts without case.
    static constexpr int SortRole = Qt::UserRole;
    //! The track's ID (qint64).
    static constexpr int IdRole = Qt::UserRole + 1;

    explicit TrackTableModel(Library *library, QObject *parent = nullptr);
    ~TrackTableModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Library *m_library = nullptr;
};

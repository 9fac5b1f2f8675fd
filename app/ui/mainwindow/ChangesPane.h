#pragma once

#include "catalogue/TrackSaving.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
struct SaveSettings;

//! What a save would do, before it does it: for each paired library track,
//! each of the seventeen tags with its value now and after saving, marked
//! by its saving behaviour, and the covers "Clear Artworks" would delete.
//!
//! The values now are the library state's (never a request on the window's
//! thread); the values after come from TrackSavePlan, which saving sends.
//! Unchanged values are quiet, changes bold, both in the palette's colours.
//! The cover counts are not in the library state: they are read on a worker
//! while "Clear Artworks" is on, and show as not known until they arrive.
class ChangesPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChangesPane)

public:
    enum Column { TagColumn, NowColumn, AfterColumn, SavingColumn, ColumnCount };

    explicit ChangesPane(QWidget *parent = nullptr);
    ~ChangesPane() override;

    //! Shows these pairs, one group of rows per library track.
    void showPairs(const QList<TrackSaving::Pair> &pairs);
    QTreeWidget *table() const { return m_table; }

Q_SIGNALS:
    //! Cover counts read on the worker have arrived (tests wait for it).
    void artworkCountsArrived();

private:
    void rebuild();
    void fillGroup(QTreeWidgetItem *group, const TrackSaving::Pair &pair, const SaveSettings &settings);
    void readArtworkCounts(const QList<std::shared_ptr<LibraryTrack>> &tracks);

    QLabel *m_placeholder = nullptr;
    QTreeWidget *m_table = nullptr;
    QList<TrackSaving::Pair> m_pairs;
    //! By library track identity; forgotten whenever the pairs are shown
    //! again, since covers may have changed meanwhile.
    QHash<quint64, std::optional<int>> m_artworkCounts;
    //! Bumped on every showPairs, so that a late answer for an older one is dropped.
    int m_generation = 0;
};

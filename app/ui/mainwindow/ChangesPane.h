#pragma once

#include "ScriptingTypes.h"
#include "saving/SaveEngine.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

class Preferences;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
struct SaveSettings;

//! What a save would do, before it does it: for each paired library track,
//! each of the seventeen tags with its value now and after saving, marked
//! by its saving behaviour, and its covers now and after saving as "Embed
//! Artwork" and "Clear Artworks" say.
//!
//! The values now are the library state's (never a request on the window's
//! thread); the values after come from TrackSavePlan, which saving sends.
//! Unchanged values are quiet, changes bold, both in the palette's colours.
//! The covers are not in the library state: while either setting is on they
//! are read, and the album's cover fetched, on a worker, and the covers after
//! come from CoverEmbedding::coversAfterSave, the save's own rule. They show
//! as not known until they arrive.
class ChangesPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChangesPane)

public:
    enum Column { TagColumn, NowColumn, AfterColumn, SavingColumn, ColumnCount };

    //! Shows what a save with \a preferences as they are then would do.
    explicit ChangesPane(const Preferences &preferences, QWidget *parent = nullptr);
    ~ChangesPane() override;

    //! Shows these pairs, one group of rows per library track.
    void showPairs(const QList<SaveEngine::Pair> &pairs);
    QTreeWidget *table() const { return m_table; }

Q_SIGNALS:
    //! The covers read on the worker have arrived (tests wait for it).
    void coversArrived();

private:
    //! What a save does to one library track's covers.
    struct CoverChange
    {
        //! Nothing: the library did not give them.
        std::optional<EmbeddedArtworkList> now;
        //! Nothing: the save leaves them as they are.
        std::optional<EmbeddedArtworkList> after;
        //! The cover the save embeds, if any.
        std::optional<EmbeddedArtwork> ours;
        //! Why the album's cover is not embedded, when it should be.
        QString failure;
    };

    void rebuild();
    void fillGroup(QTreeWidgetItem *group, const SaveEngine::Pair &pair, const SaveSettings &settings);
    void fillCovers(QTreeWidgetItem *covers, const LibraryTrack &libraryTrack, const SaveSettings &settings);
    void readCovers(const QList<SaveEngine::Pair> &pairs, const SaveSettings &settings);
    void fitColumns();

    const Preferences &m_preferences;
    QLabel *m_placeholder = nullptr;
    QTreeWidget *m_table = nullptr;
    QList<SaveEngine::Pair> m_pairs;
    //! By library track identity; forgotten whenever the pairs are shown
    //! again, since covers may have changed meanwhile.
    QHash<quint64, CoverChange> m_covers;
    //! Bumped on every showPairs, so that a late answer for an older one is dropped.
    int m_generation = 0;
};

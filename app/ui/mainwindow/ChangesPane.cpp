#include "ChangesPane.h"

#include "catalogue/SaveSettings.h"
#include "catalogue/Track.h"
#include "catalogue/TrackSavePlan.h"
#include "library/LibraryTrack.h"
#include "mainwindow/LibraryTrackLabel.h"
#include "preferences/Preferences.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

//! A value as the library holds it: the empty text and 0 are no value.
QString shown(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong() == 0 ? QString() : value.toString();
    default:
        return value.toString();
    }
}

QString behaviorText(TagSavingBehavior behavior)
{
    switch (behavior) {
    case TagSavingBehavior::Save:
        //: In the changes pane: saving writes the store's value into this tag
        return ChangesPane::tr("written");
    case TagSavingBehavior::Clear:
        //: In the changes pane: saving empties this tag
        return ChangesPane::tr("cleared");
    case TagSavingBehavior::Ignore:
        break;
    }
    //: In the changes pane: saving does not touch this tag
    return ChangesPane::tr("left alone");
}

QString notKnownYet()
{
    //: In the changes pane: the library track's current value has not been read yet
    return ChangesPane::tr("not known yet");
}

//! Quiet when nothing changes, bold when it does; colours from the palette so a dark theme reads as well.
void mark(QTreeWidgetItem *row, std::optional<bool> changed, const QPalette &palette)
{
    const QBrush brush = changed.value_or(false) ? palette.brush(QPalette::Active, QPalette::Text)
                                                 : palette.brush(QPalette::Active, QPalette::PlaceholderText);
    for (int column = 0; column < ChangesPane::ColumnCount; ++column) {
        row->setForeground(column, brush);
        QFont font = row->font(column);
        font.setBold(changed.value_or(false));
        row->setFont(column, font);
    }
}

}

ChangesPane::ChangesPane(QWidget *parent)
    : QWidget(parent)
    //: Shown in the changes pane when the selection holds no paired library track
    , m_placeholder(new QLabel(tr("Select a paired track or album to see what saving will change."), this))
    , m_table(new QTreeWidget(this))
{
    m_placeholder->setObjectName(QStringLiteral("changesPlaceholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setWordWrap(true);
    m_placeholder->setForegroundRole(QPalette::PlaceholderText);
    m_table->setObjectName(QStringLiteral("changesTable"));
    m_table->setColumnCount(ColumnCount);
    m_table->setHeaderLabels({
        //: Column of the changes pane: the tag's name
        tr("Tag"),
        //: Column of the changes pane: the library track's value now
        tr("Now"),
        //: Column of the changes pane: the value after saving
        tr("After Saving"),
        //: Column of the changes pane: what saving does to the tag (written, cleared, left alone)
        tr("Saving"),
    });
    m_table->setRootIsDecorated(true);
    m_table->setUniformRowHeights(true);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->header()->setSectionResizeMode(QHeaderView::Interactive);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_placeholder);
    layout->addWidget(m_table);
    rebuild();
}

ChangesPane::~ChangesPane() = default;

void ChangesPane::showPairs(const QList<TrackSaving::Pair> &pairs)
{
    ++m_generation;
    m_pairs = pairs;
    m_artworkCounts.clear();
    rebuild();
    QList<std::shared_ptr<LibraryTrack>> counted;
    const SaveSettings settings = SaveSettings::of(*Preferences::sharedPreferences());
    for (const auto &[track, libraryTrack] : m_pairs) {
        const std::optional<TrackSavePlan> plan = TrackSavePlan::of(*track, settings);
        if (plan && plan->clearArtworks && !counted.contains(libraryTrack))
            counted.append(libraryTrack);
    }
    if (!counted.isEmpty())
        readArtworkCounts(counted);
}

void ChangesPane::readArtworkCounts(const QList<std::shared_ptr<LibraryTrack>> &tracks)
{
    QPointer<ChangesPane> self(this);
    const int generation = m_generation;
    // Counting asks the application and waits: never on the window's thread.
    QThreadPool::globalInstance()->start([self, generation, tracks] {
        QHash<quint64, std::optional<int>> counts;
        for (const auto &track : tracks)
            counts.insert(track->persistentId(), track->artworkCount());
        QMetaObject::invokeMethod(qApp, [self, generation, counts] {
            if (!self || self->m_generation != generation)
                return;
            self->m_artworkCounts = counts;
            self->rebuild();
            Q_EMIT self->artworkCountsArrived();
        });
    });
}

void ChangesPane::rebuild()
{
    m_table->clear();
    m_placeholder->setVisible(m_pairs.isEmpty());
    m_table->setVisible(!m_pairs.isEmpty());
    const SaveSettings settings = SaveSettings::of(*Preferences::sharedPreferences());
    for (const TrackSaving::Pair &pair : std::as_const(m_pairs)) {
        auto *group = new QTreeWidgetItem(m_table);
        fillGroup(group, pair, settings);
        group->setExpanded(true);
        group->setFirstColumnSpanned(true);
    }
    m_table->resizeColumnToContents(TagColumn);
}

void ChangesPane::fillGroup(QTreeWidgetItem *group, const TrackSaving::Pair &pair, const SaveSettings &settings)
{
    const auto &[track, libraryTrack] = pair;
    //: A group of rows in the changes pane: %1 the library track's file, %2 the store's song it receives
    group->setText(TagColumn, tr("%1 ← “%2”").arg(LibraryTrackLabel::of(*libraryTrack), track->name()));
    QFont groupFont = group->font(TagColumn);
    groupFont.setBold(true);
    group->setFont(TagColumn, groupFont);

    const std::optional<TrackSavePlan> plan = TrackSavePlan::of(*track, settings);
    if (!plan) {
        //: In the changes pane: nothing is written because the song's album has left the window
        group->setText(TagColumn, group->text(TagColumn) + QStringLiteral(" — ") + tr("its album is gone; nothing is written."));
        return;
    }
    const std::optional<QVariantMap> known = libraryTrack->knownValues();
    const QPalette &palette = this->palette();
    for (const TrackSavePlan::TagWrite &write : plan->tags) {
        auto *row = new QTreeWidgetItem(group);
        row->setText(TagColumn, TrackTags::localizedName(write.tag));
        row->setText(SavingColumn, behaviorText(write.behavior));
        std::optional<QString> now;
        if (known)
            now = shown(known->value(TrackTags::rawValue(write.tag)));
        row->setText(NowColumn, now.value_or(notKnownYet()));
        if (write.behavior == TagSavingBehavior::Ignore) {
            row->setText(AfterColumn, now.value_or(notKnownYet()));
            mark(row, false, palette);
            continue;
        }
        const QString after = shown(write.value);
        row->setText(AfterColumn, after);
        mark(row, now ? std::optional(*now != after) : std::nullopt, palette);
    }

    auto *covers = new QTreeWidgetItem(group);
    //: Row of the changes pane for the covers embedded in the library track
    covers->setText(TagColumn, tr("Covers"));
    const std::optional<int> count = m_artworkCounts.value(libraryTrack->persistentId());
    //: In the changes pane: the number of covers embedded in the library track
    const QString counted = count ? tr("%n covers", nullptr, *count) : notKnownYet();
    if (plan->clearArtworks) {
        covers->setText(NowColumn, counted);
        //: In the changes pane: no cover is left after saving
        covers->setText(AfterColumn, tr("none"));
        //: In the changes pane: saving deletes every embedded cover ("Clear Artworks")
        covers->setText(SavingColumn, tr("deleted"));
        mark(covers, count ? std::optional(*count > 0) : std::nullopt, palette);
    } else {
        // Not counted: nothing asks the library for covers that saving leaves as they are.
        covers->setText(SavingColumn, behaviorText(TagSavingBehavior::Ignore));
        mark(covers, false, palette);
    }
}

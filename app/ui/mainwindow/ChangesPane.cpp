#include "ChangesPane.h"

#include "catalogue/Album.h"
#include "saving/CoverEmbedding.h"
#include "saving/SaveSettings.h"
#include "catalogue/Track.h"
#include "saving/TrackSavePlan.h"
#include "library/LibraryTrack.h"
#include "library/LibraryTrackLabel.h"
#include "preferences/Preferences.h"

#include <algorithm>

#include <QBuffer>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QStyle>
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

QString sizeText(const EmbeddedArtwork &cover)
{
    QBuffer buffer;
    buffer.setData(cover.data);
    const QSize size = QImageReader(&buffer).size();
    if (!size.isValid()) {
        //: In the changes pane: a cover whose picture cannot be read, in place of its size
        return ChangesPane::tr("unreadable");
    }
    //: In the changes pane: a cover's size in pixels, %1 its width, %2 its height
    return ChangesPane::tr("%1 × %2").arg(size.width()).arg(size.height());
}

//! The covers a file holds, with the size of each, in their order.
QString coversText(const EmbeddedArtworkList &covers)
{
    if (covers.isEmpty()) {
        //: In the changes pane: the library track holds no cover
        return ChangesPane::tr("none");
    }
    QStringList sizes;
    for (const EmbeddedArtwork &cover : covers)
        sizes.append(sizeText(cover));
    //: In the changes pane: the covers embedded in a library track; %n how many, %1 their sizes in their order
    return ChangesPane::tr("%n covers (%1)", nullptr, int(covers.size())).arg(sizes.join(QStringLiteral(", ")));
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

ChangesPane::ChangesPane(const Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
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

void ChangesPane::showPairs(const QList<SaveEngine::Pair> &pairs)
{
    ++m_generation;
    m_pairs = pairs;
    m_covers.clear();
    rebuild();
    const SaveSettings settings = SaveSettings::of(m_preferences);
    if (!m_pairs.isEmpty() && CoverEmbedding(settings).mayChangeCovers())
        readCovers(m_pairs, settings);
}

void ChangesPane::readCovers(const QList<SaveEngine::Pair> &pairs, const SaveSettings &settings)
{
    QPointer<ChangesPane> self(this);
    const int generation = m_generation;
    // Reading covers asks the application and fetching the album's cover asks
    // the store; both wait, so never on the window's thread.
    QThreadPool::globalInstance()->start([self, generation, pairs, settings] {
        CoverEmbedding embedding(settings);
        QHash<quint64, CoverChange> changes;
        for (const auto &[track, libraryTrack] : pairs) {
            const std::shared_ptr<Album> album = track->album();
            if (!album || changes.contains(libraryTrack->persistentId()))
                continue;
            CoverChange change;
            if (embedding.embedsArtwork()) {
                const CoverEmbedding::Cover &cover = embedding.coverFor(album);
                change.ours = cover.artwork;
                change.failure = cover.failure;
            }
            change.now = libraryTrack->artworks();
            if (change.now)
                change.after = CoverEmbedding::coversAfterSave(*change.now, change.ours, embedding.clearsArtworks());
            else
                change.failure = CoverEmbedding::tr("The media library did not give the track's covers.");
            changes.insert(libraryTrack->persistentId(), change);
        }
        QMetaObject::invokeMethod(qApp, [self, generation, changes] {
            if (!self || self->m_generation != generation)
                return;
            self->m_covers = changes;
            self->rebuild();
            Q_EMIT self->coversArrived();
        });
    });
}

void ChangesPane::rebuild()
{
    m_table->clear();
    m_placeholder->setVisible(m_pairs.isEmpty());
    m_table->setVisible(!m_pairs.isEmpty());
    const SaveSettings settings = SaveSettings::of(m_preferences);
    for (const SaveEngine::Pair &pair : std::as_const(m_pairs)) {
        auto *group = new QTreeWidgetItem(m_table);
        fillGroup(group, pair, settings);
        group->setExpanded(true);
        group->setFirstColumnSpanned(true);
    }
    fitColumns();
}

void ChangesPane::fitColumns()
{
    // The values and their headers decide, translated ones included; the
    // track's title above its rows spans every column and so counts for none.
    QHeaderView *header = m_table->header();
    for (int column = NowColumn; column < ColumnCount; ++column) {
        // The header counts too, even while the table is hidden and the view leaves it out.
        m_table->resizeColumnToContents(column);
        m_table->setColumnWidth(column, std::max(m_table->columnWidth(column), header->sectionSizeHint(column)));
    }
    const int margin = 2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1);
    int tagWidth = header->sectionSizeHint(TagColumn);
    for (int group = 0; group < m_table->topLevelItemCount(); ++group) {
        const QTreeWidgetItem *item = m_table->topLevelItem(group);
        for (int row = 0; row < item->childCount(); ++row) {
            const QTreeWidgetItem *child = item->child(row);
            const int text = QFontMetrics(child->font(TagColumn)).horizontalAdvance(child->text(TagColumn));
            tagWidth = std::max(tagWidth, 2 * m_table->indentation() + text + margin);
        }
    }
    m_table->setColumnWidth(TagColumn, tagWidth);
}

void ChangesPane::fillGroup(QTreeWidgetItem *group, const SaveEngine::Pair &pair, const SaveSettings &settings)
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
    fillCovers(covers, *libraryTrack, settings);
}

void ChangesPane::fillCovers(QTreeWidgetItem *covers, const LibraryTrack &libraryTrack, const SaveSettings &settings)
{
    const QPalette &palette = this->palette();
    if (!CoverEmbedding(settings).mayChangeCovers()) {
        // Not read: nothing asks the library for covers that saving leaves as they are.
        covers->setText(SavingColumn, behaviorText(TagSavingBehavior::Ignore));
        mark(covers, false, palette);
        return;
    }
    const auto found = m_covers.constFind(libraryTrack.persistentId());
    if (found == m_covers.cend()) {
        for (int column : {NowColumn, AfterColumn, SavingColumn})
            covers->setText(column, notKnownYet());
        mark(covers, std::nullopt, palette);
        return;
    }
    const CoverChange &change = *found;
    const QString now = change.now ? coversText(*change.now) : notKnownYet();
    covers->setText(NowColumn, now);
    covers->setText(AfterColumn, change.after ? coversText(*change.after) : now);
    QString saving = behaviorText(TagSavingBehavior::Ignore);
    if (change.after) {
        const bool embedded = change.ours && change.after->contains(*change.ours);
        const qsizetype kept = std::count_if(change.after->cbegin(), change.after->cend(),
                                             [&change](const EmbeddedArtwork &cover) { return change.now->contains(cover); });
        const int removed = int(change.now->size() - kept);
        if (embedded && removed > 0) {
            //: In the changes pane: saving takes %n covers out of the file and puts the album's in; %1 its size
            saving = tr("%n covers replaced by the album's cover (%1)", nullptr, removed).arg(sizeText(*change.ours));
        } else if (embedded) {
            //: In the changes pane: saving puts the album's cover into the file; %1 its size
            saving = tr("the album's cover (%1) embedded").arg(sizeText(*change.ours));
        } else {
            //: In the changes pane: saving deletes every embedded cover ("Clear Artworks")
            saving = tr("deleted");
        }
    } else if (change.ours && !settings.clearArtworks) {
        //: In the changes pane: the album's cover is not embedded, since the file's own front cover is at least as large; %1 the album's cover's size
        saving = tr("left alone: the file's cover is at least as large as the album's (%1)").arg(sizeText(*change.ours));
    }
    if (!change.failure.isEmpty()) {
        //: In the changes pane: what saving does to the covers, %1, and why the album's cover is not among them, %2
        saving = tr("%1 — %2").arg(saving, change.failure);
    }
    covers->setText(SavingColumn, saving);
    covers->setToolTip(SavingColumn, saving);
    mark(covers, change.after.has_value(), palette);
}

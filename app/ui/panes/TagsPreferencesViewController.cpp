/*
 * Builds a table with one row per tag and a pop-up in each, and turns a choice into a change of
 * the stored map. Neither rows nor items carry their tag or behaviour: a row is a position in
 * TrackTags::allTags(), and an item is a position in offeredBehaviors() for that tag. Filling and
 * storing both go through these two lists, so their order must stay the same between the two.
 * Showing the pane fills the pop-ups again from the map.
 */
#include "TagsPreferencesViewController.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "preferences/Preferences.h"

namespace {

// Leaves the names room to breathe next to the pop-ups.
constexpr qreal MinimumWidth = 360;

// Calls the class's tr() so that these titles share the translation context of the pane's other
// texts.
QString title(TagSavingBehavior behavior)
{
    switch (behavior) {
    case TagSavingBehavior::Save:
        //: Menu item title for a tag that is going to be saved
        return TagsPreferencesViewController::tr("Save");
    case TagSavingBehavior::Clear:
        //: Menu item title for a tag that is going to be cleared
        return TagsPreferencesViewController::tr("Clear");
    case TagSavingBehavior::Ignore:
        //: Menu item title for a tag that is not going to be saved
        return TagsPreferencesViewController::tr("Ignore");
    }
    // The switch has no default, which lets the compiler warn when a new behaviour lacks a title.
    // Any other value reaching this point is undefined behaviour.
    Q_UNREACHABLE();
}

}

TagsPreferencesViewController::TagsPreferencesViewController(Preferences &preferences, QWidget *parent)
    : PreferenceView(parent)
    , m_preferences(&preferences)
{
    const auto &tags = TrackTags::allTags();
    m_tableView = new QTableWidget(int(tags.size()), 2, this);
    m_tableView->setHorizontalHeaderLabels({
        //: Header of the column of tag names in the tags preferences
        tr("Tag"),
        //: Header of the column of what saving does to each tag in the tags preferences
        tr("When Saving"),
    });
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tableView->horizontalHeader()->setSectionResizeMode(TagColumn, QHeaderView::Stretch);
    m_tableView->horizontalHeader()->setSectionResizeMode(SavingBehaviorColumn, QHeaderView::ResizeToContents);
    // With selection, editing and focus turned off, the table is a plain layout and the pop-ups
    // are what the user operates.
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setShowGrid(false);
    m_tableView->setAlternatingRowColors(true);
    m_tableView->setWordWrap(false);

    for (int row = 0; row < int(tags.size()); ++row) {
        auto *name = new QTableWidgetItem(TrackTags::localizedName(tags[size_t(row)]));
        name->setFlags(Qt::ItemIsEnabled);
        m_tableView->setItem(row, TagColumn, name);
        auto *popup = new QComboBox;
        // Captures the pop-up and not its row, which savingBehaviorChanged() looks up. activated()
        // does not fire when code fills or selects, so reloadData() stores nothing.
        connect(popup, &QComboBox::activated, this, [this, popup] { savingBehaviorChanged(popup); });
        // The table takes ownership of the pop-up, which was made without a parent.
        m_tableView->setCellWidget(row, SavingBehaviorColumn, popup);
    }
    // The pop-ups need their items before the rows are resized and the columns measured below.
    reloadData();
    m_tableView->resizeRowsToContents();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tableView);

    // Room for every row and both columns, so the table never scrolls.
    const QMargins margins = layout->contentsMargins();
    const int frame = 2 * m_tableView->frameWidth();
    const QAbstractItemView *view = m_tableView; // QTableView hides sizeHintForColumn()
    // With margins of 11 on each side, a frame of 2, columns of 150 and 90 and a spacing of 6, the
    // sum is 22 + 2 + 240 + 24 = 288, so the minimum of 360 is used. A first column of 250 gives
    // 388, which is used as it is.
    setPreferredWidth(std::max<qreal>(MinimumWidth, margins.left() + margins.right() + frame + view->sizeHintForColumn(TagColumn)
                      + view->sizeHintForColumn(SavingBehaviorColumn)
                      + 4 * style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing)));
    // The vertical header is hidden but still holds the row heights, and its length is their sum.
    // This is why the rows are resized first.
    setPreferredHeight(margins.top() + margins.bottom() + frame + m_tableView->horizontalHeader()->sizeHint().height()
                       + m_tableView->verticalHeader()->length());
}

TagsPreferencesViewController::~TagsPreferencesViewController() = default;

// Positions differ from tag to tag: Ignore is at 2 when all three are offered, at 1 after a single
// other behaviour and at 0 alone. A position therefore has no meaning without its tag.
QList<TagSavingBehavior> TagsPreferencesViewController::offeredBehaviors(TrackTag tag)
{
    QList<TagSavingBehavior> behaviors;
    if (TrackTags::isSaveSupported(tag))
        behaviors.append(TagSavingBehavior::Save);
    if (TrackTags::isClearSupported(tag))
        behaviors.append(TagSavingBehavior::Clear);
    behaviors.append(TagSavingBehavior::Ignore);
    return behaviors;
}

QComboBox *TagsPreferencesViewController::popupButton(int row) const
{
    return qobject_cast<QComboBox *>(m_tableView->cellWidget(row, SavingBehaviorColumn));
}

void TagsPreferencesViewController::preparePopupButton(QComboBox *popup, int row) const
{
    const TrackTag tag = TrackTags::allTags().at(size_t(row));
    const QList<TagSavingBehavior> offered = offeredBehaviors(tag);
    popup->clear();
    for (TagSavingBehavior behavior : offered)
        popup->addItem(title(behavior));
    // A tag missing from the map counts as Ignore. If Clear is stored but the tag offers Save and
    // Ignore, indexOf() gives -1 and the pop-up shows no selection.
    popup->setCurrentIndex(int(offered.indexOf(m_preferences->tagSavingBehaviors().value(tag, TagSavingBehavior::Ignore))));
}

void TagsPreferencesViewController::reloadData()
{
    for (int row = 0; row < m_tableView->rowCount(); ++row)
        preparePopupButton(popupButton(row), row);
}

void TagsPreferencesViewController::savingBehaviorChanged(QComboBox *popup)
{
    // Gives -1 for a pop-up that is not in the table, and then nothing is stored.
    const int row = rowForView(popup);
    if (row < 0)
        return;
    const TrackTag tag = TrackTags::allTags().at(size_t(row));
    const QList<TagSavingBehavior> offered = offeredBehaviors(tag);
    const int position = popup->currentIndex();
    // The position is -1 when nothing is selected, as after a stored behaviour the tag does not
    // offer.
    if (position < 0 || position >= offered.size())
        return;
    // Starts from the map as stored now and replaces one entry, so changes made elsewhere since
    // the pane was shown are kept.
    TagSavingBehaviorMap behaviors = m_preferences->tagSavingBehaviors();
    behaviors.insert(tag, offered.at(position));
    m_preferences->setTagSavingBehaviors(behaviors);
}

void TagsPreferencesViewController::showEvent(QShowEvent *event)
{
    reloadData();
    PreferenceView::showEvent(event);
}

// Compares pointers row by row, which needs no stored row number.
int TagsPreferencesViewController::rowForView(const QWidget *view) const
{
    for (int row = 0; row < m_tableView->rowCount(); ++row) {
        if (m_tableView->cellWidget(row, SavingBehaviorColumn) == view)
            return row;
    }
    return -1;
}

#pragma once

#include <QList>

#include "catalogue/TrackTag.h"
#include "loomwright/PreferenceView.h"
#include "preferences/TagSavingBehavior.h"

class Preferences;
class QComboBox;
class QTableWidget;

//! The pane that sets, tag by tag, what saving does to a library track's
//! property: one row per tag with its name and a pop-up of the behaviours
//! that make sense for it, always in the order Save, Clear, Ignore.
//!
//! The rows are read from the stored map when the pane is shown (the map
//! announces no changes); a choice is stored at once and touches no other row.
class TagsPreferencesViewController final : public Loomwright::PreferenceView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TagsPreferencesViewController)

public:
    enum Column { TagColumn, SavingBehaviorColumn };

    explicit TagsPreferencesViewController(Preferences &preferences, QWidget *parent = nullptr);
    ~TagsPreferencesViewController() override;

    //! Save where the store supplies the tag, Clear where the property can
    //! be emptied, Ignore always; in that order.
    static QList<TagSavingBehavior> offeredBehaviors(TrackTag tag);

    //! Row i is tag i of TrackTags::allTags().
    QTableWidget *tableView() const { return m_tableView; }
    //! The pop-up of a row.
    QComboBox *popupButton(int row) const;

    //! Gives the pop-up the items of the row's tag, and only those, and
    //! selects the stored behaviour. A behaviour the tag does not offer
    //! selects nothing rather than a wrong item.
    void preparePopupButton(QComboBox *popup, int row) const;
    //! Re-reads every row from the stored map.
    void reloadData();

public Q_SLOTS:
    //! Stores the behaviour at the pop-up's selected position for its row's tag.
    void savingBehaviorChanged(QComboBox *popup);

protected:
    void showEvent(QShowEvent *event) override;

private:
    int rowForView(const QWidget *view) const;

    Preferences *const m_preferences;
    QTableWidget *m_tableView = nullptr;
};

#pragma once

#include <functional>

#include <QStringList>

#include "loomwright/PreferenceView.h"
#include "panes/ClampingSpinBox.h"

class Preferences;
class QCheckBox;
class QComboBox;
class QLabel;

//! The pane of the store: its country, the language of its texts and the
//! number of search results.
//!
//! The country pop-up lists every ISO 3166-1 country the platform knows (not
//! only those with a store) by its name in the user's language, and stores
//! the code. A stored code outside that list is kept and shown as one more
//! entry, titled with the code itself, until the user picks a country.
class StorePreferencesViewController final : public Loomwright::PreferenceView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorePreferencesViewController)
    Q_PROPERTY(QStringList iTunesStores READ iTunesStores)
    Q_PROPERTY(int currentITunesStoreIndex READ currentITunesStoreIndex WRITE setCurrentITunesStoreIndex)

public:
    //! Bounds of "Number of Search Results"; the store answers at most 200.
    static constexpr int MinimumNumberOfSearchResults = 1;
    static constexpr int MaximumNumberOfSearchResults = 200;

    explicit StorePreferencesViewController(Preferences &preferences, QWidget *parent = nullptr);
    ~StorePreferencesViewController() override;

    //! The two-letter codes of the countries offered, in the platform's
    //! order, which does not depend on the user's language.
    static const QStringList &countryCodes();
    //! The country's name in the user's current language (QLocale()); the
    //! code itself when the platform has no name for it.
    static QString displayName(const QString &code);

    //! The names of countryCodes(), entry i for code i, followed by the
    //! stored code itself when it is not among them.
    QStringList iTunesStores() const;
    //! The position of the stored code in iTunesStores().
    int currentITunesStoreIndex() const;
    //! Stores the code at that position; a position outside the list changes nothing.
    void setCurrentITunesStoreIndex(int index);

    QComboBox *storeButton() const { return m_store; }
    QCheckBox *useEnglishTagsButton() const { return m_useEnglishTags; }
    QSpinBox *numberOfSearchResultsField() const { return m_numberOfSearchResults; }
    //! Says the range of the number of results; stands out after a typed
    //! value beyond it was taken as its end.
    QLabel *numberOfSearchResultsHint() const { return m_numberOfSearchResultsHint; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    //! countryCodes(), plus the stored code when it is not among them.
    QStringList offeredCodes() const;
    //! Rebuilds the pop-up's entries when they changed, or always when asked
    //! (the language may have changed), then selects the stored code.
    void updateStoreButton(bool rebuild = false);
    void updateNumberOfSearchResults();
    void updateFromPreferences();

    Preferences *const m_preferences;
    QComboBox *m_store = nullptr;
    QCheckBox *m_useEnglishTags = nullptr;
    ClampingSpinBox *m_numberOfSearchResults = nullptr;
    QLabel *m_numberOfSearchResultsHint = nullptr;
    //! The codes behind the pop-up's entries, in their order.
    QStringList m_shownCodes;
    std::function<void()> m_refreshUseEnglishTags;
};

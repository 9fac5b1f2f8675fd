/*
 * Builds the store pane's form and keeps its pop-up, check box and number field in step with
 * Preferences in both directions. A choice or edit goes straight to a setter, while change signals
 * and the show event bring stored values back into the controls. The pop-up is built, indexed and
 * stored through offeredCodes(), so a position means the same code in each of these steps. Updates
 * of the pop-up and the number field run with the control's signals blocked, so that showing a
 * value does not store it.
 */
#include "StorePreferencesViewController.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLocale>
#include <QSet>
#include <QSignalBlocker>
#include <QLabel>
#include <QVBoxLayout>

#include <unicode/uloc.h>

#include "PreferenceBindings.h"
#include "preferences/Preferences.h"

StorePreferencesViewController::StorePreferencesViewController(Preferences &preferences, QWidget *parent)
    : PreferenceView(parent)
    , m_preferences(&preferences)
{
    m_store = new QComboBox(this);
    // The width follows the 24 characters set below and not the longest country name, so the
    // pane's preferred width does not grow with the list.
    m_store->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_store->setMinimumContentsLength(24);
    m_store->setMaxVisibleItems(20);
    // activated() is emitted for a user's choice alone, so selecting an entry from code stores
    // nothing.
    connect(m_store, &QComboBox::activated, this, &StorePreferencesViewController::setCurrentITunesStoreIndex);
    // The lambda leaves rebuild at false: a change of country refills the pop-up only if the list
    // of codes changed with it.
    connect(m_preferences, &Preferences::iTunesStoreChanged, this, [this] { updateStoreButton(); });

    //: Check box in the store preferences: whether the store is asked for English texts
    m_useEnglishTags = new QCheckBox(tr("Use English Tags"), this);
    m_refreshUseEnglishTags = PreferenceBindings::bindCheckBox(m_useEnglishTags, m_preferences, &Preferences::useEnglishTags,
                                                               &Preferences::setUseEnglishTags,
                                                               &Preferences::useEnglishTagsChanged);

    m_numberOfSearchResults = new ClampingSpinBox(this);
    // Setting the range can move the value, for instance from a spin box's initial 0 up to 1. It
    // comes before valueChanged is connected, or that step would overwrite the stored number.
    m_numberOfSearchResults->setRange(MinimumNumberOfSearchResults, MaximumNumberOfSearchResults);
    connect(m_numberOfSearchResults, &QSpinBox::valueChanged, m_preferences, &Preferences::setNumberOfSearchResults);
    connect(m_preferences, &Preferences::numberOfSearchResultsChanged, this,
            &StorePreferencesViewController::updateNumberOfSearchResults);

    //: Tool tip and hint of the number of search results in the store preferences. %1 and %2 are the smallest and largest number
    const QString range = tr("The store gives from %1 to %2 results.").arg(MinimumNumberOfSearchResults).arg(MaximumNumberOfSearchResults);
    m_numberOfSearchResults->setToolTip(range);
    m_numberOfSearchResultsHint = new QLabel(range, this);
    m_numberOfSearchResultsHint->setForegroundRole(QPalette::PlaceholderText);
    // The next change of value returns the hint to its plain look. For the emphasis to last,
    // typedOutOfRange has to arrive after the valueChanged of the same edit.
    connect(m_numberOfSearchResults, &QSpinBox::valueChanged, this, [this] {
        m_numberOfSearchResultsHint->setForegroundRole(QPalette::PlaceholderText);
        m_numberOfSearchResultsHint->setFont(font());
    });
    // A number typed beyond the range became its end: the hint says why it is not what was typed.
    connect(m_numberOfSearchResults, &ClampingSpinBox::typedOutOfRange, this, [this] {
        m_numberOfSearchResultsHint->setForegroundRole(QPalette::Text);
        QFont bold = m_numberOfSearchResultsHint->font();
        bold.setBold(true);
        m_numberOfSearchResultsHint->setFont(bold);
    });

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    //: Label of the pop-up menu of store countries in the store preferences
    form->addRow(tr("iTunes Store:"), m_store);
    form->addRow(QString(), m_useEnglishTags);
    //: Label of the field of how many albums a search asks for in the store preferences
    form->addRow(tr("Number of Search Results:"), m_numberOfSearchResults);
    form->addRow(QString(), m_numberOfSearchResultsHint);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);

    // The controls are filled before the size hints are read, so the preferred size is measured
    // with their contents in place.
    updateFromPreferences();
    setPreferredWidth(sizeHint().width());
    setPreferredHeight(sizeHint().height());
}

StorePreferencesViewController::~StorePreferencesViewController() = default;

const QStringList &StorePreferencesViewController::countryCodes()
{
    // QLocale's territories also hold regions (001, 419, EU) and codes that
    // ISO 3166-1 only reserves (AC, TA); ICU knows which codes are countries.
    static const QStringList codes = [] {
        QSet<QString> iso;
        // ICU's array ends with a null pointer, which stops the loop.
        for (const char *const *code = uloc_getISOCountries(); *code; ++code)
            iso.insert(QString::fromLatin1(*code));
        QStringList list;
        // Walking QLocale's enumeration, and not the set, gives a fixed order, since a QSet has
        // none. AnyTerritory stands for no particular place and is skipped.
        for (int territory = QLocale::AnyTerritory + 1; territory <= QLocale::LastTerritory; ++territory) {
            const QString code = QLocale::territoryToCode(static_cast<QLocale::Territory>(territory));
            if (iso.contains(code) && !list.contains(code))
                list.append(code);
        }
        return list;
    }();
    return codes;
}

QString StorePreferencesViewController::displayName(const QString &code)
{
    UErrorCode status = U_ZERO_ERROR;
    char localeId[ULOC_FULLNAME_CAPACITY] = {};
    // Turns Qt's language tag into ICU's form, e.g. "pt-BR" into "pt_BR".
    uloc_forLanguageTag(QLocale().bcp47Name().toLatin1().constData(), localeId, sizeof localeId, nullptr, &status);
    if (U_FAILURE(status))
        localeId[0] = '\0';

    // ICU functions return at once when the status they are given already holds a failure, so an
    // error from the conversion above must not reach the next call.
    status = U_ZERO_ERROR;
    char16_t name[128] = {};
    // The underscore marks an empty language part: "_DE" is the country Germany, while "DE" alone
    // would be read as the German language.
    const QByteArray country = "_" + code.toLatin1();
    const int length = uloc_getDisplayCountry(country.constData(), localeId, name, std::size(name), &status);
    // A name longer than the 128 units of the buffer counts as a failure too, and gives the code.
    if (U_FAILURE(status) || length <= 0)
        return code;
    // Built from the length because a name of exactly 128 units leaves no room for a terminator,
    // which ICU reports as a mere warning.
    return QString(reinterpret_cast<const QChar *>(name), std::min<int>(length, std::size(name)));
}

QStringList StorePreferencesViewController::offeredCodes() const
{
    // A copy, so appending the stored code leaves the shared static list as it was.
    QStringList codes = countryCodes();
    const QString stored = m_preferences->iTunesStore();
    if (!codes.contains(stored))
        codes.append(stored);
    return codes;
}

QStringList StorePreferencesViewController::iTunesStores() const
{
    const QStringList codes = offeredCodes();
    // Entries from this position on are not countries. There is at most one, the stored code, and
    // it is shown untranslated.
    const qsizetype countries = countryCodes().size();
    QStringList names;
    names.reserve(codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i)
        names.append(i < countries ? displayName(codes.at(i)) : codes.at(i));
    return names;
}

int StorePreferencesViewController::currentITunesStoreIndex() const
{
    // Never -1, because offeredCodes() adds the stored code when it is missing.
    return int(offeredCodes().indexOf(m_preferences->iTunesStore()));
}

void StorePreferencesViewController::setCurrentITunesStoreIndex(int index)
{
    // Read before the setter runs: storing a country drops an extra last entry from the next list,
    // but its position is below that entry and stays valid.
    const QStringList codes = offeredCodes();
    if (index < 0 || index >= codes.size())
        return;
    m_preferences->setITunesStore(codes.at(index));
}

void StorePreferencesViewController::showEvent(QShowEvent *event)
{
    // Done on each showing because the language may have changed while the pane was hidden, which
    // no signal connected here reports.
    updateFromPreferences();
    PreferenceView::showEvent(event);
}

void StorePreferencesViewController::updateStoreButton(bool rebuild)
{
    // Clearing, filling and selecting would otherwise emit index changes for states in between.
    const QSignalBlocker blocker(m_store);
    const QStringList codes = offeredCodes();
    // A new language changes the names but not the codes, so this comparison misses it and the
    // caller has to ask for a rebuild.
    if (rebuild || codes != m_shownCodes) {
        const QStringList names = iTunesStores();
        m_store->clear();
        for (qsizetype i = 0; i < codes.size(); ++i)
            m_store->addItem(names.at(i), codes.at(i));
        m_shownCodes = codes;
    }
    m_store->setCurrentIndex(currentITunesStoreIndex());
}

void StorePreferencesViewController::updateNumberOfSearchResults()
{
    // A value outside the bounds shows clamped, but is only rewritten when the user edits it.
    const QSignalBlocker blocker(m_numberOfSearchResults);
    // Clamped as 64 bits before narrowing to int: 4294967301 shows as 200, whereas narrowing first
    // would make it 5.
    const qint64 value = m_preferences->numberOfSearchResults();
    m_numberOfSearchResults->setValue(int(std::clamp<qint64>(value, MinimumNumberOfSearchResults, MaximumNumberOfSearchResults)));
}

void StorePreferencesViewController::updateFromPreferences()
{
    updateStoreButton(true);
    // Set by bindCheckBox() in the constructor, which must come before the first call here, as an
    // empty std::function cannot be called.
    m_refreshUseEnglishTags();
    updateNumberOfSearchResults();
}

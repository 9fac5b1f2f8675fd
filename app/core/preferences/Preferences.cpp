/*
 * Implements the settings object as typed accessors over a DefaultsStore that it only refers to.
 * Getters ask the store on every call and add the fallback or range their setting needs; setters
 * write the store and then emit the setting's signal, except those of the tag map and the window
 * geometry and state, which have none. initializeDefaultValues registers fallback values and seeds
 * the tag map, so it belongs before code that relies on them. The process-wide instance sits in an
 * atomic pointer filled under a once flag.
 */
#include "Preferences.h"

#include "platform/DefaultsStore.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {
// Null until the first access. Atomic because readers load it without a lock while another thread
// may be replacing it.
std::atomic<Preferences *> s_shared{nullptr};
std::once_flag s_sharedOnce;
}

Preferences::Preferences(QObject *parent)
    : Preferences(DefaultsStore::standard(), parent)
{
}

// Nothing is read, registered or written here; initializeDefaultValues has to be called
// separately.
Preferences::Preferences(DefaultsStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

Preferences::~Preferences() = default;

Preferences *Preferences::sharedPreferences()
{
    // Threads that arrive during the creation wait here until it ends, so the load below does not
    // see the pointer half way.
    std::call_once(s_sharedOnce, [] {
        Preferences *expected = nullptr;
        // Leaked on purpose: it lives as long as the process and may be read
        // from a save's worker while the application shuts down.
        auto *made = new Preferences;
        // Fills the pointer only while it is null; an instance already there stays and the new one
        // is dropped.
        if (!s_shared.compare_exchange_strong(expected, made))
            delete made;
    });
    return s_shared.load();
}

void Preferences::setSharedPreferences(Preferences *preferences)
{
    // Settle the first-access creation, so it cannot replace this assignment later.
    sharedPreferences();
    // The previous instance is not deleted, since callers may still hold its pointer. After a null
    // here sharedPreferences returns null, because the once flag is spent and nothing is made
    // again.
    s_shared.store(preferences);
}

QString Preferences::localeStoreCountry()
{
    const QLocale::Territory territory = QLocale().territory();
    if (territory == QLocale::AnyTerritory)
        return FallbackStoreCountry;
    // Territories that span several countries have a three-digit code, such as 419 for Latin
    // America; the length check turns these into the fallback.
    const QString code = QLocale::territoryToCode(territory);
    return code.size() == 2 ? code : FallbackStoreCountry;
}

TagSavingBehaviorMap Preferences::firstLaunchTagSavingBehaviors()
{
    TagSavingBehaviorMap map;
    // Goes through all tags, so each has an entry and none reads back as Ignore for want of one.
    for (TrackTag tag : TrackTags::allTags())
        map.insert(tag, TrackTags::isSaveSupported(tag) ? TagSavingBehavior::Save : TagSavingBehavior::Clear);
    return map;
}

void Preferences::initializeDefaultValues()
{
    // Keys not listed, such as ArtworkTarget and StoreHost, get no default here; their getters
    // deal with a missing value. The store country is taken from the locale at the time of this
    // call.
    m_store.registerDefaults({
        {Keys::SaveArtwork, false},
        {Keys::OverwriteExistingFiles, false},
        {Keys::KeepSearchResults, false},
        {Keys::NumberOfSearchResults, 10},
        {Keys::ITunesStore, localeStoreCountry()},
        {Keys::UseEnglishTags, false},
        {Keys::UseLowResolutionArtwork, false},
        {Keys::RemoveSavedItems, false},
        {Keys::KeepSavedAlbums, false},
        {Keys::UseCensoredNames, false},
        {Keys::CaseSensitive, true},
        {Keys::ClearArtworks, false},
        {Keys::ShowsChangesPane, false},
        {Keys::EmbedArtwork, false},
        {Keys::LargestEmbeddedArtworkSize, 1000},
    });
    // Only a missing map is seeded. A stored one that lacks some tags, or is empty, is kept, and
    // those tags read as Ignore.
    if (m_store.dictionaryForKey(Keys::TagSavingBehaviors))
        return;
    setTagSavingBehaviors(firstLaunchTagSavingBehaviors());
}

bool Preferences::saveArtwork() const { return m_store.boolForKey(Keys::SaveArtwork); }
void Preferences::setSaveArtwork(bool value)
{
    m_store.setBool(Keys::SaveArtwork, value);
    // Emitted after the write, so that a slot reading the setting back gets the new value. The
    // other setters keep this order.
    Q_EMIT saveArtworkChanged(value);
}

std::optional<QUrl> Preferences::artworkTarget() const { return m_store.urlForKey(Keys::ArtworkTarget); }
void Preferences::setArtworkTarget(const std::optional<QUrl> &value)
{
    // No target is stored as a missing key, not as an empty URL, which keeps the two apart for
    // artworkTarget.
    if (value)
        m_store.setUrl(Keys::ArtworkTarget, *value);
    else
        m_store.removeObjectForKey(Keys::ArtworkTarget);
    // Carries no value, so a slot has to read the target itself.
    Q_EMIT artworkTargetChanged();
}

// The property has the plain type QUrl and cannot hold nullopt, so an empty URL stands for no
// target in both directions.
QUrl Preferences::artworkTargetUrl() const { return artworkTarget().value_or(QUrl()); }
void Preferences::setArtworkTargetUrl(const QUrl &value)
{
    setArtworkTarget(value.isEmpty() ? std::nullopt : std::optional<QUrl>(value));
}

bool Preferences::overwriteExistingFiles() const { return m_store.boolForKey(Keys::OverwriteExistingFiles); }
void Preferences::setOverwriteExistingFiles(bool value)
{
    m_store.setBool(Keys::OverwriteExistingFiles, value);
    Q_EMIT overwriteExistingFilesChanged(value);
}

bool Preferences::keepSearchResults() const { return m_store.boolForKey(Keys::KeepSearchResults); }
void Preferences::setKeepSearchResults(bool value)
{
    m_store.setBool(Keys::KeepSearchResults, value);
    Q_EMIT keepSearchResultsChanged(value);
}

qint64 Preferences::numberOfSearchResults() const { return m_store.integerForKey(Keys::NumberOfSearchResults); }
void Preferences::setNumberOfSearchResults(qint64 value)
{
    m_store.setInteger(Keys::NumberOfSearchResults, value);
    Q_EMIT numberOfSearchResultsChanged(value);
}

QString Preferences::iTunesStore() const
{
    // Every reader expects a code, even before the defaults are registered.
    return m_store.stringForKey(Keys::ITunesStore).value_or(localeStoreCountry());
}
void Preferences::setITunesStore(const QString &value)
{
    m_store.setString(Keys::ITunesStore, value);
    Q_EMIT iTunesStoreChanged(value);
}

bool Preferences::useEnglishTags() const { return m_store.boolForKey(Keys::UseEnglishTags); }
void Preferences::setUseEnglishTags(bool value)
{
    m_store.setBool(Keys::UseEnglishTags, value);
    Q_EMIT useEnglishTagsChanged(value);
}

bool Preferences::useLowResolutionArtwork() const { return m_store.boolForKey(Keys::UseLowResolutionArtwork); }
void Preferences::setUseLowResolutionArtwork(bool value)
{
    m_store.setBool(Keys::UseLowResolutionArtwork, value);
    Q_EMIT useLowResolutionArtworkChanged(value);
}

bool Preferences::removeSavedItems() const { return m_store.boolForKey(Keys::RemoveSavedItems); }
void Preferences::setRemoveSavedItems(bool value)
{
    m_store.setBool(Keys::RemoveSavedItems, value);
    Q_EMIT removeSavedItemsChanged(value);
}

bool Preferences::keepSavedAlbums() const { return m_store.boolForKey(Keys::KeepSavedAlbums); }
void Preferences::setKeepSavedAlbums(bool value)
{
    m_store.setBool(Keys::KeepSavedAlbums, value);
    Q_EMIT keepSavedAlbumsChanged(value);
}

bool Preferences::useCensoredNames() const { return m_store.boolForKey(Keys::UseCensoredNames); }
void Preferences::setUseCensoredNames(bool value)
{
    m_store.setBool(Keys::UseCensoredNames, value);
    Q_EMIT useCensoredNamesChanged(value);
}

bool Preferences::caseSensitive() const { return m_store.boolForKey(Keys::CaseSensitive); }
void Preferences::setCaseSensitive(bool value)
{
    m_store.setBool(Keys::CaseSensitive, value);
    Q_EMIT caseSensitiveChanged(value);
}

bool Preferences::showsChangesPane() const { return m_store.boolForKey(Keys::ShowsChangesPane); }
void Preferences::setShowsChangesPane(bool value)
{
    m_store.setBool(Keys::ShowsChangesPane, value);
    Q_EMIT showsChangesPaneChanged(value);
}

bool Preferences::clearArtworks() const { return m_store.boolForKey(Keys::ClearArtworks); }
void Preferences::setClearArtworks(bool value)
{
    m_store.setBool(Keys::ClearArtworks, value);
    Q_EMIT clearArtworksChanged(value);
}

bool Preferences::embedArtwork() const { return m_store.boolForKey(Keys::EmbedArtwork); }
void Preferences::setEmbedArtwork(bool value)
{
    m_store.setBool(Keys::EmbedArtwork, value);
    Q_EMIT embedArtworkChanged(value);
}

qint64 Preferences::largestEmbeddedArtworkSize() const
{
    // The range is applied on reading, so it also holds for values written to the store by another
    // route: 50 reads as 100 and 5000 as 3000.
    return std::clamp(m_store.integerForKey(Keys::LargestEmbeddedArtworkSize), MinimumEmbeddedArtworkSize,
                      MaximumEmbeddedArtworkSize);
}
void Preferences::setLargestEmbeddedArtworkSize(qint64 value)
{
    // Stored and emitted as given. After setting 5000 the signal carries 5000 while the getter
    // returns 3000, so a slot that needs the effective size calls the getter.
    m_store.setInteger(Keys::LargestEmbeddedArtworkSize, value);
    Q_EMIT largestEmbeddedArtworkSizeChanged(value);
}

TagSavingBehaviorMap Preferences::tagSavingBehaviors() const
{
    const QMap<QString, QString> stored = m_store.dictionaryForKey(Keys::TagSavingBehaviors).value_or(QMap<QString, QString>());
    TagSavingBehaviorMap map;
    for (TrackTag tag : TrackTags::allTags()) {
        // A tag missing from the map yields a null string, which matches no behaviour, so it takes
        // the same path to Ignore as an unknown word.
        const std::optional<TagSavingBehavior> behavior = TagSavingBehaviors::fromRawValue(stored.value(TrackTags::rawValue(tag)));
        map.insert(tag, behavior.value_or(TagSavingBehavior::Ignore));
    }
    return map;
}

void Preferences::setTagSavingBehaviors(const TagSavingBehaviorMap &value)
{
    // Built from nothing and stored whole: a tag absent from the given map loses its earlier entry
    // and then reads as Ignore. No signal tells of the change.
    QMap<QString, QString> stored;
    for (auto it = value.cbegin(), end = value.cend(); it != end; ++it)
        stored.insert(TrackTags::rawValue(it.key()), TagSavingBehaviors::rawValue(it.value()));
    m_store.setDictionary(Keys::TagSavingBehaviors, stored);
}

QString Preferences::storeHost() const
{
    // Trimmed before the test, so a host of spaces alone counts as none. The setter keeps the text
    // as typed.
    const QString host = m_store.stringForKey(Keys::StoreHost).value_or(QString()).trimmed();
    return host.isEmpty() ? DefaultStoreHost : host;
}
void Preferences::setStoreHost(const QString &value)
{
    m_store.setString(Keys::StoreHost, value);
    Q_EMIT storeHostChanged(value);
}

QByteArray Preferences::mainWindowGeometry() const
{
    // Base64 text is pure ASCII, so the Latin-1 conversion loses nothing; a missing value decodes
    // to an empty array.
    return QByteArray::fromBase64(m_store.stringForKey(Keys::MainWindowGeometry).value_or(QString()).toLatin1());
}
void Preferences::setMainWindowGeometry(const QByteArray &value)
{
    // The window data is binary and would not survive as plain string text, hence the encoding.
    m_store.setString(Keys::MainWindowGeometry, QString::fromLatin1(value.toBase64()));
}

QByteArray Preferences::mainWindowState() const
{
    return QByteArray::fromBase64(m_store.stringForKey(Keys::MainWindowState).value_or(QString()).toLatin1());
}
void Preferences::setMainWindowState(const QByteArray &value)
{
    m_store.setString(Keys::MainWindowState, QString::fromLatin1(value.toBase64()));
}

QString Preferences::storeTrustedCertificates() const
{
    return m_store.stringForKey(Keys::StoreTrustedCertificates).value_or(QString());
}
void Preferences::setStoreTrustedCertificates(const QString &value)
{
    m_store.setString(Keys::StoreTrustedCertificates, value);
    // followTrustedCertificates listens to this and applies the path again on each assignment,
    // even an unchanged one.
    Q_EMIT storeTrustedCertificatesChanged(value);
}

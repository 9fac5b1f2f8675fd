/*
 * Keeps the user's settings in a DefaultsStore. The header's settings table is expanded here into
 * a getter and a setter per row; both go through StoredSetting, which picks the store call for the
 * row's type, and the getter then passes the value through the row's read function. The artwork
 * folder, tag map and window state need conversions and are written out by hand. Call
 * initializeDefaultValues before relying on registered defaults, since an unset bool or integer
 * reads as false or 0 until then.
 */
#include "Preferences.h"

#include "platform/DefaultsStore.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {
// Atomic because a reader on one thread may load it while another thread swaps the instance.
std::atomic<Preferences *> s_shared{nullptr};
std::once_flag s_sharedOnce;
// The instance made on first access: shared again when a replacement is
// withdrawn, and held meanwhile, so that it is never unreachable.
Preferences *s_made = nullptr;

//! How a setting's type is kept in the store: as bool, qint64 or QString.
template<typename Type>
struct StoredSetting;

// A read gives the stored value, else the registered one, else false or 0,
// as the store reads them.
template<>
struct StoredSetting<bool> {
    // The registered default is ignored here; the parameter exists so that the accessor macro can
    // call every load alike.
    static bool load(const DefaultsStore &store, const QString &key, bool) { return store.boolForKey(key); }
    static void save(DefaultsStore &store, const QString &key, bool value) { store.setBool(key, value); }
};

template<>
struct StoredSetting<qint64> {
    static qint64 load(const DefaultsStore &store, const QString &key, qint64) { return store.integerForKey(key); }
    static void save(DefaultsStore &store, const QString &key, qint64 value) { store.setInteger(key, value); }
};

// A text falls back on its default even before registration: every reader
// expects a text (a store country, a host), never nothing.
template<>
struct StoredSetting<QString> {
    // The accessor macro evaluates the row's default expression on each read, so an unregistered
    // iTunes Store follows the current locale.
    static QString load(const DefaultsStore &store, const QString &key, const QString &registered)
    {
        return store.stringForKey(key).value_or(registered);
    }
    static void save(DefaultsStore &store, const QString &key, const QString &value) { store.setString(key, value); }
};

template<typename Type>
Type asStored(const Type &value)
{
    return value;
}

// Corrects on reading: a stored 50 reads as 100 and 5000 as 3000. The stored number itself stays
// as it was assigned.
qint64 withinEmbeddedArtworkSizes(qint64 value)
{
    return std::clamp(value, Preferences::MinimumEmbeddedArtworkSize, Preferences::MaximumEmbeddedArtworkSize);
}

QString hostOrDefaultStoreHost(const QString &value)
{
    const QString host = value.trimmed();
    return host.isEmpty() ? Preferences::DefaultStoreHost : host;
}
}

// The value is stored before the signal goes out, so a slot that calls the getter sees the new
// value. The read function runs in the getter alone: the store and the signal carry the value as
// assigned.
#define SORRELBY_PREFERENCES_DEFINE_ACCESSORS(Type, Parameter, name, Key, storedKey, registered, read) \
    Type Preferences::name() const { return read(StoredSetting<Type>::load(m_store, Keys::Key, registered)); } \
    void Preferences::set##Key(Parameter value) \
    { \
        StoredSetting<Type>::save(m_store, Keys::Key, value); \
        Q_EMIT name##Changed(value); \
    }
SORRELBY_PREFERENCES_SETTINGS(SORRELBY_PREFERENCES_DEFINE_ACCESSORS)

#define SORRELBY_PREFERENCES_DEFAULT(Type, Parameter, name, Key, storedKey, registered, read) \
    {Keys::Key, QVariant::fromValue<Type>(registered)},

Preferences::Preferences(QObject *parent)
    : Preferences(DefaultsStore::standard(), parent)
{
}

Preferences::Preferences(DefaultsStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

Preferences::~Preferences() = default;

Preferences *Preferences::sharedPreferences()
{
    // Threads that arrive during the first call wait here until the instance is published, so the
    // load below does not give null.
    std::call_once(s_sharedOnce, [] {
        // Never deleted: it lives as long as the process and may be read from
        // a save's worker while the application shuts down.
        s_made = new Preferences;
        s_shared.store(s_made);
    });
    return s_shared.load();
}

void Preferences::setSharedPreferences(Preferences *preferences)
{
    // Settle the first-access creation, so it cannot replace this assignment later.
    sharedPreferences();
    // Reading the plain pointer s_made is ordered after its creation by the call above. The
    // previous instance is not deleted, as its owner keeps it.
    s_shared.store(preferences ? preferences : s_made);
}

QString Preferences::localeStoreCountry()
{
    const QLocale::Territory territory = QLocale().territory();
    if (territory == QLocale::AnyTerritory)
        return FallbackStoreCountry;
    const QString code = QLocale::territoryToCode(territory);
    // Some territories have a numeric code, such as 419 for Latin America; its three characters
    // fail this test and give US.
    return code.size() == 2 ? code : FallbackStoreCountry;
}

TagSavingBehaviorMap Preferences::firstLaunchTagSavingBehaviors()
{
    TagSavingBehaviorMap map;
    for (TrackTag tag : TrackTags::allTags())
        map.insert(tag, TrackTags::isSaveSupported(tag) ? TagSavingBehavior::Save : TagSavingBehavior::Clear);
    return map;
}

void Preferences::initializeDefaultValues()
{
    m_store.registerDefaults({SORRELBY_PREFERENCES_SETTINGS(SORRELBY_PREFERENCES_DEFAULT)});
    // The test is for presence, not content: a stored map that lacks a tag is not filled in, and
    // that tag reads as Ignore.
    if (m_store.dictionaryForKey(Keys::TagSavingBehaviors))
        return;
    setTagSavingBehaviors(firstLaunchTagSavingBehaviors());
}

std::optional<QUrl> Preferences::artworkTarget() const { return m_store.urlForKey(Keys::ArtworkTarget); }
void Preferences::setArtworkTarget(const std::optional<QUrl> &value)
{
    // Having no folder is kept as the absence of the key, not as an empty URL.
    if (value)
        m_store.setUrl(Keys::ArtworkTarget, *value);
    else
        m_store.removeObjectForKey(Keys::ArtworkTarget);
    Q_EMIT artworkTargetChanged();
}

// The Qt property is a plain QUrl, so an empty URL stands for no folder in both directions.
QUrl Preferences::artworkTargetUrl() const { return artworkTarget().value_or(QUrl()); }
void Preferences::setArtworkTargetUrl(const QUrl &value)
{
    setArtworkTarget(value.isEmpty() ? std::nullopt : std::optional<QUrl>(value));
}

TagSavingBehaviorMap Preferences::tagSavingBehaviors() const
{
    const QMap<QString, QString> stored = m_store.dictionaryForKey(Keys::TagSavingBehaviors).value_or(QMap<QString, QString>());
    TagSavingBehaviorMap map;
    // Walking the known tags rather than the stored keys gives every tag an entry and passes over
    // keys that name no tag.
    for (TrackTag tag : TrackTags::allTags()) {
        const std::optional<TagSavingBehavior> behavior = TagSavingBehaviors::fromRawValue(stored.value(TrackTags::rawValue(tag)));
        map.insert(tag, behavior.value_or(TagSavingBehavior::Ignore));
    }
    return map;
}

// Replaces the whole stored map: a tag missing from value is dropped from the store and reads as
// Ignore afterwards. No signal is emitted.
void Preferences::setTagSavingBehaviors(const TagSavingBehaviorMap &value)
{
    QMap<QString, QString> stored;
    for (auto it = value.cbegin(), end = value.cend(); it != end; ++it)
        stored.insert(TrackTags::rawValue(it.key()), TagSavingBehaviors::rawValue(it.value()));
    m_store.setDictionary(Keys::TagSavingBehaviors, stored);
}

QByteArray Preferences::mainWindowGeometry() const
{
    // Base64 is pure ASCII, so the Latin-1 conversions lose nothing in either direction.
    return QByteArray::fromBase64(m_store.stringForKey(Keys::MainWindowGeometry).value_or(QString()).toLatin1());
}
void Preferences::setMainWindowGeometry(const QByteArray &value)
{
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

#pragma once

#include "catalogue/TrackTag.h"
#include "preferences/TagSavingBehavior.h"
#include "renaming/RenameFormat.h"

#include <QMap>
#include <QObject>
#include <QUrl>

#include <optional>

class DefaultsStore;

using TagSavingBehaviorMap = QMap<TrackTag, TagSavingBehavior>;

//! The settings kept as they are stored, each declared once, as
//!
//!     X(Type, ParameterType, name, Key, "Stored Key", registered default, read)
//!
//! A row is the property `name`, read by `name()`, written by `setKey(value)`,
//! which stores it and emits `nameChanged(value)`; its stored key is
//! `Keys::Key`, and initializeDefaultValues registers its default. `read`
//! turns the stored value into what `name()` gives (`asStored`, or a function
//! of Preferences.cpp that corrects it). A type is stored as its kind
//! (`StoredSetting` in Preferences.cpp): bool, qint64 or QString. When adding
//! a row, also add the key to the settings table of docs/user-guide.md.
#define SORRELBY_PREFERENCES_SETTINGS(X) \
    X(bool, bool, saveArtwork, SaveArtwork, "Save Artwork", false, asStored) \
    X(bool, bool, overwriteExistingFiles, OverwriteExistingFiles, "Overwrite Existing Files", false, asStored) \
    X(bool, bool, keepSearchResults, KeepSearchResults, "Keep Search Results", false, asStored) \
    X(qint64, qint64, numberOfSearchResults, NumberOfSearchResults, "Number of Search Results", 10, asStored) \
    X(QString, const QString &, iTunesStore, ITunesStore, "iTunes Store", Preferences::localeStoreCountry(), asStored) \
    X(bool, bool, useEnglishTags, UseEnglishTags, "Use English Tags", false, asStored) \
    X(bool, bool, useLowResolutionArtwork, UseLowResolutionArtwork, "Use Low Resolution Artwork", false, asStored) \
    X(bool, bool, removeSavedItems, RemoveSavedItems, "Remove Saved Items", false, asStored) \
    X(bool, bool, keepSavedAlbums, KeepSavedAlbums, "Keep Saved Albums", false, asStored) \
    X(bool, bool, useCensoredNames, UseCensoredNames, "Use Censored Names", false, asStored) \
    X(bool, bool, caseSensitive, CaseSensitive, "Case Sensitive", true, asStored) \
    X(bool, bool, clearArtworks, ClearArtworks, "Clear Artworks", false, asStored) \
    X(bool, bool, showsChangesPane, ShowsChangesPane, "Show Changes Pane", false, asStored) \
    X(bool, bool, embedArtwork, EmbedArtwork, "Embed Artwork", false, asStored) \
    X(qint64, qint64, largestEmbeddedArtworkSize, LargestEmbeddedArtworkSize, "Largest Embedded Artwork Size", 1000, \
      withinEmbeddedArtworkSizes) \
    X(QString, const QString &, storeHost, StoreHost, "Store Host", QString(), hostOrDefaultStoreHost) \
    X(QString, const QString &, storeTrustedCertificates, StoreTrustedCertificates, "Store Trusted Certificates", QString(), \
      asStored) \
    X(QString, const QString &, renameFormat, RenameFormat, "Rename Format", RenameFormat::defaultText(), asStored)

#define SORRELBY_PREFERENCES_PROPERTY(Type, Parameter, name, Key, storedKey, registered, read) \
    Q_PROPERTY(Type name READ name WRITE set##Key NOTIFY name##Changed)
#define SORRELBY_PREFERENCES_KEY(Type, Parameter, name, Key, storedKey, registered, read) \
    static inline const QString Key = QStringLiteral(storedKey);
#define SORRELBY_PREFERENCES_ACCESSORS(Type, Parameter, name, Key, storedKey, registered, read) \
    Type name() const; \
    void set##Key(Parameter value);
#define SORRELBY_PREFERENCES_SIGNAL(Type, Parameter, name, Key, storedKey, registered, read) \
    void name##Changed(Parameter value);

//! The user's settings: a typed facade over the defaults store.
//!
//! Every read goes to the store and every assignment writes to it; nothing is
//! cached, so a value written by any route is seen by the next read. Each
//! setting's NOTIFY signal fires on every assignment made through this
//! object, and only then. Reads and writes are safe from any thread; signals
//! are emitted on the assigning thread.
//!
//! The settings of SORRELBY_PREFERENCES_SETTINGS are declared there; the
//! others (the artwork folder, the tag map, the window's state) are not kept
//! as a plain value and are declared here one by one.
class Preferences final : public QObject
{
    Q_OBJECT
    SORRELBY_PREFERENCES_SETTINGS(SORRELBY_PREFERENCES_PROPERTY)
    Q_PROPERTY(QUrl artworkTarget READ artworkTargetUrl WRITE setArtworkTargetUrl NOTIFY artworkTargetChanged)

public:
    //! Stored keys; exact, spaces and capitals included.
    struct Keys {
        SORRELBY_PREFERENCES_SETTINGS(SORRELBY_PREFERENCES_KEY)
        static inline const QString ArtworkTarget = QStringLiteral("Artwork Target");
        static inline const QString TagSavingBehaviors = QStringLiteral("Tag Saving Behaviors");
        static inline const QString MainWindowGeometry = QStringLiteral("Main Window Geometry");
        static inline const QString MainWindowState = QStringLiteral("Main Window State");
    };

    //! The public store service, read as storeHost while "Store Host" holds
    //! nothing but spaces; the host may end in ":port".
    static inline const QString DefaultStoreHost = QStringLiteral("itunes.apple.com");
    //! The store country when the locale names none.
    static inline const QString FallbackStoreCountry = QStringLiteral("US");

    //! Preferences over the standard defaults store.
    explicit Preferences(QObject *parent = nullptr);
    //! Preferences over the given store, which must outlive this object.
    explicit Preferences(DefaultsStore &store, QObject *parent = nullptr);
    ~Preferences() override;

    //! The shared instance, made on first access (once, even when two threads
    //! ask first). Never deleted.
    static Preferences *sharedPreferences();
    //! Replaces the shared instance for every later reader; the caller keeps
    //! ownership and must keep it alive while it is shared. nullptr shares the
    //! instance made on first access again.
    static void setSharedPreferences(Preferences *preferences);

    //! Registers the defaults of SORRELBY_PREFERENCES_SETTINGS and writes the
    //! first-launch tag map when none is stored. A stored map is never merged or rewritten.
    void initializeDefaultValues();

    DefaultsStore &store() const { return m_store; }

    SORRELBY_PREFERENCES_SETTINGS(SORRELBY_PREFERENCES_ACCESSORS)

    //! The folder that saving puts covers into; nothing until one is chosen.
    std::optional<QUrl> artworkTarget() const;
    void setArtworkTarget(const std::optional<QUrl> &value);

    //! largestEmbeddedArtworkSize, the largest width and height of an embedded
    //! cover in pixels, reads a stored value outside this range as its nearest
    //! end. When changing these, also update the size field of the general pane.
    static constexpr qint64 MinimumEmbeddedArtworkSize = 100;
    static constexpr qint64 MaximumEmbeddedArtworkSize = 3000;

    //! One behaviour for every tag. A tag that the stored map lacks, or holds
    //! with an unknown behaviour, reads as Ignore: saving never writes a
    //! user's files on a guess. Unknown keys are skipped.
    TagSavingBehaviorMap tagSavingBehaviors() const;
    void setTagSavingBehaviors(const TagSavingBehaviorMap &value);

    //! The main window's size and place, and its bars, as Qt saves them;
    //! empty before the window first closed. Kept as Base64 text.
    QByteArray mainWindowGeometry() const;
    void setMainWindowGeometry(const QByteArray &value);
    QByteArray mainWindowState() const;
    void setMainWindowState(const QByteArray &value);

    //! The country code of the current locale, or FallbackStoreCountry.
    static QString localeStoreCountry();
    //! The behaviours of a first launch: Save for the ten tags the store
    //! supplies, Clear for the others.
    static TagSavingBehaviorMap firstLaunchTagSavingBehaviors();

Q_SIGNALS:
    SORRELBY_PREFERENCES_SETTINGS(SORRELBY_PREFERENCES_SIGNAL)
    void artworkTargetChanged();

private:
    QUrl artworkTargetUrl() const;
    void setArtworkTargetUrl(const QUrl &value);

    DefaultsStore &m_store;
};

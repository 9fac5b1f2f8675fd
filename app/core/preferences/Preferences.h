#pragma once

#include "catalogue/TrackTag.h"
#include "preferences/TagSavingBehavior.h"

#include <QMap>
#include <QObject>
#include <QUrl>

#include <optional>

class DefaultsStore;

using TagSavingBehaviorMap = QMap<TrackTag, TagSavingBehavior>;

//! The user's settings: a typed facade over the defaults store.
//!
//! Every read goes to the store and every assignment writes to it; nothing is
//! cached, so a value written by any route is seen by the next read. Each
//! setting's NOTIFY signal fires on every assignment made through this
//! object, and only then. Reads and writes are safe from any thread; signals
//! are emitted on the assigning thread.
class Preferences final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool saveArtwork READ saveArtwork WRITE setSaveArtwork NOTIFY saveArtworkChanged)
    Q_PROPERTY(QUrl artworkTarget READ artworkTargetUrl WRITE setArtworkTargetUrl NOTIFY artworkTargetChanged)
    Q_PROPERTY(bool overwriteExistingFiles READ overwriteExistingFiles WRITE setOverwriteExistingFiles NOTIFY overwriteExistingFilesChanged)
    Q_PROPERTY(bool keepSearchResults READ keepSearchResults WRITE setKeepSearchResults NOTIFY keepSearchResultsChanged)
    Q_PROPERTY(qint64 numberOfSearchResults READ numberOfSearchResults WRITE setNumberOfSearchResults NOTIFY numberOfSearchResultsChanged)
    Q_PROPERTY(QString iTunesStore READ iTunesStore WRITE setITunesStore NOTIFY iTunesStoreChanged)
    Q_PROPERTY(bool useEnglishTags READ useEnglishTags WRITE setUseEnglishTags NOTIFY useEnglishTagsChanged)
    Q_PROPERTY(bool useLowResolutionArtwork READ useLowResolutionArtwork WRITE setUseLowResolutionArtwork NOTIFY useLowResolutionArtworkChanged)
    Q_PROPERTY(bool removeSavedItems READ removeSavedItems WRITE setRemoveSavedItems NOTIFY removeSavedItemsChanged)
    Q_PROPERTY(bool keepSavedAlbums READ keepSavedAlbums WRITE setKeepSavedAlbums NOTIFY keepSavedAlbumsChanged)
    Q_PROPERTY(bool useCensoredNames READ useCensoredNames WRITE setUseCensoredNames NOTIFY useCensoredNamesChanged)
    Q_PROPERTY(bool caseSensitive READ caseSensitive WRITE setCaseSensitive NOTIFY caseSensitiveChanged)
    Q_PROPERTY(bool clearArtworks READ clearArtworks WRITE setClearArtworks NOTIFY clearArtworksChanged)
    Q_PROPERTY(bool showsChangesPane READ showsChangesPane WRITE setShowsChangesPane NOTIFY showsChangesPaneChanged)
    Q_PROPERTY(bool embedArtwork READ embedArtwork WRITE setEmbedArtwork NOTIFY embedArtworkChanged)
    Q_PROPERTY(qint64 largestEmbeddedArtworkSize READ largestEmbeddedArtworkSize WRITE setLargestEmbeddedArtworkSize NOTIFY largestEmbeddedArtworkSizeChanged)
    Q_PROPERTY(QString storeHost READ storeHost WRITE setStoreHost NOTIFY storeHostChanged)
    Q_PROPERTY(QString storeTrustedCertificates READ storeTrustedCertificates WRITE setStoreTrustedCertificates NOTIFY storeTrustedCertificatesChanged)

public:
    //! Stored keys; exact, spaces and capitals included.
    struct Keys {
        static inline const QString SaveArtwork = QStringLiteral("Save Artwork");
        static inline const QString ArtworkTarget = QStringLiteral("Artwork Target");
        static inline const QString OverwriteExistingFiles = QStringLiteral("Overwrite Existing Files");
        static inline const QString KeepSearchResults = QStringLiteral("Keep Search Results");
        static inline const QString NumberOfSearchResults = QStringLiteral("Number of Search Results");
        static inline const QString ITunesStore = QStringLiteral("iTunes Store");
        static inline const QString UseEnglishTags = QStringLiteral("Use English Tags");
        static inline const QString UseLowResolutionArtwork = QStringLiteral("Use Low Resolution Artwork");
        static inline const QString RemoveSavedItems = QStringLiteral("Remove Saved Items");
        static inline const QString KeepSavedAlbums = QStringLiteral("Keep Saved Albums");
        static inline const QString UseCensoredNames = QStringLiteral("Use Censored Names");
        static inline const QString CaseSensitive = QStringLiteral("Case Sensitive");
        static inline const QString ClearArtworks = QStringLiteral("Clear Artworks");
        static inline const QString ShowsChangesPane = QStringLiteral("Show Changes Pane");
        static inline const QString EmbedArtwork = QStringLiteral("Embed Artwork");
        static inline const QString LargestEmbeddedArtworkSize = QStringLiteral("Largest Embedded Artwork Size");
        static inline const QString TagSavingBehaviors = QStringLiteral("Tag Saving Behaviors");
        static inline const QString StoreHost = QStringLiteral("Store Host");
        static inline const QString StoreTrustedCertificates = QStringLiteral("Store Trusted Certificates");
        static inline const QString MainWindowGeometry = QStringLiteral("Main Window Geometry");
        static inline const QString MainWindowState = QStringLiteral("Main Window State");
    };

    //! The public store service, used while "Store Host" holds nothing.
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
    //! ownership and must keep it alive while it is shared.
    static void setSharedPreferences(Preferences *preferences);

    //! Registers the twelve defaults and writes the first-launch tag map when
    //! none is stored. A stored map is never merged or rewritten.
    void initializeDefaultValues();

    DefaultsStore &store() const { return m_store; }

    bool saveArtwork() const;
    void setSaveArtwork(bool value);
    std::optional<QUrl> artworkTarget() const;
    void setArtworkTarget(const std::optional<QUrl> &value);
    bool overwriteExistingFiles() const;
    void setOverwriteExistingFiles(bool value);
    bool keepSearchResults() const;
    void setKeepSearchResults(bool value);
    qint64 numberOfSearchResults() const;
    void setNumberOfSearchResults(qint64 value);
    QString iTunesStore() const;
    void setITunesStore(const QString &value);
    bool useEnglishTags() const;
    void setUseEnglishTags(bool value);
    bool useLowResolutionArtwork() const;
    void setUseLowResolutionArtwork(bool value);
    bool removeSavedItems() const;
    void setRemoveSavedItems(bool value);
    bool keepSavedAlbums() const;
    void setKeepSavedAlbums(bool value);
    bool useCensoredNames() const;
    void setUseCensoredNames(bool value);
    bool caseSensitive() const;
    void setCaseSensitive(bool value);
    bool clearArtworks() const;
    void setClearArtworks(bool value);
    //! Whether the main window shows what a save would change.
    bool showsChangesPane() const;
    void setShowsChangesPane(bool value);
    //! Whether saving puts the album's cover into each track's file.
    bool embedArtwork() const;
    void setEmbedArtwork(bool value);
    //! The largest width and height of an embedded cover, in pixels; a
    //! stored value outside the range reads as its nearest end.
    qint64 largestEmbeddedArtworkSize() const;
    void setLargestEmbeddedArtworkSize(qint64 value);
    //! When changing these, also update the size field of the general pane.
    static constexpr qint64 MinimumEmbeddedArtworkSize = 100;
    static constexpr qint64 MaximumEmbeddedArtworkSize = 3000;

    //! One behaviour for every tag. A tag that the stored map lacks, or holds
    //! with an unknown behaviour, reads as Ignore: saving never writes a
    //! user's files on a guess. Unknown keys are skipped.
    TagSavingBehaviorMap tagSavingBehaviors() const;
    void setTagSavingBehaviors(const TagSavingBehaviorMap &value);

    //! Host (and optional ":port") of the store service.
    QString storeHost() const;
    void setStoreHost(const QString &value);
    //! Path of a PEM file whose certificates are trusted for the store; empty for none.
    QString storeTrustedCertificates() const;
    void setStoreTrustedCertificates(const QString &value);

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
    void saveArtworkChanged(bool value);
    void artworkTargetChanged();
    void overwriteExistingFilesChanged(bool value);
    void keepSearchResultsChanged(bool value);
    void numberOfSearchResultsChanged(qint64 value);
    void iTunesStoreChanged(const QString &value);
    void useEnglishTagsChanged(bool value);
    void useLowResolutionArtworkChanged(bool value);
    void removeSavedItemsChanged(bool value);
    void keepSavedAlbumsChanged(bool value);
    void useCensoredNamesChanged(bool value);
    void caseSensitiveChanged(bool value);
    void clearArtworksChanged(bool value);
    void showsChangesPaneChanged(bool value);
    void embedArtworkChanged(bool value);
    void largestEmbeddedArtworkSizeChanged(qint64 value);
    void storeHostChanged(const QString &value);
    void storeTrustedCertificatesChanged(const QString &value);

private:
    QUrl artworkTargetUrl() const;
    void setArtworkTargetUrl(const QUrl &value);

    DefaultsStore &m_store;
};

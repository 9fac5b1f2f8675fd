#pragma once

#include "catalogue/WebAddress.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class ArtworkImage;

//! An album's cover: its addresses at the store's sizes, the images made
//! from them on first use and the saving of the cover as a TIFF file.
//!
//! Shared, not copied: an album and the search result made from it (or it
//! from) hold the same object, so images loaded through one are there for
//! the other. The addresses never change; each image is made once and kept.
//! Built from an answer entry by iTunesAPI::Record<Artwork>.
class Artwork final
{
public:
    Artwork(WebAddress url60, WebAddress url100);
    Q_DISABLE_COPY_MOVE(Artwork)
    ~Artwork();

    const QUrl &url60() const { return m_url60.url(); }
    const QUrl &url100() const { return m_url100.url(); }
    //! url100 with its last "100x100" made "1500x1500"; nothing when it
    //! holds none. Derived on first use: most artworks are never shown.
    const std::optional<QUrl> &hiResURL() const;

    std::shared_ptr<ArtworkImage> image60() const;
    std::shared_ptr<ArtworkImage> image100() const;
    //! Nothing without hiResURL.
    std::shared_ptr<ArtworkImage> hiResImage() const;

    //! The address to show: hiResURL unless \a useLowResolutionArtwork (the
    //! setting of that name) or there is none, then url100.
    QUrl optimalURL(bool useLowResolutionArtwork) const;
    //! The image to save, always the largest: hiResImage, else image100.
    std::shared_ptr<ArtworkImage> optimalImage() const;

    //! Writes the cover as "<fileName>.tiff" into \a folder, creating the
    //! folder first, under the name fileNameForName() gives for the folder's
    //! file system. Without \a overwriteExistingFiles an existing file is
    //! kept and the save succeeds; otherwise it is replaced atomically. A
    //! cover that cannot be fetched or decoded writes nothing and fails. A
    //! failure's description names the file or folder and the system's
    //! reason. Blocks while the cover is fetched: call it on a worker.
    //! What saveToURL() is about to write, so that a journaled save can take it back.
    struct SavedFile
    {
        QString path;
        QByteArray contents;
        //! What the file holds, when the save replaces it.
        std::optional<QByteArray> previous;
    };
    //! Told what is about to be written before the file changes, so that a
    //! crash at any moment leaves nothing the journal does not name; false
    //! stops the save with nothing written. Not told when an earlier file
    //! it would replace cannot be read.
    using BeforeWriting = std::function<bool(const SavedFile &file)>;
    ErrorPtr saveToURL(const QUrl &folder, const QString &fileName, bool overwriteExistingFiles,
                       const BeforeWriting &beforeWriting = {}) const;

    //! The name of the file saveToURL writes for \a fileName into a folder
    //! whose file system takes names of up to \a longestName bytes, made by
    //! the program's one rule for names (FileNames::component): the file
    //! lands directly in the folder, is never hidden, and is cut to fit with
    //! ".tiff" kept; an empty name becomes "Untitled Album".
    static QString fileNameForName(const QString &fileName, int longestName = 255);

private:
    std::shared_ptr<ArtworkImage> cachedImage(std::shared_ptr<ArtworkImage> &cache, const QUrl &url) const;

    const WebAddress m_url60;
    const WebAddress m_url100;
    mutable std::once_flag m_hiResURLDerived;
    mutable std::optional<QUrl> m_hiResURL;
    mutable QMutex m_mutex;
    mutable std::shared_ptr<ArtworkImage> m_cachedImage60;
    mutable std::shared_ptr<ArtworkImage> m_cachedImage100;
    mutable std::shared_ptr<ArtworkImage> m_cachedHiResImage;
};

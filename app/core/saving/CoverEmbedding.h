#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

#include "library/LibraryWriteResult.h"
#include "library/ScriptingConnection.h"
#include "ScriptingTypes.h"

class Album;
class QImage;
struct SaveSettings;

//! The covers one save puts into the files of library tracks ("Embed
//! Artwork") and takes out of them ("Clear Artworks").
//!
//! Made once per save with the save's settings, it fetches and encodes
//! each album's cover on the first track of that album that needs it, not
//! for every track. Fetching blocks: use it on the save's worker. Not for
//! use from two threads at once.
class CoverEmbedding final
{
    Q_DECLARE_TR_FUNCTIONS(CoverEmbedding)

public:
    //! An album's cover as it would be embedded, or why there is none.
    struct Cover
    {
        std::optional<EmbeddedArtwork> artwork;
        QString failure;
    };

    //! "Embed Artwork", "Clear Artworks" and the largest size as \a settings say.
    explicit CoverEmbedding(const SaveSettings &settings);

    bool embedsArtwork() const { return m_embedArtwork; }
    bool clearsArtworks() const { return m_clearArtworks; }
    //! Whether this save may change a library track's covers at all; when
    //! not, they need not be read before it.
    bool mayChangeCovers() const { return m_embedArtwork || m_clearArtworks; }

    //! The album's cover, fetched and encoded on the first call for it.
    const Cover &coverFor(const std::shared_ptr<Album> &album);

    //! The covers a track holds after a save, given those it holds and the
    //! cover to embed (none when not embedding, or none could be had);
    //! nothing when the save leaves them as they are. This is the one rule:
    //! the save follows it, and whatever must know beforehand what a save
    //! does to the covers asks it.
    //! - With \a clearArtworks every cover goes first; ours, if any, is then
    //!   the only one.
    //! - Otherwise ours replaces the front covers (picture type 3) at the
    //!   place of the first, or goes first when there is none, unless one of
    //!   them has at least as many pixels as ours: then all stay. Other
    //!   covers always stay.
    static std::optional<EmbeddedArtworkList> coversAfterSave(const EmbeddedArtworkList &current,
                                                              const std::optional<EmbeddedArtwork> &ours,
                                                              bool clearArtworks);

    //! \a image as a JPEG front cover no wider and no higher than
    //! \a largestSize, scaled down keeping its shape; never scaled up.
    static EmbeddedArtwork encoded(const QImage &image, int largestSize);

    //! Adds to \a result what writing a track's covers answered.
    static void noteCoversWritten(ScriptingConnection::WriteResult written, LibraryWriteResult &result);

private:
    const bool m_embedArtwork = false;
    const bool m_clearArtworks = false;
    const int m_largestSize = 0;
    QHash<const Album *, std::pair<std::shared_ptr<Album>, Cover>> m_covers;
};

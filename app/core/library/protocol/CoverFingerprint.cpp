/*
 * Reduces covers to fingerprints that can be compared without their image bytes.
 */
#include "CoverFingerprint.h"

#include <QCryptographicHash>

QByteArray CoverFingerprint::hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

CoverFingerprint CoverFingerprint::of(const EmbeddedArtwork &artwork)
{
    return {artwork.mimeType, artwork.description, artwork.pictureType, hashOf(artwork.data)};
}

CoverFingerprintList CoverFingerprint::of(const EmbeddedArtworkList &artworks)
{
    // Order and duplicates are kept, as comparing two lists goes position by position: the same
    // covers reordered do not match.
    CoverFingerprintList fingerprints;
    for (const EmbeddedArtwork &artwork : artworks)
        fingerprints.append(of(artwork));
    return fingerprints;
}

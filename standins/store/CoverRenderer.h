#pragma once

#include <QByteArray>

struct CatalogueAlbum;

//! Draws an album's cover at any size: a colour of its own (from its id) and
//! its name, so that covers saved by the program can be told apart.
namespace CoverRenderer {
constexpr int maximumSide = 4000;

//! JPEG bytes of a \a width by \a height cover; both must be 1 to maximumSide.
QByteArray jpeg(const CatalogueAlbum &album, int width, int height);
} // namespace CoverRenderer

#pragma once

#include <QString>

#include <memory>

//! Names and shared items of the main window's outline.
namespace OutlineViewConstants {

//! Identifiers of the reusable row views.
namespace ViewIdentifiers {
inline const QString Simple = QStringLiteral("SimpleTableCellViewIdentifier");
inline const QString Centered = QStringLiteral("CenteredTableCellViewIdentifier");
inline const QString Album = QStringLiteral("AlbumTableCellViewIdentifier");
inline const QString Track = QStringLiteral("TrackTableCellViewIdentifier");
inline const QString LibraryTrack = QStringLiteral("LibraryTrackTableCellViewIdentifier");
}

//! The special rows' items: one object each, recognised by identity.
namespace Items {
const std::shared_ptr<const QString> &loadingItem();
const std::shared_ptr<const QString> &noResultsItem();
}

}

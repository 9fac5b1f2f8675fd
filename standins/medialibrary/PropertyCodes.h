#pragma once

#include <QString>
#include <QStringList>

//! The track properties of the scripting interface, by their four-character
//! codes ("pYr " keeps its trailing space). Texts travel as `s`, numbers as `i`.
namespace PropertyCodes {

inline const QString Name = QStringLiteral("pnam");
inline const QString Artist = QStringLiteral("pArt");
inline const QString Album = QStringLiteral("pAlb");
inline const QString AlbumArtist = QStringLiteral("pAlA");
inline const QString Composer = QStringLiteral("pCmp");
inline const QString Genre = QStringLiteral("pGen");
inline const QString Comment = QStringLiteral("pCmt");
inline const QString SortName = QStringLiteral("pSNm");
inline const QString SortArtist = QStringLiteral("pSAr");
inline const QString SortAlbum = QStringLiteral("pSAl");
inline const QString SortAlbumArtist = QStringLiteral("pSAA");
inline const QString SortComposer = QStringLiteral("pSCm");
inline const QString Year = QStringLiteral("pYr ");
inline const QString TrackNumber = QStringLiteral("pTrN");
inline const QString TrackCount = QStringLiteral("pTrC");
inline const QString DiscNumber = QStringLiteral("pDsN");
inline const QString DiscCount = QStringLiteral("pDsC");

//! Read from the file, never written: the length in seconds (`d`) and the
//! path relative to the library folder (`s`).
inline const QString Duration = QStringLiteral("pDur");
inline const QString Location = QStringLiteral("pLoc");

//! The application's selection, an array of track specifiers.
inline const QString Selection = QStringLiteral("sele");
//! A track's list of embedded covers.
inline const QString Artworks = QStringLiteral("cArt");

//! The twelve text properties, then the five number properties.
const QStringList &textCodes();
const QStringList &numberCodes();
const QStringList &allCodes();

bool isText(const QString &code);
bool isNumber(const QString &code);

//! The largest value a number property can hold in every supported format
//! (MP4 keeps track and disc numbers in 16 bits; years have four digits).
int maximum(const QString &code);

} // namespace PropertyCodes

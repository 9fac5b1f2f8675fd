#pragma once

#include "ScriptingFailure.h"
#include "ScriptingProtocol.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

//! The seventeen writable track properties as the file engine keeps them, by
//! their four-character codes, taken from the protocol's table. Texts travel
//! as `s`, numbers as `i`.
namespace PropertyCodes {

QString codeOf(QStringView propertyName);

inline const QString Name = codeOf(u"name");
inline const QString Artist = codeOf(u"artist");
inline const QString Album = codeOf(u"album");
inline const QString AlbumArtist = codeOf(u"albumArtist");
inline const QString Composer = codeOf(u"composer");
inline const QString Genre = codeOf(u"genre");
inline const QString Comment = codeOf(u"comment");
inline const QString SortName = codeOf(u"sortName");
inline const QString SortArtist = codeOf(u"sortArtist");
inline const QString SortAlbum = codeOf(u"sortAlbum");
inline const QString SortAlbumArtist = codeOf(u"sortAlbumArtist");
inline const QString SortComposer = codeOf(u"sortComposer");
inline const QString Year = codeOf(u"year");
inline const QString TrackNumber = codeOf(u"trackNumber");
inline const QString TrackCount = codeOf(u"trackCount");
inline const QString DiscNumber = codeOf(u"discNumber");
inline const QString DiscCount = codeOf(u"discCount");

inline const QString &Selection = ScriptingProtocol::SelectionCode;
inline const QString &Artworks = ScriptingProtocol::ArtworksCode;
//! Not one of the seventeen: how the file holds them (TrackFile::storedFormOf()).
inline const QString &Stored = ScriptingProtocol::StoredFormCode;

//! The writable text properties, then the writable number properties.
const QStringList &textCodes();
const QStringList &numberCodes();
const QStringList &allCodes();

bool isText(const QString &code);
bool isNumber(const QString &code);

//! The largest value a number property can hold in every supported format.
int maximum(const QString &code);

//! The longest text a property takes, in UTF-8 bytes: far beyond any tag,
//! and small enough that a call carrying it stays well inside what the bus
//! delivers (main.cpp sets the connection's budget for messages above it).
constexpr qsizetype MaximumTextBytes = 32 * 1024 * 1024;

//! Why \a value cannot be written to \a code whatever the file: not a
//! property (BadCode), or of the wrong type or out of range (BadValue).
//! A QString or an int by the code's type, the empty text also for a number;
//! a null QVariant sets no value. Stored takes the bytes of a stored form.
std::optional<ScriptingFailure> checkValue(const QString &code, const QVariant &value);
//! Why a request that sets \a values and sets the \a unset codes to no
//! value contradicts itself: a code in both (BadValue, naming the codes).
std::optional<ScriptingFailure> checkRequest(const QVariantMap &values, const QStringList &unset);

//! The codes of \a expected whose values \a held does not hold, each with
//! the value held (a QString or an int by the code's type). "", 0 and a null
//! QVariant are all no value, on either side; \a held is keyed by code as
//! the file engine reads a track.
QVariantMap differing(const QVariantMap &expected, const QVariantMap &held);

} // namespace PropertyCodes

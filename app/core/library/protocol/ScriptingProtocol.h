#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

//! The media library's scripting interface as both sides speak it: the bus
//! names, the object specifiers, the errors and the table of track
//! properties. The program (app/library/), the stand-in
//! (standins/medialibrary/) and the tests all read it from here; the methods
//! are in org.sorrelby.Scripting1.xml.
namespace ScriptingProtocol {

inline const QString ServiceName = QStringLiteral("org.sorrelby.MediaLibrary");
inline const QString ObjectPath = QStringLiteral("/application");
inline const QString Interface = QStringLiteral("org.sorrelby.Scripting1");

//! The application's own specifier and its one property, the selection.
inline const QString ApplicationSpecifier = QStringLiteral("application");
inline const QString SelectionCode = QStringLiteral("sele");
//! A track's list of embedded covers, "track/ID/cArt".
inline const QString ArtworksCode = QStringLiteral("cArt");
//! How a track's file holds the writable properties read or written with
//! it (all of them when read alone): opaque bytes (ay), empty for a format
//! whose tags keep nothing beyond the values. Written back, it puts their
//! ID3v2 frames back exactly, with their encodings, languages and
//! descriptions, and the tag's version.
inline const QString StoredFormCode = QStringLiteral("pRaw");

enum class Error { NoSuchObject, BadCode, BadValue, WriteFailed };
//! "org.sorrelby.Scripting1.Error.NoSuchObject", ...
QString errorName(Error error);
//! Whether a D-Bus error name is one of ours (an answer of the application,
//! rather than the bus saying that nobody answered).
bool isApplicationError(const QString &errorName);

enum class ValueKind {
    Text,    //!< s; the empty text is no value
    Number,  //!< i; 0 is no value
    Seconds, //!< d
};

//! One track property. Rows follow Track::Tag's order for the seventeen
//! that saving writes, then the two that the stand-in reads from the file.
struct Property
{
    //! The library's name for it: a Track::Tag raw value for the seventeen.
    QString name;
    //! Four characters, "pYr " with its trailing space.
    QString code;
    ValueKind kind = ValueKind::Text;
    //! The store has a value for it.
    bool storeSupplied = false;
    //! Saving may clear it (never the numbers).
    bool clearable = false;
    bool writable = true;
    //! Where the stand-in keeps it: a TagLib property key, or what else.
    QString storage;
    //! The largest number every supported format holds; 0 for the rest.
    int maximum = 0;
};

const QList<Property> &properties();
const Property *propertyForCode(QStringView code);
const Property *propertyForName(QStringView name);
//! The codes of every property, writable ones first, in table order.
const QStringList &allCodes();
const QStringList &writableCodes();

inline const QString DurationCode = QStringLiteral("pDur");
inline const QString LocationCode = QStringLiteral("pLoc");

//! What a specifier names.
struct Specifier
{
    enum class Kind { Application, Track, Artworks };
    Kind kind = Kind::Application;
    quint64 trackId = 0;
};

//! "application", "track/ID" or "track/ID/cArt" with ID in decimal digits
//! (no sign, no spaces, no leading '+'); nothing for any other text.
std::optional<Specifier> parseSpecifier(QStringView specifier);
QString trackSpecifier(quint64 trackId);
QString artworksSpecifier(quint64 trackId);

} // namespace ScriptingProtocol

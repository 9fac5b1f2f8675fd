#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

//! A format that makes a file's path from its tags, such as the default
//! "%{albumartist|artist}/%{album}[ (%{year})]/[%{multidisc}-]%{track:02} %{title}".
//!
//! - %{field} is a tag's value: albumartist, album, artist, title, year, disc,
//!   discs, track, tracks, genre, composer, comment, and the sort fields
//!   sorttitle, sortartist, sortalbum, sortalbumartist, sortcomposer;
//!   multidisc is the disc number only when the album has several discs.
//! - %{a|b|c} is the first of the fields that has a value.
//! - %{track:02} pads a number with zeros to at least two digits.
//! - [...] is kept only when at least one field inside it has a value, so
//!   "[ (%{year})]" leaves no "()" behind.
//! - "/" separates folders; %%, %[ and %] are a literal %, [ and ].
//! A field without a value gives its "unknown" text ("Unknown Artist",
//! "Untitled", ...; nothing for numbers). Each folder and file name is then
//! made by FileNames::component(), so no tag can climb out of the target
//! folder, hide a file or make a name the file system refuses.
class RenameFormat final
{
public:
    struct Node;

    //! Parses \a text; see isValid().
    explicit RenameFormat(const QString &text = defaultText());

    static QString defaultText();

    const QString &text() const { return m_text; }
    bool isValid() const { return m_error.isEmpty(); }
    //! Why the text is no format, in words; empty when it is one.
    const QString &errorString() const { return m_error; }

    //! The path, relative to the target folder, of a file with \a values (by
    //! tag name, as the library gives them: "albumArtist", "trackNumber",
    //! ...) whose album has \a severalDiscs; the file name ends in
    //! \a extension (without the dot; empty for none). Each component takes
    //! at most \a longestName bytes. Empty for an invalid format.
    QStringList components(const QVariantMap &values, bool severalDiscs, const QString &extension,
                           int longestName = 255) const;

private:
    QString m_text;
    QString m_error;
    std::shared_ptr<const std::vector<Node>> m_nodes;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

//! How a file holds some of its properties beyond their values, so that a
//! write can put them back exactly as they were: for an ID3v2 tag its
//! version and, by TagLib property key, the frames that carry each key with
//! their IDs, text encodings, languages and descriptions. It travels as the
//! bytes of toBytes() under ScriptingProtocol::StoredFormCode; only the file
//! engine reads them, a client keeps and compares them as they are.
struct StoredForm
{
    struct Frame
    {
        //! "TIT2", "COMM", "TXXX", ...
        QByteArray id;
        //! TagLib::String::Type: Latin-1, UTF-16 with a byte order mark, UTF-16BE, UTF-8.
        quint8 encoding = 0;
        //! COMM only.
        QByteArray language;
        //! COMM and TXXX only.
        QString description;
        QStringList texts;

        bool operator==(const Frame &) const = default;
    };

    //! 0 without a tag; 3 for ID3v2.2 and 2.3 alike, as a write keeps 2.2 as 2.3; 4.
    int version = 0;
    //! By TagLib property key ("COMMENT"); a key without frames is written as none.
    QMap<QString, QList<Frame>> frames;

    bool operator==(const StoredForm &) const = default;

    //! The frames of \a keys only, each key named even when it has none.
    StoredForm subset(const QStringList &keys) const;
    QByteArray toBytes() const;
    //! Nothing for bytes that toBytes() did not make.
    static std::optional<StoredForm> fromBytes(const QByteArray &bytes);
};

#pragma once

#include <QMap>
#include <QString>

#include <utility>

//! How saving went for one library track.
struct LibraryWriteResult
{
    quint64 persistentId = 0;
    //! False when the application was gone or did not answer in time: then
    //! nothing is known of what reached the file.
    bool answered = false;
    //! The properties that were not written, by property name ("artworks"
    //! for the covers), each with its reason in the program's words; where
    //! the application gave its own text, that follows on a line of its own
    //! (see refusal()).
    QMap<QString, QString> refused;
    //! Without an answer: whether a write reached the application all the
    //! same (it quit or took too long while writing), so that the file may
    //! or may not have been written.
    bool mayHaveBeenWritten = false;

    bool isWritten() const { return answered && refused.isEmpty(); }

    //! A reason of refused: \a reason in the program's words, translated,
    //! with \a applicationText, in the application's language, as its detail.
    static QString refusal(const QString &reason, const QString &applicationText)
    {
        return applicationText.isEmpty() ? reason : reason + QLatin1Char('\n') + applicationText;
    }
    //! A reason of refused split into the program's words and the
    //! application's text (empty when it gave none).
    static std::pair<QString, QString> splitRefusal(const QString &refusal)
    {
        const qsizetype lineEnd = refusal.indexOf(QLatin1Char('\n'));
        if (lineEnd < 0)
            return {refusal, QString()};
        return {refusal.left(lineEnd), refusal.mid(lineEnd + 1)};
    }
};

#pragma once

#include "platform/Error.h"
#include "store/FieldMap.h"

#include <QByteArrayView>
#include <QList>

#include <memory>
#include <optional>

namespace iTunesAPI {

//! One answer of the store as the JSON reader reads it: the text of its
//! "errorMessage" and the field maps of its "results" entries. The whole
//! document is checked, so bytes that are not JSON fail wherever they are;
//! what the program does not read has no other bearing on the answer.
//!
//! The field maps borrow their texts from the document: they are valid
//! until the next read() and must not outlive it.
class AnswerDocument final
{
public:
    AnswerDocument();
    ~AnswerDocument();
    Q_DISABLE_COPY_MOVE(AnswerDocument)

    //! Reads \a data, after a leading byte order mark. Fails with the JSON
    //! reader's error (Cocoa domain, 3840) for bytes that are not one JSON
    //! object or array, and with the store's UnknownError for an array.
    ErrorPtr read(QByteArrayView data);

    //! "errorMessage" when it is a text; of a key given twice the last counts.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    //! The entries of "results" that are objects, in answer order; none when
    //! it is missing or not an array. Of a key given twice the last counts.
    const QList<FieldMap> &entries() const { return m_entries; }

private:
    struct Reader;
    //! Holds the bytes and texts that the field maps borrow.
    const std::unique_ptr<Reader> m_reader;
    std::optional<QString> m_errorMessage;
    QList<FieldMap> m_entries;
};

}

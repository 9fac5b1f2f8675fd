#include "AnswerDocument.h"

#include "store/iTunesError.h"

#include <QCoreApplication>

#include <simdjson.h>

namespace iTunesAPI {

namespace ondemand = simdjson::ondemand;
using simdjson::error_code;

namespace {

ErrorPtr jsonReaderError(const char *reason)
{
    return ::Error::make(::ErrorDomain::Cocoa, CocoaErrorCode::PropertyListReadCorrupt,
                         {
                             //: Error message: a store answer is not JSON.
                             {ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The data couldn’t be read because it isn’t in the correct format.")},
                             {ErrorKey::LocalizedFailureReason, QString::fromUtf8(reason)},
                         });
}

}

//! simdjson's On Demand reader checks what it reads, so every value is read,
//! the ones the program does not need included, and the whole document is
//! checked as its DOM reader would. It reads a number only when asked, so
//! one beyond 64 bits is read as a double and fails nothing.
struct AnswerDocument::Reader {
    ondemand::parser parser;
    simdjson::padded_string bytes;

    //! Deeper than any answer: a bound on the recursion of check(). The
    //! depth of a value is that of its array or object plus one; the
    //! answer's is 0, an entry's 2.
    static constexpr int MaximumDepth = 1024;

    //! Reads \a value and all it holds only to check it.
    static error_code check(ondemand::value value, int depth)
    {
        ondemand::json_type type;
        if (const error_code error = value.type().get(type))
            return error;
        switch (type) {
        case ondemand::json_type::array: {
            ondemand::array array;
            if (const error_code error = depth >= MaximumDepth ? simdjson::DEPTH_ERROR : value.get_array().get(array))
                return error;
            for (simdjson::simdjson_result<ondemand::value> element : array) {
                ondemand::value item;
                if (error_code error = std::move(element).get(item); error || (error = check(item, depth + 1)))
                    return error;
            }
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::object: {
            ondemand::object object;
            if (const error_code error = depth >= MaximumDepth ? simdjson::DEPTH_ERROR : value.get_object().get(object))
                return error;
            for (simdjson::simdjson_result<ondemand::field> member : object) {
                ondemand::field field;
                std::string_view key;
                if (error_code error = std::move(member).get(field);
                    error || (error = field.unescaped_key().get(key)) || (error = check(field.value(), depth + 1)))
                    return error;
            }
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::number: {
            double number = 0;
            return value.get_double().get(number);
        }
        case ondemand::json_type::string: {
            std::string_view text;
            return value.get_string().get(text);
        }
        case ondemand::json_type::boolean: {
            bool boolean = false;
            return value.get_bool().get(boolean);
        }
        case ondemand::json_type::null: {
            bool isNull = false;
            if (const error_code error = value.is_null().get(isNull))
                return error;
            return isNull ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
        }
        }
        return simdjson::TAPE_ERROR;
    }

    //! Reads the value of a field of an entry into \a slot, texts borrowed.
    static error_code read(ondemand::value value, FieldMap::Value &slot)
    {
        constexpr int depth = 3;
        ondemand::json_type type;
        if (const error_code error = value.type().get(type))
            return error;
        switch (type) {
        case ondemand::json_type::string: {
            std::string_view text;
            const error_code error = value.get_string().get(text);
            slot = text;
            return error;
        }
        case ondemand::json_type::number: {
            int64_t whole = 0;
            if (value.get_int64().get(whole) == simdjson::SUCCESS) {
                slot = qint64(whole);
                return simdjson::SUCCESS;
            }
            // A fraction, an exponent, or beyond qint64.
            double number = 0;
            const error_code error = value.get_double().get(number);
            slot = number;
            return error;
        }
        case ondemand::json_type::boolean: {
            bool boolean = false;
            const error_code error = value.get_bool().get(boolean);
            slot = boolean;
            return error;
        }
        case ondemand::json_type::null:
            slot = nullptr;
            return check(value, depth);
        case ondemand::json_type::array:
        case ondemand::json_type::object:
            slot = FieldMap::Composite();
            return check(value, depth);
        }
        return simdjson::TAPE_ERROR;
    }

    //! The field map of an entry; its other keys are only checked.
    static error_code readEntry(ondemand::object entry, FieldMap &map)
    {
        for (simdjson::simdjson_result<ondemand::field> member : entry) {
            ondemand::field field;
            std::string_view key;
            if (error_code error = std::move(member).get(field); error || (error = field.unescaped_key().get(key)))
                return error;
            const std::optional<Field> known = fieldFromRawValue(key);
            if (const error_code error = known ? read(field.value(), map.slot(*known)) : check(field.value(), 3))
                return error;
        }
        return simdjson::SUCCESS;
    }

    //! The entries of "results" that are objects; the others are only checked.
    static error_code readEntries(ondemand::array results, QList<FieldMap> &entries)
    {
        for (simdjson::simdjson_result<ondemand::value> element : results) {
            ondemand::value value;
            ondemand::json_type type;
            if (error_code error = std::move(element).get(value); error || (error = value.type().get(type)))
                return error;
            if (type != ondemand::json_type::object) {
                if (const error_code error = check(value, 2))
                    return error;
                continue;
            }
            ondemand::object object;
            FieldMap map;
            if (error_code error = value.get_object().get(object); error || (error = readEntry(object, map)))
                return error;
            entries.append(map);
        }
        return simdjson::SUCCESS;
    }

    //! The answer's "errorMessage" text and "results" entries; of a key
    //! given twice the last counts. Its other keys are only checked.
    static error_code readAnswer(ondemand::object answer, std::optional<QString> &errorMessage, QList<FieldMap> &entries)
    {
        for (simdjson::simdjson_result<ondemand::field> member : answer) {
            ondemand::field field;
            std::string_view key;
            ondemand::json_type type;
            if (error_code error = std::move(member).get(field);
                error || (error = field.unescaped_key().get(key)) || (error = field.value().type().get(type)))
                return error;
            error_code error = simdjson::SUCCESS;
            if (key == "errorMessage" && type == ondemand::json_type::string) {
                std::string_view text;
                error = field.value().get_string().get(text);
                errorMessage = QString::fromUtf8(text.data(), qsizetype(text.size()));
            } else if (key == "results" && type == ondemand::json_type::array) {
                entries.clear();
                ondemand::array results;
                if (!(error = field.value().get_array().get(results)))
                    error = readEntries(results, entries);
            } else {
                if (key == "errorMessage")
                    errorMessage.reset();
                else if (key == "results")
                    entries.clear();
                error = check(field.value(), 1);
            }
            if (error)
                return error;
        }
        return simdjson::SUCCESS;
    }
};

AnswerDocument::AnswerDocument()
    : m_reader(std::make_unique<Reader>())
{
}

AnswerDocument::~AnswerDocument() = default;

ErrorPtr AnswerDocument::read(QByteArrayView data)
{
    m_errorMessage.reset();
    m_entries.clear();
    // Skipped, as the platform's reader does: some servers start their JSON with one.
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    if (data.startsWith(byteOrderMark))
        data = data.sliced(byteOrderMark.size());
    m_reader->bytes = simdjson::padded_string(data.data(), size_t(data.size()));

    ondemand::document document;
    ondemand::json_type type;
    if (error_code error = m_reader->parser.iterate(m_reader->bytes).get(document); error || (error = document.type().get(type)))
        return jsonReaderError(simdjson::error_message(error));
    // A lone text or number is no answer; the platform's reader refuses it as JSON.
    if (type != ondemand::json_type::object && type != ondemand::json_type::array)
        return jsonReaderError("The JSON text is neither an object nor an array.");

    ondemand::value root;
    ondemand::object answer;
    error_code error = document.get_value().get(root);
    if (!error && type == ondemand::json_type::array)
        error = Reader::check(root, 0);
    else if (!error && !(error = root.get_object().get(answer)))
        error = Reader::readAnswer(answer, m_errorMessage, m_entries);
    // Past the end, the reader has no location.
    if (!error && document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        error = simdjson::TRAILING_CONTENT;
    if (error) {
        m_errorMessage.reset();
        m_entries.clear();
        return jsonReaderError(simdjson::error_message(error));
    }
    return type == ondemand::json_type::array ? makeError(Error::UnknownError) : nullptr;
}

}

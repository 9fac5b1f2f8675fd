#pragma once

#include "store/StoreAnswer.h"

#include <QString>

#include <functional>
#include <memory>

//! The store catalogue as the program uses it: album searches and song
//! lookups, answered asynchronously. Neither the catalogue service nor the
//! transport shows through it.
//!
//! Each request's completion runs exactly once, on the client's thread and
//! never from inside the call that started or cancelled it, with the albums
//! or the error that the answer stands for. A cancelled request still
//! completes, with the URL cancellation error (-999). Use on the thread it
//! was made on (the main thread, but for the window's match).
class StoreClient
{
public:
    using Completion = std::function<void(const StoreAnswer &answer)>;
    class Task;

    virtual ~StoreClient() = default;

    //! Searches for albums named by \a term, at most "Number of Search
    //! Results" of them. Nothing, and no completion, when the term makes no
    //! request (empty, or not valid Unicode).
    virtual std::shared_ptr<Task> search(const QString &term, Completion completion) = 0;
    //! Looks up album \a id with its songs: exactly that album, or an error.
    virtual std::shared_ptr<Task> lookup(quint64 id, Completion completion) = 0;
};

//! A running or completed request of a StoreClient.
class StoreClient::Task
{
public:
    //! Completed once its completion has run (or is running).
    enum class State { Running, Completed };

    virtual ~Task() = default;

    virtual State state() const = 0;
    //! Its completion still comes, with the cancellation error, unless it already came.
    virtual void cancel() = 0;
};

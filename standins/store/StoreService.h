#pragma once

#include "Catalogue.h"
#include "HttpResponse.h"

class FaultPlan;
struct HttpRequest;
class QJsonObject;

//! Answers requests the way the public store search service does, from a
//! catalogue: /search and /lookup as JSON, covers under /image, store pages
//! under /album and /artist, and /_control for changing faults while running.
class StoreService final
{
    Q_DISABLE_COPY_MOVE(StoreService)

public:
    StoreService(Catalogue catalogue, FaultPlan &faults);

    HttpResponse respond(const HttpRequest &request);

    static constexpr int defaultLimit = 50;
    static constexpr int maximumLimit = 200;

private:
    struct Options
    {
        bool english = false;
        int limit = defaultLimit;
    };

    HttpResponse search(const HttpRequest &request) const;
    HttpResponse lookup(const HttpRequest &request) const;
    HttpResponse cover(const HttpRequest &request) const;
    HttpResponse storePage(const HttpRequest &request) const;
    HttpResponse control(const HttpRequest &request);

    //! Checks the keys every search and lookup shares; gives the error answer when one is bad.
    std::optional<HttpResponse> readOptions(const HttpRequest &request, Options &options) const;
    static HttpResponse invalidValue(const HttpRequest &request, const QString &key);
    static HttpResponse results(const QList<QJsonObject> &results);

    Catalogue m_catalogue;
    FaultPlan &m_faults;
};

#pragma once

#include <QHash>
#include <QString>

#include <mutex>

//! How many bytes of requests the media library holds at once: each request
//! at most perRequest, each client's (by its bus name) together at most
//! perClient, all clients' together at most total. A request is counted from
//! when it is taken until it is released. Safe from any thread: ScriptingGate
//! takes on the bus's thread, the service releases on its own.
class RequestBudget final
{
public:
    struct Limits
    {
        qint64 perRequest = 0;
        qint64 perClient = 0;
        qint64 total = 0;
    };
    //! A 60 MB cover is taken; three of them from one client, or five from
    //! all, are held at once. When changing these, also update the budgets
    //! in README.md, medialibrary.1.scd and docs/developer-guide.md.
    static constexpr Limits DefaultLimits{100'000'000, 200'000'000, 300'000'000};

    enum class Verdict { Taken, TooLarge, OverClientBudget, OverTotalBudget };

    explicit RequestBudget(Limits limits = DefaultLimits);
    Q_DISABLE_COPY_MOVE(RequestBudget)

    Limits limits() const { return m_limits; }
    //! Counts the request if it fits, and says why not otherwise. A request
    //! is at least a byte.
    Verdict take(const QString &client, qint64 bytes);
    void release(const QString &client, qint64 bytes);
    qint64 heldBy(const QString &client) const;
    qint64 held() const;

private:
    const Limits m_limits;
    mutable std::mutex m_mutex;
    QHash<QString, qint64> m_byClient;
    qint64 m_total = 0;
};

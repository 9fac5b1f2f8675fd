/*
 * Keeps a byte count per client and one for all clients under one mutex, so that the checks and
 * additions of a take are one step. A take that succeeds has to be matched by a release of the
 * same client and bytes.
 */
#include "RequestBudget.h"

RequestBudget::RequestBudget(Limits limits)
    : m_limits(limits)
{
}

RequestBudget::Verdict RequestBudget::take(const QString &client, qint64 bytes)
{
    if (bytes <= 0)
        qFatal("RequestBudget: a request is at least a byte");
    if (bytes > m_limits.perRequest)
        return Verdict::TooLarge;
    const std::lock_guard locker(m_mutex);
    const qint64 ofClient = m_byClient.value(client);
    // With the default limits, a client that holds 120,000,000 bytes and asks for 90,000,000 would
    // reach 210,000,000, so it is refused and both counts stay as they were.
    if (ofClient + bytes > m_limits.perClient)
        return Verdict::OverClientBudget;
    if (m_total + bytes > m_limits.total)
        return Verdict::OverTotalBudget;
    m_byClient.insert(client, ofClient + bytes);
    m_total += bytes;
    return Verdict::Taken;
}

void RequestBudget::release(const QString &client, qint64 bytes)
{
    const std::lock_guard locker(m_mutex);
    const auto found = m_byClient.find(client);
    if (found == m_byClient.end() || *found < bytes)
        qFatal("RequestBudget: %s gives back more than it was given", qPrintable(client));
    *found -= bytes;
    m_total -= bytes;
    // A client that has gone leaves nothing behind.
    if (*found == 0)
        m_byClient.erase(found);
}

qint64 RequestBudget::heldBy(const QString &client) const
{
    const std::lock_guard locker(m_mutex);
    return m_byClient.value(client);
}

qint64 RequestBudget::held() const
{
    const std::lock_guard locker(m_mutex);
    return m_total;
}

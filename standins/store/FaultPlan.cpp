/*
 * Keeps one fault per path and picks the one for a request. add parses a rule into the map, and
 * faultFor goes through all entries and returns a copy of the most specific match, or a default
 * Fault that changes nothing.
 */
#include "FaultPlan.h"

#include <QJsonObject>

namespace {
const QString s_everyPath = QStringLiteral("*");

bool covers(const QString &faultPath, const QString &path)
{
    if (faultPath == s_everyPath || faultPath == path)
        return true;
    // The slash makes the match end at a whole path segment: "/image" covers "/image/1101" but not
    // "/images".
    const QString prefix = faultPath.endsWith(QLatin1Char('/')) ? faultPath : faultPath + QLatin1Char('/');
    return path.startsWith(prefix);
}
} // namespace

bool FaultPlan::add(const QString &rule, QString *errorMessage)
{
    const qsizetype equals = rule.indexOf(QLatin1Char('='));
    const QString path = rule.left(equals);
    if (equals < 0 || (path != s_everyPath && !path.startsWith(QLatin1Char('/')))) {
        if (errorMessage)
            *errorMessage = QStringLiteral("\"%1\": a fault is written PATH=FAULT, e.g. /search=delay:3000").arg(rule);
        return false;
    }
    // Only the first "=" separates path and fault. On a parse error the map is untouched, so an
    // earlier fault for the path stays in force.
    const std::optional<Fault> fault = Fault::fromString(rule.mid(equals + 1), errorMessage);
    if (!fault)
        return false;
    m_faults.insert(path, *fault);
    return true;
}

void FaultPlan::clear(const QString &path)
{
    // "all" cannot clash with a stored path, since add takes only "*" or paths starting with a
    // slash. Removing "/image" leaves an entry for "/image/1101" in place.
    if (path == QLatin1String("all"))
        m_faults.clear();
    else
        m_faults.remove(path);
}

Fault FaultPlan::faultFor(const QString &path) const
{
    const Fault *best = nullptr;
    qsizetype bestLength = -1;
    for (auto it = m_faults.constBegin(); it != m_faults.constEnd(); ++it) {
        // "*" counts as length 0, so it beats the starting value of -1 but loses to every real
        // path, even "/".
        const qsizetype length = it.key() == s_everyPath ? 0 : it.key().size();
        if (length > bestLength && covers(it.key(), path)) {
            best = &it.value();
            bestLength = length;
        }
    }
    return best ? *best : Fault();
}

QJsonObject FaultPlan::toJson() const
{
    QJsonObject faults;
    for (auto it = m_faults.constBegin(); it != m_faults.constEnd(); ++it)
        faults.insert(it.key(), it.value().toString());
    return faults;
}

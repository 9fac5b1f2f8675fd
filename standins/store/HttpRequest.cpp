/*
 * Splits a request target into a decoded path and a list of query pairs, then finds values in that
 * list by a linear search. setTarget() has to run before queryValue() and queryValues(), which
 * compare the key, case included, with names that are already decoded.
 */
#include "HttpRequest.h"

namespace {
QString decodeFormComponent(QByteArray component)
{
    // This has to come before the escapes are decoded, or a "+" that was sent as %2B would become
    // a space too.
    component.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(component));
}
} // namespace

void HttpRequest::setTarget(const QByteArray &target)
{
    const qsizetype question = target.indexOf('?');
    path = QString::fromUtf8(QByteArray::fromPercentEncoding(question < 0 ? target : target.left(question)));
    query.clear();
    if (question < 0)
        return;
    // Splitting comes before decoding, so an escaped "&" or "=" stays inside its value:
    // "a=1%262&b" gives a the value "1&2" and b an empty one.
    for (const QByteArray &pair : target.mid(question + 1).split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        query.append({decodeFormComponent(equals < 0 ? pair : pair.left(equals)),
                      equals < 0 ? QString() : decodeFormComponent(pair.mid(equals + 1))});
    }
}

std::optional<QString> HttpRequest::queryValue(QStringView key) const
{
    for (const auto &[name, value] : query) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

QStringList HttpRequest::queryValues(QStringView key) const
{
    QStringList values;
    for (const auto &[name, value] : query) {
        if (name == key)
            values.append(value);
    }
    return values;
}

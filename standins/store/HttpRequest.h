#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

//! One request as the stand-in sees it: the method, the decoded path and query,
//! and the address the client used, so that answers can point back to it.
struct HttpRequest
{
    QByteArray method;
    QString path;
    QList<std::pair<QString, QString>> query; // in request order, decoded
    QString baseUrl; // scheme and host the client used, e.g. https://127.0.0.1:8443

    //! Splits a request target into path and query. Query keys and values are
    //! decoded the way HTML forms encode them: "+" is a space, then %XX escapes.
    void setTarget(const QByteArray &target);

    //! The first value given for \a key, or none when the key is absent.
    std::optional<QString> queryValue(QStringView key) const;
    QStringList queryValues(QStringView key) const;
};

#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>
#include <optional>

//! A web address of an answer: checked when the answer is read, made a QUrl
//! only when first asked for (most addresses of an answer are never shown
//! or fetched). Copies share the QUrl; safe to read from any thread.
class WebAddress final
{
public:
    //! An address that is already a QUrl.
    WebAddress(const QUrl &url);

    //! The address of \a text when it is an http or https address with a
    //! host that QUrl reads strictly; nothing otherwise.
    static std::optional<WebAddress> fromText(const QString &text);

    const QUrl &url() const;

private:
    struct Data {
        QString text;
        std::once_flag parsed;
        QUrl url;
    };
    explicit WebAddress(std::shared_ptr<Data> data);

    std::shared_ptr<Data> d;
};

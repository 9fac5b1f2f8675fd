#pragma once

#include "platform/UrlSession.h"
#include "store/StoreClient.h"
#include "store/StoreSettings.h"

#include <functional>
#include <memory>

//! The store service itself: the requests of iTunesAPI sent through one
//! session, their answers read with its parser. The settings are asked for
//! at each request, so a changed one holds for the next.
class iTunesStoreClient final : public StoreClient
{
public:
    using Settings = std::function<StoreSettings()>;

    //! Sends through \a session, which it keeps; its configuration is made
    //! iTunesAPI::sessionConfiguration().
    iTunesStoreClient(std::unique_ptr<UrlSession> session, Settings settings);
    ~iTunesStoreClient() override;
    Q_DISABLE_COPY_MOVE(iTunesStoreClient)

    std::shared_ptr<Task> search(const QString &term, Completion completion) override;
    std::shared_ptr<Task> lookup(quint64 id, Completion completion) override;

private:
    class SessionTask;
    std::shared_ptr<Task> start(const QUrl &url, std::function<StoreAnswer(const UrlSession::Response &)> read,
                                Completion completion);

    const std::unique_ptr<UrlSession> m_session;
    const Settings m_settings;
};

#pragma once

#include "store/AnswerDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <vector>

//! Answer entries read as the answer parser reads them: the field map of
//! one entry of "results", given as JSON text or as an object. Each map
//! stays valid while the fixture lives.
class AnswerEntryFixture final
{
public:
    AnswerEntryFixture() = default;
    Q_DISABLE_COPY_MOVE(AnswerEntryFixture)

    const iTunesAPI::FieldMap &read(const QByteArray &entry)
    {
        // Each map borrows its texts from its own document.
        auto &document = *m_documents.emplace_back(std::make_unique<iTunesAPI::AnswerDocument>());
        const ErrorPtr error = document.read("{\"results\":[" + entry + "]}");
        if (error || document.entries().size() != 1)
            qFatal("not one answer entry: %s", entry.constData());
        return document.entries().first();
    }
    const iTunesAPI::FieldMap &read(const QJsonObject &entry) { return read(QJsonDocument(entry).toJson(QJsonDocument::Compact)); }

private:
    std::vector<std::unique_ptr<iTunesAPI::AnswerDocument>> m_documents;
};

// kill-engine-writer FOLDER: the program's own library over files (the file
// engine in process, as the window and sorrelby-cli write), as a writer that
// KillRun kills. Adds FOLDER, which first makes whole what a killed write
// left there, and prints "ready"; then takes one write a line on its input,
//     TOKEN <tab> PATH <tab> a JSON object of property codes and values
// and prints "written TOKEN", or "failed TOKEN WHY", once it is answered, in
// the order sent. At the end of its input it ends as the program does.

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include "ScriptingProtocol.h"
#include "library/FileLibraryConnection.h"
#include "platform/Progress.h"

namespace {

//! The answers, waited for in the order of the writes (the engine writes in that order).
class Answers final
{
public:
    void add(QByteArray token, ScriptingConnection::PendingWrite write)
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_waiting.emplace_back(std::move(token), std::move(write));
        m_changed.notify_one();
    }
    void end()
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_ended = true;
        m_changed.notify_one();
    }
    //! Prints each answer as it comes, until end() and the last answer.
    void printAll()
    {
        for (;;) {
            std::unique_lock<std::mutex> locker(m_mutex);
            m_changed.wait(locker, [this] { return m_ended || !m_waiting.empty(); });
            if (m_waiting.empty())
                return;
            auto [token, write] = std::move(m_waiting.front());
            m_waiting.pop_front();
            locker.unlock();
            const ScriptingConnection::PropertiesWritten answer = write();
            if (answer.answered && answer.refused.isEmpty())
                std::printf("written %s\n", token.constData());
            else
                std::printf("failed %s %s\n", token.constData(), qPrintable(QStringList(answer.refused.values()).join(u' ')));
            std::fflush(stdout);
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<QByteArray, ScriptingConnection::PendingWrite>> m_waiting;
    bool m_ended = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (application.arguments().size() != 2) {
        std::fprintf(stderr, "usage: kill-engine-writer FOLDER\n");
        return 2;
    }
    FileLibraryConnection connection;
    QHash<QString, QString> specifiers;
    Answers answers;
    std::thread printer;
    std::thread reader;
    QObject::connect(&connection, &FileLibraryConnection::addingFinished, &application,
                     [&](const FileLibraryConnection::AddReport &report) {
        for (const quint64 id : report.added)
            specifiers.insert(connection.path(id), ScriptingProtocol::trackSpecifier(id));
        std::printf("ready\n");
        std::fflush(stdout);
        printer = std::thread([&answers] { answers.printAll(); });
        // The connection takes writes from any thread.
        reader = std::thread([&] {
            for (std::string line; std::getline(std::cin, line);) {
                const QList<QByteArray> fields = QByteArray::fromStdString(line).split('\t');
                if (fields.size() != 3)
                    continue;
                const QVariantMap values = QJsonDocument::fromJson(fields.at(2)).object().toVariantMap();
                answers.add(fields.at(0), connection.setProperties(specifiers.value(QString::fromUtf8(fields.at(1))), values, {}));
            }
            answers.end();
            QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
        });
    });
    connection.addPaths({application.arguments().at(1)});
    const int status = application.exec();
    reader.join();
    printer.join();
    return status;
}

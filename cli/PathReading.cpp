/*
 * Starts adding the paths to the library, which reports its end by a signal, and makes of it one
 * call that returns the report.
 */
#include "PathReading.h"

#include <QEventLoop>

FileLibraryConnection::AddReport PathReading::read(FileLibraryConnection &files, const QStringList &paths,
                                                   const std::function<void(const std::shared_ptr<Progress> &)> &started)
{
    QEventLoop loop;
    std::shared_ptr<Progress> reading;
    std::optional<FileLibraryConnection::AddReport> report;
    const QMetaObject::Connection finished = QObject::connect(&files, &FileLibraryConnection::addingFinished, &loop,
                                                              [&](const FileLibraryConnection::AddReport &done) {
                                                                  // The signal belongs to the whole connection, so the
                                                                  // end of another reading is passed over.
                                                                  if (done.progress != reading)
                                                                      return;
                                                                  report = done;
                                                                  loop.quit();
                                                              });
    reading = files.addPaths(paths);
    started(reading);
    // The report may have come while started() ran. A quit() before exec() has no effect, so
    // entering the loop then would wait for ever.
    if (!report)
        loop.exec();
    QObject::disconnect(finished);
    return *report;
}

#pragma once

#include <memory>

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

class Album;
class DBusScriptingConnection;
class QTemporaryDir;
class MediaLibrary;
class LibraryTrack;

namespace BenchSupport {

//! A store album of \a trackCount songs. Each \a take titles them
//! differently, so that every take's save changes every file.
std::shared_ptr<Album> longPlayer(int trackCount, int take);

//! What the saving benchmarks share: the media library stand-in over
//! \a trackCount copies of \a files in turn (by default the demo library's),
//! all selected, on the session bus (a private one: see runOnPrivateBus()).
class SavingLibrary final
{
public:
    SavingLibrary(const QTemporaryDir &work, int trackCount, const QStringList &files = {});
    ~SavingLibrary();
    Q_DISABLE_COPY_MOVE(SavingLibrary)

    //! The demo library's files, for copies of the same files elsewhere.
    const QStringList &demoFiles() const { return m_demoFiles; }
    DBusScriptingConnection &transport() const { return *m_transport; }
    const MediaLibrary &library() const { return *m_library; }
    const QList<std::shared_ptr<LibraryTrack>> &selection() const { return m_selection; }
    //! The copies the stand-in serves, in the selection's order.
    const QStringList &paths() const { return m_paths; }
    //! The stand-in's process, whose writes a benchmark may count.
    qint64 processId() const { return m_standIn.processId(); }
    //! Stops the stand-in, so that what follows has the machine to itself.
    void stop();

private:
    QStringList m_demoFiles;
    QStringList m_paths;
    std::unique_ptr<DefaultsStore> m_defaults;
    std::unique_ptr<Preferences> m_preferences;
    QProcess m_standIn;
    std::shared_ptr<DBusScriptingConnection> m_transport;
    std::unique_ptr<MediaLibrary> m_library;
    QList<std::shared_ptr<LibraryTrack>> m_selection;
};

} // namespace BenchSupport

#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

//! The media library stand-in as a child process on the test's session bus.
class MediaLibraryStandIn final
{
public:
    MediaLibraryStandIn() = default;
    ~MediaLibraryStandIn();
    Q_DISABLE_COPY_MOVE(MediaLibraryStandIn)

    //! Fills \a folder with the demo library's tagged audio files; their paths, sorted.
    static QStringList makeDemoLibrary(const QString &folder);
    //! Changes \a values (by property code) of \a path in another process, as another tagger would.
    static bool tagElsewhere(const QString &path, const QJsonObject &values);

    //! Starts it headless over \a folder and waits until it owns its bus name.
    bool start(const QString &folder);
    //! Selects the files at \a paths, as a user would in its window.
    bool setSelection(const QStringList &paths);
    //! Ends it at once, as a crash would.
    void kill();
    //! Freezes or thaws it: a frozen application takes requests but never answers.
    void setFrozen(bool frozen);

private:
    QProcess m_process;
};

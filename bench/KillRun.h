#pragma once

#include <QList>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

//! Writes of tags into files of real size (RealSizeFiles: MP3, FLAC, MP4
//! with its index after and before the audio) through a writer process
//! (the media library stand-in on the session bus, or the program's own
//! engine), killed with SIGKILL at random moments and started again. After
//! each start, once the writer has made the files whole, every file is
//! checked: TagLib opens it, its decoded audio and its cover hash as the
//! original's (ffmpeg), and its tags are exactly those of one write: the
//! last one acknowledged before the kill, or the one then under way (an
//! answer read after the kill counts as acknowledged too).
//!
//! Every file has one write under way at a time, so the writer always has
//! a batch waiting. A file's writes alternate between two shapes of tags: A,
//! and B whose comment is longer by a few hundred bytes (half the files:
//! the tag still fits its room, and is written in place) or by more than
//! any format keeps as padding (the other half: the file is rewritten, or
//! an MP4 whose index ends it grows or shrinks in place). Each write has
//! values of its own (its number in every text), so that a file that holds
//! a mix of two writes, or an older one, is told apart.
class KillRun final
{
public:
    enum class Writer {
        //! The media library stand-in on the session bus, which makes the files whole at its start.
        MediaLibrary,
        //! The program's own library over files (kill-engine-writer), which
        //! makes them whole as a folder is added.
        Engine,
    };

    struct Settings
    {
        Writer writer = Writer::MediaLibrary;
        //! Writes sent in all.
        int writes = 10'000;
        //! The kills' moments and the values; the writer's timing varies from run to run.
        quint32 seed = 1;
        //! Per format.
        int filesPerFormat = 6;
        //! Writes are sent from a start until a kill, between 1 and twice this many.
        int meanWritesPerKill = 100;
    };

    struct Figures
    {
        int files = 0;
        int writes = 0;
        int acknowledged = 0;
        //! Acknowledged writes after which the file had the same inode, or another.
        int inPlace = 0;
        int rewritten = 0;
        int kills = 0;
        //! Of them, kills in the first moments of a start, before the writer
        //! was asked anything (while it makes the files whole, if it still does).
        int killsDuringStart = 0;
        //! Starts after which every file was checked, and the checks.
        int startsChecked = 0;
        int filesChecked = 0;
        //! Files checked that had an acknowledged write since the check before.
        int acknowledgedChecked = 0;
        //! Writes under way at a kill, and those of them found written.
        int underWay = 0;
        int underWayWritten = 0;
        double seconds = 0;
        //! Findings; each also in problems.
        int writeErrors = 0;
        int leftovers = 0;
        int acknowledgedLost = 0;
        int filesNotWhole = 0;
        QStringList problems;
    };

    //! Works in the folder \a work, which it fills.
    KillRun(const Settings &settings, const QString &work);
    ~KillRun();
    Q_DISABLE_COPY_MOVE(KillRun)

    //! The figures, or why the run could not be made.
    std::variant<Figures, QString> run();

private:
    struct Original
    {
        QString hash;
        QMap<QString, QStringList> tags;
        int seconds = 0;
    };
    struct File
    {
        QString format;
        QString path;
        QString specifier;
        //! How much longer shape B's comment is than A's.
        int growth = 0;
        //! Write 0 is the file as made.
        int lastSent = 0;
        //! The newest write known to be on disk: acknowledged, or found by a check.
        int onDisk = 0;
        //! The write sent and not answered, if any.
        std::optional<int> underWay;
        quint64 inodeBefore = 0;
        bool acknowledgedSinceCheck = false;
    };

    std::optional<QString> makeFiles();
    //! Starts the writer; nothing, or why it did not start.
    std::optional<QString> start();
    //! Until the writer is ready, which it is once the files are whole.
    std::optional<QString> waitUntilReady();
    void kill();
    std::optional<QString> stop();
    std::optional<QString> waitUntilGone();
    std::optional<QString> findSpecifiers();
    //! Sends writes until \a killAfter were sent since the start, then kills
    //! the writer \a jitterMs later; without \a killAfter, sends the rest
    //! and waits for their answers.
    void writeUntilKilled(std::optional<int> killAfter, int jitterMs);
    void checkFiles();
    //! The values of the file's write \a serial, on the bus; its tags as TagLib gives them.
    QVariantMap valuesOf(const File &file, int serial) const;
    QMap<QString, QStringList> tagsOf(const File &file, int serial) const;
    void note(int &count, const QString &problem);

    const Settings m_settings;
    const QString m_folder;
    QRandomGenerator m_random;
    QMap<QString, Original> m_originals;
    QList<File> m_files;
    std::unique_ptr<QProcess> m_writer;
    Figures m_figures;
};

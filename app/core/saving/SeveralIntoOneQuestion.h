#pragma once

#include "saving/SaveEngine.h"
#include "saving/SaveSettings.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

//! The question before a save that would write one store track into more
//! than one library track: they would all end up with the same title and
//! number, which is rarely what a user meant (a dozen files dropped on one
//! song rather than on its album).
class SeveralIntoOneQuestion final
{
    Q_DECLARE_TR_FUNCTIONS(SeveralIntoOneQuestion)

public:
    //! A store track with the library tracks that would all receive its tags.
    struct Group
    {
        std::shared_ptr<Track> track;
        QList<std::shared_ptr<LibraryTrack>> libraryTracks;
    };

    //! Nothing when every store track goes into one library track at most;
    //! the texts say what a save with \a settings would write.
    static std::optional<SeveralIntoOneQuestion> forPairs(const QList<SaveEngine::Pair> &pairs, const SaveSettings &settings);

    const QList<Group> &groups() const { return m_groups; }
    //! "12 files will all be titled “Anchors”, track 6.", with its disc
    //! where the album has several.
    QString message() const;
    QString informativeText() const;
    //! The files, by the song they would receive.
    QString detailedText() const;

private:
    SeveralIntoOneQuestion(QList<Group> groups, SaveSettings settings);
    QString summary(const Group &group) const;

    QList<Group> m_groups;
    SaveSettings m_settings;
};

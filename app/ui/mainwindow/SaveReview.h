#pragma once

#include "mainwindow/SaveWriter.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class Preferences;
class QMessageBox;
class QWidget;
class SaveJob;
class Workspace;

//! The questions before a save and before the window closes: whether to
//! write one store track into several library tracks, and whether to save
//! the library tracks paired and not saved since before closing. It knows
//! which pairings are unsaved from what the workspace remembers of its saves.
class SaveReview final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaveReview)

public:
    //! Its questions are sheets on \a window, which owns it; \a job tells when a save has ended.
    SaveReview(const Workspace &workspace, SaveWriter &writer, SaveJob &job, const Preferences &preferences, QWidget &window);

    //! Asks first when a store track would go into several library tracks;
    //! \a starting runs just before the save begins (not when the user declines).
    void confirmTagSave(const QList<SaveWriter::Item> &items, const std::function<void()> &starting = {});
    //! Every library track paired and not saved since, with its store track,
    //! but for those whose store track's files hold its values already.
    QList<SaveWriter::Item> unsavedPairings() const;
    //! Asks whether to save the unsaved pairings before the window closes.
    //! \a close runs when the window may close: on "Discard" at once, on
    //! "Save" once the save has succeeded; "Cancel" keeps the window.
    void askToSaveBeforeClosing(const std::function<void()> &close);

private:
    const Workspace &m_workspace;
    SaveWriter &m_writer;
    SaveJob &m_job;
    const Preferences &m_preferences;
    QWidget &m_window;
    QPointer<QMessageBox> m_closeQuestion;
};

#pragma once

#include "renaming/RenamePlan.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QList>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

//! Rename Files…: the target folder and the format, with a live preview of
//! old → new for every file and its covers. Collisions and names that are
//! taken are shown, and the Rename button stays off until the plan is
//! whole: nothing is refused halfway. The plan is made on a worker (it reads
//! the file system), a moment after the last keystroke.
class RenameFilesDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RenameFilesDialog)

public:
    //! \a leftOut: the media application's tracks of the selection, which are
    //! not renamed; \a format: the format it starts with.
    RenameFilesDialog(QList<RenamePlan::Track> tracks, qsizetype leftOut, const QString &format, QWidget *parent = nullptr);
    ~RenameFilesDialog() override;

    QString formatText() const;
    QString targetFolder() const;
    //! The plan last shown; whole and current once the Rename button is on.
    const RenamePlan &plan() const { return m_plan; }
    //! True while the preview follows the last change.
    bool isPreviewCurrent() const;

Q_SIGNALS:
    //! The preview shows the plan for the folder and format as they are now.
    void previewUpdated();

private:
    void schedulePreview();
    void makePreview();
    void showPlan(const RenamePlan &plan);

    const QList<RenamePlan::Track> m_tracks;
    QLineEdit *m_folder = nullptr;
    QLineEdit *m_format = nullptr;
    QTreeWidget *m_preview = nullptr;
    QLabel *m_summary = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QPushButton *m_rename = nullptr;
    QTimer *m_delay = nullptr;
    QFutureWatcher<RenamePlan> m_making;
    RenamePlan m_plan;
    //! Of the last change, and of the plan shown.
    int m_generation = 0;
    int m_shownGeneration = -1;
};

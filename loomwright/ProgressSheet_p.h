#pragma once

#include "ProgressAlert.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace Loomwright {

//! The window of a ProgressAlert (not part of the library's interface): the
//! controls of the display options, laid out top to bottom, each following
//! the progress on the main thread.
class ProgressSheet final : public QDialog
{
    Q_OBJECT

public:
    //! Standard spacings: to the window's edges, and between controls.
    static constexpr int edgeSpacing = 20;
    static constexpr int controlSpacing = 8;
    static constexpr int sheetWidth = 450;
    static constexpr int pauseButtonWidth = 16;

    ProgressSheet(std::shared_ptr<Progress> progress, ProgressAlert::DisplayOptions displayOptions, QWidget *parent);
    ~ProgressSheet() override;
    Q_DISABLE_COPY_MOVE(ProgressSheet)

Q_SIGNALS:
    void cancelClicked();

public Q_SLOTS:
    //! Escape: does what Cancel does, but only the alert ends the sheet.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updateProgressBar();
    void updateCancelButton();
    void fitHeight();

    std::shared_ptr<Progress> m_progress;
    QLabel *m_descriptionField = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QToolButton *m_pauseButton = nullptr;
    QLabel *m_additionalDescriptionField = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

}

#pragma once

#include <QWidget>

class FileAdding;
class QLabel;
class QProgressBar;
class QPushButton;

//! In the status bar while files are being added: how many are read, of
//! how many, and a button that stops it.
class FileAddingStatus final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileAddingStatus)

public:
    FileAddingStatus(FileAdding &adding, QWidget *parent = nullptr);

private:
    void update();

    FileAdding &m_adding;
    QLabel *const m_label;
    QProgressBar *const m_bar;
    QPushButton *const m_cancel;
};

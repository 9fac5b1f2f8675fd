#include "FileAddingStatus.h"

#include "FileAdding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

FileAddingStatus::FileAddingStatus(FileAdding &adding, QWidget *parent)
    : QWidget(parent)
    , m_adding(adding)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
    //: Button in the status bar that stops adding files and folders
    , m_cancel(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QStringLiteral("fileAddingStatus"));
    m_cancel->setObjectName(QStringLiteral("fileAddingCancelButton"));
    m_bar->setTextVisible(false);
    m_bar->setMaximumWidth(160);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, &m_adding, &FileAdding::cancel);
    connect(&m_adding, &FileAdding::progressChanged, this, &FileAddingStatus::update);
    update();
}

void FileAddingStatus::update()
{
    setVisible(m_adding.isAdding());
    const qint64 total = m_adding.filesToRead();
    const qint64 read = m_adding.filesRead();
    if (total < 0) {
        //: Status bar text while the folders being added are listed, before their files are read
        m_label->setText(tr("Looking for audio files…"));
        m_bar->setRange(0, 0);
        return;
    }
    //: Status bar text while files are added; %1 files read of %2
    m_label->setText(tr("Reading %1 of %2 files…").arg(QLocale().toString(read), QLocale().toString(total)));
    // A bar's range is an int's: a share of a thousand is fine enough.
    m_bar->setRange(0, 1000);
    m_bar->setValue(total > 0 ? int(read * 1000 / total) : 0);
}

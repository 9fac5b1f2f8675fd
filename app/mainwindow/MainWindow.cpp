/*
 * Builds a window around a centred label; closing it also deletes it, so create it with new.
 */
#include "MainWindow.h"

#include <QLabel>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(tr("Sorrelby"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *content = new QLabel(this);
    content->setAlignment(Qt::AlignCenter);
    setCentralWidget(content);
    resize(720, 520);
}

MainWindow::~MainWindow() = default;

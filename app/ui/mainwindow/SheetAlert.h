#pragma once

#include <QCoreApplication>
#include <QString>

class QMessageBox;
class QWidget;

//! The window's alerts: a warning shown as a sheet on a window.
namespace SheetAlert {

//! Modal on \a widget's window and deleted when it closes; the caller adds
//! the buttons and opens it.
QMessageBox *make(QWidget *widget, const QString &message, const QString &informativeText);
//! Such an alert with an OK button, opened; returned for details to be added.
QMessageBox *inform(QWidget *widget, const QString &message, const QString &informativeText);

}

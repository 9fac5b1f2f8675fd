/*
 * Builds warning boxes that block just the window they belong to. One function leaves the buttons
 * and opening to its caller; the other adds OK and opens the box without waiting for an answer.
 */
#include "SheetAlert.h"

#include <QMessageBox>

QMessageBox *SheetAlert::make(QWidget *widget, const QString &message, const QString &informativeText)
{
    // The message is the alert's text, not its window title.
    auto *alert = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::NoButton, widget->window());
    alert->setInformativeText(informativeText);
    // The box deletes itself on closing, so a plain pointer to it must not be used after that.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    return alert;
}

QMessageBox *SheetAlert::inform(QWidget *widget, const QString &message, const QString &informativeText)
{
    QMessageBox *alert = make(widget, message, informativeText);
    //: Button title
    alert->addButton(QCoreApplication::translate("SheetAlert", "OK"), QMessageBox::AcceptRole);
    alert->open();
    return alert;
}

/*
 * Shows the message in a nested event loop, blocking its caller.
 */
#include "message_box.h"

#include <QMessageBox>

void message_box::show_message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, caption_, text, QMessageBox::Ok);
    box.exec();
}

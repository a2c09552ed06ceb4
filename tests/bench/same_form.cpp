// The start-up reference: the main window's Designer form shown by plain Qt, with nothing else of ours.
#include "ui_form1.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    Ui::Form1 form;
    form.setupUi(&window);
    window.show();
    return app.exec();
}

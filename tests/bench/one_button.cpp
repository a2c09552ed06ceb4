// The start-up reference: the least a Qt Widgets program shows, one button.
#include <QApplication>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QPushButton button(QStringLiteral("OK"));
    button.show();
    return app.exec();
}

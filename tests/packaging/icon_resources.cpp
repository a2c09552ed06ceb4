// The icon as the windows load it: from vorlix_assets' Qt resources, without
// any initialisation call, the same pictures as the committed files.

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QtTest>

class icon_resources : public QObject
{
    Q_OBJECT

private slots:
    // Each row runs pictures() once, with a file name and the side in pixels its picture must
    // have.
    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("side");
        QTest::newRow("title bars") << QStringLiteral("vorlix-timer-16.png") << 16;
        QTest::newRow("large") << QStringLiteral("vorlix-timer-32.png") << 32;
    }

    void pictures()
    {
        QFETCH(QString, name);
        QFETCH(int, side);
        const QString resource = QStringLiteral(":/icons/") + name;

        QFile embedded(resource);
        QVERIFY2(embedded.open(QIODevice::ReadOnly), qPrintable(resource));
        // VORLIX_ICON_DIR must be a string literal, since it is joined to "/" at compile time.
        QFile committed(QStringLiteral(VORLIX_ICON_DIR "/") + name);
        QVERIFY(committed.open(QIODevice::ReadOnly));
        QCOMPARE(embedded.readAll(), committed.readAll());

        // A picture that cannot be decoded gives a null image of size 0 x 0, so it fails here.
        QCOMPARE(QImage(resource).size(), QSize(side, side));
        const QIcon icon(resource);
        QVERIFY(!icon.isNull());
        // QIcon never enlarges a picture, so a smaller one would come back short of the side asked
        // for.
        QCOMPARE(icon.pixmap(side, side).size(), QSize(side, side));
    }
};

QTEST_MAIN(icon_resources)
#include "icon_resources.moc"

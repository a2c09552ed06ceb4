// Every text of the four windows within its control, whatever the font DPI,
// whether Qt scales the windows itself, and whether Liberation Sans is
// installed. Qt reads the DPI and the fonts once per process: each row runs
// this program again, offscreen, as a measuring child that prints what it
// finds, one control in one state a line.

#include "forms.h"
#include "text_room.h"
#include "widget_operations.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <memory>

namespace {

const char measure_flag[] = "--measure";

// The child: "window control text_width text_height room_width room_height
// points asked_points family" for each text (asked 0: as in the window's
// file), "size window width height dpr"
// for each window.
void measure_control(QTextStream &out, QWidget &window, QWidget &control, qreal asked)
{
    const QString text = control.property("text").toString();
    const QFontMetrics metrics(control.font());
    const QRect room = text_room(control);
    QSize used(metrics.horizontalAdvance(text), metrics.height());
    if (auto *label = qobject_cast<QLabel *>(&control)) {
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        used = metrics.boundingRect(room, flags, text).size();
    }
    out << window.objectName() << ' ' << control.objectName() << ' ' << used.width() << ' ' << used.height() << ' '
        << room.width() << ' ' << room.height() << ' ' << control.font().pointSizeF() << ' ' << asked << ' '
        << QFontInfo(control.font()).family().replace(u' ', u'_') << '\n';
}

void measure_window(QTextStream &out, QWidget &window)
{
    for (QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control->isVisibleTo(&window) && !control->property("text").toString().isEmpty())
            measure_control(out, window, *control, 0);
    out << "size " << window.objectName() << ' ' << window.width() << ' ' << window.height() << ' '
        << window.screen()->devicePixelRatio() << '\n';
}

int measure(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    windows::Form1 form;
    windows::Interfaccia prompt;
    windows::OKK alert;
    windows::Display display;
    measure_window(out, form);
    measure_window(out, prompt);
    measure_window(out, display);
    // The texts the program writes, in the fonts it gives them.
    form.Text2->setText(QStringLiteral("Sei nel 12° periodo che è di 120 minuti"));
    measure_control(out, form, *form.Text2, 12);
    set_bold(*alert.Text1, true);
    set_font_size(*alert.Text1, 18);
    alert.Text1->setText(QStringLiteral("Sono stati completati 120 minuti"));
    measure_control(out, alert, *alert.Text1, 18);
    set_font_size(*alert.Text1, 18);
    set_underline(*alert.Text1, true);
    alert.Text1->setText(QStringLiteral("Tutti i cicli sono stati completati"));
    measure_control(out, alert, *alert.Text1, 18);
    measure_window(out, alert);
    return 0;
}

// The windows' sizes at 96 dpi, from their Designer files.
const QMap<QString, QSize> designed{{"Form1", {530, 361}}, {"Interfaccia", {252, 94}},
                                    {"OKK", {385, 206}}, {"Display", {119, 101}}};

} // namespace

class text_fit_tests : public QObject
{
    Q_OBJECT

private slots:
    void no_text_is_cut_data();
    void no_text_is_cut();
    void a_frame_takes_its_share_of_the_room_data();
    void a_frame_takes_its_share_of_the_room();
    void a_line_edit_shows_whole_a_text_its_room_holds_data();
    void a_line_edit_shows_whole_a_text_its_room_holds();
};

void text_fit_tests::no_text_is_cut_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("scaling");
    QTest::addColumn<bool>("liberation");

    for (int dpi : {96, 120, 144, 192})
        // on: Qt scales by the whole DPI; off: not at all; rounded: by a
        // whole number, 144 dpi by two.
        for (const char *scaling : {"on", "off", "rounded"})
            for (bool liberation : {true, false})
                QTest::addRow("%d dpi, Qt scaling %s, Liberation %s", dpi, scaling, liberation ? "present" : "missing")
                    << dpi << QString::fromLatin1(scaling) << liberation;
}

void text_fit_tests::no_text_is_cut()
{
    QFETCH(int, dpi);
    QFETCH(QString, scaling);
    QFETCH(bool, liberation);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_FONT_DPI", QString::number(dpi));
    env.remove("QT_SCALE_FACTOR");
    env.remove("QT_SCREEN_SCALE_FACTORS");
    if (scaling == u"off")
        env.insert("QT_ENABLE_HIGHDPI_SCALING", "0");
    else if (scaling == u"rounded")
        env.insert("QT_SCALE_FACTOR_ROUNDING_POLICY", "Round");
    QTemporaryDir folder;
    if (!liberation) {
        // The system's fonts, less Liberation Sans and Nimbus Sans, which
        // fontconfig would put in its place with the same metrics.
        QFile config(folder.filePath("fonts.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                     "<fontconfig><include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"
                     "<selectfont><rejectfont>"
                     "<pattern><patelt name=\"family\"><string>Liberation Sans</string></patelt></pattern>"
                     "<pattern><patelt name=\"family\"><string>Nimbus Sans</string></patelt></pattern>"
                     "</rejectfont></selectfont></fontconfig>\n");
        config.close();
        env.insert("FONTCONFIG_FILE", config.fileName());
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {measure_flag});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);

    int texts = 0;
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ');
        if (f[0] == u"size") {
            // Device pixels: the designed size times the DPI's share of 96.
            const qreal dpr = f[4].toDouble();
            const QSize expected = designed[f[1]] * (dpi / 96.0);
            const QString what = QStringLiteral("%1 is %2x%3 at %4 device pixels per pixel, not %5x%6")
                                     .arg(f[1], f[2], f[3], f[4]).arg(expected.width()).arg(expected.height());
            QVERIFY2(qAbs(f[2].toInt() * dpr - expected.width()) <= dpr + 0.5, qPrintable(what));
            QVERIFY2(qAbs(f[3].toInt() * dpr - expected.height()) <= dpr + 0.5, qPrintable(what));
            qInfo("%s", qPrintable(QStringLiteral("%1: %2x%3 × %4").arg(f[1], f[2], f[3], f[4])));
            continue;
        }
        ++texts;
        const QString what = QStringLiteral("%1.%2: text %3x%4 in %5x%6 at %7 pt in %8")
                                 .arg(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[8]);
        QVERIFY2(f[2].toInt() <= f[4].toInt() && f[3].toInt() <= f[5].toInt(), qPrintable(what));
        // The face itself, or a stand-in where it is hidden; the size the
        // program asked for, except where a stand-in does not fit.
        QCOMPARE(f[8] == u"Liberation_Sans", liberation);
        if (liberation && f[7].toDouble() > 0)
            QVERIFY2(f[6].toDouble() == f[7].toDouble(), qPrintable(what));
    }
    QVERIFY2(texts == 16, qPrintable(lines.join(u'\n')));
}

void text_fit_tests::a_frame_takes_its_share_of_the_room_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("button") << "button";
    QTest::newRow("framed line edit") << "line edit";
}

// A text that reaches into a button's bevel or a line edit's frame is cut
// although it lies within the widget's contents rectangle.
void text_fit_tests::a_frame_takes_its_share_of_the_room()
{
    QFETCH(QString, kind);
    std::unique_ptr<QWidget> control;
    if (kind == u"button")
        control = std::make_unique<QPushButton>(QStringLiteral("AVVIO"));
    else
        control = std::make_unique<QLineEdit>(QStringLiteral("7,20,7,20,7"));
    control->resize(129, 43);
    const QRect room = text_room(*control);
    QVERIFY(control->contentsRect().contains(room));
    QVERIFY(room.width() < control->contentsRect().width());
    QVERIFY(room.height() < control->contentsRect().height());
}

namespace {

// The pixels of the line edit's text, which is drawn in red on white.
int red_pixels(QLineEdit &edit)
{
    edit.setCursorPosition(0);
    const QImage image = edit.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() - c.green() > 64 && c.red() - c.blue() > 64;
        }
    return red;
}

} // namespace

void text_fit_tests::a_line_edit_shows_whole_a_text_its_room_holds_data()
{
    QTest::addColumn<bool>("frame");
    QTest::newRow("framed") << true;
    QTest::newRow("frameless") << false;
}

// Checked against the pixels Qt draws, not against the room's own sums: a
// line edit made as narrow as its room allows for a text still shows all of
// that text.
void text_fit_tests::a_line_edit_shows_whole_a_text_its_room_holds()
{
    QFETCH(bool, frame);
    QLineEdit edit(QStringLiteral("HHHHHHHHHH"));
    edit.setFrame(frame);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(20);
    edit.setFont(font);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Text, Qt::red);
    palette.setColor(QPalette::Base, Qt::white);
    edit.setPalette(palette);
    const QFontMetrics metrics(font);
    const int needed = metrics.horizontalAdvance(edit.text());

    edit.resize(needed + 200, metrics.height() + 40);
    const int whole = red_pixels(edit);
    QVERIFY(whole > 0);

    // As narrow as the room allows.
    edit.resize(edit.width() + needed - text_room(edit).width(), edit.height());
    QCOMPARE(text_room(edit).width(), needed);
    QCOMPARE(red_pixels(edit), whole);
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], measure_flag) == 0)
        return measure(argc, argv);
    QApplication app(argc, argv);
    text_fit_tests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "text_fit_tests.moc"

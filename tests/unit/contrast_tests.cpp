// Coloured texts on the desktop's own face: readable on a dark one, their
// stored colours on a light one, whenever the palette changes.

#include "forms.h"
#include "readable_text.h"

#include <QStyle>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// A dark colour scheme on the Fusion style, as a desktop gives it.
QPalette dark_palette()
{
    // This constructor takes the button and window colours and derives the other roles from them;
    // the lines below replace those that must have a definite value.
    QPalette palette(QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
    palette.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    // Setting a role without a group sets it for all groups, so the disabled colours must come
    // after the white ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7f, 0x7f, 0x7f));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7f, 0x7f, 0x7f));
    return palette;
}

// The desktop's palette as the widgets have it once they have heard of the
// change, which reaches them as a posted event.
void use_palette(const QString &name)
{
    // Only "dark" is recognised; any other name gives the style's standard palette.
    QApplication::setPalette(name == u"dark" ? dark_palette() : QApplication::style()->standardPalette());
    QCoreApplication::processEvents();
}

std::unique_ptr<QWidget> window_named(const QString &name)
{
    if (name == u"Form1")
        return std::make_unique<windows::Form1>();
    if (name == u"Interfaccia")
        return std::make_unique<windows::Interfaccia>();
    return std::make_unique<windows::OKK>();
}

// The colour that covers most of the control as it paints itself: its
// background.
QColor painted_background(QWidget &control)
{
    // grab() renders the control even when its window was never shown, so these tests need no
    // visible window.
    const QImage image = control.grab().toImage();
    // Counts the pixels of each exact colour. Smoothed letter edges spread over many shades with
    // few pixels each, so the plain background wins. The control must have a size, since an empty
    // image would leave no entry to pick.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    return QColor(std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) {
                      return a.second < b.second;
                  })->first);
}

// Looks for an exact match, so blended pixels at the edges of letters do not count: at least one
// pixel must have the full colour.
bool paints_colour(QWidget &control, const QColor &colour)
{
    const QImage image = control.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour.rgb())
                return true;
    return false;
}

} // namespace

// The style is set once for the whole run, and the palette is put back after each row. In between,
// a test sets a palette, makes a window and reads colours from its controls' palettes or from
// their painted image.
class contrast_tests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void contrast_follows_relative_luminance_data();
    void contrast_follows_relative_luminance();
    void coloured_texts_on_the_desktop_face_data();
    void coloured_texts_on_the_desktop_face();
    void texts_on_their_own_background_keep_their_colour_data();
    void texts_on_their_own_background_keep_their_colour();
};

void contrast_tests::initTestCase()
{
    // Fusion paints from the palette, while some native styles take their colours from the
    // platform and would ignore the dark one.
    QApplication::setStyle(QStringLiteral("Fusion"));
}

void contrast_tests::cleanup()
{
    // Runs after each row, failed ones too, so a dark palette never reaches the next.
    use_palette(QStringLiteral("light"));
}

void contrast_tests::contrast_follows_relative_luminance_data()
{
    QTest::addColumn<QColor>("one");
    QTest::addColumn<QColor>("other");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("the same grey") << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << 1.0;
    QTest::newRow("#008000 on white") << QColor(0x00, 0x80, 0x00) << QColor(Qt::white) << 5.14;
    QTest::newRow("#FF0000 on white") << QColor(0xFF, 0x00, 0x00) << QColor(Qt::white) << 4.0;
    QTest::newRow("#008000 on #353535") << QColor(0x00, 0x80, 0x00) << QColor(0x35, 0x35, 0x35) << 2.39;
}

void contrast_tests::contrast_follows_relative_luminance()
{
    QFETCH(QColor, one);
    QFETCH(QColor, other);
    QFETCH(double, ratio);
    // Rounded to two places to match the table: red on white is about 3.998 and becomes 4.0.
    QCOMPARE(std::round(contrast_ratio(one, other) * 100) / 100, ratio);
}

void contrast_tests::coloured_texts_on_the_desktop_face_data()
{
    QTest::addColumn<QString>("made_under");
    QTest::addColumn<QString>("shown_under");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("stored");

    const std::pair<const char *, QColor> texts[] = {
        {"Label3", QColor(0x008000)},
        {"Label4", QColor(0x008000)},
        {"Label2", QColor(0x00C000)},
        {"Text1", QColor(0xFF0000)},
    };
    const std::pair<const char *, const char *> palettes[] = {
        {"dark", "dark"}, {"light", "light"}, {"light", "dark"}, {"dark", "light"}};
    // Four pairs of palettes times four controls make sixteen rows. The mixed pairs test a change
    // after the window was made, the equal ones the colours chosen at its making.
    for (const auto &[made, shown] : palettes)
        for (const auto &[control, stored] : texts)
            QTest::addRow("Form1.%s made %s, shown %s", control, made, shown)
                << QString::fromLatin1(made) << QString::fromLatin1(shown) << QString::fromLatin1(control) << stored;
}

void contrast_tests::coloured_texts_on_the_desktop_face()
{
    QFETCH(QString, made_under);
    QFETCH(QString, shown_under);
    QFETCH(QString, control);
    QFETCH(QColor, stored);

    // The order matters: the window is built under the first palette and must hear of the second
    // through the change event alone.
    use_palette(made_under);
    const std::unique_ptr<QWidget> window = window_named(QStringLiteral("Form1"));
    use_palette(shown_under);
    QWidget *w = window->findChild<QWidget *>(control);
    QVERIFY(w);
    const QColor text = w->palette().color(w->foregroundRole());
    // A palette may hold a colour that the control never uses, so the colour must also appear in
    // the painted image.
    QVERIFY2(paints_colour(*w, text), qPrintable(text.name()));

    if (shown_under == u"light") {
        // Each group has its own entry for a role, and all three must return to the stored colour,
        // including after a dark palette.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(w->palette().color(group, w->foregroundRole()), stored);
        return;
    }
    const QColor background = painted_background(*w);
    // Makes sure that the control shows the desktop's face, so that the contrast below is measured
    // against what is really behind the text.
    QCOMPARE(background, QApplication::palette().color(w->backgroundRole()));
    // 4.5 is the minimum contrast that WCAG level AA asks for normal text. Label3's #008000
    // reaches only 2.39 on #353535, so it has to be lightened, while Label2's #00C000 reaches
    // about 4.99 and has to stay as stored.
    QVERIFY2(contrast_ratio(text, background) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), background.name()).arg(contrast_ratio(text, background))));
    // The stored colour where it already stands out, else lightened, not
    // changed into another colour.
    if (contrast_ratio(stored, background) >= 4.5)
        QCOMPARE(text, stored);
    // Both greens have hue 120, and a lightened one must keep it; turning the text white or grey
    // would lose the hue and fail here.
    QCOMPARE(text.hslHue(), stored.hslHue());
    QVERIFY(text.lightness() >= stored.lightness());
}

void contrast_tests::texts_on_their_own_background_keep_their_colour_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("stored");
    QTest::newRow("Form1.Text2") << "Form1" << "Text2" << QColor(0x008000);
    QTest::newRow("Form1.Label1") << "Form1" << "Label1" << QColor(0xFFFFFF);
    QTest::newRow("Interfaccia.Label1") << "Interfaccia" << "Label1" << QColor(0x0000C0);
    QTest::newRow("OKK.Text1") << "OKK" << "Text1" << QColor(0x0000FF);
}

// The status line, the banner, the question and the alert's message have
// backgrounds of their own, on which their colours were chosen.
void contrast_tests::texts_on_their_own_background_keep_their_colour()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QColor, stored);

    // Made under the dark palette and then switched to the light one, the control must show the
    // stored colour both times, so neither the making nor the change may adjust it.
    use_palette(QStringLiteral("dark"));
    const std::unique_ptr<QWidget> made = window_named(window);
    QWidget *w = made->findChild<QWidget *>(control);
    QVERIFY(w);
    QCOMPARE(w->palette().color(w->foregroundRole()), stored);
    use_palette(QStringLiteral("light"));
    QCOMPARE(w->palette().color(w->foregroundRole()), stored);
}

QTEST_MAIN(contrast_tests)
#include "contrast_tests.moc"

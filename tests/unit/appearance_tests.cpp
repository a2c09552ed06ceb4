// The windows as a person sees them: texts, fonts, colours, frames, focus.

#include "forms.h"
#include "text_room.h"
#include "window_background_scheme.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// A window of its own, as the program makes it.
std::unique_ptr<QWidget> fresh_window(const QString &name)
{
    // Any name other than these three falls through to a Display, so a mistyped name in a data row
    // gets that window instead of an error.
    if (name == u"Form1")
        return std::make_unique<windows::Form1>();
    if (name == u"Interfaccia")
        return std::make_unique<windows::Interfaccia>();
    if (name == u"OKK")
        return std::make_unique<windows::OKK>();
    return std::make_unique<windows::Display>();
}

// One of each window, made once and shared by the tests; they last as long
// as the program, as its own windows do.
QWidget &window_named(const QString &name)
{
    // The map holds raw pointers that nothing deletes. Owning pointers in a static would be
    // destroyed after main has returned, when the QApplication that widgets need is already gone.
    static std::map<QString, QWidget *> made;
    // A name not seen before gets a null entry here. The reference leads into the map, so the
    // assignment below is what stores the window for the next call.
    QWidget *&window = made[name];
    if (!window)
        window = fresh_window(name).release();
    return *window;
}

// The pixels of the image within the box that have exactly the colour.
int pixels_of(const QImage &image, const QRect &box, const QColor &colour)
{
    // The match is exact, alpha included: colour.rgb() is opaque, so the image must be too.
    // QRect's bottom() and right() are the last row and column inside the box, hence the <= in
    // both loops. The box must lie within the image.
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += image.pixel(x, y) == colour.rgb();
    return count;
}

// Counts each colour in the box and returns the one with the most pixels; on a tie, the lowest
// QRgb value wins, as the map is sorted by it. The box must hold at least one pixel, since the
// result is read from an entry of the map.
QColor commonest_colour(const QImage &image, const QRect &box)
{
    std::map<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[image.pixel(x, y)];
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const auto &a, const auto &b) { return a.second < b.second; });
    return QColor(commonest->first);
}

// Shows the window and returns five names: the control that has the focus at first, then the one
// reached by each of four Tab presses. A window that never becomes active gives a list of one
// message instead, so the caller's comparison fails and prints the reason. The window is hidden
// again at the end and remembers its last focus.
QStringList tab_cycle(QWidget &window, bool backwards)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return {QStringLiteral("window never became active")};
    QStringList names{window.focusWidget()->objectName()};
    for (int i = 0; i < 4; ++i) {
        // The focus widget is asked for anew on each turn, because the key must go to the control
        // the previous Tab reached.
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        names << window.focusWidget()->objectName();
    }
    window.hide();
    return names;
}

} // namespace

// Qt Test runs these slots in the order declared, and each test once per row of the slot that
// shares its name plus "_data". Tests that leave a window as they found it share the one from
// window_named(); those that change a text, the focus, the colour or the icon make their own.
class appearance_tests : public QObject
{
    Q_OBJECT

private slots:
    void controls_show_their_texts_in_their_colours_data();
    void controls_show_their_texts_in_their_colours();
    void controls_stand_apart_within_their_window_data();
    void controls_stand_apart_within_their_window();
    void no_caption_has_an_access_key_data();
    void no_caption_has_an_access_key();
    void windows_have_their_frames_data();
    void windows_have_their_frames();
    void focus_starts_on_the_first_control_and_tab_cycles_data();
    void focus_starts_on_the_first_control_and_tab_cycles();
    void enter_and_space_click_the_focused_button();
    void the_instruction_wraps_into_two_centred_lines();
    void the_interface_window_starts_in_the_system_colour_data();
    void the_interface_window_starts_in_the_system_colour();
    void the_sizable_windows_get_their_icon_once_painted_data();
    void the_sizable_windows_get_their_icon_once_painted();
};

void appearance_tests::controls_show_their_texts_in_their_colours_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");    // empty: written by the program; "*": its own
    QTest::addColumn<qreal>("pixels");    // the font's size at 96 dpi
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QColor>("ink");      // invalid: the system's
    QTest::addColumn<QColor>("paper");    // invalid: the system's

    // A default-constructed QColor is invalid, which the test reads as "the system's colour".
    const QColor system;
    // Names the row after the window and control and fills its first two columns; the caller
    // streams the other five. The return type is spelt out because plain auto would drop the
    // reference and try to copy the QTestData.
    auto row = [](const char *w, const char *c) -> QTestData & {
        return QTest::addRow("%s.%s", w, c) << QString::fromLatin1(w) << QString::fromLatin1(c);
    };
    row("Form1", "Text2") << "" << 16.0 << false << QColor(0x008000) << QColor(0xC0FFC0);
    row("Form1", "Command2") << "FINE" << 32.0 << false << system << system;
    // Pixels are points times 96 / 72, so the 24 here stands for a font of 18 points.
    row("Form1", "Text1") << "7,20,7,20,7" << 24.0 << false << QColor(0xFF0000) << system;
    row("Form1", "Command1") << "AVVIO" << 32.0 << false << system << system;
    row("Form1", "Label4") << "*" << 16.0 << true << QColor(0x008000) << system;
    row("Form1", "Label3") << "V. 1.04" << 13.0 << true << QColor(0x008000) << system;
    row("Form1", "Label2") << "(Inserire la sequenza dei tempi in minuti, separandoli con virgole o punti)" << 16.0
                           << true << QColor(0x00C000) << system;
    row("Form1", "Label1") << "Temporizzatore per Vorlix" << 35.0 << false << QColor(0xFFFFFF) << QColor(0x00C000);
    row("Interfaccia", "Command2") << "No" << 18.0 << false << system << system;
    row("Interfaccia", "Command1") << "S\u00ec" << 18.0 << false << system << system;
    row("Interfaccia", "Label1") << "Vuoi usare l'interfaccia?" << 18.0 << false << QColor(0x0000C0) << QColor(0xFFFFC0);
    row("OKK", "Command2") << "Esci" << 24.0 << false << system << system;
    row("OKK", "Text1") << "" << 16.0 << false << QColor(0x0000FF) << QColor(0xFFFF80);
    row("OKK", "Command1") << "Prosegui" << 24.0 << false << system << system;
}

// Read from the window as it is drawn: the control's box shows its paper
// and its text shows in its own ink, in a bold face of the size asked.
void appearance_tests::controls_show_their_texts_in_their_colours()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(qreal, pixels);
    QFETCH(bool, italic);
    QFETCH(QColor, ink);
    QFETCH(QColor, paper);

    // A fresh window, because the test may write a sample text into the control, and a shared
    // window would carry it into later tests.
    const std::unique_ptr<QWidget> w = fresh_window(window);
    QWidget *c = w->findChild<QWidget *>(control);
    QVERIFY(c);
    // "*" asks only that the control has some text, without pinning the wording.
    if (text == u"*")
        QVERIFY(!c->property("text").toString().isEmpty());
    else
        QCOMPARE(c->property("text").toString(), text);
    // An empty box would draw no ink to count, so it gets a sample text, but only after its own
    // emptiness has been checked.
    if (text.isEmpty())
        c->setProperty("text", QStringLiteral("Sono stati completati 7 minuti"));

    const QFont font = c->font();
    QVERIFY(font.bold());
    QCOMPARE(font.italic(), italic);
    QVERIFY(!font.underline());
    // The windows name the installed face itself.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    // 9.75 points, not 10; 26.25, not 26: the same pixels at 96 dpi, not
    // at others.
    QCOMPARE(font.pointSizeF() * c->logicalDpiY() / 72, pixels);

    // A control that is neither a label nor a line edit counts as a button below, which decides
    // the palette role its ink is taken from.
    const bool is_label = qobject_cast<QLabel *>(c);
    const bool is_text = qobject_cast<QLineEdit *>(c);
    const QPalette system = QApplication::palette(c);
    const QPalette::ColorRole ink_role = is_text ? QPalette::Text : is_label ? QPalette::WindowText : QPalette::ButtonText;
    // grab() draws the window without showing it. The conversion to RGB32 makes each pixel opaque,
    // as the exact comparison in pixels_of() needs.
    const QImage drawn = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Inside a box's frame and a button's bevel.
    const QRect box = c->geometry().adjusted(3, 3, -3, -3);
    const QColor expected_ink = ink.isValid() ? ink : system.color(ink_role);
    // One pixel of the exact ink is enough: antialiasing may blend the edges of the letters with
    // the paper.
    QVERIFY2(pixels_of(drawn, box, expected_ink) > 0, qPrintable(expected_ink.name()));
    // The paper is taken to be the commonest colour, since the letters cover less of the box than
    // what lies behind them. A button without a paper of its own is not checked, as its face is
    // left to the style.
    if (paper.isValid())
        QCOMPARE(commonest_colour(drawn, box), paper);
    else if (is_label)
        // A label on the window's own face shows no box of its own.
        QCOMPARE(commonest_colour(drawn, box), commonest_colour(drawn, drawn.rect()));
    else if (is_text)
        QCOMPARE(commonest_colour(drawn, box), system.color(QPalette::Base));

    if (is_label) {
        QVERIFY(static_cast<QLabel *>(c)->wordWrap());
        QVERIFY(static_cast<QLabel *>(c)->alignment() & Qt::AlignTop);
    }
    if (is_text) {
        QCOMPARE(static_cast<QLineEdit *>(c)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // Of the line edits, the sequence box of Form1 alone keeps its frame.
        QCOMPARE(static_cast<QLineEdit *>(c)->hasFrame(), control == u"Text1" && window == u"Form1");
    }
    if (auto *button = qobject_cast<QPushButton *>(c))
        QVERIFY(!button->isDefault());
}

void appearance_tests::controls_stand_apart_within_their_window_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("same_size");
    QTest::newRow("AVVIO and FINE") << "Form1" << "Command1" << "Command2" << true;
    // Only these two buttons may differ in size; they must still share their top edge.
    QTest::newRow("Sì and No") << "Interfaccia" << "Command1" << "Command2" << false;
    QTest::newRow("Prosegui and Esci") << "OKK" << "Command1" << "Command2" << true;
}

// No control hides another or reaches out of the window, and the two
// buttons of each window stand side by side.
void appearance_tests::controls_stand_apart_within_their_window()
{
    QFETCH(QString, window);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, same_size);

    QWidget &w = window_named(window);
    QList<QWidget *> shown;
    for (QWidget *c : w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (c->isVisibleTo(&w))
            shown << c;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QVERIFY2(w.rect().contains(shown[i]->geometry()), qPrintable(shown[i]->objectName()));
        // Starting at i + 1 compares each pair once and no control with itself.
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                     qPrintable(shown[i]->objectName() + u' ' + shown[j]->objectName()));
    }
    const QRect l = w.findChild<QWidget *>(left)->geometry();
    const QRect r = w.findChild<QWidget *>(right)->geometry();
    QCOMPARE(l.top(), r.top());
    // right() is the last column inside the button, so buttons that touch still pass: one ending
    // at column 99 and the next starting at 100.
    QVERIFY(l.right() < r.left());
    if (same_size)
        QCOMPARE(l.size(), r.size());
}

void appearance_tests::no_caption_has_an_access_key_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("Form1") << "Form1";
    QTest::newRow("Interfaccia") << "Interfaccia";
    QTest::newRow("OKK") << "OKK";
}

// An ampersand in a caption would give its control a key of its own (Alt
// and the letter after it), the hidden switch of the alert included.
void appearance_tests::no_caption_has_an_access_key()
{
    QFETCH(QString, window);
    QWidget &w = window_named(window);
    const QList<QAbstractButton *> buttons = w.findChildren<QAbstractButton *>();
    // Without a button the loops below would check nothing and pass.
    QVERIFY(!buttons.isEmpty());
    for (const QAbstractButton *button : buttons)
        QVERIFY2(button->shortcut().isEmpty(), qPrintable(button->objectName() + u' ' + button->text()));
    // A label's mnemonic acts only through its buddy, so an ampersand in a label without one does
    // no harm.
    for (const QLabel *label : w.findChildren<QLabel *>())
        QVERIFY2(!label->buddy() || QKeySequence::mnemonic(label->text()).isEmpty(),
                 qPrintable(label->objectName() + u' ' + label->text()));

    // Alt with any letter of a caption presses no button.
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Upper case is needed because Qt's key codes for A to Z equal the capital letters' character
    // codes. Anything outside that range is skipped: of "Sì" only the S is tried.
    for (const QAbstractButton *button : buttons)
        for (const QChar letter : button->text().toUpper())
            if (letter >= u'A' && letter <= u'Z') {
                QTest::keyClick(&w, Qt::Key(letter.unicode()), Qt::AltModifier);
                // A button triggered by its shortcut is clicked with an animation that holds it
                // down for a moment, so isDown() right after the key shows it.
                for (const QAbstractButton *other : buttons)
                    QVERIFY2(!other->isDown(), qPrintable(QStringLiteral("Alt+") + letter + u' ' + other->text()));
            }
    // The window is shared, and windows_have_their_frames() expects to find it hidden.
    w.hide();
}

void appearance_tests::windows_have_their_frames_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("sizable");
    QTest::addColumn<QColor>("background"); // invalid: the system's

    // The size is that of the client area, without the frame the desktop adds.
    QTest::newRow("Form1") << "Form1" << "Temporizztore programmabile per Vorlix" << QSize(530, 361) << true << QColor();
    QTest::newRow("Interfaccia") << "Interfaccia" << "Interfaccia" << QSize(252, 94) << true << QColor(0xFFFFC0);
    QTest::newRow("OKK") << "OKK" << "OK" << QSize(385, 206) << false << QColor(0xFFFF80);
    QTest::newRow("Display") << "Display" << "" << QSize(119, 101) << false << QColor();
}

void appearance_tests::windows_have_their_frames()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(bool, sizable);
    QFETCH(QColor, background);

    QWidget &w = window_named(window);
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.size(), client);
    QVERIFY(!w.isVisible());
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
    QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), sizable);
    QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), sizable);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // A fixed window has equal minimum and maximum sizes; a sizable one must leave a range between
    // them.
    QCOMPARE(w.minimumSize() == w.maximumSize(), !sizable);
    // The interface window looks like a tool window on the desktop (the
    // system tests look at its type there) without being one to Qt.
    QCOMPARE(w.windowType(), Qt::Window);
    // Qt ends the program when the last visible window with this attribute closes. Display lacks
    // it, so it neither ends the program by closing nor keeps it running by staying open.
    QCOMPARE(w.testAttribute(Qt::WA_QuitOnClose), window != u"Display");
    if (background.isValid())
        QCOMPARE(w.palette().color(QPalette::Window), background);
}

void appearance_tests::focus_starts_on_the_first_control_and_tab_cycles_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("forwards");
    QTest::addColumn<QStringList>("backwards");

    // Four controls make the ring, so the fifth name is the first one again.
    QTest::newRow("Form1") << "Form1" << QStringList{"Command1", "Text1", "Command2", "Text2", "Command1"}
                           << QStringList{"Command1", "Text2", "Command2", "Text1", "Command1"};
    // With two controls, both directions give the same list.
    QTest::newRow("Interfaccia") << "Interfaccia" << QStringList{"Command1", "Command2", "Command1", "Command2", "Command1"}
                                 << QStringList{"Command1", "Command2", "Command1", "Command2", "Command1"};
    // Three controls close the ring at the fourth name, so the fifth is one step further: forwards
    // ends on Text1. In this row, then, the focus that comes back on the second show differs from
    // the first control.
    QTest::newRow("OKK") << "OKK" << QStringList{"Command1", "Text1", "Command2", "Command1", "Text1"}
                         << QStringList{"Command1", "Command2", "Text1", "Command1", "Command2"};
}

void appearance_tests::focus_starts_on_the_first_control_and_tab_cycles()
{
    QFETCH(QString, window);
    QFETCH(QStringList, forwards);
    QFETCH(QStringList, backwards);

    // A fresh window each time: focus goes to the first control on first show.
    const std::unique_ptr<QWidget> w = fresh_window(window);
    QCOMPARE(tab_cycle(*w, false), forwards);
    // Shown again, the focus comes back to the control that had it last.
    const QString last = forwards.back();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(w->focusWidget()->objectName(), last);
    w->hide();
    // Both lists begin at Command1, but the window would come back with the focus where the
    // forward cycle left it. Set while the window is hidden, the focus takes effect on the next
    // show.
    w->findChild<QWidget *>(QStringLiteral("Command1"))->setFocus();
    QCOMPARE(tab_cycle(*w, true), backwards);
}

void appearance_tests::enter_and_space_click_the_focused_button()
{
    windows::Form1 form;
    int clicks = 0;
    connect(form.Command1, &QPushButton::clicked, this, [&] { ++clicks; });
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.Command1);
    // Return is the main key and Enter the one on the keypad; Qt gives them separate codes, so
    // both are tried.
    QTest::keyClick(form.Command1, Qt::Key_Return);
    QTest::keyClick(form.Command1, Qt::Key_Enter);
    QTest::keyClick(form.Command1, Qt::Key_Space);
    QCOMPARE(clicks, 3);
    // Enter belongs to the focused button, not to a default one.
    form.Text1->setFocus();
    // The count must stay at 3: a default button would have taken this key and made it 4.
    QTest::keyClick(form.Text1, Qt::Key_Return);
    QCOMPARE(clicks, 3);
}

void appearance_tests::the_instruction_wraps_into_two_centred_lines()
{
    // The cast is unchecked and holds because window_named() makes a Form1 for this name.
    QLabel &label = *static_cast<windows::Form1 &>(window_named(QStringLiteral("Form1"))).Label2;
    const QFontMetrics metrics(label.font());
    // Lays the text out as the label does, with its font, wrapping and alignment, in the room
    // text_room() gives.
    const QRect lines = metrics.boundingRect(text_room(label), Qt::TextWordWrap | label.alignment(), label.text());
    // The height of two lines need not be exactly twice the line spacing, as the leading after the
    // last line may not count. Rounding absorbs that: 35 pixels at a spacing of 18 give 1.94, so
    // 2.
    QCOMPARE(qRound(double(lines.height()) / metrics.lineSpacing()), 2);
    QVERIFY(lines.height() <= label.height());
    QVERIFY(label.alignment() & Qt::AlignHCenter);
}

void appearance_tests::the_interface_window_starts_in_the_system_colour_data()
{
    QTest::addColumn<QColor>("system");
    QTest::newRow("white scheme") << QColor(Qt::white);
    QTest::newRow("grey scheme") << QColor(0xE0E0E0);
}

void appearance_tests::the_interface_window_starts_in_the_system_colour()
{
    QFETCH(QColor, system);
    // Set up before the window is made, as the window starts in the colour in force then. Being
    // declared first, it also outlasts the window.
    const window_background_scheme scheme(system);
    windows::Display display;
    // Painted in the scheme's colour, white or not, it is still not white.
    QCOMPARE(display.palette().color(QPalette::Window), system);
    // background() is the program's own state, not the colour on screen. The first flip relies on
    // it: were it white already, that flip would not make the first period white.
    QVERIFY(display.background() != white);
    QVERIFY(display.autoFillBackground());
    display.set_background(black);
    QCOMPARE(display.palette().color(QPalette::Window), QColor(Qt::black));
    display.set_background(white);
    QCOMPARE(display.palette().color(QPalette::Window), QColor(Qt::white));
}

// This defines main(). The slots below it run as well, since the class above already declares
// them.
QTEST_MAIN(appearance_tests)
void appearance_tests::the_sizable_windows_get_their_icon_once_painted_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("sizable");
    QTest::newRow("Form1") << "Form1" << true;
    QTest::newRow("Interfaccia") << "Interfaccia" << true;
    QTest::newRow("OKK") << "OKK" << false;
    QTest::newRow("Display") << "Display" << false;
}

// Only the sizable windows show the small icon in their title bar, and
// they read it once they have been painted.
void appearance_tests::the_sizable_windows_get_their_icon_once_painted()
{
    QFETCH(QString, window);
    QFETCH(bool, sizable);
    const std::unique_ptr<QWidget> w = fresh_window(window);
    // Reads the icon anew on each call, so the polling below can see it arrive.
    const auto has_icon = [&w] { return w->windowIcon().availableSizes().contains(QSize(16, 16)); };
    QVERIFY(!has_icon());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    if (sizable) {
        // Exposed does not yet mean painted, and the icon comes after the painting, so the check
        // is repeated while events are handled.
        QTRY_VERIFY(has_icon());
        QVERIFY(w->windowIcon().availableSizes().contains(QSize(32, 32)));
    } else {
        // An absence cannot be waited for, so a late icon gets 50 ms to turn up before the check.
        QTest::qWait(50);
        QVERIFY(!has_icon());
    }
}

#include "appearance_tests.moc"

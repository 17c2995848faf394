/*
 * Checks the program's edit controls: typing rules for each edit type, the byte limit on length,
 * focus colours, input-method handling, the combo edit's button and ellipsis glyph, and the
 * data-aware controls that read a field and write it back when left. Form gives each test a shown,
 * active window plus a plain edit that takes the focus, so a control under test can be left.
 * makeControl builds a control from its class name, and setEditType, textOf, selectedTextOf,
 * cursorToStart and bind reach each kind through qobject_cast. Users fills a test database with
 * three users and opens a live query behind a data source. init resets the shared program state
 * before every test.
 */
#include "Fun/QZDataSource.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "platform/Tag.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

namespace {

// A shown, active window for the controls under test, with a plain edit that
// takes the focus when a control is left.
struct Form {
    QWidget window;
    // The plain edit is a child of the window. Giving it the focus is how the tests leave a
    // control and run its exit handling.
    QLineEdit* other = new QLineEdit(&window);
    Form() {
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        // The wait's result is ignored here; tests that depend on focus check hasFocus themselves.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&window);
    }
    // The control is a child of the window, which owns and deletes it. Showing it lets it take the
    // focus.
    template <typename T> T* add() {
        auto* c = new T(&window);
        c->show();
        return c;
    }
};

// Maps a class name to a new control of that class. A name not in the list leaves w null, and
// Q_ASSERT catches that in debug builds. Every control gets the same 200×120 size and is shown.
QWidget* makeControl(const QString& kind, QWidget* parent) {
    QWidget* w = nullptr;
    if (kind == "TQZEdit")
        w = new TQZEdit(parent);
    else if (kind == "TQZDBEdit")
        w = new TQZDBEdit(parent);
    else if (kind == "TQZMEdit")
        w = new TQZMEdit(parent);
    else if (kind == "TQZDBMemo")
        w = new TQZDBMemo(parent);
    else if (kind == "TQZComboBox")
        w = new TQZComboBox(parent);
    else if (kind == "TQZDBComboBox")
        w = new TQZDBComboBox(parent);
    else if (kind == "TQZListBox")
        w = new TQZListBox(parent);
    else if (kind == "TQZDBLookupComboBox")
        w = new TQZDBLookupComboBox(parent);
    else if (kind == "TQZDBLookupListBox")
        w = new TQZDBLookupListBox(parent);
    else if (kind == "TQZComboEdit")
        w = new TQZComboEdit(parent);
    else if (kind == "TQZDBComboEdit")
        w = new TQZDBComboEdit(parent);
    else if (kind == "TQZLComboEdit")
        w = new TQZLComboEdit(parent);
    else if (kind == "TQZLDBComboEdit")
        w = new TQZLDBComboEdit(parent);
    Q_ASSERT(w);
    w->resize(200, 120);
    w->show();
    return w;
}

// Combo boxes are tried before TQZInputEdit. A control that is neither is left unchanged, without
// an error.
void setEditType(QWidget* w, TEditTypes type) {
    if (auto* combo = qobject_cast<TQZComboBox*>(w))
        combo->SetEditType(type);
    else if (auto* edit = qobject_cast<TQZInputEdit*>(w))
        edit->SetEditType(type);
}

// Combo boxes report their current text and plain-text memos their whole text. Anything else is
// taken to be a QLineEdit; the cast is not checked.
QString textOf(const QWidget* w) {
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return memo->toPlainText();
    return qobject_cast<const QLineEdit*>(w)->text();
}

// For a memo, the selection comes from its text cursor. For an editable combo box, it comes from
// the box's line edit.
QString selectedTextOf(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit()->selectedText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->textCursor().selectedText();
    return qobject_cast<QLineEdit*>(w)->selectedText();
}

// Puts the text cursor at the start, with nothing selected.
void cursorToStart(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->lineEdit()->home(false);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        memo->moveCursor(QTextCursor::Start);
    else
        qobject_cast<QLineEdit*>(w)->home(false);
}

// Each data-aware class has its own SetDataSource and SetDataField, so the casts are tried one by
// one. QFAIL here returns only from bind, but the test is still marked failed.
void bind(QWidget* w, TDataSource* source, const QString& field) {
    if (auto* c = qobject_cast<TQZDBEdit*>(w)) {
        c->SetDataSource(source);
        c->SetDataField(field);
    } else if (auto* c = qobject_cast<TQZDBComboEdit*>(w)) {
        c->SetDataSource(source);
        c->SetDataField(field);
    } else if (auto* c = qobject_cast<TQZLDBComboEdit*>(w)) {
        c->SetDataSource(source);
        c->SetDataField(field);
    } else if (auto* c = qobject_cast<TQZDBMemo*>(w)) {
        c->SetDataSource(source);
        c->SetDataField(field);
    } else if (auto* c = qobject_cast<TQZDBComboBox*>(w)) {
        c->SetDataSource(source);
        c->SetDataField(field);
    } else {
        QFAIL("not a data-aware control");
    }
}

// A test database with two users, open in a live query behind a data source.
struct Users {
    // Members are built in order: the environment, then the database it opens, then the query,
    // then the source that wraps that query.
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    TQuery query;
    TDataSource source{&query};

    // Inserts three users with distinct creation dates, then opens a live query with the given
    // SQL. The default SQL orders by ID, so A01 is the current record after opening.
    explicit Users(const QString& sql = QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID")) {
        db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, CREATE_DATE) VALUES "
                                   "('A01', '张三', '2020-01-05'), ('A02', '李四', '2021-06-30'), "
                                   "('A03', '王五', '2022-03-15')"));
        query.Database = db.get();
        query.SQL = QStringList{sql};
        query.RequestLive = true;
        query.Open();
    }
    // Reads the field of the query's current record as a string; tests use it to see what a
    // control has written.
    QString field(const char* name) const { return query.FieldByName(QLatin1String(name))->AsString(); }
};

// The desktop announces one input method for the life of the object.
struct DesktopInputMethod {
    // The three environment variables that can name the desktop's input method. All three are
    // saved and cleared, and then only QT_IM_MODULE is set to the given name.
    const char* names[3] = {"QT_IM_MODULE", "GTK_IM_MODULE", "XMODIFIERS"};
    QByteArray saved[3];
    explicit DesktopInputMethod(const QByteArray& name) {
        for (int i = 0; i < 3; ++i) {
            saved[i] = qgetenv(names[i]);
            qunsetenv(names[i]);
        }
        qputenv("QT_IM_MODULE", name);
    }
    // A saved value that is null was unset before and is unset again. Any other value, including
    // an empty one, is put back as it was.
    ~DesktopInputMethod() {
        for (int i = 0; i < 3; ++i)
            saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
    }
};

// Types the text key by key; characters beyond Latin-1 come as key events
// that carry only their text, as an input method's keys do.
void typeText(QWidget* w, const QString& text) {
    // Characters below 0x80 are sent as ordinary key clicks. Every other character goes as a
    // Key_unknown event that carries only its text.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Twelve characters of two bytes each make 24 bytes, more than the 20-byte limits used below, so
// each input gets cut.
const QString kTwelveHan = QStringLiteral("一二三四五六七八九十百千");

} // namespace

class TestEdits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init before every test function, so shared values such as the recorded
    // input-method name do not carry over from one test to the next.
    void init() { Shared().Reset(); }

    void typedInput_data();
    void typedInput();
    void typedRulesInEveryTypedControl_data();
    void typedRulesInEveryTypedControl();
    void pastedNumbersFollowTheTypingRules();
    void byteLimit_data();
    void byteLimit();
    void focusColour_data();
    void focusColour();
    void inputMethodFollowsTheFieldKind();
    void comboEditButton();
    void ellipsisGlyph_data();
    void ellipsisGlyph();

    void dataEditWritesTheFieldWhenLeft_data();
    void dataEditWritesTheFieldWhenLeft();
    void aLongValueShowsItsBeginning_data();
    void aLongValueShowsItsBeginning();
    void refusedTextKeepsTheFocusAndEscapeRestores_data();
    void refusedTextKeepsTheFocusAndEscapeRestores();
    void aControlThatNeverEnteredDoesNotLeave();
    void typingStartsEditOnlyWhenTheSourceAllowsIt_data();
    void typingStartsEditOnlyWhenTheSourceAllowsIt();
    void aCharacterTheFieldRefusesIsDropped();
    void dataSourceLocksAndPaintsTheControls();
    void lookupListBoxMovesItsList();
    void lookupComboBoxWritesTheKey();
};

// ---------------------------------------------------------------- typed input

void TestEdits::typedInput_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("presetLimit");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("keepSelection"); // the whole text, selected on entry
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("limit");

    // "1a2-3-4" becomes "12-34": the letter and the second minus are dropped, and the limit
    // becomes 11 because a minus was typed. Without a minus, as in the next row, the limit stays
    // 0.
    QTest::newRow("integer: letters and a second minus refused")
        << int(etInteger) << 0 << "" << false << "1a2-3-4"
        << "12-34" << 11;
    QTest::newRow("integer: # $ % ' refused") << int(etInteger) << 0 << "" << false << "1#2$3%4'5"
                                              << "12345" << 0;
    // Once the minus sets the limit to 11, typing stops at "12-34567890", which is exactly 11
    // characters.
    QTest::newRow("integer: a minus sign limits it to 11")
        << int(etInteger) << 0 << "" << false << "12-3456789012345"
        << "12-34567890" << 11;
    // A limit set beforehand (5) is kept, so "-123456" stops at "-1234".
    QTest::newRow("integer: its own limit stays") << int(etInteger) << 5 << "" << false << "-123456"
                                                  << "-1234" << 5;
    QTest::newRow("integer: a whole selection is replaced even by a letter")
        << int(etInteger) << 0 << "123" << true << "x"
        << "x" << 0;
    // Float fields take 16 as their limit, and a comma is stored as a point.
    QTest::newRow("float: comma typed as the point") << int(etFloat) << 0 << "" << false << "3,5"
                                                     << "3.5" << 16;
    QTest::newRow("float: a point refuses another comma or point")
        << int(etFloat) << 0 << "3.5" << false << ",.7"
        << "3.57" << 16;
    QTest::newRow("float: letters and # $ % ' refused") << int(etFloat) << 0 << "" << false << "1e#$%'2-"
                                                        << "12-" << 16;
    // A date field is held to 10 characters even with a limit of 20 set in advance, so the
    // trailing "12" is dropped.
    QTest::newRow("date: ten characters, whatever limit was set")
        << int(etDate) << 20 << "" << false << "2024-01-0112"
        << "2024-01-01" << 10;
    QTest::newRow("date: slashes taken, letters and # refused")
        << int(etDate) << 0 << "" << false << "2024/x1/#02"
        << "2024/1/02" << 10;
    QTest::newRow("text: anything") << int(etString) << 0 << "" << false << "a#$%'-,."
                                    << "a#$%'-,." << 0;
    // Time fields accept any character typed into a TQZEdit.
    QTest::newRow("time and phone: not checked") << int(etTime) << 0 << "" << false << "12:3a"
                                                 << "12:3a" << 0;
}

void TestEdits::typedInput() {
    QFETCH(int, type);
    QFETCH(int, presetLimit);
    QFETCH(QString, start);
    QFETCH(bool, keepSelection);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(int, limit);
    Form f;
    auto* e = f.add<TQZEdit>();
    e->SetEditType(TEditTypes(type));
    e->SetMaxLength(presetLimit);
    e->setText(start);
    e->setFocus();
    QVERIFY(e->hasFocus());
    // Taking the focus selects the whole text. Rows that are not replacing that selection move the
    // cursor to the end, which clears the selection, so typed characters are appended.
    QCOMPARE(e->selectedText(), start); // entering selects the whole text
    if (!keepSelection)
        e->end(false);
    QTest::keyClicks(e, typed);
    QCOMPARE(e->text(), result);
    // MaxLength reports the limit after typing, including any limit the edit type imposed.
    QCOMPARE(e->MaxLength(), limit);
}

void TestEdits::typedRulesInEveryTypedControl_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    for (const char* kind : {"TQZComboBox", "TQZComboEdit", "TQZLComboEdit"}) {
        // "1a-2-%" gives "1-2": the letter, the second minus and the percent sign are dropped.
        // "1,2.3" gives "1.23": the comma becomes the point and the later point is refused.
        QTest::addRow("%s integer", kind) << kind << int(etInteger) << "1a-2-%"
                                          << "1-2";
        QTest::addRow("%s float", kind) << kind << int(etFloat) << "1,2.3"
                                        << "1.23";
    }
    // Only the captioned combo edit checks times.
    QTest::newRow("TQZLComboEdit time") << "TQZLComboEdit" << int(etTime) << "12:3a0"
                                        << "12:30";
    // The plain combo edit keeps the letter in a time, so only TQZLComboEdit gives "12:30".
    QTest::newRow("TQZComboEdit time") << "TQZComboEdit" << int(etTime) << "12:3a0"
                                       << "12:3a0";
}

void TestEdits::typedRulesInEveryTypedControl() {
    QFETCH(QString, kind);
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    Form f;
    QWidget* w = makeControl(kind, &f.window);
    setEditType(w, TEditTypes(type));
    w->setFocus();
    QTest::keyClicks(w, typed);
    QCOMPARE(textOf(w), result);
}

void TestEdits::pastedNumbersFollowTheTypingRules() {
    Form f;
    auto* e = f.add<TQZEdit>();
    e->SetEditType(etInteger);
    e->setFocus();
    // Pasted text follows the integer rules, so only the digits and the first minus of the
    // clipboard text remain: "1-23".
    QGuiApplication::clipboard()->setText(QStringLiteral("1a-2-3#'; DROP"));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), QStringLiteral("1-23"));
    // The composition of an input method goes through the same rules.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("4x5"));
    // The committed text "4x5" goes in as "45", appended after the pasted digits.
    QApplication::sendEvent(e, &composed);
    QCOMPARE(e->text(), QStringLiteral("1-2345"));
}

void TestEdits::byteLimit_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("result");
    for (const char* how : {"typed", "pasted", "composed"}) {
        // With a 20-byte limit, ten two-byte characters fill it exactly and the last two are
        // dropped.
        QTest::addRow("ten Chinese characters, %s", how) << how << kTwelveHan << kTwelveHan.left(10);
        // Twenty ASCII characters fill the 20 bytes, so the last six letters of the alphabet are
        // dropped.
        QTest::addRow("twenty ASCII characters, %s", how)
            << how << QStringLiteral("abcdefghijklmnopqrstuvwxyz") << QStringLiteral("abcdefghijklmnopqrst");
        // 1 + 9 x 2 bytes leave one byte: no room for another Chinese character.
        QTest::addRow("no half character, %s", how)
            << how << QStringLiteral("a") + kTwelveHan << QStringLiteral("a") + kTwelveHan.left(9);
    }
}

void TestEdits::byteLimit() {
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, result);
    Form f;
    auto* e = f.add<TQZEdit>();
    // The limit is the same 20 in every row; only the way the text arrives changes.
    e->SetMaxLength(20);
    e->setFocus();
    if (how == "typed") {
        typeText(e, input);
    } else if (how == "pasted") {
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    } else {
        // A commit string arrives all at once, and it must still be cut at the byte limit.
        QInputMethodEvent composed;
        composed.setCommitString(input);
        QApplication::sendEvent(e, &composed);
    }
    QCOMPARE(e->text(), result);
}

// ---------------------------------------------------------------- focus colour and input method

void TestEdits::focusColour_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("change");
    // Every control kind must start with a cyan focus colour and colour change on. One extra row
    // turns the change off for TQZEdit.
    for (const char* kind : {"TQZEdit", "TQZDBEdit", "TQZMEdit", "TQZDBMemo", "TQZComboBox", "TQZDBComboBox",
                             "TQZListBox", "TQZDBLookupComboBox", "TQZDBLookupListBox", "TQZComboEdit",
                             "TQZDBComboEdit", "TQZLComboEdit", "TQZLDBComboEdit"})
        QTest::addRow("%s", kind) << kind << true;
    QTest::newRow("TQZEdit, focus colour change off") << "TQZEdit" << false;
}

void TestEdits::focusColour() {
    QFETCH(QString, kind);
    QFETCH(bool, change);
    Form f;
    QWidget* w = makeControl(kind, &f.window);
    auto* style = dynamic_cast<TQZFocusStyle*>(w);
    QVERIFY(style);
    QCOMPARE(style->ColorOnFocus, QColor(0, 255, 255));
    QVERIFY(style->FocusColorChange);
    style->FocusColorChange = change;
    const QColor resting(Qt::white), focus(Qt::yellow);
    style->SetColor(resting);
    style->ColorOnFocus = focus;

    w->setFocus();
    QCOMPARE(style->Color(), change ? focus : resting);
    // The colour the style reports is the one painted as the widget's base palette colour.
    QCOMPARE(w->palette().color(QPalette::Base), style->Color());
    // Another window or a pop-up menu taking the focus is no exit.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w, &away);
    QCOMPARE(style->Color(), change ? focus : resting);
    f.other->setFocus();
    QCOMPARE(style->Color(), resting);
    // The data source's colours: the colour now, on exit and on focus.
    if (auto* control = dynamic_cast<IQZControl*>(w)) {
        // The colours take effect at once, so the current colour becomes gray right away.
        control->SetStateColors(Qt::gray, Qt::green, Qt::red);
        QCOMPARE(style->Color(), QColor(Qt::gray));
        w->setFocus();
        // When the colour change is off, entering keeps gray instead of the red focus colour.
        QCOMPARE(style->Color(), change ? QColor(Qt::red) : QColor(Qt::gray));
        f.other->setFocus();
        QCOMPARE(style->Color(), QColor(Qt::gray)); // entry remembered the colour it had
    }
}

void TestEdits::inputMethodFollowsTheFieldKind() {
    // The desktop's input method is set by name for this test only; the destructor restores the
    // previous environment.
    DesktopInputMethod desktop("fcitx");
    Form f;
    auto* number = f.add<TQZEdit>();
    number->SetEditType(etInteger);
    auto* date = f.add<TQZComboEdit>();
    date->SetEditType(etDate);
    auto* text = f.add<TQZEdit>();
    auto* captioned = f.add<TQZLComboEdit>();
    auto* next = f.add<TQZDBEdit>();

    number->setFocus();
    // Integer fields turn the input method off while they have the focus. Date fields do the same,
    // as the next check shows.
    QVERIFY(!number->testAttribute(Qt::WA_InputMethodEnabled));
    date->setFocus();
    QVERIFY(!date->testAttribute(Qt::WA_InputMethodEnabled));
    f.other->setFocus();
    // Leaving a number or date field leaves the recorded input-method name empty.
    QCOMPARE(Shared().CurrentImeName, QString()); // leaving number and date fields records nothing

    text->setFocus(); // no input method chosen yet: the desktop's default, still on
    QVERIFY(text->testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(text->ImeName, QString());
    f.other->setFocus(); // leaving a text field records the one in use
    // Leaving a text field records the desktop's input method in the shared state.
    QCOMPARE(Shared().CurrentImeName, QStringLiteral("fcitx"));
    next->setFocus();
    QVERIFY(next->testAttribute(Qt::WA_InputMethodEnabled));
    // The next text field to take the focus picks up the recorded name as its own ImeName.
    QCOMPARE(next->ImeName, QStringLiteral("fcitx"));

    // The captioned combo edit leaves the input method alone.
    f.other->setFocus();
    // Cleared so that anything recorded after leaving the captioned edit would show.
    Shared().CurrentImeName.clear();
    // The attribute is turned off by hand; after the focus arrives it must still be off, because
    // this control does not touch it.
    captioned->setAttribute(Qt::WA_InputMethodEnabled, false);
    captioned->setFocus();
    QVERIFY(!captioned->testAttribute(Qt::WA_InputMethodEnabled));
    f.other->setFocus();
    QCOMPARE(Shared().CurrentImeName, QString());
}

// ---------------------------------------------------------------- combo edit

void TestEdits::comboEditButton() {
    Form f;
    auto* c = f.add<TQZComboEdit>();
    c->resize(150, 24);
    int clicks = 0;
    c->OnButtonClick = [&] { ++clicks; };
    c->setText(QStringLiteral("abc"));
    c->setFocus();

    // The text keeps clear of the button at the right end.
    QCOMPARE(c->ButtonWidth(), 21);
    QVERIFY(c->textMargins().right() >= 21);
    // The button's left edge sits within 21 pixels plus up to 4 pixels of frame from the control's
    // right edge.
    QVERIFY(c->Button()->mapTo(c, QPoint(0, 0)).x() >= c->width() - 21 - 4);

    // Alt+Down clicks the button without changing the text. A mouse click also counts, but a plain
    // Down does not.
    QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(clicks, 1);
    QCOMPARE(c->text(), QStringLiteral("abc"));
    QTest::mouseClick(c->Button(), Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QTest::keyClick(c, Qt::Key_Down); // the plain key is no click
    QCOMPARE(clicks, 2);

    // A disabled button is hidden with width 0, and its key does nothing.
    c->SetButtonEnabled(false);
    QCOMPARE(c->ButtonWidth(), 0);
    QVERIFY(!c->Button()->isVisible());
    QCOMPARE(c->textMargins().right(), 0);
    QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(clicks, 2);
    // Enabled again it has the width it had at creation.
    c->SetButtonWidth(19);
    c->SetButtonEnabled(true);
    QCOMPARE(c->ButtonWidth(), 21);
    QVERIFY(c->Button()->isVisible());
    // With ButtonVisible off, disabling only disables.
    c->SetButtonVisible(false);
    c->SetButtonEnabled(false);
    QCOMPARE(c->ButtonWidth(), 21);
    QVERIFY(!c->Button()->isEnabled());

    // Without direct input nothing can be typed or pasted; the button and the window still set the text.
    c->SetButtonEnabled(true);
    c->SetDirectInput(false);
    // Without direct input, neither typing nor Ctrl+V changes the text, which stays "abc".
    QTest::keyClicks(c, QStringLiteral("xyz"));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(c, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(c->text(), QStringLiteral("abc"));
    // Text set by code, here from the button handler, still goes in while direct input is off.
    c->OnButtonClick = [&] { c->SetText(QStringLiteral("picked")); };
    QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(c->Text(), QStringLiteral("picked"));
}

void TestEdits::ellipsisGlyph_data() {
    QTest::addColumn<int>("buttonWidth");
    QTest::addColumn<int>("glyphWidth");
    QTest::addColumn<QList<int>>("dotColumns");
    // For 21 pixels the glyph is 15 wide, with dots two columns wide separated by gaps of 3. For
    // 15 pixels it is 9 wide, with gaps of 1. In both rows the glyph is six pixels narrower than
    // the button.
    QTest::newRow("21 pixels: gaps of 3") << 21 << 15 << QList<int>{1, 2, 6, 7, 11, 12};
    QTest::newRow("15 pixels: gaps of 1") << 15 << 9 << QList<int>{0, 1, 3, 4, 6, 7};
}

void TestEdits::ellipsisGlyph() {
    QFETCH(int, buttonWidth);
    QFETCH(int, glyphWidth);
    QFETCH(QList<int>, dotColumns);
    const QImage image = TQZCustomComboEdit::EllipsisGlyph(buttonWidth).toImage();
    QCOMPARE(image.size(), QSize(glyphWidth, 4));
    QList<int> black;
    for (int x = 0; x < image.width(); ++x) {
        // A dot column is opaque black in row 1 and opaque in row 2, while rows 0 and 3 stay fully
        // transparent, so the glyph is four rows high with dots two rows high.
        const bool dot = qAlpha(image.pixel(x, 1)) == 255 && qGray(image.pixel(x, 1)) == 0;
        QCOMPARE(qAlpha(image.pixel(x, 2)) == 255, dot); // two rows high
        QCOMPARE(qAlpha(image.pixel(x, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(x, 3)), 0);
        if (dot)
            black << x;
    }
    QCOMPARE(black, dotColumns);
}

// ---------------------------------------------------------------- data-aware controls

void TestEdits::dataEditWritesTheFieldWhenLeft_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The line edits take their limit from the 20-byte column.
    for (const char* kind : {"TQZDBEdit", "TQZDBComboEdit", "TQZLDBComboEdit"})
        QTest::addRow("%s", kind) << kind << kTwelveHan << kTwelveHan.left(10);
    // The memo and the data combo box store this short name unchanged.
    for (const char* kind : {"TQZDBMemo", "TQZDBComboBox"})
        QTest::addRow("%s", kind) << kind << QStringLiteral("赵六") << QStringLiteral("赵六");
}

void TestEdits::dataEditWritesTheFieldWhenLeft() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Users db;
    Form f;
    QWidget* w = makeControl(kind, &f.window);
    bind(w, &db.source, QStringLiteral("USE_NAME"));
    // Binding alone shows the first user's name, with no editing begun.
    QCOMPARE(textOf(w), QStringLiteral("张三"));
    db.query.Edit();
    w->setFocus();
    QVERIFY(w->hasFocus());
    // Line edits and combos select their whole text on entry, but the memo selects nothing, so the
    // memo row selects all with Ctrl+A before typing.
    QCOMPARE(selectedTextOf(w), kind == "TQZDBMemo" ? QString() : QStringLiteral("张三"));
    if (kind == "TQZDBMemo")
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    typeText(w, typed);
    // Typing changes only the control's text. The field is still the old name until the focus
    // leaves.
    QCOMPARE(db.field("USE_NAME"), QStringLiteral("张三")); // not yet
    f.other->setFocus();
    QVERIFY(f.other->hasFocus());
    QCOMPARE(db.field("USE_NAME"), stored);
    // After Post, the control shows what was stored, which for the line edits is the text cut to
    // ten characters.
    db.query.Post();
    QCOMPARE(textOf(w), stored);
}

// A value longer than its box shows its beginning, on the first record and
// after moving to another, in every line edit bound to a field.
void TestEdits::aLongValueShowsItsBeginning_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"TQZDBEdit", "TQZDBComboEdit", "TQZLDBComboEdit", "TQZDBComboBox"})
        QTest::addRow("%s", kind) << kind;
}

void TestEdits::aLongValueShowsItsBeginning() {
    QFETCH(QString, kind);
    // A03 is left out so the query holds exactly the two records whose names are made long below.
    Users db(QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE USE_ID <> 'A03' ORDER BY USE_ID"));
    Form f;
    db.db->Execute(
        QStringLiteral("UPDATE SYS_USER_TABLE SET USE_NAME = '浙江省杭州市西湖区文' WHERE USE_ID = 'A01'"));
    db.db->Execute(
        QStringLiteral("UPDATE SYS_USER_TABLE SET USE_NAME = '文三路四百零八号院内' WHERE USE_ID = 'A02'"));
    // Reopening the query loads the names just updated; the open query would otherwise still show
    // the old values.
    db.query.Close();
    db.query.Open();
    QWidget* w = makeControl(kind, &f.window);
    // At 70 pixels wide the ten-character names cannot fit, as the text-width check below
    // confirms.
    w->resize(70, w->sizeHint().height());
    bind(w, &db.source, QStringLiteral("USE_NAME"));
    auto* combo = qobject_cast<QComboBox*>(w);
    // Combo boxes show their value in their line edit; the other kinds are line edits themselves.
    QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(w);
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("浙江省杭州市西湖区文"));
    QVERIFY(edit->fontMetrics().horizontalAdvance(edit->text()) > edit->width()); // it does not fit
    // A cursor position of 0 keeps the start of the text in view. The same holds after Next moves
    // to the second record.
    QCOMPARE(edit->cursorPosition(), 0);
    db.query.Next();
    QCOMPARE(edit->text(), QStringLiteral("文三路四百零八号院内"));
    QCOMPARE(edit->cursorPosition(), 0);
}

void TestEdits::refusedTextKeepsTheFocusAndEscapeRestores_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"TQZDBEdit", "TQZDBComboEdit", "TQZDBComboBox", "TQZDBMemo"})
        QTest::addRow("%s", kind) << kind;
}

void TestEdits::refusedTextKeepsTheFocusAndEscapeRestores() {
    QFETCH(QString, kind);
    ScriptedUi ui;
    Users db;
    Form f;
    QWidget* w = makeControl(kind, &f.window);
    setEditType(w, etDate);
    bind(w, &db.source, QStringLiteral("CREATE_DATE"));
    db.query.Edit();
    w->setFocus();
    if (kind == "TQZDBMemo")
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    // Month 13 and day 45 are not a valid date, so the field refuses the text when the focus tries
    // to leave.
    QTest::keyClicks(w, QStringLiteral("2021-13-45"));
    f.other->setFocus();
    // The field refused the date: the control keeps the focus, its text selected, and says nothing.
    QVERIFY(w->hasFocus());
    QCOMPARE(selectedTextOf(w), QStringLiteral("2021-13-45"));
    QVERIFY(ui.Shown.isEmpty());
    QCOMPARE(db.field("CREATE_DATE"), QStringLiteral("2020-01-05"));
    // Escape shows the field's value again, selected, and leaving writes nothing.
    QTest::keyClick(w, Qt::Key_Escape);
    QCOMPARE(textOf(w), QStringLiteral("2020-01-05"));
    QCOMPARE(selectedTextOf(w), QStringLiteral("2020-01-05"));
    f.other->setFocus();
    QVERIFY(f.other->hasFocus());
    // After Escape, leaving writes nothing: the date keeps its first value and the query is not
    // modified.
    QCOMPARE(db.field("CREATE_DATE"), QStringLiteral("2020-01-05"));
    QVERIFY(!db.query.Modified());
}

// While a refused text keeps the focus in one control, the control the focus
// was going to neither enters nor leaves: its window handlers do not run.
void TestEdits::aControlThatNeverEnteredDoesNotLeave() {
    ScriptedUi ui;
    Users db;
    Form f;
    auto* date = f.add<TQZDBEdit>();
    date->SetEditType(etDate);
    bind(date, &db.source, QStringLiteral("CREATE_DATE"));
    auto* name = f.add<TQZDBEdit>();
    bind(name, &db.source, QStringLiteral("USE_NAME"));
    int enters = 0, exits = 0;
    name->OnEnter = [&] { ++enters; };
    name->OnExit = [&] { ++exits; };
    db.query.Edit();
    date->setFocus();
    QTest::keyClicks(date, QStringLiteral("2020-99-99"));
    // The attempt to move the focus to the name edit fails because the date edit keeps it, and the
    // name edit's enter and exit handlers both stay at zero.
    name->setFocus();
    QVERIFY(date->hasFocus());
    QCOMPARE(enters, exits);
    QCOMPARE(exits, 0);
}

void TestEdits::typingStartsEditOnlyWhenTheSourceAllowsIt_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("programSource"); // the program's data source: automatic edit off
    for (const char* kind :
         {"TQZDBEdit", "TQZDBComboEdit", "TQZLDBComboEdit", "TQZDBMemo", "TQZDBComboBox"}) {
        QTest::addRow("%s, automatic edit", kind) << kind << false;
        QTest::addRow("%s, program's data source", kind) << kind << true;
    }
}

void TestEdits::typingStartsEditOnlyWhenTheSourceAllowsIt() {
    QFETCH(QString, kind);
    QFETCH(bool, programSource);
    Users db;
    Form f;
    // The program's own data source wraps the same query as the plain source, so the rows differ
    // only in which source the control is bound to.
    TQZDataSource own(&f.window);
    own.SetDataSet(&db.query);
    TDataSource* source = programSource ? static_cast<TDataSource*>(&own) : &db.source;
    QWidget* w = makeControl(kind, &f.window);
    bind(w, source, QStringLiteral("USE_NAME"));
    w->setFocus();
    // The cursor is put at the start, so the typed "x" goes in front of the existing name.
    cursorToStart(w);
    QTest::keyClicks(w, QStringLiteral("x"));
    // The program's data source does not begin editing on a key press, so the query stays in
    // browse and the text is unchanged.
    if (programSource) {
        QCOMPARE(db.query.State(), dsBrowse);
        QCOMPARE(textOf(w), QStringLiteral("张三"));
        return;
    }
    // The letter goes in where the cursor stood when editing began.
    QCOMPARE(db.query.State(), dsEdit);
    QCOMPARE(textOf(w), QStringLiteral("x张三"));
    // Backspace removes the "x". The character typed next goes in front of the name, and leaving
    // writes that text to the field.
    QTest::keyClick(w, Qt::Key_Backspace);
    typeText(w, QStringLiteral("丰"));
    f.other->setFocus();
    QCOMPARE(db.field("USE_NAME"), QStringLiteral("丰张三"));
}

void TestEdits::aCharacterTheFieldRefusesIsDropped() {
    // COMPOSE_ID is a numeric field; Users still inserts its three users, but the control reads
    // the group table.
    Users db(QStringLiteral("SELECT * FROM SYS_COMPOSE_TABLE ORDER BY COMPOSE_ID"));
    Form f;
    auto* e = f.add<TQZDBEdit>();
    e->SetDataSource(&db.source);
    e->SetDataField(QStringLiteral("COMPOSE_ID"));
    QCOMPARE(e->text(), QStringLiteral("1"));
    e->setFocus();
    e->end(false);
    QTest::keyClicks(e, QStringLiteral("a2.-"));
    // The field drops the letter and the point but keeps the digit and the minus, and the first
    // accepted key put the query into edit.
    QCOMPARE(e->text(), QStringLiteral("12-"));
    QCOMPARE(db.query.State(), dsEdit);
}

void TestEdits::dataSourceLocksAndPaintsTheControls() {
    Users db;
    Form f;
    TQZDataSource ds(&f.window);
    ds.SetDataSet(&db.query);
    ds.ColorOnFocus = Qt::yellow;
    auto* name = f.add<TQZDBEdit>();
    name->SetDataSource(&ds);
    name->SetDataField(QStringLiteral("USE_NAME"));
    auto* fixed = f.add<TQZDBEdit>();
    // Tag 2 makes the ID control stay read-only even while the set is being edited.
    SetTag(fixed, 2);
    fixed->SetDataSource(&ds);
    fixed->SetDataField(QStringLiteral("USE_ID"));
    auto* pick = f.add<TQZDBComboEdit>();
    pick->SetDataSource(&ds);
    pick->SetDataField(QStringLiteral("NOTE"));
    ds.ActiveColor = true;
    // State-change handling is hooked after every control is bound, so the first state colours
    // below already apply.
    ds.HookStateChange();

    QVERIFY(name->isReadOnly());
    QCOMPARE(name->Color(), ds.BrowseColor);
    // While browsing, the combo edit's button is hidden with width 0; in edit it comes back at 21.
    QCOMPARE(pick->ButtonWidth(), 0); // no picking while browsing
    db.query.Edit();
    QVERIFY(!name->isReadOnly());
    QVERIFY(fixed->isReadOnly());
    QCOMPARE(name->Color(), ds.EditColor);
    QCOMPARE(pick->ButtonWidth(), 21);
    QVERIFY(!pick->isReadOnly());
    name->setFocus();
    // The data source's focus colour applies on entry, and leaving goes back to the edit colour.
    QCOMPARE(name->Color(), QColor(Qt::yellow));
    f.other->setFocus();
    QCOMPARE(name->Color(), ds.EditColor);
    // Cancel returns the set to browse, so the controls become read-only again and take the browse
    // colour.
    db.query.Cancel();
    QVERIFY(name->isReadOnly());
    QVERIFY(pick->isReadOnly());
    QCOMPARE(pick->Color(), ds.BrowseColor);
}

void TestEdits::lookupListBoxMovesItsList() {
    Users db;
    Form f;
    auto* list = f.add<TQZDBLookupListBox>();
    list->resize(200, 200);
    int clicks = 0;
    list->OnClick = [&] { ++clicks; };
    list->SetListSource(&db.source);
    list->SetKeyField(QStringLiteral("USE_ID"));
    list->SetListField(QStringLiteral("USE_NAME"));
    // The list holds the three users in query order, so the third user's name is item 2, and no
    // row is current until one is clicked.
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(2)->text(), QStringLiteral("王五"));
    QCOMPARE(list->currentRow(), -1);

    auto clickRow = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    };
    // Clicking row 2 fires OnClick once, reports A03 as the key, and moves the list query to
    // record 3.
    clickRow(2);
    QCOMPARE(clicks, 1);
    QCOMPARE(list->KeyValue().toString(), QStringLiteral("A03"));
    QCOMPARE(db.query.RecNo(), 3);
    // Read-only, the choice cannot change.
    list->SetReadOnly(true);
    // While read-only, a click neither fires OnClick nor changes the row or the record.
    clickRow(1);
    QCOMPARE(clicks, 1);
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(db.query.RecNo(), 3);
}

void TestEdits::lookupComboBoxWritesTheKey() {
    Users programs(QStringLiteral("SELECT * FROM SYS_PROGRAM_TABLE ORDER BY COMPOSE_ID, PROGRAM_ID"));
    TQuery groups;
    groups.Database = programs.db.get();
    groups.SQL = QStringList{QStringLiteral("SELECT * FROM SYS_COMPOSE_TABLE ORDER BY COMPOSE_ID")};
    groups.Open();
    TDataSource groupSource(&groups);
    Form f;
    auto* box = f.add<TQZDBLookupComboBox>();
    box->SetListSource(&groupSource);
    box->SetKeyField(QStringLiteral("COMPOSE_ID"));
    box->SetListField(QStringLiteral("COMPOSE_NAME"));
    box->SetDataSource(&programs.source);
    box->SetDataField(QStringLiteral("COMPOSE_ID"));
    // The group query supplies two items. The box shows the name of the group whose key matches
    // the current program's COMPOSE_ID.
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->currentText(), QStringLiteral("人事管理"));

    box->setFocus();
    box->SetReadOnly(true);
    // While read-only, Down changes neither the choice nor the query state.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), QStringLiteral("人事管理"));
    QCOMPARE(programs.query.State(), dsBrowse);

    box->SetReadOnly(false);
    QTest::keyClick(box, Qt::Key_Down); // the data source has automatic edit on
    // Down picks the next group: its key 2 is written to the program record, the program query
    // goes into edit, and the group query moves to record 2.
    QCOMPARE(box->currentText(), QStringLiteral("系统管理"));
    QCOMPARE(programs.query.State(), dsEdit);
    QCOMPARE(programs.field("COMPOSE_ID"), QStringLiteral("2"));
    QCOMPARE(groups.RecNo(), 2);
    // Cancel puts the old key back, and the box again shows the first group's name.
    programs.query.Cancel();
    QCOMPARE(box->currentText(), QStringLiteral("人事管理"));
}

QTEST_MAIN(TestEdits)
#include "tst_edits.moc"

/*
 * Exercises the user-maintenance window and the rights and registry code it relies on, by driving
 * it through its buttons, edits and check boxes and then reading both the scripted UI's recorded
 * message texts and the database rows directly. Each test builds a Fixture, which takes db and ui
 * from WindowFixture, marks ADMIN "管理员" as the logged-on user and seeds ADMIN (an administrator)
 * and U2 (a plain user), both with the hash of "pw". open() creates and shows the form. The
 * fixture's destructor closes the form and flushes deferred deletes, so rows written on close are
 * in place before the next test.
 */
#include "DbTestUtil.h"
#include "Fun/QZShell.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "app/LogonFormUnit.h"
#include "app/ModuleRegistry.h"
#include "app/ModuleWindows.h"
#include "app/PasswordChangeFormUnit.h"
#include "app/UserFormUnit.h"
#include "component/PrevFormUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZGridCells.h"
#include "component/QZMainUnit.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZPageControlUnit.h"
#include "platform/Passwords.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"

#include <QCheckBox>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {

// Each distinct password is hashed once per test process and the same string is returned
// afterwards, so every seeded row holds an identical stored hash and reportToPdf can search the
// printout for it.
QString hashOf(const QString& password) {
    static QHash<QString, QString> hashes;
    auto it = hashes.find(password);
    if (it == hashes.end())
        it = hashes.insert(password, Passwords::Hash(password));
    return *it;
}

// Posted DeferredDelete events are delivered here, so anything scheduled with deleteLater is
// destroyed before the test goes on instead of at a later turn of an event loop that tests never
// run.
void deleteClosed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An administrator ADMIN logged on, and a plain user U2 "张三".
struct Fixture : WindowFixture {
    // Owned by the fixture once open() releases it; a test that closes the window itself must set
    // this back to null, or the destructor would close it a second time.
    TUserForm* form = nullptr;
    Fixture() {
        // The logged-on user's name is what the form writes into CREATE_NAME and EDIT_NAME, so the
        // tests expect "管理员" there.
        Shared().CurrentUserID = QStringLiteral("ADMIN");
        Shared().CurrentUserName = QStringLiteral("管理员");
        addUser("ADMIN", "管理员", "是");
        addUser("U2", "张三", "否");
    }
    ~Fixture() {
        if (form) {
            form->close();
            deleteClosed();
        }
    }
    // Every seeded user is active ("有效") and logs on with "pw". admin is stored as given, "是" or
    // "否". All values go through QuotedStr.
    void addUser(const QString& id, const QString& name, const QString& admin) {
        db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, "
                                   "STOP_RIGHT) VALUES (%1, %2, %3, %4, '有效')")
                        .arg(QuotedStr(id), QuotedStr(name), QuotedStr(hashOf(QStringLiteral("pw"))),
                             QuotedStr(admin)));
    }
    // Reads the single value the query returns through Scalar and converts it to an integer, which
    // is meant for COUNT(*) queries.
    int count(const QString& sql) { return Scalar(*db, sql).toInt(); }
    QString value(const QString& sql) {
        const QString v = Scalar(*db, sql);
        return v == QStringLiteral("<none>") ? QString() : v;
    }
    TUserForm* open() {
        // Ownership leaves the factory's pointer for the raw field, which the destructor uses to
        // close the window.
        form = TQZBaseForm::Create<TUserForm>().release();
        showAndFocus(form);
        return form;
    }
    // QVERIFY inside a helper returns only from the helper: the test is marked failed but its
    // remaining steps still run.
    void locate(const QString& id) { QVERIFY(form->Query->Locate(QStringLiteral("USE_ID"), id)); }
    // Typing: Qt Test's key clicks take Latin-1 text only, the rest goes in as the input method would.
    static void type(TQZDBEdit* edit, const QString& text) {
        edit->setFocus();
        bool latin = true;
        // Text counts as typeable only if every code unit is below 0x80. "u9" goes in as key
        // clicks, while " 王五 " is inserted whole through InsertTyped.
        for (QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin)
            QTest::keyClicks(edit, text);
        else
            edit->InsertTyped(text);
    }
    // The rights page on user `id`, group 1 and program `program` of it.
    void chooseRights(const QString& id, int program) {
        // The user is current on the list page: the rights page shows him chosen, and a click takes him.
        locate(id);
        // The rights page picks up whichever user is current on the list page, so locate() must
        // run before this switch.
        form->PageControl1->setCurrentWidget(form->SheetUserRight);
        QListWidget* users = form->QZDBListBoxUser;
        QVERIFY(users->currentItem());
        QCOMPARE(users->currentItem()->text(),
                 value("SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = " + QuotedStr(id)));
        QTest::mouseClick(users->viewport(), Qt::LeftButton, {},
                          users->visualItemRect(users->currentItem()).center());
        // Emitting activated(0) picks the combo's first entry, the group the checks below expect
        // as "1", without opening the popup.
        Q_EMIT form->QZDBComboBoxCompose->activated(0);
        QListWidget* programs = form->QZDBListBoxProgram;
        // Rows are zero-based, so program 2 is row 1; the form then reports SelProgramId "2".
        programs->setCurrentRow(program - 1);
        QCOMPARE(form->SelUserId, id);
        QCOMPARE(form->SelComposeId, QStringLiteral("1"));
        QCOMPARE(form->SelProgramId, QString::number(program));
    }
    QString right(const QString& id, int program, const QString& column) {
        const QString v = value(QStringLiteral("SELECT %1 FROM SYS_RIGHT_TABLE WHERE USE_ID = %2 AND "
                                               "COMPOSE_ID = 1 AND PROGRAM_ID = %3")
                                    .arg(column, QuotedStr(id))
                                    .arg(program));
        // A right with no stored row reads as "否", so a right that was never stored compares the
        // same as one stored as refused.
        return v.isEmpty() ? QStringLiteral("否") : v;
    }
};

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits up to 60 seconds. A timeout or a non-zero exit returns an empty string, so the
    // callers' contains checks fail and print that empty output.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestUserForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addUser_data();
    void addUser();
    void textsSetWithoutTyping();
    void duplicatesRefused_data();
    void duplicatesRefused();
    void idReadOnlyWhileEditing();
    void administratorNeitherStoppedNorDeleted();
    void deletedUserLeavesNoRows();
    void administratorRowsTinted();
    void rights_data();
    void rights();
    void browseRightAnswersAtOnce();
    void rightStoreFailure();
    void reportToPdf();
    void registered();
};

void TestUserForm::addUser_data() {
    // An empty setting writes nothing, so the "default" row checks the password the form uses when
    // the machine has none stored.
    QTest::addColumn<QString>("setting"); // the machine's new-user password; empty: none stored
    QTest::addColumn<QString>("password");
    QTest::newRow("default") << ""
                             << "739";
    QTest::newRow("machine setting") << "n3w"
                                     << "n3w";
}

// A new user: typed in lower case with blanks, stored upper case and trimmed,
// state "有效", no administrator, a hash of the new-user password that logs on.
void TestUserForm::addUser() {
    QFETCH(QString, setting);
    QFETCH(QString, password);
    Fixture f;
    // The setting is written before the window opens, so the form finds it when it saves the new
    // user.
    if (!setting.isEmpty())
        WriteRegString(kRegNewUserPassword, setting);
    TUserForm* w = f.open();
    w->button_add->click();
    QCOMPARE(w->Query->State(), dsInsert);
    Fixture::type(w->EditUseId, QStringLiteral("u9"));
    // The id is already upper case while it is being typed, before any save.
    QCOMPARE(w->EditUseId->text(), QStringLiteral("U9"));
    Fixture::type(w->EditUseName, QStringLiteral(" 王五 "));
    w->button_save->click();
    // The message ends with a blank after the password, and the comparison includes it.
    QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: 新用户的口令是: ") + password + " "});
    QCOMPARE(w->Query->State(), dsBrowse);
    QCOMPARE(
        f.value("SELECT USE_NAME || '|' || STOP_RIGHT || '|' || SYS_USER || '|' || CREATE_NAME || '|' || "
                "CREATE_DATE FROM SYS_USER_TABLE WHERE USE_ID = 'U9'"),
        QStringLiteral("王五|有效|否|管理员|") + Shared().TodayText);
    const QString stored = f.value("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'U9'");
    // The stored value must be a hash, not the password. FindLogonUser then proves that the right
    // password logs on and a near miss does not.
    QVERIFY(stored != password);
    QVERIFY(FindLogonUser(QStringLiteral("U9"), password).has_value());
    QVERIFY(!FindLogonUser(QStringLiteral("U9"), QStringLiteral("738")).has_value());
}

// Texts put into the fields without typing (as assistive tools do) are
// trimmed and upper-cased before the record is checked and written.
void TestUserForm::textsSetWithoutTyping() {
    Fixture f;
    TUserForm* w = f.open();
    w->button_add->click();
    // Focus moves to the grid, so neither edit has focus when setText runs and no key events reach
    // them; the save must take the texts exactly as they were set.
    w->DBGrid1->setFocus();
    w->EditUseId->setText(QStringLiteral(" u8 "));
    w->EditUseName->setText(QStringLiteral(" 赵六 "));
    w->button_save->click();
    QCOMPARE(f.ui.Texts(), QStringList{"info: 新用户的口令是: 739 "});
    // The name is matched with LIKE so that the row is found however the id was stored, and the
    // expected "U8|赵六" proves both texts were trimmed and the id upper-cased.
    QCOMPARE(f.value("SELECT USE_ID || '|' || USE_NAME FROM SYS_USER_TABLE WHERE USE_NAME LIKE '%赵六%'"),
             QStringLiteral("U8|赵六"));
    QCOMPARE(w->Query->State(), dsBrowse);
}

void TestUserForm::duplicatesRefused_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // The lower-case and padded rows show that the duplicate checks compare the trimmed,
    // upper-cased id and the trimmed name.
    QTest::newRow("same id") << "U2"
                             << "李四"
                             << "info: 用户编号重复";
    QTest::newRow("same id in lower case with blanks") << " u2 "
                                                       << "李四"
                                                       << "info: 用户编号重复";
    QTest::newRow("same name") << "U3"
                               << "张三"
                               << "info: 用户名称重复";
    QTest::newRow("same name with blanks") << "U3"
                                           << "  张三 "
                                           << "info: 用户名称重复";
}

void TestUserForm::duplicatesRefused() {
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, message);
    Fixture f;
    TUserForm* w = f.open();
    w->button_add->click();
    Fixture::type(w->EditUseId, id);
    Fixture::type(w->EditUseName, name);
    w->button_save->click();
    QCOMPARE(f.ui.Texts(), QStringList{message});
    // A refused save keeps the insert open for correction, and the count of 2 shows that nothing
    // was written.
    QCOMPARE(w->Query->State(), dsInsert);
    QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_USER_TABLE"), 2);
    // Cancelling ends the pending insert before the fixture closes the window.
    w->button_cancel->click();
}

// An id never changes while editing; the next add may type one again.
void TestUserForm::idReadOnlyWhileEditing() {
    Fixture f;
    TUserForm* w = f.open();
    f.locate(QStringLiteral("U2"));
    w->button_edit->click();
    QCOMPARE(w->Query->State(), dsEdit);
    QVERIFY(w->EditUseId->IsReadOnly());
    QVERIFY(!w->EditUseName->IsReadOnly());
    // Typing into the read-only id edit changes nothing. The lookup by the new name "2" still
    // finds U2, so the save kept the id.
    Fixture::type(w->EditUseId, QStringLiteral("X"));
    Fixture::type(w->EditUseName, QStringLiteral("2"));
    w->button_save->click();
    QCOMPARE(f.value("SELECT USE_ID FROM SYS_USER_TABLE WHERE USE_NAME = '2'"), QStringLiteral("U2"));
    // An edit stamps EDIT_NAME and EDIT_DATE with the logged-on user and today's text.
    QCOMPARE(f.value("SELECT EDIT_NAME || EDIT_DATE FROM SYS_USER_TABLE WHERE USE_ID = 'U2'"),
             QStringLiteral("管理员") + Shared().TodayText);
    QCOMPARE(f.ui.Texts(), QStringList()); // no password message for an edit
    w->button_add->click();
    QVERIFY(!w->EditUseId->IsReadOnly());
    w->button_cancel->click();
}

void TestUserForm::administratorNeitherStoppedNorDeleted() {
    Fixture f;
    TUserForm* w = f.open();
    f.locate(QStringLiteral("ADMIN"));
    w->button_edit->click();
    w->DBGrid1->setFocus();
    // The stop state is set through the field rather than a widget, so the refusal below comes
    // from the save's own check.
    w->Query->FieldByName(QStringLiteral("STOP_RIGHT"))->SetAsString(QStringLiteral("停用"));
    w->button_save->click();
    QCOMPARE(f.ui.Texts(), QStringList{"info: 该用户是系统管理员,不能被停用"});
    QCOMPARE(f.value("SELECT STOP_RIGHT FROM SYS_USER_TABLE WHERE USE_ID = 'ADMIN'"), QStringLiteral("有效"));
    // After the refusal the edit is abandoned, not kept open: the state is browse and the stored
    // row still says "有效".
    QCOMPARE(w->Query->State(), dsBrowse);

    f.ui.Clear();
    // The expected text uses a full-width comma, unlike the stop message above, and the comparison
    // is exact.
    w->button_delete->click(); // refused before any question
    QCOMPARE(f.ui.Texts(), QStringList{"info: 该用户是系统管理员，不能被删除"});
    QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'ADMIN'"), 1);
}

// The user's rights go with him; his saved grid layouts go when the window closes.
void TestUserForm::deletedUserLeavesNoRows() {
    Fixture f;
    for (const QString& user : {QStringLiteral("U2"), QStringLiteral("ADMIN")}) {
        // Both users get one right and one layout row in each of the three layout tables, so the
        // test can prove that only U2's rows go.
        f.db->Execute("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES (" +
                      QuotedStr(user) + ", 1, 2, '是')");
        for (const char* table : {"SYS_EMPLOYEE_DBGRID_TABLE", "SYS_SELECT_EMPLOYEE_FILE_TABLE",
                                  "SYS_EMPLOYEE_REWARDS_QUERY_TABLE"})
            f.db->Execute(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, "
                                         "FIELD_WIDTH, FIELD_ORDER) VALUES (%2, 'EmployeeForm', 'DBGrid1', "
                                         "'EMPLOYEE_ID', 80, 1)")
                              .arg(QLatin1String(table), QuotedStr(user)));
    }
    TUserForm* w = f.open();
    f.locate(QStringLiteral("U2"));
    f.ui.Answers = {true};
    w->button_delete->click();
    QCOMPARE(f.ui.Texts(), QStringList{"ask: 请确认是否删除 ?"});
    QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'U2'"), 0);
    QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U2'"), 0);
    // Right after the delete the user row and his rights are gone, but his layout rows stay until
    // the window closes.
    QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_EMPLOYEE_DBGRID_TABLE WHERE USE_ID = 'U2'"), 1);
    w->close();
    deleteClosed();
    // The window is already closed and deleted, so the fixture must not close it again.
    f.form = nullptr;
    for (const char* table : {"SYS_RIGHT_TABLE", "SYS_EMPLOYEE_DBGRID_TABLE",
                              "SYS_SELECT_EMPLOYEE_FILE_TABLE", "SYS_EMPLOYEE_REWARDS_QUERY_TABLE"}) {
        QCOMPARE(
            f.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = 'U2'").arg(QLatin1String(table))),
            0);
        // The user still there keeps his rows (the window's own grid layout aside).
        const QString others = table == QByteArrayLiteral("SYS_RIGHT_TABLE")
                                   ? QString()
                                   : QStringLiteral(" AND FORM_NAME = 'EmployeeForm'");
        QCOMPARE(
            f.count(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = 'ADMIN'").arg(QLatin1String(table)) +
                others),
            1);
    }
}

void TestUserForm::administratorRowsTinted() {
    Fixture f;
    TUserForm* w = f.open();
    for (const auto& [id, admin] : {std::pair{"ADMIN", true}, std::pair{"U2", false}}) {
        f.locate(QString::fromLatin1(id));
        TField* field = w->Query->FieldByName(QStringLiteral("USE_NAME"));
        for (bool selected : {false, true}) {
            TCellStyle style;
            style.FontColor = Qt::blue;
            // The style enters with a blue font. A plain user's row must leave it untouched, while
            // an administrator's row gets a light green brush and a font colour that depends on
            // whether the cell is selected.
            w->DBGrid1ApplyCellAttr(field, style, selected);
            if (!admin) {
                QCOMPARE(style.FontColor, QColor(Qt::blue));
                continue;
            }
            QCOMPARE(style.Brush.color(), QColor(0xC8, 0xFF, 0xD6));
            QCOMPARE(style.FontColor, selected ? QColor(0xE6, 0xFF, 0xE6) : QColor(Qt::black));
        }
    }
}

void TestUserForm::rights_data() {
    QTest::addColumn<int>("program");
    // Each string has one character per right, in ADD, BROWSE, PRINT, EDIT order. "是是否否" means add
    // and browse are granted.
    QTest::addColumn<QString>("stored");      // ADD, BROWSE, PRINT, EDIT stored before the window opens
    QTest::addColumn<QStringList>("actions"); // box names clicked, or "全选"/"反选"
    QTest::addColumn<QString>("expected");    // ADD, BROWSE, PRINT, EDIT afterwards
    // Traced from the rows below, CB1 is add, CB2 browse, CB3 print and CB5 edit. The first row's
    // click on CB1 yields "是是否否" and "1100", so granting add grants browse too.
    QTest::addColumn<QString>("checked");     // the shown boxes CB1, CB2, CB3, CB5 afterwards
    QTest::newRow("编辑 grants 浏览") << 2 << "否否否否" << QStringList{"CB1"} << "是是否否"
                                      << "1100";
    QTest::newRow("浏览 stays while 打印 is granted")
        << 2 << "否否否否" << QStringList{"CB3", "CB2"} << "否是是否"
        << "0110";
    QTest::newRow("浏览 alone can be withdrawn") << 2 << "否是否否" << QStringList{"CB2"} << "否否否否"
                                                 << "0000";
    QTest::newRow("资料 grants nothing else") << 2 << "否否否否" << QStringList{"CB5"} << "否否否是"
                                              << "0001";
    QTest::newRow("withdrawing 编辑 leaves 浏览") << 2 << "是是否否" << QStringList{"CB1"} << "否是否否"
                                                  << "0100";
    // Program 1 has one box disabled, so selecting all grants three rights and leaves edit at "否".
    QTest::newRow("全选 skips a disabled box") << 1 << "否否否否" << QStringList{"全选"} << "是是是否"
                                               << "1110";
    QTest::newRow("反选") << 2 << "是否否否" << QStringList{"反选"} << "否是是是"
                          << "0111";
    QTest::newRow("反选 twice keeps 浏览 while 打印 was granted")
        << 2 << "否否否否" << QStringList{"反选", "反选"} << "否是否否"
        << "0100";
}

void TestUserForm::rights() {
    QFETCH(int, program);
    QFETCH(QString, stored);
    QFETCH(QStringList, actions);
    QFETCH(QString, expected);
    QFETCH(QString, checked);
    Fixture f;
    // The stored string is split into its four characters with mid(i, 1), one for each right
    // column.
    f.db->Execute(
        QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                       "BROWSE_RIGHT, PRINT_RIGHT, EDIT_RIGHT) VALUES ('U2', 1, %1, %2, %3, %4, %5)")
            .arg(program)
            .arg(QuotedStr(stored.mid(0, 1)), QuotedStr(stored.mid(1, 1)), QuotedStr(stored.mid(2, 1)),
                 QuotedStr(stored.mid(3, 1))));
    TUserForm* w = f.open();
    f.chooseRights(QStringLiteral("U2"), program);
    // The rights must have loaded before any click, or the clicks below would act on boxes that
    // are not yet filled.
    QVERIFY(w->RightsLoaded);
    for (const QString& action : actions) {
        if (action == QStringLiteral("全选"))
            w->SpeedButton3->click();
        else if (action == QStringLiteral("反选"))
            w->SpeedButton4->click();
        else
            w->findChild<QCheckBox*>(action)->click();
    }
    // Any message here would mean a store failed.
    QCOMPARE(f.ui.Texts(), QStringList());
    QString rights;
    for (const char* column : {"ADD_RIGHT", "BROWSE_RIGHT", "PRINT_RIGHT", "EDIT_RIGHT"})
        rights += f.right(QStringLiteral("U2"), program, QLatin1String(column));
    QCOMPARE(rights, expected);
    QString shown;
    for (QCheckBox* box : {w->CB1, w->CB2, w->CB3, w->CB5})
        shown += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(shown, checked);
    // What the boxes show is what a reload reads.
    w->checked_enabled();
    QString reloaded;
    for (QCheckBox* box : {w->CB1, w->CB2, w->CB3, w->CB5})
        reloaded += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(reloaded, checked);
}

// A right stored by a click is what the main window's check reads next.
void TestUserForm::browseRightAnswersAtOnce() {
    Fixture f;
    QWidget main;
    TQZMain manager(&main);
    // The manager reads rights from the same database the form writes, so its answers reflect each
    // stored click.
    manager.DataBaseName = kProgramDatabaseName;
    TUserForm* w = f.open();
    const QString group = QStringLiteral("人事管理");
    const QString program = QStringLiteral("员工资料录入编辑");
    // The group and program names are the ones the manager maps to group 1 and program 2, the pair
    // chooseRights selects below.
    QVERIFY(!manager.HasBrowseRight(group, program, QStringLiteral("U2")));
    f.chooseRights(QStringLiteral("U2"), 2);
    w->CB2->click();
    // No save button is pressed: each click stores the right immediately, and the next check reads
    // it.
    QVERIFY(manager.HasBrowseRight(group, program, QStringLiteral("U2")));
    w->CB2->click();
    QVERIFY(!manager.HasBrowseRight(group, program, QStringLiteral("U2")));
}

// A right that cannot be stored is reported and its box shows the stored state.
void TestUserForm::rightStoreFailure() {
    Fixture f;
    TUserForm* w = f.open();
    f.chooseRights(QStringLiteral("U2"), 2);
    // The trigger is created after the rights page has loaded, so only the click's insert is
    // aborted.
    f.db->Execute(QStringLiteral("CREATE TRIGGER refuse_rights BEFORE INSERT ON SYS_RIGHT_TABLE "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    w->CB1->click();
    QCOMPARE(f.ui.Texts(), QStringList{"info: 权限设置过程发生错误"});
    QVERIFY(!w->CB1->isChecked());
    // CB2 stays clear, so the browse right that a successful add would bring is not granted
    // either.
    QVERIFY(!w->CB2->isChecked()); // nothing follows a refused store
    QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U2'"), 0);
}

// 40 users print on two pages of 38 rows, in the list's order.
void TestUserForm::reportToPdf() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("poppler-utils are not installed (scripts/install-deps installs them)");
    Fixture f;
    f.db->Execute(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = 'U2'"));
    QStringList ids;
    // Q38 down to Q00 adds 39 users, and with ADMIN that makes 40 rows, after U2 was deleted
    // above.
    for (int i = 38; i >= 0; --i) { // added in descending order: the list keeps that order
        const QString id = QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0'));
        f.addUser(id, QStringLiteral("N") + id, QStringLiteral("否"));
        ids << id;
    }
    // ADMIN is expected first in the list, ahead of the users added in descending order.
    ids.prepend(QStringLiteral("ADMIN"));
    f.ui.Printers = {QStringLiteral("Office")};
    TUserForm* w = f.open();
    w->button_print->click();
    QVERIFY(PrevForm);
    QVERIFY(PrevForm->Button_Excel->isVisibleTo(PrevForm));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("users.pdf"));
    f.ui.PrintFiles = {pdf};
    PrevForm->PrintSB->click();
    QCOMPARE(f.ui.Texts(), QStringList());
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // With 38 rows per page, 40 rows need exactly two pages.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    const QStringList pages = text.split(QLatin1Char('\f'));
    QVERIFY2(pages.value(0).contains(QStringLiteral("共:2")), qPrintable(pages.value(0)));
    QVERIFY2(pages.value(1).contains(QStringLiteral("第:2")), qPrintable(pages.value(1)));
    QVERIFY(pages.value(1).contains(QStringLiteral("共:2")));
    qsizetype from = 0;
    for (int i = 0; i < ids.size(); ++i) {
        const qsizetype at = text.indexOf(QStringLiteral("N") + ids[i], from);
        // ADMIN's name is "管理员", not "NADMIN", so it is the only id whose name search may fail.
        // Every other name must appear after the previous one, which proves the print order.
        QVERIFY2(at >= 0 || ids[i] == QStringLiteral("ADMIN"), qPrintable(ids[i]));
        if (at >= 0)
            from = at;
        // Ids 0 to 37 (ADMIN, then Q38 down to Q02) belong on the first page, and Q01 and Q00 on
        // the second.
        QCOMPARE(pages.value(i < 38 ? 0 : 1).contains(ids[i]), true);
    }
    // No part of the stored password hash may appear anywhere in the printout.
    QVERIFY(!text.contains(hashOf(QStringLiteral("pw")).left(20)));
    PrevForm->close();
    deleteClosed();
}

// The program registers both windows under the names the main window's
// commands open, each made as the class the manager knows it by.
void TestUserForm::registered() {
    Fixture f;
    RegisterModuleWindows();
    const std::pair<QString, const char*> windows[] = {
        {ModuleRegistry::kUserForm, "TUserForm"},
        {ModuleRegistry::kPasswordChangeForm, "TPasswordChangeForm"}};
    for (const auto& [name, className] : windows) {
        QVERIFY(ModuleRegistry::IsRegistered(name));
        // Each window is built through its registered factory with no parent, then checked for its
        // class name and for an object name equal to its registry name.
        TFormPtr<QWidget> w = ModuleRegistry::Window(name)(nullptr);
        QVERIFY(w);
        QCOMPARE(w->metaObject()->className(), className);
        QCOMPARE(w->objectName(), name);
        ModuleRegistry::Unregister(name);
    }
    // The kDeptForm entry is removed as well, leaving the registry without these names for later
    // tests in the process.
    ModuleRegistry::Unregister(ModuleRegistry::kDeptForm);
}

QTEST_MAIN(TestUserForm)
#include "tst_userform.moc"

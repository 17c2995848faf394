/*
 * Tests the first-run enrolment dialog and the numbering-options dialog against a test database.
 * Fixture sets the shared "today" text and reads whole tables back as lists of "|"-joined rows,
 * and fill puts the five entries into the enrolment form. Each test drives a form by clicks and
 * keys, then checks what the scripted user interface recorded (message texts and modal windows),
 * the rows left in the tables, and the shared logon state. The enrolment cases cover a full setup,
 * one refusal per missing or wrong entry, undoing failed writes, a template that cannot be
 * written, and the ways to close. The option cases cover loading, saving, leaving only by the OK
 * button, and keeping switches that could not be read.
 */
#include "DbTestUtil.h"
#include "Fun/QZShell.h"
#include "Fun/QZShellData.h"
#include "Fun/QZThread.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "app/EnrolFormUnit.h"
#include "app/LogonFormUnit.h"
#include "app/SetAutoIDFormUnit.h"
#include "component/QZEditUnit.h"
#include "platform/Passwords.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// A fixed day, so that the expected CREATE_DATE values in users() can be built from the same
// constant.
const QString kToday = QStringLiteral("2026-03-15");

struct Fixture : WindowFixture {
    // The day goes into shared state before any form is made, so the rows the enrolment writes
    // carry kToday as CREATE_DATE.
    Fixture() { Shared().TodayText = kToday; }

    // Every row of the statement, its fields joined by "|".
    QStringList rows(const QString& sql) const {
        TQuery q;
        q.Database = db.get();
        q.SQL = QStringList{sql};
        q.Open();
        QStringList out;
        // Walks the open query from First until Eof. An empty result gives an empty list, which
        // the refusal tests compare with QStringList{}.
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList fields;
            for (int i = 0; i < q.FieldCount(); ++i)
                fields << q.Fields(i)->AsString();
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList users() const {
        // Columns that were never set come out empty. A user inserted without creator or date
        // reads back as "U9|王五|否|有效||".
        return rows(QStringLiteral("SELECT USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, CREATE_NAME, CREATE_DATE "
                                   "FROM SYS_USER_TABLE ORDER BY USE_ID"));
    }
    QStringList companies() const {
        return rows(QStringLiteral(
            "SELECT COMPANY_ID, PRIOR_ID, COMPANY_NAME FROM SYS_COMPANY_TABLE ORDER BY COMPANY_ID"));
    }
    QStringList rights() const {
        // The seven right columns are joined by SQL ||, so a row holding every right reads as
        // seven 是. The three-column order makes the comparison with kAdministratorRights exact.
        return rows(QStringLiteral(
            "SELECT USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT || EDIT_RIGHT || DELETE_RIGHT || "
            "BROWSE_RIGHT || PRINT_RIGHT || VERIFY_RIGHT || CURRENCY_RIGHT "
            "FROM SYS_RIGHT_TABLE ORDER BY USE_ID, COMPOSE_ID, PROGRAM_ID"));
    }
    QStringList templates() const {
        // Ordered by rowid, i.e. insertion order, so a row present before the setup comes before
        // the rows the setup writes.
        return rows(
            QStringLiteral("SELECT PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE FROM SYS_PRINT_NAME_TABLE "
                           "ORDER BY rowid"));
    }
    QStringList options() const {
        return rows(QStringLiteral("SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE ORDER BY NAME_ID"));
    }
};

// setText bypasses key handling, so no case conversion happens here. The order of the arguments is
// the order of the refusals_data entries: company, id, name, password, confirmation.
void fill(TEnrolForm& form, const QString& company, const QString& id, const QString& name,
          const QString& password, const QString& confirmation) {
    form.QZEdit1->setText(company);
    form.QZEdit4->setText(id);
    form.QZEdit5->setText(name);
    form.QZEdit2->setText(password);
    form.QZEdit3->setText(confirmation);
}

// The administrator's rights after a setup: programs 1 to 6 of compose 1 and programs 1 to 2 of
// compose 2, each with all seven rights.
const QStringList kAdministratorRights{"ADMIN|1|1|是是是是是是是", "ADMIN|1|2|是是是是是是是",
                                       "ADMIN|1|3|是是是是是是是", "ADMIN|1|4|是是是是是是是",
                                       "ADMIN|1|5|是是是是是是是", "ADMIN|1|6|是是是是是是是",
                                       "ADMIN|2|1|是是是是是是是", "ADMIN|2|2|是是是是是是是"};

// The five report templates a setup writes, in the order it writes them.
const QStringList kTemplates{
    "200700000007|EmployeeFormMaster1|员工资料|M", "200700000008|EmployeeFormMaster1|员工保险及薪金资料|M",
    "200700000009|EmployeeFormMaster2|员工登记表|M", "200700000010|RewardsForm|员工奖罚资料报表|M",
    "200700000011|TimeCardForm|员工考勤资料报表|M"};

// Looks for a visible TThreadForm among the top-level widgets. The setup tests use it to show that
// no progress window stayed open.
bool progressWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TThreadForm*>(w) && w->isVisible())
            return true;
    return false;
}

} // namespace

class TestEnrol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setup_data();
    void setup();
    void refusals_data();
    void refusals();
    void failedWriteLeavesNothing();
    void templateFailureIsReported();
    void closeAndKeys();

    void optionsLoad_data();
    void optionsLoad();
    void optionsSave_data();
    void optionsSave();
    void optionsOnlyLeaveByButton();
    void optionsNotReadAreNotOverwritten();
};

// ---------------------------------------------------------------- first-run setup

void TestEnrol::setup_data() {
    // The text is appended after VALUES of an INSERT. An empty string means the table stays empty.
    QTest::addColumn<QString>(
        "companyRows"); // VALUES of SYS_COMPANY_TABLE (id, parent, name) before the setup
    QTest::addColumn<QStringList>("companiesAfter");
    // With no rows, the setup creates the root G001 under G002 and names it with the trimmed
    // company name.
    QTest::newRow("empty department table") << "" << QStringList{"G001|G002|青竹公司"};
    // An existing root G001 gets the new name, while its departments keep theirs.
    QTest::newRow("root and departments: only the root renamed")
        << "('G001', 'G002', '旧名称'), ('001', 'G001', '人事部'), ('001001', '001', '招聘组')"
        << QStringList{"001|G001|人事部", "001001|001|招聘组", "G001|G002|青竹公司"};
    // Departments whose root is missing: the root is added beside them.
    QTest::newRow("departments without a root")
        << "('001', 'G001', '人事部')" << QStringList{"001|G001|人事部", "G001|G002|青竹公司"};
}

void TestEnrol::setup() {
    QFETCH(QString, companyRows);
    QFETCH(QStringList, companiesAfter);
    Fixture fx;
    if (!companyRows.isEmpty())
        fx.db->Execute(
            QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES ") +
            companyRows);
    // a stopped user of the same id is replaced; another user stays, but his rights go
    fx.db->Execute(
        QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                       "VALUES ('ADMIN', '旧管理员', 'x', '否', '停用'), ('U9', '王五', 'x', '否', '有效')"));
    fx.db->Execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) "
                                  "VALUES ('U9', 1, 1, '是'), ('U9', 2, 7, '否')"));
    fx.ui.ModalResults = {QDialog::Accepted};

    TEnrolForm form;
    form.show();
    // The company and the name carry blanks. Both are stored trimmed, but the closing box shows
    // the name exactly as typed.
    fill(form, QStringLiteral(" 青竹公司 "), QString(), QStringLiteral("  管理员"), QStringLiteral("Pw1"),
         QStringLiteral("Pw1"));
    // fill left the id empty, so it is typed in two key runs; the case conversion has to hold
    // across both runs.
    QTest::keyClicks(form.QZEdit4, QStringLiteral("adm"));
    QTest::keyClicks(form.QZEdit4, QStringLiteral("in"));
    QCOMPARE(form.QZEdit4->text(), QStringLiteral("ADMIN")); // kept in upper case as typed
    // Both password edits must echo in password mode, and the style must draw each character as
    // '*'.
    for (QLineEdit* edit : {form.QZEdit2, form.QZEdit3}) {
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), int('*'));
    }
    form.Button_Ok->click();

    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
    QCOMPARE(fx.ui.ModalWindows, QStringList{"TSetAutoIDForm"});
    // the closing box: the entries as typed, the password only by its length
    QCOMPARE(fx.ui.Texts(),
             QStringList{QStringLiteral("info: 您的用户名称是：  管理员\n\r用户编号是：ADMIN\n\r"
                                        "您的口令是：***       ")});
    QVERIFY(!progressWindowShown());

    QCOMPARE(fx.companies(), companiesAfter);
    // The stopped ADMIN row was replaced by an active one named 管理员. U9 keeps his row, but
    // rights() shows that both of his right rows are gone.
    QCOMPARE(fx.users(), (QStringList{"ADMIN|管理员|是|有效|管理员|" + kToday, "U9|王五|否|有效||"}));
    const QString hash =
        fx.rows(QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'ADMIN'")).value(0);
    // The stored value must not contain the plain password. It must verify "Pw1" but not "pw1", so
    // the check is case-sensitive.
    QVERIFY(!hash.contains(QStringLiteral("Pw1")));
    QVERIFY(Passwords::Verify(QStringLiteral("Pw1"), hash));
    QVERIFY(!Passwords::Verify(QStringLiteral("pw1"), hash));
    QCOMPARE(fx.rights(), kAdministratorRights);
    QCOMPARE(fx.templates(), kTemplates);

    // the administrator is logged on, without the backup question and without an input method
    const TShared& shared = Shared();
    QVERIFY(shared.IsSystemUser);
    QCOMPARE(shared.CurrentUserID, QStringLiteral("ADMIN"));
    QCOMPARE(shared.CurrentUserName, QStringLiteral("管理员"));
    QCOMPARE(shared.CompanyName, QStringLiteral("青竹公司"));
    QVERIFY(shared.SkipBackupPrompt);
    QCOMPARE(shared.CurrentImeName, QString());
    // Starting from a non-empty value shows that ReadRegString really read an empty name rather
    // than leaving the variable untouched.
    QString stored = QStringLiteral("unread");
    ReadRegString(kRegImeName, stored);
    QCOMPARE(stored, QString());

    // and the next start logs him on
    const std::optional<TLogonUser> user = FindLogonUser(QStringLiteral("ADMIN"), QStringLiteral("Pw1"));
    QVERIFY(user && user->SystemUser);
}

void TestEnrol::refusals_data() {
    QTest::addColumn<QStringList>("entries"); // company, id, name, password, confirmation
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    // The company is checked first, even when every entry is empty.
    QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << "必须输入企业名称"
                               << "QZEdit1";
    // Blanks alone count as empty, here for the company and below for the password.
    QTest::newRow("company blanks only") << QStringList{"   ", "A", "甲", "1", "1"} << "必须输入企业名称"
                                         << "QZEdit1";
    // An id of one blank fails before the empty name, so the id is checked before the name.
    QTest::newRow("user id") << QStringList{"青竹", " ", "", "", ""} << "必须输入用户编号"
                             << "QZEdit4";
    QTest::newRow("user name") << QStringList{"青竹", "A", "", "1", "1"} << "必须输入用户姓名"
                               << "QZEdit5";
    QTest::newRow("password") << QStringList{"青竹", "A", "甲", "  ", "1"} << "必须输入用户口令"
                              << "QZEdit2";
    QTest::newRow("confirmation") << QStringList{"青竹", "A", "甲", "1", ""} << "必须确认用户口令"
                                  << "QZEdit3";
    // A mismatch sends focus back to the password edit QZEdit2, not to the confirmation.
    QTest::newRow("confirmation differs") << QStringList{"青竹", "A", "甲", "1", "2"} << "口令确认错误"
                                          << "QZEdit2";
}

void TestEnrol::refusals() {
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, field);
    Fixture fx;
    TEnrolForm form;
    showAndFocus(&form);
    // showAndFocus leaves focus on the company edit, where the walk in closeAndKeys starts.
    QCOMPARE(QApplication::focusWidget(), form.QZEdit1);
    fill(form, entries[0], entries[1], entries[2], entries[3], entries[4]);
    form.Button_Ok->click();
    QCOMPARE(fx.ui.Texts(), QStringList{"info: " + message});
    // The edit is found by its object name, taken from the data row.
    QCOMPARE(QApplication::focusWidget(), form.findChild<QWidget*>(field));
    // A result of 0 means the dialog was neither accepted nor rejected; it stays open for another
    // try.
    QCOMPARE(form.result(), 0);
    QVERIFY(form.isVisible());
    QVERIFY(fx.ui.ModalWindows.isEmpty());
    QCOMPARE(fx.users(), QStringList{});
    QCOMPARE(fx.companies(), QStringList{});
    QCOMPARE(fx.rights(), QStringList{});
    QCOMPARE(fx.templates(), QStringList{});
    // Compared with a default-constructed TShared: no one was logged on.
    QCOMPARE(Shared().CurrentUserID, TShared().CurrentUserID);
}

// A failing step undoes the steps before it; the dialog stays for another try.
void TestEnrol::failedWriteLeavesNothing() {
    Fixture fx;
    // another user already has the name: the administrator cannot be written
    fx.db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) "
                                  "VALUES ('X01', '管理员', '否', '有效')"));
    fx.db->Execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) "
                                  "VALUES ('X01', 1, 1, '是')"));
    // Taken after the seeding, so the checks below show the failed setup changed neither table.
    const QStringList usersBefore = fx.users();
    const QStringList rightsBefore = fx.rights();

    TEnrolForm form;
    form.show();
    fill(form, QStringLiteral("青竹公司"), QStringLiteral("ADMIN"), QStringLiteral("管理员"),
         QStringLiteral("1"), QStringLiteral("1"));
    form.Button_Ok->click();
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 用户注册错误"});
    QCOMPARE(form.result(), 0);
    QCOMPARE(fx.companies(), QStringList{}); // the organisation row went back too
    QCOMPARE(fx.users(), usersBefore);
    QCOMPARE(fx.rights(), rightsBefore);
    QVERIFY(fx.ui.ModalWindows.isEmpty());
    QCOMPARE(Shared().CurrentUserID, TShared().CurrentUserID);
    // The flag is set only by a setup that succeeds, as shown in setup().
    QVERIFY(!Shared().SkipBackupPrompt);

    // a failed write fails the organisation step
    fx.ui.Clear();
    // The temporary trigger aborts every insert into the company table, so the organisation step
    // fails with its own message.
    fx.db->Execute(QStringLiteral("CREATE TEMP TRIGGER REFUSE_COMPANY BEFORE INSERT ON SYS_COMPANY_TABLE "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // A new name removes the duplicate-name failure, leaving the trigger as the only cause.
    form.QZEdit5->setText(QStringLiteral("管理员二"));
    form.Button_Ok->click();
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 企业名称注册错误"});
    QCOMPARE(fx.companies(), QStringList{});
    QCOMPARE(fx.users(), usersBefore);

    // the next try succeeds
    fx.ui.Clear();
    fx.db->Execute(QStringLiteral("DROP TRIGGER REFUSE_COMPANY"));
    // The same dialog, with the same entries, is tried again after the trigger is dropped.
    form.Button_Ok->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(fx.companies(), QStringList{"G001|G002|青竹公司"});
    QCOMPARE(fx.users(), (QStringList{"ADMIN|管理员二|是|有效|管理员二|" + kToday, "X01|管理员|否|有效||"}));
    // X01's right row, present before, is gone after the successful setup.
    QCOMPARE(fx.rights(), kAdministratorRights);
}

// A template row that cannot be written is reported once; the setup still ends with OK.
void TestEnrol::templateFailureIsReported() {
    Fixture fx;
    // This row takes the PRINT_ID of the third template in kTemplates.
    fx.db->Execute(
        QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE) "
                       "VALUES ('EmployeeFormMaster2', '200700000009', '旧登记表', 'M')"));
    TEnrolForm form;
    fill(form, QStringLiteral("青竹公司"), QStringLiteral("ADMIN"), QStringLiteral("管理员"),
         QStringLiteral("1234"), QStringLiteral("1234"));
    form.Button_Ok->click();
    QCOMPARE(fx.ui.Texts(),
             (QStringList{QStringLiteral("info: 您的用户名称是：管理员\n\r用户编号是：ADMIN\n\r"
                                         "您的口令是：****       "),
                          QStringLiteral("info: 报表建立过程发生错误")}));
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!progressWindowShown());
    // The old row stays, the first two templates are written, and the two after the failing one
    // are absent.
    QCOMPARE(fx.templates(),
             (QStringList{"200700000009|EmployeeFormMaster2|旧登记表|M", kTemplates[0], kTemplates[1]}));
    QCOMPARE(fx.rights(), kAdministratorRights);
}

void TestEnrol::closeAndKeys() {
    Fixture fx;
    {
        TEnrolForm form;
        showAndFocus(&form);
        // Enter walks the fields in order, past the hidden input-method list, to the OK button
        const QList<QWidget*> order{form.QZEdit4, form.QZEdit5, form.QZEdit2, form.QZEdit3, form.Button_Ok};
        for (QWidget* next : order) {
            press(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QVERIFY(fx.ui.Texts().isEmpty());
        // F3 from an edit works like OK and runs the same validation as the button.
        form.QZEdit3->setFocus();
        press(Qt::Key_F3); // the setup, refused on the empty company name
        QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须输入企业名称"});
        // F4 closes the dialog as rejected.
        press(Qt::Key_F4);
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }
    {
        TEnrolForm form;
        fill(form, QStringLiteral("青竹公司"), QStringLiteral("ADMIN"), QStringLiteral("管理员"),
             QStringLiteral("1"), QStringLiteral("1"));
        // Close rejects even with complete entries, and the checks below show that neither form
        // wrote anything.
        form.Button_Close->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }
    QCOMPARE(fx.users(), QStringList{});
    QCOMPARE(fx.companies(), QStringList{});
    QCOMPARE(fx.templates(), QStringList{});
    // the start-up's way: the dialog's result through the interface service
    fx.ui.ModalResults = {QDialog::Rejected};
    // RunEnrolDialog returns false when the modal run yields Rejected; the modal window is
    // recorded by class name.
    QVERIFY(!RunEnrolDialog());
    QCOMPARE(fx.ui.ModalWindows, QStringList{"TEnrolForm"});
}

// ---------------------------------------------------------------- numbering options

namespace {
// The stored rows of the five options, "" for none; and the boxes 2, 1, 3, 4, 6.
const QStringList kOptionOrder{"员工编号", "员工考勤编号", "员工奖罚编号", "员工生日提醒", "不自动数据备份"};
} // namespace

void TestEnrol::optionsLoad_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QList<bool>>("checked");
    // Box 6 is the inverse of "不自动数据备份": no row or 否 checks it, and 是 clears it.
    QTest::newRow("nothing stored") << QStringList{"", "", "", "", ""}
                                    << QList<bool>{false, false, false, false, true};
    QTest::newRow("all yes") << QStringList{"是", "是", "是", "是", "是"}
                             << QList<bool>{true, true, true, true, false};
    QTest::newRow("all no") << QStringList{"否", "否", "否", "否", "否"}
                            << QList<bool>{false, false, false, false, true};
    QTest::newRow("mixed") << QStringList{"否", "是", "否", "是", ""}
                           << QList<bool>{false, true, false, true, true};
}

void TestEnrol::optionsLoad() {
    QFETCH(QStringList, stored);
    QFETCH(QList<bool>, checked);
    Fixture fx;
    // An empty entry inserts no row, so "" stands for an option never stored.
    for (int i = 0; i < kOptionOrder.size(); ++i)
        if (!stored[i].isEmpty())
            fx.db->Execute(QStringLiteral("INSERT INTO SYS_ID_TABLE VALUES (%1, %2)")
                               .arg(QuotedStr(kOptionOrder[i]), QuotedStr(stored[i])));
    Shared().SetTimeCardTitle(QStringLiteral("考勤"));
    TSetAutoIDForm form;
    form.show();
    const QList<bool> shown{form.CheckBox2->isChecked(), form.CheckBox1->isChecked(),
                            form.CheckBox3->isChecked(), form.CheckBox4->isChecked(),
                            form.CheckBox6->isChecked()};
    QCOMPARE(shown, checked);
    QCOMPARE(form.windowTitle(), QStringLiteral("编号方式设置窗口"));
    QCOMPARE(form.CheckBox2->text(), QStringLiteral("系统自动填写员工编号"));
    QCOMPARE(form.CheckBox1->text(), QStringLiteral("系统自动填写考勤编号"));
    QCOMPARE(form.CheckBox3->text(),
             QStringLiteral("系统自动填写员工奖罚编号")); // no title read yet: the default
    QCOMPARE(form.CheckBox4->text(), QStringLiteral("启动员工生日提醒"));
    QCOMPARE(form.CheckBox6->text(), QStringLiteral("系统自动备份数据"));
    // A load that succeeds reports nothing.
    QVERIFY(fx.ui.Texts().isEmpty());
}

void TestEnrol::optionsSave_data() {
    QTest::addColumn<QList<bool>>("checks"); // boxes 2, 1, 3, 4, 6
    QTest::addColumn<QStringList>("stored"); // as kOptionOrder
    // With box 6 unchecked, "不自动数据备份" is stored as 是, the inverse of the box.
    QTest::newRow("nothing checked") << QList<bool>{false, false, false, false, false}
                                     << QStringList{"否", "否", "否", "否", "是"};
    QTest::newRow("everything checked")
        << QList<bool>{true, true, true, true, true} << QStringList{"是", "是", "是", "是", "否"};
    QTest::newRow("mixed") << QList<bool>{true, false, true, false, true}
                           << QStringList{"是", "否", "是", "否", "否"};
}

void TestEnrol::optionsSave() {
    QFETCH(QList<bool>, checks);
    QFETCH(QStringList, stored);
    Fixture fx;
    // a row that holds its value already is written too
    fx.db->Execute(QStringLiteral("INSERT INTO SYS_ID_TABLE VALUES ('整页打印', '是'), ('员工编号', ") +
                   QuotedStr(stored[0]) + QLatin1Char(')'));
    TSetAutoIDForm form;
    form.show();
    QCheckBox* boxes[] = {form.CheckBox2, form.CheckBox1, form.CheckBox3, form.CheckBox4, form.CheckBox6};
    for (int i = 0; i < 5; ++i)
        boxes[i]->setChecked(checks[i]);
    form.Button_ok->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
    QStringList expected{"整页打印|是"};
    for (int i = 0; i < 5; ++i)
        expected << kOptionOrder[i] + QLatin1Char('|') + stored[i];
    // Both lists are sorted in Qt before comparing, so the order SQLite uses for NAME_ID does not
    // matter.
    expected.sort();
    QStringList actual = fx.options();
    actual.sort();
    QCOMPARE(actual, expected);
    // what was saved reads back as it was checked
    TSetAutoIDForm again;
    again.show();
    QCOMPARE(
        (QList<bool>{again.CheckBox2->isChecked(), again.CheckBox1->isChecked(), again.CheckBox3->isChecked(),
                     again.CheckBox4->isChecked(), again.CheckBox6->isChecked()}),
        checks);
}

// Neither Escape nor the platform's close leaves the window; its button does, and saves.
void TestEnrol::optionsOnlyLeaveByButton() {
    Fixture fx;
    TSetAutoIDForm form;
    showAndFocus(&form);
    // The window is made without the title-bar close button.
    QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
    press(Qt::Key_Escape);
    QVERIFY(form.isVisible());
    // close() is refused just like Escape: the window stays visible, the result stays 0, and
    // nothing is stored.
    form.close();
    QVERIFY(form.isVisible());
    QCOMPARE(form.result(), 0);
    QCOMPARE(fx.options(), QStringList{});
    form.Button_ok->click();
    // OK writes all five option rows, even though no box was touched.
    QCOMPARE(fx.options().size(), 5);
    QVERIFY(!form.isVisible());
    fx.ui.ModalResults = {QDialog::Accepted};
    // Run the way the program starts it: modally, through the scripted interface.
    RunSetAutoIDDialog();
    QCOMPARE(fx.ui.ModalWindows, QStringList{"TSetAutoIDForm"});
}

// Switches that could not be read are not overwritten by the unchecked boxes.
void TestEnrol::optionsNotReadAreNotOverwritten() {
    Fixture fx;
    // One stored switch is written, then the table is renamed so that the form's load fails.
    fx.db->Execute(QStringLiteral("INSERT INTO SYS_ID_TABLE VALUES ('员工生日提醒', '是');"
                                  "ALTER TABLE SYS_ID_TABLE RENAME TO SYS_ID_TABLE_AWAY"));
    TSetAutoIDForm form;
    form.show();
    QVERIFY(!fx.ui.Shown.isEmpty()); // the failed read was reported
    // Renaming it back lets the save reach the table.
    fx.db->Execute(QStringLiteral("ALTER TABLE SYS_ID_TABLE_AWAY RENAME TO SYS_ID_TABLE"));
    form.Button_ok->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // Only the earlier row remains: the switches that were not read are left out of the save, and
    // the stored 是 stays even though its box is unchecked.
    QCOMPARE(fx.options(), QStringList{"员工生日提醒|是"});
}

// Generates main(), which creates the application object and runs every slot of TestEnrol together
// with its _data rows.
QTEST_MAIN(TestEnrol)
#include "tst_enrol.moc"

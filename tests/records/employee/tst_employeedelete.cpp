// The employee list's commands on the current employee: the delete with
// everything that hangs on the employee, in one transaction, the files going
// after the commit; the move to another department and the state change as
// quiet changes; the related windows' refusals on an empty list.

#include "DbTestUtil.h"
#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZGridCells.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "platform/db/SqlText.h"
#include "records/employee/EmployeeFormUnit.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

// The state every fixture employee starts in; the state change offers it together with kDeparted.
const QString kServing = QStringLiteral("在职员工");
const QString kDeparted = QStringLiteral("离职员工");

// Two employees of 销售部 (A1 and A2), each with attendance and rewards
// records and their documents, documents, pictures and a photo; A1 also has
// a résumé row and rows without title; a document row of an employee long gone.
struct Fixture : WindowFixture {
    // The folder under the install folder that holds the attendance, rewards, document and picture
    // files, each named after its record id.
    QString dataFile;
    // With rights false no grant is written, so a test can insert a narrower grant of its own
    // before the window opens.
    Fixture(bool rights = true) {
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().CompanyName = QStringLiteral("青竹公司");
        Shared().SetDatabaseFolder(env.DatabaseFolder());
        Shared().SetTimeCardTitle(QStringLiteral("员工考勤"));
        Shared().SetRewardsTitle(QStringLiteral("员工奖罚"));
        dataFile = QDir(env.InstallFolder()).filePath(QStringLiteral("DataFile"));
        // The folder must exist before file() writes into it, or QFile::open fails.
        QDir().mkpath(dataFile);
        // Grants add, edit and browse on the employee program; the buttons under test are enabled
        // only with these rights.
        if (rights)
            exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                 "BROWSE_RIGHT) SELECT 'U01', P.COMPOSE_ID, P.PROGRAM_ID, '是', '是', '是' FROM "
                 "SYS_PROGRAM_TABLE P, SYS_COMPOSE_TABLE C WHERE P.COMPOSE_ID = C.COMPOSE_ID AND "
                 "C.COMPOSE_NAME = '人事管理' AND P.PROGRAM_NAME = '员工资料录入编辑'");
        exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) VALUES "
             "('001', 'G001', 1, '销售部')");
        exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) VALUES "
             "('002', 'G001', 2, '生产部')");
        // Runs once for "1" and once for "2". For "1" it builds employee EA1 (number A1, order
        // 00001) in department 001, time card S1 with document D1, rewards R1 with document C1,
        // document F1 and picture G1.
        for (const char* n : {"1", "2"}) {
            const QString a = QString::fromLatin1(n);
            exec(QStringLiteral(
                     "INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                     "EMPLOYEE_NAME, EMPLOYEE_TYPE, EMPLOYEE_ORDER_ID, EMPLOYEE_PICTURE, EDIT_NAME, "
                     "EDIT_DATE) VALUES ('001', 'EA%1', 'A%1', '张%1', '在职员工', '0000%1', '.JPG', "
                     "'李四', '2020-01-02')")
                     .arg(a));
            exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TIME_CARD_TABLE (TIME_CARD_RECORD_ID, "
                                "EMPLOYEE_RECORD_ID) VALUES ('S%1', 'EA%1')")
                     .arg(a));
            exec(QStringLiteral("INSERT INTO QZ_TIME_CARD_MASTER_FILE_TABLE (TIME_CARD_RECORD_ID, "
                                "FILE_RECORD_ID, FILE_TITLE_NAME) VALUES ('S%1', 'D%1', 'card.doc')")
                     .arg(a));
            exec(QStringLiteral(
                     "INSERT INTO QZ_EMPLOYEE_REWARDS_TABLE (REWARDS_RECORD_ID, EMPLOYEE_RECORD_ID) "
                     "VALUES ('R%1', 'EA%1')")
                     .arg(a));
            exec(
                QStringLiteral("INSERT INTO QZ_REWARDS_MASTER_FILE_TABLE (REWARDS_RECORD_ID, FILE_RECORD_ID, "
                               "FILE_TITLE_NAME) VALUES ('R%1', 'C%1', 'prize.doc')")
                    .arg(a));
            exec(QStringLiteral(
                     "INSERT INTO QZ_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, FILE_RECORD_ID, "
                     "FILE_TITLE_NAME) VALUES ('EA%1', 'F%1', 'cv.doc')")
                     .arg(a));
            exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_MASTER_PICTURE_TABLE (EMPLOYEE_RECORD_ID, "
                                "PICTURE_RECORD_ID, PICTURE_TITLE_NAME) VALUES ('EA%1', 'G%1', 'p.jpg')")
                     .arg(a));
            // Writes one file per record id in the data folder, which gives D1, C1, F1 and G1 for
            // the first employee.
            for (const QString& id : {"D" + a, "C" + a, "F" + a, "G" + a})
                file(QDir(dataFile).filePath(id));
            // The photo lives in the database folder under the employee's record id, apart from
            // the data folder.
            file(QDir(env.DatabaseFolder()).filePath("EA" + a));
        }
        // A second document row of EA1 with an empty title. Its file F1B is still on disk after
        // the delete, although the row itself is gone.
        exec(
            "INSERT INTO QZ_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME) "
            "VALUES ('EA1', 'F1B', '')");
        file(QDir(dataFile).filePath("F1B")); // not the row's: it has no title
        // EX names no employee row. Its document row and file F9 must survive every delete, which
        // shows the delete is keyed on the current employee only.
        exec(
            "INSERT INTO QZ_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME) "
            "VALUES ('EX', 'F9', 'old.doc')");
        file(QDir(dataFile).filePath("F9"));
        // The résumé row is not part of the delete; the delete test checks it is still there
        // afterwards.
        exec("INSERT INTO QZ_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_RESUME) VALUES ('EA1', "
             "'简历')");
    }
    void exec(const QString& sql) { db->Execute(sql); }
    // Decodes the literal as UTF-8 so that the Chinese text in the SQL reaches the database
    // unchanged.
    void exec(const char* sql) { db->Execute(QString::fromUtf8(sql)); }
    // Creates or truncates the file and writes one byte. QVERIFY in a void function returns early,
    // so a failed open also fails the running test.
    static void file(const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    int count(const QString& sql) { return Scalar(*db, sql).toInt(); }
    QString value(const QString& sql) { return Scalar(*db, sql); }
    // Every row of the employee tables and every file, as one text.
    QString snapshot() {
        QStringList parts;
        for (const char* table :
             {"QZ_EMPLOYEE_TABLE", "QZ_EMPLOYEE_TIME_CARD_TABLE", "QZ_TIME_CARD_MASTER_FILE_TABLE",
              "QZ_EMPLOYEE_REWARDS_TABLE", "QZ_REWARDS_MASTER_FILE_TABLE", "QZ_EMPLOYEE_MASTER_FILE_TABLE",
              "QZ_EMPLOYEE_MASTER_PICTURE_TABLE", "QZ_EMPLOYEE_NOTE_TABLE"})
            parts << QString::fromLatin1(table) + QLatin1Char('=') +
                         QString::number(
                             count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)));
        parts << QDir(dataFile).entryList(QDir::Files, QDir::Name).join(QLatin1Char(','));
        parts
            << QDir(env.DatabaseFolder()).entryList({"EA*"}, QDir::Files, QDir::Name).join(QLatin1Char(','));
        return parts.join(QLatin1Char(' '));
    }
};

// First() makes EA1 the current row, since it has the lowest order id. The delete, move and state
// commands all act on that row.
TFormPtr<TEmployeeForm> openForm() {
    TFormPtr<TEmployeeForm> form = TQZBaseForm::Create<TEmployeeForm>(nullptr);
    showAndFocus(form.get());
    form->Query->First();
    return form;
}

QString current(TEmployeeForm& form, const char* field) {
    return form.Query->FieldByName(QLatin1String(field))->AsString();
}

} // namespace

class TestEmployeeDelete : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deleteTakesTheEmployeesRowsAndFilesOnly_data();
    void deleteTakesTheEmployeesRowsAndFilesOnly();
    void moveAndStateChangeAreQuiet_data();
    void moveAndStateChangeAreQuiet();
    void commandsNeedAnEmployeeAndTheAddRight();
};

void TestEmployeeDelete::deleteTakesTheEmployeesRowsAndFilesOnly_data() {
    QTest::addColumn<bool>("answer");
    // An empty string adds no trigger. A table name makes every delete on that table abort, so the
    // employee delete fails part-way.
    QTest::addColumn<QString>("failingTable"); // a table whose delete fails
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("deleted");
    // Answering yes deletes; answering no leaves everything as it was and shows no further text.
    QTest::newRow("yes") << true << QString() << QString() << true;
    QTest::newRow("no") << false << QString() << QString() << false;
    QTest::newRow("attendance documents fail") << true << "QZ_TIME_CARD_MASTER_FILE_TABLE"
                                               << "该员工的员工考勤电子文档记录删除过程发生错误" << false;
    QTest::newRow("rewards fail") << true << "QZ_EMPLOYEE_REWARDS_TABLE"
                                  << "该员工的员工奖罚记录删除过程发生错误" << false;
    QTest::newRow("pictures fail") << true << "QZ_EMPLOYEE_MASTER_PICTURE_TABLE"
                                   << "该员工的图片记录删除过程发生错误" << false;
    // No message is expected here, only the rollback of the rows already deleted and the keeping
    // of every file.
    QTest::newRow("employee row fails") << true << "QZ_EMPLOYEE_TABLE" << QString() << false;
}

void TestEmployeeDelete::deleteTakesTheEmployeesRowsAndFilesOnly() {
    QFETCH(bool, answer);
    QFETCH(QString, failingTable);
    QFETCH(QString, message);
    QFETCH(bool, deleted);
    Fixture f;
    // The trigger aborts the statement, which fails the transaction. The files are expected to
    // stay because they are removed only after a commit.
    if (!failingTable.isEmpty())
        f.exec(QStringLiteral("CREATE TRIGGER FAIL_DELETE BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, "
                              "'refused'); END")
                   .arg(failingTable));
    const QString before = f.snapshot();
    auto form = openForm();
    QVERIFY(form->button_delete->isVisible() && form->button_delete->isEnabled());
    QCOMPARE(current(*form, "EMPLOYEE_RECORD_ID"), QStringLiteral("EA1"));
    // The answer is queued before the click and is taken by the confirmation question.
    f.ui.Answers << answer;
    form->button_delete->click();
    // The question always comes first, before any error text.
    QCOMPARE(f.ui.Texts().value(0), QStringLiteral("ask: 请确认是否删除 ?"));
    if (!message.isEmpty())
        QVERIFY2(f.ui.Texts().contains(QStringLiteral("info: ") + message),
                 qPrintable(f.ui.Texts().join('|')));
    // Equal snapshots mean no table lost a row and no file went, even though earlier deletes in
    // the same transaction had already run.
    if (!deleted) {
        QCOMPARE(f.snapshot(), before);
        QCOMPARE(form->Query->RecordCount(), 2);
        return;
    }
    // The first employee's rows and files are gone, with nobody else's.
    QCOMPARE(form->Query->RecordCount(), 1);
    QCOMPARE(current(*form, "EMPLOYEE_RECORD_ID"), QStringLiteral("EA2"));
    // Each query covers one table that hangs on EA1, either through the employee id or through
    // EA1's time card S1 and rewards record R1.
    for (const char* sql :
         {"SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'EA1'",
          "SELECT COUNT(*) FROM QZ_EMPLOYEE_TIME_CARD_TABLE WHERE EMPLOYEE_RECORD_ID = 'EA1'",
          "SELECT COUNT(*) FROM QZ_TIME_CARD_MASTER_FILE_TABLE WHERE TIME_CARD_RECORD_ID = 'S1'",
          "SELECT COUNT(*) FROM QZ_EMPLOYEE_REWARDS_TABLE WHERE EMPLOYEE_RECORD_ID = 'EA1'",
          "SELECT COUNT(*) FROM QZ_REWARDS_MASTER_FILE_TABLE WHERE REWARDS_RECORD_ID = 'R1'",
          "SELECT COUNT(*) FROM QZ_EMPLOYEE_MASTER_FILE_TABLE WHERE EMPLOYEE_RECORD_ID = 'EA1'",
          "SELECT COUNT(*) FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE WHERE EMPLOYEE_RECORD_ID = 'EA1'"})
        QVERIFY2(f.count(QString::fromUtf8(sql)) == 0, sql);
    // The résumé is read back by EA1's id, so the row is still there with its text.
    QCOMPARE(f.value("SELECT EMPLOYEE_RESUME FROM QZ_EMPLOYEE_NOTE_TABLE WHERE EMPLOYEE_RECORD_ID = 'EA1'"),
             QStringLiteral("简历"));
    // Worked through: each per-employee table drops from 2 rows to 1. The document table drops
    // from 4 rows (F1, F1B, F2, F9) to 2. The notes keep their 1 row. On disk C1, D1, F1, G1 and
    // photo EA1 are removed, while F1B and F9 stay.
    QCOMPARE(f.snapshot(), QStringLiteral("QZ_EMPLOYEE_TABLE=1 QZ_EMPLOYEE_TIME_CARD_TABLE=1 "
                                          "QZ_TIME_CARD_MASTER_FILE_TABLE=1 QZ_EMPLOYEE_REWARDS_TABLE=1 "
                                          "QZ_REWARDS_MASTER_FILE_TABLE=1 QZ_EMPLOYEE_MASTER_FILE_TABLE=2 "
                                          "QZ_EMPLOYEE_MASTER_PICTURE_TABLE=1 QZ_EMPLOYEE_NOTE_TABLE=1 "
                                          "C2,D2,F1B,F2,F9,G2 EA2"));
}

void TestEmployeeDelete::moveAndStateChangeAreQuiet_data() {
    // "move" drives the department picker and "state" drives the status choice.
    QTest::addColumn<QString>("command"); // "move" or "state"
    QTest::addColumn<QString>("choice");  // the department or state chosen; empty cancels
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    // The number of UPDATE statements expected on the employee table: 1 for a real change, 0 when
    // the choice equals the stored value or is cancelled.
    QTest::addColumn<int>("writes");
    QTest::newRow("move") << "move"
                          << "生产部"
                          << "COMPANY_ID"
                          << "002" << 1;
    // Choosing the department the employee is already in is a no-op, so nothing is written.
    QTest::newRow("move to its own department") << "move"
                                                << "销售部"
                                                << "COMPANY_ID"
                                                << "001" << 0;
    QTest::newRow("move cancelled") << "move" << QString() << "COMPANY_ID"
                                    << "001" << 0;
    QTest::newRow("state") << "state" << kDeparted << "EMPLOYEE_TYPE" << kDeparted << 1;
    QTest::newRow("state it has") << "state" << kServing << "EMPLOYEE_TYPE" << kServing << 0;
    QTest::newRow("state cancelled") << "state" << QString() << "EMPLOYEE_TYPE" << kServing << 0;
}

void TestEmployeeDelete::moveAndStateChangeAreQuiet() {
    QFETCH(QString, command);
    QFETCH(QString, choice);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(int, writes);
    Fixture f;
    // The trigger adds one WRITES row for each UPDATE on the employee table, so a no-op choice
    // must not issue an UPDATE at all.
    f.exec("CREATE TABLE WRITES (N INTEGER)");
    f.exec(
        "CREATE TRIGGER COUNT_WRITES AFTER UPDATE ON QZ_EMPLOYEE_TABLE BEGIN INSERT INTO WRITES VALUES (1); "
        "END");
    auto form = openForm();
    if (command == QLatin1String("move")) {
        QVERIFY(form->button_check->isVisible() && form->button_check->isEnabled());
        QCOMPARE(form->button_check->text(), QStringLiteral("移动"));
        // Runs when the picker opens as a modal dialog. An empty choice closes it with
        // Button_Close; otherwise the matching top-level department is selected and confirmed.
        f.ui.ModalSteps << [&](QDialog& d) {
            auto* picker = qobject_cast<TSelectDeptForm*>(&d);
            QVERIFY(picker);
            if (choice.isEmpty()) {
                picker->Button_Close->click();
                return;
            }
            QTreeWidgetItem* root = picker->QZTreeView->RootNode();
            // Expanding the root makes its children, 销售部 and 生产部, available to choose from.
            root->setExpanded(true);
            for (int i = 0; i < root->childCount(); ++i)
                if (root->child(i)->text(0) == choice)
                    picker->QZTreeView->setCurrentItem(root->child(i));
            picker->Button_ok->click();
        };
        form->button_check->click();
    } else {
        QVERIFY(form->button_close->isVisible() && form->button_close->isEnabled());
        QCOMPARE(form->button_close->text(), QStringLiteral("审核"));
        // The queued status answer; an empty string stands for cancel.
        f.ui.Statuses << choice;
        form->button_close->click();
        // mid(1) skips the first entry of the request, leaving the two states that were offered,
        // in order.
        QCOMPARE(f.ui.StatusRequests.value(0).mid(1), (QStringList{kServing, kDeparted}));
    }
    // A quiet change shows no message box at all.
    QCOMPARE(f.ui.Shown.size(), 0);
    QCOMPARE(f.count("SELECT COUNT(*) FROM WRITES"), writes);
    QCOMPARE(
        f.value(
            QStringLiteral("SELECT %1 FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'EA1'").arg(column)),
        stored);
    // The edit stamps stay; the row stays in the list, not being edited.
    QCOMPARE(
        f.value(
            "SELECT EDIT_NAME || ' ' || EDIT_DATE FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'EA1'"),
        QStringLiteral("李四 2020-01-02"));
    // The row is changed without leaving the query in edit state. The list keeps both rows and
    // stays on EA1, and the cached field already shows the stored value.
    QCOMPARE(form->Query->State(), dsBrowse);
    QCOMPARE(form->Query->RecordCount(), 2);
    QCOMPARE(current(*form, "EMPLOYEE_RECORD_ID"), QStringLiteral("EA1"));
    QCOMPARE(current(*form, column.toLatin1().constData()), stored);
    // A row whose state changed is marked until the list is loaded again.
    TCellStyle style;
    form->DBGrid1ApplyCellAttr(form->Query->FieldByName(QStringLiteral("EMPLOYEE_NAME")), style, false);
    const bool marked = stored == kDeparted;
    QCOMPARE(style.Brush.color() == TEmployeeForm::MarkColor || style.FontColor == TEmployeeForm::MarkColor,
             marked);
}

void TestEmployeeDelete::commandsNeedAnEmployeeAndTheAddRight() {
    {
        // An empty list: each command refuses with its own text.
        Fixture f;
        // With no employees left, every command has no current row to act on.
        f.exec("DELETE FROM QZ_EMPLOYEE_TABLE");
        auto form = openForm();
        for (QToolButton* b :
             {form->SpeedButton2, form->SpeedButton3, form->SpeedButton4, form->SpeedButton5})
            QVERIFY(b->isVisible());
        // The expected texts follow this click order: move, notes, résumé, pictures, documents.
        form->button_check->click();
        form->SpeedButton5->click();
        form->SpeedButton4->click();
        form->SpeedButton3->click();
        form->SpeedButton2->click();
        form->button_close->click(); // nothing to change: nothing said
        // Only five texts appear, because the state change on an empty list says nothing.
        QCOMPARE(f.ui.Texts(), (QStringList{"info: 没有员工记录", "info: 没有员工记录,不能有员工附注资料",
                                            "info: 没有员工记录,不能有员工简历资料",
                                            "info: 没有员工记录,不能有员工图片资料",
                                            "info: 没有员工记录，不能有员工电子文档"}));
        // No command opens a window when it has nothing to work on.
        QVERIFY(f.ui.ModalWindows.isEmpty());
    }
    {
        // Without the add right nothing is deleted, moved or changed, whatever
        // reaches the commands.
        Fixture f(false);
        // Browse right only, without the add right; the fixture's own grant was skipped through
        // Fixture(false).
        f.exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) SELECT 'U01', "
               "P.COMPOSE_ID, P.PROGRAM_ID, '是' FROM SYS_PROGRAM_TABLE P, SYS_COMPOSE_TABLE C WHERE "
               "P.COMPOSE_ID = C.COMPOSE_ID AND C.COMPOSE_NAME = '人事管理' AND P.PROGRAM_NAME = "
               "'员工资料录入编辑'");
        const QString before = f.snapshot();
        auto form = openForm();
        QVERIFY(!form->button_delete->isEnabled());
        QVERIFY(!form->button_check->isEnabled());
        QVERIFY(!form->button_close->isEnabled());
        // A departed status is queued, so a state change that got through would be stored and
        // caught by the check below.
        f.ui.Statuses << kDeparted;
        // Calling the slots directly goes past the disabled buttons; the code behind each slot
        // must refuse as well.
        GuardedCall([&] { form->button_deleteClick(); });
        GuardedCall([&] { form->button_checkClick(); });
        GuardedCall([&] { form->button_closeClick(); });
        QCOMPARE(f.snapshot(), before);
        // EA1 is still serving, even though a status answer was waiting.
        QCOMPARE(f.value("SELECT EMPLOYEE_TYPE FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'EA1'"),
                 kServing);
        QVERIFY(f.ui.Shown.isEmpty());
        QVERIFY(f.ui.ModalWindows.isEmpty());
    }
}

QTEST_MAIN(TestEmployeeDelete)
#include "tst_employeedelete.moc"

// One employee's records of a configurable module as the employee list window
// opens them, run on the rewards instance and, row for row, on the attendance
// instance: the employee list's button, the print fields written after the
// employee window's own (and resolving the captions of the module's shipped
// template), the documents with the module's letter, a delete that takes the
// record's documents and their files and nothing else, and the grid reset
// that a layout change leaves to the module's list window.

#include "DbTestUtil.h"
#include "Fun/AppException.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "ReportTestUtil.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZComboEditUnit.h"
#include "component/QZNDBGridUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"
#include "records/attendance/AttendanceModule.h"
#include "records/attendance/SelectTimeCardFormUnit.h"
#include "records/attendance/TimeCardFileFormUnit.h"
#include "records/attendance/TimeCardFormUnit.h"
#include "records/common/EditConfigRecordFormUnit.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/rewards/RewardsFileFormUnit.h"
#include "records/rewards/RewardsFormUnit.h"
#include "records/rewards/RewardsModule.h"
#include "records/rewards/SelectRewardsFormUnit.h"
#include "report/ReportRunTime.h"
#include "report/SelectPrintTableFormUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// What differs between the two instances, as far as these tests look.
struct Kind {
    // Returns the module whose tables and column names the fixture uses.
    const TConfigRecordModule& (*module)();
    // Builds the per-employee list window.
    TFormPtr<TSelectConfigRecordForm> (*list)();
    // Builds the module's list window; only the flag test uses it.
    TFormPtr<TConfigRecordForm> (*window)();
    // Called before the employee window is created; the employee button checks rely on it.
    void (*install)();
    // The employee window's button that opens this module's list, used through a pointer to
    // member.
    QToolButton* TEmployeeForm::*button;
    const char* title;
    const char* programName;
    // The print index the chooser must receive from the per-employee list.
    const char* printKey;
    // File name of the shipped template in the database folder.
    const char* shippedTemplate;
    // Class name the document list must report through its meta-object.
    const char* documentClass;
    TFormPtr<TSelectRecordFileForm> (*documents)();
    // Class name recorded when add opens the editor from the per-employee list.
    const char* editorClass;
};

const Kind kRewards{
    &RewardsModule,
    [] {
        return TFormPtr<TSelectConfigRecordForm>(
            TQZAppPopForm::Create<TSelectRewardsAndPunishmentForm>(nullptr));
    },
    [] { return TFormPtr<TConfigRecordForm>(TQZBaseForm::Create<TRewardsAndPunishmentForm>(nullptr)); },
    &InstallRewardsList,
    &TEmployeeForm::SpeedButton7,
    "员工奖罚",
    "员工奖罚资料管理",
    "SelectRewardsForm",
    "200700000010",
    "TSelectRewardsAndPunishmentFileForm",
    [] {
        return TFormPtr<TSelectRecordFileForm>(
            TQZAppPopForm::Create<TSelectRewardsAndPunishmentFileForm>(nullptr));
    },
    "TEditRewardsAndPunishmentForm"};
const Kind kAttendance{
    &AttendanceModule,
    [] { return TFormPtr<TSelectConfigRecordForm>(TQZAppPopForm::Create<TSelectTimeCardForm>(nullptr)); },
    [] { return TFormPtr<TConfigRecordForm>(TQZBaseForm::Create<TTimeCardForm>(nullptr)); },
    &InstallTimeCardList,
    &TEmployeeForm::SpeedButton6,
    "员工考勤",
    "员工考勤资料管理",
    "SelectTimeCardForm",
    "200700000011",
    "TSelectTimeCardFileForm",
    [] { return TFormPtr<TSelectRecordFileForm>(TQZAppPopForm::Create<TSelectTimeCardFileForm>(nullptr)); },
    "TEditTimeCardForm"};

// Any name other than "rewards" selects the attendance instance.
const Kind& kindNamed(const QString& name) {
    return name == QLatin1String("rewards") ? kRewards : kAttendance;
}

// Adds one data row per instance, named after it, as the only column.
void addKindRows() {
    for (const char* kind : {"rewards", "attendance"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A user with the employee program's rights and both modules' (program 3
// attendance, 4 rewards); employees A1 张一 and A2 张二 in department 001.
struct Fixture : WindowFixture {
    const Kind& kind;
    const TConfigRecordModule& m;
    // The rights come from the program table. The program named 员工资料录入编辑 is always granted;
    // programs 3 and 4 are granted only when `moduleRights` holds. Both branches close the
    // parenthesis that the SQL leaves open.
    explicit Fixture(const Kind& k, bool moduleRights = true) : kind(k), m(k.module()) {
        TShared& s = Shared();
        s.CurrentUserID = QStringLiteral("U01");
        s.CurrentUserName = QStringLiteral("张三");
        s.SetTimeCardTitle(QStringLiteral("员工考勤"));
        s.SetRewardsTitle(QStringLiteral("员工奖罚"));
        s.TodayText = QDate::currentDate().toString(Qt::ISODate);
        s.SetDatabaseFolder(env.DatabaseFolder());
        db->Execute(
            QStringLiteral(
                "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) SELECT 'U01', P.COMPOSE_ID, P.PROGRAM_ID, '是', "
                "'是', '是', '是', '是' FROM SYS_PROGRAM_TABLE P, SYS_COMPOSE_TABLE C WHERE P.COMPOSE_ID = "
                "C.COMPOSE_ID AND C.COMPOSE_NAME = '人事管理' AND (P.PROGRAM_NAME = '员工资料录入编辑'") +
            (moduleRights ? QStringLiteral(" OR P.PROGRAM_ID IN (3, 4))") : QStringLiteral(")")));
        db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, "
                                   "COMPANY_NAME) VALUES ('001', 'G001', 1, '销售部')"));
        employee("A1", "张一");
        employee("A2", "张二");
    }
    void employee(const QString& id, const QString& name) {
        db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, "
                                   "EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_TYPE) VALUES ('001', %1, %2, %3, "
                                   "'在职员工')")
                        .arg(QuotedStr(QStringLiteral("E") + id), QuotedStr(id), QuotedStr(name)));
    }
    // A record of employee `emp` on 2024-03-05 08:15 (the module's first date-and-time pair).
    void record(const QString& id, const QString& number, const QString& emp) {
        // Table, id, number and date-time columns come from the module, so one helper serves both
        // instances. The date and time go into the module's first date-and-time pair.
        const TRecordDateTimePair& event = m.DateTimePairs.front();
        db->Execute(QStringLiteral("INSERT INTO %1 (%2, EMPLOYEE_RECORD_ID, %3, %4, %5, STATUS) VALUES "
                                   "(%6, %7, %8, '2024-03-05', '08:15', '未审核')")
                        .arg(m.RecordTable, m.RecordIdColumn, m.NumberColumn, event.DateColumn,
                             event.TimeColumn, QuotedStr(id), QuotedStr(QStringLiteral("E") + emp),
                             QuotedStr(number)));
    }
    // A document row of `record` with a stored copy.
    void document(const QString& record, const QString& id) {
        // Writes the document row and an empty file named by the document id under DataFile. The
        // folder is created first because it may not exist yet.
        db->Execute(QStringLiteral("INSERT INTO %1 (%2, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
                                   "VALUES (%3, %4, 'a.doc', 1)")
                        .arg(m.DocumentTable, m.RecordIdColumn, QuotedStr(record), QuotedStr(id)));
        QVERIFY(QDir().mkpath(files().path()));
        QFile file(files().filePath(id));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QDir files() const { return QDir(QDir(Shared().DataRootFolder).filePath(QStringLiteral("DataFile"))); }
    int count(const QString& sql) { return Scalar(*db, sql).toInt(); }
};

// The list of employee A1, opened as the employee window opens it, with 100
// print fields of the opener's own.
struct OpenList {
    // The 100 entries are named OWN0 to OWN99, so each entry the list overwrites can be told apart
    // from those it leaves.
    TPrintFieldsArray employeeFields = TPrintFieldsArray(100);
    TFormPtr<TSelectConfigRecordForm> form;
    // Sets the employee and all five rights straight on the list before it shows, bypassing the
    // employee window and the rights table.
    explicit OpenList(const Kind& kind) {
        for (int i = 0; i < 100; ++i)
            employeeFields[size_t(i)].FieldName = QStringLiteral("OWN%1").arg(i);
        form = kind.list();
        form->EmployeeRecordId = QStringLiteral("EA1");
        form->EmployeeId = QStringLiteral("A1");
        form->EmployeeName = QStringLiteral("张一");
        form->EmployeePrintFields = &employeeFields;
        TProgramRights& r = form->Rights;
        r.AddRight = r.EditRight = r.BrowseRight = r.PrintRight = r.VerifyRight = true;
        showAndFocus(form.get());
    }
};

} // namespace

class TestSelectRewardsForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void employeeButton_data();
    void employeeButton();
    void recordsAreEditedInTheModulesEditor_data();
    void recordsAreEditedInTheModulesEditor();
    void staysOpenUnderItsEditor_data();
    void staysOpenUnderItsEditor();
    void printWritesAfterTheEmployeeWindowsFields_data();
    void printWritesAfterTheEmployeeWindowsFields();
    void printFieldsResolveTheShippedTemplate_data();
    void printFieldsResolveTheShippedTemplate();
    void documentsCarryTheModulesLetter_data();
    void documentsCarryTheModulesLetter();
    void documentEditorsButtonWhileBrowsing_data();
    void documentEditorsButtonWhileBrowsing();
    void deleteTakesTheRecordsDocumentsAndOnlyThem_data();
    void deleteTakesTheRecordsDocumentsAndOnlyThem();
    void theListWindowConsumesItsResetFlag_data();
    void theListWindowConsumesItsResetFlag();
};

void TestSelectRewardsForm::employeeButton_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("rights");
    QTest::addColumn<bool>("employees");
    // With a message, the list must not open and exactly that info text must be shown.
    QTest::addColumn<QString>("message"); // empty: the list opens
    for (const char* kind : {"rewards", "attendance"}) {
        const Kind& k = kindNamed(QLatin1String(kind));
        const QString title = QString::fromUtf8(k.title);
        QTest::addRow("%s: opens", kind) << QString::fromLatin1(kind) << true << true << QString();
        QTest::addRow("%s: empty list", kind)
            << QString::fromLatin1(kind) << true << false
            << QStringLiteral("info: 没有员工记录,不能有") + title + QStringLiteral("资料");
        QTest::addRow("%s: no browse right", kind)
            << QString::fromLatin1(kind) << false << true
            << QStringLiteral("info: 您没有在程序\"") + QString::fromUtf8(k.programName) +
                   QStringLiteral("\"中的权限");
    }
}

void TestSelectRewardsForm::employeeButton() {
    QFETCH(QString, kind);
    QFETCH(bool, rights);
    QFETCH(bool, employees);
    QFETCH(QString, message);
    const Kind& k = kindNamed(kind);
    // Two records belong to two employees. The cursor is moved to A2, so the list must open on EA2
    // and show only N2.
    Fixture f(k, rights);
    f.record(QStringLiteral("R1"), QStringLiteral("N1"), QStringLiteral("A1"));
    f.record(QStringLiteral("R2"), QStringLiteral("N2"), QStringLiteral("A2"));
    if (!employees)
        f.db->Execute(QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE"));
    k.install();
    auto opener = TQZBaseForm::Create<TEmployeeForm>(nullptr);
    showAndFocus(opener.get());
    // Resolves the pointer to member on the opener to reach this instance's button.
    QToolButton* button = (*opener).*k.button;
    QVERIFY(button->isVisibleTo(opener.get()));
    QCOMPARE(button->text(), QString::fromUtf8(k.title) + QStringLiteral("资料"));
    if (employees)
        QVERIFY(opener->Query->Locate(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("A2")));
    // Texts from opening the employee window are cleared, so only the button's own message is
    // compared.
    f.ui.Clear();
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* list = qobject_cast<TSelectConfigRecordForm*>(&d);
        QVERIFY(list);
        ran = true;
        QCOMPARE(&list->Module(), &f.m);
        QCOMPARE(list->EmployeeRecordId, QStringLiteral("EA2"));
        QCOMPARE(list->EmployeePrintFields, &opener->RegisterPrintFields);
        QCOMPARE(list->EmployeeQuery, static_cast<TDataSet*>(opener->Query));
        QCOMPARE(list->OpenerButton, static_cast<QAbstractButton*>(button));
        QCOMPARE(list->DBGrid->FormName, f.m.PerEmployeeFormName);
        // The opener's button stays disabled while the list is open and is enabled again
        // afterwards in every case.
        QVERIFY(!button->isEnabled());
        QCOMPARE(list->Query->RecordCount(), 1);
        QCOMPARE(list->Query->FieldByName(f.m.NumberColumn)->AsString(), QStringLiteral("N2"));
        d.reject();
    };
    button->click();
    QCOMPARE(ran, message.isEmpty());
    QCOMPARE(f.ui.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // When the list never opened, its queued step is removed so it stays unused.
    if (!ran)
        f.ui.ModalSteps.clear();
    QVERIFY(button->isEnabled());
}

void TestSelectRewardsForm::recordsAreEditedInTheModulesEditor_data() {
    QTest::addColumn<QString>("kind");
    addKindRows();
}

void TestSelectRewardsForm::recordsAreEditedInTheModulesEditor() {
    QFETCH(QString, kind);
    const Kind& k = kindNamed(kind);
    Fixture f(k);
    OpenList list(k);
    f.ui.ModalSteps << [](QDialog& d) { d.reject(); };
    list.form->button_add->click();
    // ModalWindows records the class of each modal window. Add from the per-employee list must
    // open exactly one window, of the module's own editor class.
    QCOMPARE(f.ui.ModalWindows, QStringList{QLatin1String(k.editorClass)});
}

void TestSelectRewardsForm::staysOpenUnderItsEditor_data() {
    QTest::addColumn<QString>("kind");
    addKindRows();
}

// The editor works on the list's query: while it runs (after 增加, adding or
// after 取消), a press of the list's "关闭[F12]" that reaches the list all the
// same (an accessibility client's) is refused with its reason; once the
// editor is gone the list closes.
void TestSelectRewardsForm::staysOpenUnderItsEditor() {
    QFETCH(QString, kind);
    const Kind& k = kindNamed(kind);
    Fixture f(k);
    OpenList list(k);
    checkListStaysOpenUnderEditor<TEditConfigRecordForm>(f.ui, *list.form, list.form->button_add,
                                                         list.form->button_close);
}

void TestSelectRewardsForm::printWritesAfterTheEmployeeWindowsFields_data() {
    QTest::addColumn<QString>("kind");
    // Entry i of the employee window's fields, for i from 48 to `last`, takes the list's
    // PrintFields[i - 48]. Rewards thus writes 49 entries (48 to 96) and attendance 43 (48 to 90).
    QTest::addColumn<int>("last"); // the last entry of the employee window's fields written
    QTest::addColumn<int>("printFields");
    QTest::newRow("rewards") << "rewards" << 96 << 58;
    QTest::newRow("attendance") << "attendance" << 90 << 68;
}

void TestSelectRewardsForm::printWritesAfterTheEmployeeWindowsFields() {
    QFETCH(QString, kind);
    QFETCH(int, last);
    QFETCH(int, printFields);
    const Kind& k = kindNamed(kind);
    Fixture f(k);
    OpenList list(k);
    TSelectConfigRecordForm& form = *list.form;
    QCOMPARE(int(form.PrintFields.size()), printFields);
    QCOMPARE(int(form.FieldsData.size()), 48);
    // The opener's entries are copied before the first print, so later prints cannot change what
    // is expected.
    const TPrintFieldsArray own = list.employeeFields;
    // Two rounds show that a second print writes the same entries again and does not shift them.
    for (int round = 0; round < 2; ++round) {
        bool ran = false;
        f.ui.ModalSteps << [&](QDialog& d) {
            auto* choice = qobject_cast<TSelectPrintTableForm*>(&d);
            QVERIFY(choice);
            ran = true;
            QCOMPARE(choice->PrintIndex, QString::fromLatin1(k.printKey));
            QCOMPARE(choice->MasterDataSetName, QStringLiteral("M,EmployeeForm.Query"));
            QCOMPARE(choice->TemplateKind, 2);
            QCOMPARE(choice->PrintDataSet, static_cast<TDataSet*>(form.Query));
            QVERIFY(choice->ExcelFields.size() <= 48);
            QCOMPARE(choice->ExcelFields.first().FieldName, QStringLiteral("COMPANY_DEPT_NAME"));
        };
        form.Button_Print->click();
        QVERIFY(ran);
        for (int i = 0; i < 100; ++i) {
            const TPrintFields& got = list.employeeFields[size_t(i)];
            // Entries outside 48 to `last` must keep their OWN names.
            const TPrintFields& want =
                i >= 48 && i <= last ? form.PrintFields[size_t(i - 48)] : own[size_t(i)];
            QVERIFY2(got.FieldName == want.FieldName && got.Caption == want.Caption,
                     qPrintable(QStringLiteral("entry %1: %2").arg(i).arg(got.FieldName)));
        }
    }
    // This list's entries: STATUS at 3, the record number first of the layout's columns.
    QCOMPARE(list.employeeFields[51].FieldName, QStringLiteral("STATUS"));
    QCOMPARE(list.employeeFields[52].FieldName, f.m.NumberColumn);
    QCOMPARE(list.employeeFields[52].DataSetName, QStringLiteral("D"));
}

void TestSelectRewardsForm::printFieldsResolveTheShippedTemplate_data() {
    QTest::addColumn<QString>("kind");
    addKindRows();
}

void TestSelectRewardsForm::printFieldsResolveTheShippedTemplate() {
    // The module's shipped list template, printed from this list with the
    // employee window's record as the master: every record column's caption
    // finds its detail field, and the employee's captions, which this list
    // leaves to the master, find the employee window's master fields.
    QFETCH(QString, kind);
    const Kind& k = kindNamed(kind);
    Fixture f(k);
    f.record(QStringLiteral("R1"), QStringLiteral("N1"), QStringLiteral("A1"));
    k.install();
    auto opener = TQZBaseForm::Create<TEmployeeForm>(nullptr);
    showAndFocus(opener.get());
    QVERIFY(opener->Query->Locate(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("A1")));
    QStringList shown, messages, leftToTheMaster;
    bool printed = false;
    // The list opens modally from the employee button. The chooser step is queued inside it before
    // Print is clicked, because the chooser opens on top of the list, which is then rejected.
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* list = qobject_cast<TSelectConfigRecordForm*>(&d);
        QVERIFY(list);
        f.ui.ModalSteps << [&](QDialog& c) {
            auto* choice = qobject_cast<TSelectPrintTableForm*>(&c);
            QVERIFY(choice);
            TReportRunTime rt;
            rt.OnMessage = [&](const QString& text) { messages.append(text); };
            // The report runs with the chooser's detail fields, and the list's query is registered
            // as dataset D.
            rt.PrintFields = choice->DetailPrintFields;
            rt.SetReportFile(QDir(f.env.DatabaseFolder()).filePath(QLatin1String(k.shippedTemplate)));
            rt.AddDataSet(QStringLiteral("D"), list->Query);
            rt.DefaultDataSet = list->Query;
            list->Query->First();
            shown = BuiltPageTexts(rt);
            QVERIFY(!shown.isEmpty());
            // A detail cell that stayed as typed names a caption of the master's.
            for (const QString& text : shown)
                if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) {
                    // A cell still shown as [caption] must map, as a {caption} placeholder, to an
                    // @M. master field. Such captions are collected in page order.
                    const QString caption = text.mid(1, text.size() - 2);
                    QVERIFY2(rt.RewritePlaceholder(QLatin1Char('{') + caption + QLatin1Char('}'))
                                 .startsWith(QStringLiteral("@M.")),
                             qPrintable(caption));
                    leftToTheMaster << caption;
                }
            printed = true;
        };
        list->Button_Print->click();
        d.reject();
    };
    ((*opener).*k.button)->click();
    QVERIFY(printed);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    // Exactly three captions are left to the master: the employee id and name captions and the
    // department name.
    QCOMPARE(leftToTheMaster, (QStringList{Shared().EmployeeIdCaption, Shared().EmployeeNameCaption,
                                           QStringLiteral("部门名称")}));
    // This template shows two spaces between the date and the time, unlike the single space of the
    // list window's combined column.
    QVERIFY2(shown.contains(QStringLiteral("2024-03-05  08:15")), qPrintable(shown.join(QLatin1Char('|'))));
    // [ is left out of this check, because bracketed cells are the master captions collected
    // above; # is checked here.
    for (const QString& text : shown)
        QVERIFY2(!text.startsWith(QLatin1Char('{')) && !text.startsWith(QLatin1Char('<')) &&
                     !text.startsWith(QLatin1Char('`')) && !text.startsWith(QLatin1Char('#')),
                 qPrintable(text));
}

void TestSelectRewardsForm::documentsCarryTheModulesLetter_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("letter");
    QTest::newRow("rewards") << "rewards"
                             << "C";
    QTest::newRow("attendance") << "attendance"
                                << "D";
}

void TestSelectRewardsForm::documentsCarryTheModulesLetter() {
    QFETCH(QString, kind);
    QFETCH(QString, letter);
    const Kind& k = kindNamed(kind);
    Fixture f(k);
    f.record(QStringLiteral("R1"), QStringLiteral("N1"), QStringLiteral("A1"));
    QTemporaryDir sources;
    const QString source = QDir(sources.path()).filePath(QStringLiteral("a.txt"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("AAA");
    }
    OpenList list(k);
    // Earlier texts are cleared, so the check after the print sees only what adding the document
    // showed, which must be nothing.
    f.ui.Clear();
    // Queued before the button opens the document list, so the editor's combo button takes this
    // file.
    f.ui.OpenNames << source;
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* documents = qobject_cast<TSelectRecordFileForm*>(&d);
        QVERIFY(documents);
        ran = true;
        QCOMPARE(QString::fromLatin1(documents->metaObject()->className()), QLatin1String(k.documentClass));
        QCOMPARE(documents->windowTitle(),
                 QString::fromUtf8(k.title) + QStringLiteral("电子文档保存浏览窗口"));
        QCOMPARE(documents->DBGrid->LayoutTable, f.m.DocumentGridTable);
        QCOMPARE(documents->DBGrid->FormName, QStringLiteral("SelectClientFileForm"));
        f.ui.ModalSteps << [](QDialog& e) {
            auto* editor = qobject_cast<TEditAttachmentForm*>(&e);
            QVERIFY(editor);
            editor->QZDBComboEdit1->Button()->click();
            editor->button_save->click();
        };
        documents->button_add->click();
        documents->close();
    };
    list.form->button_File->click();
    QVERIFY(ran);
    QCOMPARE(f.ui.Texts(), QStringList());
    const QString id = Scalar(*f.db, QStringLiteral("SELECT FILE_RECORD_ID FROM %1 WHERE %2 = 'R1'")
                                         .arg(f.m.DocumentTable, f.m.RecordIdColumn));
    // A stored id is the module's letter followed by exactly 12 digits, for example C followed by
    // twelve digits for rewards. The stored copy holds the source's bytes AAA.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^") + letter + QStringLiteral("\\d{12}$")).match(id).hasMatch(),
        qPrintable(id));
    QFile stored(f.files().filePath(id));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("AAA"));
}

void TestSelectRewardsForm::documentEditorsButtonWhileBrowsing_data() {
    QTest::addColumn<QString>("kind");
    // Also the value queued as the answer to the choice prompt.
    QTest::addColumn<int>("choice");      // 1 export, 2 view; 0 the button is not offered
    QTest::addColumn<QString>("target");  // the export's file, under the test's folder
    QTest::addColumn<QString>("message"); // "%1" stands for the export's full path
    // The export's full path fills %1 in the message.
    QTest::newRow("rewards: export") << "rewards" << 1 << "out.doc"
                                     << "info: 电子文档成功导出到：%1";
    // The subfolder does not exist under the temporary folder, so the export fails and shows its
    // error text.
    QTest::newRow("rewards: export fails") << "rewards" << 1 << "missing/out.doc"
                                           << "info: 电子文档导出错误";
    QTest::newRow("rewards: view") << "rewards" << 2 << ""
                                   << "";
    QTest::newRow("attendance: storing only") << "attendance" << 0 << ""
                                              << "";
}

void TestSelectRewardsForm::documentEditorsButtonWhileBrowsing() {
    // Browsing a document in its editor, the file button views or exports the
    // stored copy where the module's editor does so (rewards); elsewhere it
    // only stores, while the row is edited.
    QFETCH(QString, kind);
    QFETCH(int, choice);
    QFETCH(QString, target);
    QFETCH(QString, message);
    const Kind& k = kindNamed(kind);
    Fixture f(k);
    f.record(QStringLiteral("R1"), QStringLiteral("N1"), QStringLiteral("A1"));
    // The stored copy is rewritten with DOC, so an export can be checked byte for byte.
    f.document(QStringLiteral("R1"), QStringLiteral("X1"));
    {
        QFile stored(f.files().filePath(QStringLiteral("X1")));
        QVERIFY(stored.open(QIODevice::WriteOnly));
        stored.write("DOC");
    }
    QTemporaryDir out;
    const QString path = target.isEmpty() ? QString() : QDir(out.path()).filePath(target);
    // The document list is opened directly on record R1, outside the per-employee list.
    auto list = k.documents();
    list->RecordId = QStringLiteral("R1");
    list->RecordNumber = QStringLiteral("N1");
    showAndFocus(list.get());
    QCOMPARE(list->Query->RecordCount(), 1);
    f.ui.Clear();
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* editor = qobject_cast<TEditAttachmentForm*>(&d);
        QVERIFY(editor);
        ran = true;
        // Opened for editing: the button stores; cancelled, the row is browsed.
        QVERIFY(editor->QZDBComboEdit1->ButtonEnabled());
        editor->button_cancel->click();
        QCOMPARE(list->Query->State(), dsBrowse);
        QCOMPARE(editor->QZDBComboEdit1->ButtonEnabled(), choice != 0);
        if (choice)
            f.ui.Choices << choice;
        if (!path.isEmpty())
            f.ui.SaveNames << path;
        // The handler is called directly, so the attendance row checks that it asks nothing while
        // the button is disabled.
        editor->QZDBComboEdit1ButtonClick();
        editor->button_close->click();
    };
    list->button_edit->click();
    QVERIFY(ran);
    // At most one choice is requested, offering export first and view second, matching the numbers
    // 1 and 2.
    QCOMPARE(f.ui.ChoiceRequests.size(), choice ? 1 : 0);
    if (choice)
        QCOMPARE(f.ui.ChoiceRequests.first().Items,
                 (QStringList{QStringLiteral("导出电子文档"), QStringLiteral("浏览电子文档")}));
    QCOMPARE(f.ui.Texts(), message.isEmpty() ? QStringList() : QStringList{message.arg(path)});
    // Viewing opens a copy named after the row's FILE_TITLE_NAME, a.doc.
    QCOMPARE(f.ui.OpenedFiles.size(), choice == 2 ? 1 : 0);
    if (choice == 2)
        QCOMPARE(QFileInfo(f.ui.OpenedFiles.first()).fileName(), QStringLiteral("a.doc"));
    if (choice == 1 && !message.contains(QStringLiteral("错误"))) {
        QFile exported(path);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QCOMPARE(exported.readAll(), QByteArray("DOC"));
    }
    // Nothing was stored or changed.
    QCOMPARE(
        f.count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FILE_TITLE_NAME = 'a.doc'").arg(f.m.DocumentTable)),
        1);
}

void TestSelectRewardsForm::deleteTakesTheRecordsDocumentsAndOnlyThem_data() {
    QTest::addColumn<QString>("kind");
    addKindRows();
}

void TestSelectRewardsForm::deleteTakesTheRecordsDocumentsAndOnlyThem() {
    QFETCH(QString, kind);
    const Kind& k = kindNamed(kind);
    Fixture f(k);
    f.record(QStringLiteral("R1"), QStringLiteral("N1"), QStringLiteral("A1"));
    f.record(QStringLiteral("R2"), QStringLiteral("N2"), QStringLiteral("A1"));
    // Two documents of R1, one of R2, and an orphan whose record is gone.
    for (const auto& [record, doc] :
         {std::pair{"R1", "X1"}, std::pair{"R1", "X2"}, std::pair{"R2", "X3"}, std::pair{"R9", "X4"}})
        f.document(QLatin1String(record), QLatin1String(doc));
    OpenList list(k);
    TSelectConfigRecordForm& form = *list.form;
    // The cursor is placed on R1, so both delete clicks target it.
    QVERIFY(form.Query->Locate(f.m.RecordIdColumn, QStringLiteral("R1")));
    // "No" keeps everything.
    f.ui.Answers << false;
    form.button_delete->click();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ") + f.m.DocumentTable), 4);
    QVERIFY(f.files().exists(QStringLiteral("X1")));
    f.ui.Answers << true;
    form.button_delete->click();
    // After yes, only R2 remains. R1's rows and its X1 and X2 files are gone, while X3 of R2 and
    // the orphan X4 stay, leaving 2 document rows.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ") + f.m.RecordTable), 1);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'R1'")
                         .arg(f.m.DocumentTable, f.m.RecordIdColumn)),
             0);
    QVERIFY(!f.files().exists(QStringLiteral("X1")));
    QVERIFY(!f.files().exists(QStringLiteral("X2")));
    QVERIFY(f.files().exists(QStringLiteral("X3")));
    QVERIFY(f.files().exists(QStringLiteral("X4")));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ") + f.m.DocumentTable), 2);
}

void TestSelectRewardsForm::theListWindowConsumesItsResetFlag_data() {
    QTest::addColumn<QString>("kind");
    addKindRows();
}

void TestSelectRewardsForm::theListWindowConsumesItsResetFlag() {
    QFETCH(QString, kind);
    const Kind& k = kindNamed(kind);
    Fixture f(k);
    TShared& s = Shared();
    // Pointers to members pick the module's two flags in the shared state, so one body serves both
    // instances.
    bool& listPending = s.*f.m.ListGridResetPending;
    bool& ownPending = s.*f.m.PerEmployeeGridResetPending;
    {
        // The layout change sets both flags. Destroying the list at the end of this block clears
        // only its own flag; the list window's flag stays for that window.
        OpenList list(k);
        list.form->AfterLayoutDesigner(true);
        QVERIFY(listPending);
        QVERIFY(ownPending);
    }
    QVERIFY(!ownPending);
    QVERIFY(listPending);
    // The list window's saved columns, stored after the layout change, go when it closes.
    TConfigRecordForm* window = k.window().release();
    showAndFocus(window);
    // The U02 row is stored after the window opened, so only the close can remove it. The whole
    // table must be empty, and the flag cleared, once the window has closed.
    f.db->Execute(
        QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, "
                       "FIELD_ORDER) VALUES ('U02', %2, %3, 'STATUS', 9, 1)")
            .arg(f.m.ListGridTable, QuotedStr(f.m.ListFormName), QuotedStr(window->DBGrid1->objectName())));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!listPending);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ") + f.m.ListGridTable), 0);
}

QTEST_MAIN(TestSelectRewardsForm)
#include "tst_selectrewardsform.moc"

// The rewards and punishments list window and its editor, where the rewards
// instance differs from the attendance one: the columns and their order, the
// print key and the shipped template, the department name in the list, the
// three grid-layout tables a layout change empties, the editor's design
// state (the REWARDS_DATE pair in slot 2) and its audit button.

#include "DbTestUtil.h"
#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "ReportTestUtil.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZComboEditUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZExcelUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZNDBGridUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/common/ConfigRecordPanel.h"
#include "records/common/RecordFileFormUnit.h"
#include "records/rewards/EditRewardsFormUnit.h"
#include "records/rewards/RewardsFileFormUnit.h"
#include "records/rewards/RewardsFormUnit.h"
#include "records/rewards/RewardsModule.h"
#include "report/ReportRunTime.h"
#include "report/SelectPrintTableFormUnit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A user with the rewards rights given, a department and two serving employees.
struct Fixture : WindowFixture {
    // The default grants the verify right, and the audit test passes the other value. The rights
    // row is user U01's for program 4, with add, browse, print and the given verify right but no
    // edit right. The shared user, title, today's date and database folder are set before anything
    // is inserted.
    explicit Fixture(const QString& verify = QStringLiteral("是")) {
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().SetRewardsTitle(QStringLiteral("员工奖罚"));
        Shared().TodayText = QDate::currentDate().toString(Qt::ISODate);
        Shared().SetDatabaseFolder(env.DatabaseFolder());
        db->Execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                   "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES ('U01', 1, 4, '是', "
                                   "'是', '是', %1)")
                        .arg(QuotedStr(verify)));
        db->Execute(
            QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                           "VALUES ('001', 'G001', 1, '销售部')"));
        // Each employee's record id is the bare id with an "E" in front, so A1 becomes EA1.
        // record() adds the same prefix, which is how a rewards row reaches its employee and the
        // department 001 name.
        for (const auto& [id, name] : {std::pair{"A1", "张一"}, std::pair{"A2", "张二"}})
            db->Execute(
                QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                               "EMPLOYEE_NAME, EMPLOYEE_TYPE) VALUES ('001', %1, %2, %3, '在职员工')")
                    .arg(QuotedStr(QStringLiteral("E") + QLatin1String(id)), QuotedStr(QLatin1String(id)),
                         QuotedStr(QString::fromUtf8(name))));
    }
    // Inserts one rewards row for the employee with bare id `emp`, dated 2024-03-05 08:15 and
    // marked 未审核. Text fields 1, 8 and 12 are filled so the template test can look for their
    // values. The status is what the audit test expects to remain when the user lacks the verify
    // right.
    void record(const QString& id, const QString& number, const QString& emp) {
        db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_REWARDS_TABLE (REWARDS_RECORD_ID, "
                           "EMPLOYEE_RECORD_ID, REWARDS_ID, REWARDS_DATE, REWARDS_TIME, "
                           "REWARDS_TEXT_FIELD1, REWARDS_TEXT_FIELD8, REWARDS_TEXT_FIELD12, STATUS) "
                           "VALUES (%1, %2, %3, '2024-03-05', '08:15', '嘉奖', '年度优秀', '业绩突出', "
                           "'未审核')")
                .arg(QuotedStr(id), QuotedStr(QStringLiteral("E") + emp), QuotedStr(number)));
    }
    // Reads the first column of the query's result as an int; every caller passes a SELECT
    // COUNT(*).
    int count(const QString& sql) { return Scalar(*db, sql).toInt(); }
};

// The list, shown with every record.
TFormPtr<TRewardsAndPunishmentForm> openList(Fixture& f) {
    // Opening the list brings up the find dialog modally. The step that clicks its all-data button
    // is queued first, so it is waiting when that dialog appears and the list loads every record.
    TFormPtr<TRewardsAndPunishmentForm> form = TQZBaseForm::Create<TRewardsAndPunishmentForm>(nullptr);
    f.ui.ModalSteps << [](QDialog& d) { qobject_cast<TQZFindForm*>(&d)->AllDataButton->click(); };
    showAndFocus(form.get());
    return form;
}

// Only x, y and width are compared, so a widget at x 63, y 10, 135 wide gives "63,10,135" whatever
// its height.
QString geometry(const QWidget* w) {
    return QStringLiteral("%1,%2,%3").arg(w->x()).arg(w->y()).arg(w->width());
}

} // namespace

class TestRewardsForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnsOrderAndDepartmentNames();
    void printFieldsResolveTheShippedTemplate();
    void printHandsTheListToTheChooserUnderItsKey();
    void layoutChangeEmptiesTheThreeGridTables();
    void closingConsumesTheListsResetFlag();
    void documentsCarryTheirLetterAndGoWithTheRecord();
    void editorDesignStateAndPlacedPair_data();
    void editorDesignStateAndPlacedPair();
    void auditButtonFollowsStateAndRight_data();
    void auditButtonFollowsStateAndRight();
    void staysOpenUnderItsEditor();
};

// IsSystemUser is set before the list opens, because the 设 置 button's visibility is checked at the
// end. FieldsData and PrintFields both hold 38 entries. Only the 17 entries with a field name are
// collected, and they must come in exactly this order.
void TestRewardsForm::columnsOrderAndDepartmentNames() {
    Fixture f;
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    Shared().IsSystemUser = true;
    auto form = openList(f);
    QCOMPARE(form->objectName(), QStringLiteral("RewardsAndPunishmentForm"));
    QCOMPARE(form->windowTitle(), QStringLiteral("员工奖罚资料管理窗口"));
    QCOMPARE(int(form->FieldsData.size()), 38);
    QCOMPARE(int(form->PrintFields.size()), 38);
    QStringList fields;
    for (const TFieldsData& d : form->FieldsData)
        if (!d.FieldName.isEmpty())
            fields << d.FieldName;
    QCOMPARE(fields,
             (QStringList{"STATUS", "REWARDS_ID", "EMPLOYEE_ID", "EMPLOYEE_NAME", "COMPANY_DEPT_NAME",
                          "REWARDS_DATE_TIME", "REWARDS_DATE", "REWARDS_TEXT_FIELD1", "REWARDS_TEXT_FIELD8",
                          "REWARDS_TEXT_FIELD12", "REWARDS_TEXT_NOTE", "VERIFY_NAME", "VERIFY_DATE",
                          "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"}));
    QCOMPARE(form->SortClause, QStringLiteral(" ORDER BY A.REWARDS_ID,A.REWARDS_DATE"));
    QCOMPARE(form->DBGrid1->FormName, QStringLiteral("RewardsAndPunishmentForm"));
    QCOMPARE(form->DBGrid1->LayoutTable, QStringLiteral("SYS_EMPLOYEE_REWARDS_TABLE"));
    QCOMPARE(Shared().RewardsIdCaption, QStringLiteral("记录编号"));
    QCOMPARE(Shared().RewardsTextFieldCaption[12], QStringLiteral("原因"));
    // The department's name reaches the list (and so the templates and the export).
    QCOMPARE(form->Query->FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))->AsString(),
             QStringLiteral("销售部"));
    // The combined column joins the stored date and time with one space: '2024-03-05' and '08:15'
    // give "2024-03-05 08:15".
    QCOMPARE(form->Query->FieldByName(QStringLiteral("REWARDS_DATE_TIME"))->AsString(),
             QStringLiteral("2024-03-05 08:15"));
    // The rewards designer is installed: "设 置" shows for an administrator.
    QVERIFY(form->Button_Other->isVisible());
}

// The shipped template is built against the list's query using the list's PrintFields. It passes
// if the runtime reports no message, every inserted value appears among the page texts, and no
// cell still begins with {, [, < or `. A cell left that way would be a placeholder that stayed as
// typed.
void TestRewardsForm::printFieldsResolveTheShippedTemplate() {
    Fixture f;
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    auto form = openList(f);
    TReportRunTime rt;
    QStringList messages;
    rt.OnMessage = [&](const QString& text) { messages.append(text); };
    rt.PrintFields = form->PrintFields;
    // The shipped template lies in the database folder under its print id, which is the same id as
    // the rewards row in the print-name table of the next test.
    rt.SetReportFile(QDir(f.env.DatabaseFolder()).filePath(QStringLiteral("200700000010")));
    // Sets a value for that report variable before the pages are built.
    rt.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("青竹公司"));
    rt.DefaultDataSet = form->Query;
    // The page texts come from the first record, which is the only record inserted.
    form->Query->First();
    const QStringList shown = BuiltPageTexts(rt);
    QVERIFY(!shown.isEmpty());
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    for (const char* text : {"张一", "销售部", "2024-03-05 08:15", "嘉奖", "年度优秀", "业绩突出"})
        QVERIFY2(
            shown.contains(QString::fromUtf8(text)),
            qPrintable(QString::fromUtf8(text) + QStringLiteral(" not in ") + shown.join(QLatin1Char('|'))));
    for (const QString& text : shown)
        QVERIFY2(!text.startsWith(QLatin1Char('{')) && !text.startsWith(QLatin1Char('[')) &&
                     !text.startsWith(QLatin1Char('<')) && !text.startsWith(QLatin1Char('`')),
                 qPrintable(text));
}

// Two print-name rows with different print indexes are stored. The chooser must list only the one
// stored under RewardsForm, so the filter by key is what is tested. TemplateKind is 1 here, while
// the per-employee lists use 2.
void TestRewardsForm::printHandsTheListToTheChooserUnderItsKey() {
    Fixture f;
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    f.db->Execute(
        QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) "
                       "VALUES ('200700000010', 'RewardsForm', '员工奖罚资料报表', 'M'), ('200700000011', "
                       "'TimeCardForm', '员工考勤资料报表', 'M')"));
    auto form = openList(f);
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        ran = true;
        auto* chooser = qobject_cast<TSelectPrintTableForm*>(&d);
        QVERIFY(chooser);
        QCOMPARE(chooser->PrintIndex, QStringLiteral("RewardsForm"));
        QCOMPARE(chooser->ListedIds(), QStringList{"200700000010"});
        QCOMPARE(chooser->TemplateKind, 1);
        QCOMPARE(chooser->KindChoiceText1, QStringLiteral("设置员工奖罚报表(报表模版)"));
        QCOMPARE(chooser->QZExcel->ReportName, QStringLiteral("员工奖罚报表"));
        QCOMPARE(chooser->PrintDataSet, static_cast<TDataSet*>(form->Query));
        QCOMPARE(chooser->ExcelFields.first().FieldName, QStringLiteral("STATUS"));
    };
    // The click opens the chooser modally and runs the queued step; `ran` proves the step was
    // reached.
    form->button_print->click();
    QVERIFY(ran);
}

void TestRewardsForm::layoutChangeEmptiesTheThreeGridTables() {
    Fixture f;
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    // The first three tables are the ones a rewards layout change must empty. The document-list
    // grid and the attendance grid must keep their rows.
    const QStringList tables{"SYS_SELECT_EMPLOYEE_REWARDS_TABLE", "SYS_EMPLOYEE_REWARDS_QUERY_TABLE",
                             "SYS_EMPLOYEE_REWARDS_TABLE", "SYS_SELECT_EMPLOYEE_REWARDS_FILE_TABLE",
                             "SYS_EMPLOYEE_TIME_CARD_TABLE"};
    // Gives each table exactly one U09 row. It runs only after the list is open, so the counts
    // reflect the relayout alone.
    auto fill = [&] {
        for (const QString& table : tables)
            f.db->Execute(QStringLiteral("INSERT INTO %1 (USE_ID) VALUES ('U09')").arg(table));
    };
    auto form = openList(f);
    fill();
    // The administrator renamed the second column in the designer.
    f.db->Execute(
        QStringLiteral("UPDATE SYS_EMPLOYEE_REWARDS_FIELD_TABLE SET FIELD_DISPLAY_NAME = '发生日期' "
                       "WHERE FIELD_NAME = 'REWARDS_DATE_TIME'"));
    // The flag must start clear, so that finding it set afterwards proves RelayoutAfterDesign set
    // it.
    QVERIFY(!Shared().EmployeeRewardsGridResetPending);
    form->RelayoutAfterDesign();
    // COUNT(*) covers the whole table, so every row is gone, not only U09's.
    for (const QString& table : tables.mid(0, 3))
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ") + table), 0);
    // The documents' and the attendance grids keep their layouts.
    for (const QString& table : tables.mid(3))
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ") + table), 1);
    // Only the flag of the rewards list window is set; the per-employee list's own flag stays
    // clear.
    QVERIFY(Shared().EmployeeRewardsGridResetPending);
    QVERIFY(!Shared().RewardsGridResetPending);
    // Entry 5 is REWARDS_DATE_TIME in the column order checked in the first test. It carries the
    // new display name, so the print fields are rebuilt from the field table. The query still
    // shows the one record.
    QCOMPARE(form->PrintFields[5].Caption, QStringLiteral("发生日期"));
    QCOMPARE(form->Query->RecordCount(), 1);
}

void TestRewardsForm::closingConsumesTheListsResetFlag() {
    Fixture f;
    auto form = openList(f);
    // The U09 row is inserted after the list opened, so only the close can remove it.
    f.db->Execute(QStringLiteral("INSERT INTO SYS_EMPLOYEE_REWARDS_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, "
                                 "FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) VALUES ('U09', "
                                 "'RewardsAndPunishmentForm', 'DBGrid1', 'REWARDS_ID', 10, 1)"));
    // A change made from the per-employee list: this list forgets its columns as it closes.
    Shared().RewardsGridResetPending = true;
    form->close();
    // The flag is consumed on close, and every U09 row in the list's layout table goes with it.
    QVERIFY(!Shared().RewardsGridResetPending);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_REWARDS_TABLE WHERE USE_ID = 'U09'")),
             0);
}

void TestRewardsForm::documentsCarryTheirLetterAndGoWithTheRecord() {
    Fixture f;
    // The fixture grants no edit right, and the document steps here need it.
    f.db->Execute(QStringLiteral("UPDATE SYS_RIGHT_TABLE SET EDIT_RIGHT = '是'"));
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    QTemporaryDir sources;
    const QString source = QDir(sources.path()).filePath(QStringLiteral("a.txt"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("AAA");
    }
    auto form = openList(f);
    bool ran = false;
    // The document list opens modally from SpeedButton4. Its header is built from the record
    // number and the employee's id and name. The file name for the open dialog and the editor step
    // are queued before the add click, because that click opens the editor modally. The editor's
    // combo button picks the queued file, and save stores it.
    f.ui.ModalSteps << [&](QDialog& d) {
        ran = true;
        auto* list = qobject_cast<TSelectRewardsAndPunishmentFileForm*>(&d);
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("员工奖罚电子文档保存浏览窗口"));
        QCOMPARE(list->RecordId, QStringLiteral("S1"));
        QCOMPARE(list->HeaderLabel->text(), QStringLiteral("记录编号:N1  员工编号:A1  员工姓名:张一"));
        QCOMPARE(list->DBGrid->LayoutTable, QStringLiteral("SYS_SELECT_EMPLOYEE_REWARDS_FILE_TABLE"));
        f.ui.OpenNames << source;
        f.ui.ModalSteps << [](QDialog& e) {
            auto* editor = qobject_cast<TEditRewardsAndPunishmentFileForm*>(&e);
            QVERIFY(editor);
            editor->QZDBComboEdit1->Button()->click();
            editor->button_save->click();
        };
        list->button_add->click();
        list->close();
    };
    form->SpeedButton4->click();
    QVERIFY(ran);
    const QString id = Scalar(*f.db, QStringLiteral("SELECT FILE_RECORD_ID FROM QZ_REWARDS_MASTER_FILE_TABLE "
                                                    "WHERE REWARDS_RECORD_ID = 'S1'"));
    // A stored document id is the letter C followed by exactly 12 digits. The stored copy is named
    // by that id in the DataFile folder under DataRootFolder.
    QVERIFY2(QRegularExpression(QStringLiteral("^C\\d{12}$")).match(id).hasMatch(), qPrintable(id));
    const QDir files(QDir(Shared().DataRootFolder).filePath(QStringLiteral("DataFile")));
    QVERIFY(files.exists(id));
    // Deleting the record takes its document row and its stored copy.
    f.ui.Answers << true;
    form->button_delete->click();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_REWARDS_TABLE")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM QZ_REWARDS_MASTER_FILE_TABLE")), 0);
    QVERIFY(!files.exists(id));
}

void TestRewardsForm::editorDesignStateAndPlacedPair_data() {
    // Each row string is split on | into field name, find type, display name and order. The order
    // is inserted unquoted as a number.
    QTest::addColumn<QStringList>("rows"); // "FIELD_NAME|FIELD_FIND_TYPE|FIELD_DISPLAY_NAME|FIELD_ORDER"
    // Each expectation is name=value. The value is a geometry, a label text, "hidden", or "away"
    // (placed at or below the panel's height).
    QTest::addColumn<QStringList>("expected");
    // With no layout rows, the widgets keep their design positions: slot 1's edit at 63,10; the
    // REWARDS_DATE pair in slot 2 at 264,10; Label3 hidden. The time edit always starts where the
    // date edit ends: 264 + 96 = 360.
    QTest::newRow("empty layout: the design state") << QStringList{}
                                                    << QStringList{"QZDBEdit41=63,10,135",
                                                                   "QZDBComboEdit_REWARDS_DATE=264,10,96",
                                                                   "QZDBEdit_REWARDS_TIME=360,10,39",
                                                                   "Label1=档案编号",
                                                                   "Label2=档案名称",
                                                                   "Label3=hidden"};
    // Slot 7 sits on the second row at y 30 and x 465. The time edit follows the date edit at 465
    // + 96 = 561. Slot 1's label takes the layout's caption.
    QTest::newRow("the pair placed in slot 7")
        << QStringList{"REWARDS_ID|T|记录编号|1", "REWARDS_DATE_TIME|D|奖罚日期|7"}
        << QStringList{"QZDBComboEdit_REWARDS_DATE=465,30,96", "QZDBEdit_REWARDS_TIME=561,30,39",
                       "Label7=奖罚日期", "Label1=记录编号"};
    // With no layout row for REWARDS_DATE_TIME, the pair stays in slot 2 while slot 2's label
    // shows another column's caption. The unplaced TRANSACT_DATE pair is moved off the panel.
    QTest::newRow("no row for the pair: it stays in slot 2 under another column")
        << QStringList{"REWARDS_TEXT_FIELD1|T|类别|2"}
        << QStringList{"QZDBComboEdit_REWARDS_DATE=264,10,96", "QZDBEdit_REWARDS_TIME=360,10,39",
                       "Label2=类别", "QZDBComboEdit_TRANSACT_DATE=away"};
    // Slots 5 and 6 share their x values with slots 1 and 2 (63 and 264) one row lower. A DT field
    // in slot 5 is shown through a combo edit named after its column.
    QTest::newRow("the second pair beside a text")
        << QStringList{"TRANSACT_DATE_TIME|D|处理日期|6", "REWARDS_TEXT_FIELD8|DT|标题|5"}
        << QStringList{"QZDBComboEdit_TRANSACT_DATE=264,30,96", "QZDBEdit_TRANSACT_TIME=360,30,39",
                       "QZDBComboEdit_REWARDS_TEXT_FIELD8=63,30,135"};
}

void TestRewardsForm::editorDesignStateAndPlacedPair() {
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    Fixture f;
    for (const QString& row : rows) {
        const QStringList v = row.split(QLatin1Char('|'));
        f.db->Execute(
            QStringLiteral("INSERT INTO SYS_EMPLOYEE_REWARDS_FIELD_TABLE (FIELD_NAME, FIELD_FIND_TYPE, "
                           "FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_ORDER) VALUES (%1, %2, %3, "
                           "'String', %4)")
                .arg(QuotedStr(v[0]), QuotedStr(v[1]), QuotedStr(v[2]), v[3]));
    }
    // The layout is read through the module's own SQL from the program database, as the editor
    // reads it. It is applied to a bare panel without opening a window.
    TQuery layoutQuery;
    layoutQuery.DatabaseName = kProgramDatabaseName;
    layoutQuery.SQL = QStringList{RewardsModule().LayoutSql()};
    layoutQuery.Open();
    TConfigRecordPanel panel(RewardsModule(), nullptr);
    TSlotLayout l = RecordEditorLayout(panel);
    l.LoadFieldLayout(layoutQuery);
    for (const QString& e : expected) {
        const QString name = e.section(QLatin1Char('='), 0, 0);
        const QString want = e.section(QLatin1Char('='), 1);
        QWidget* w = panel.findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        // A label is checked by its text; any other widget is checked by its geometry string.
        if (want == QLatin1String("hidden"))
            QVERIFY2(w->isHidden(), qPrintable(name));
        else if (want == QLatin1String("away"))
            QVERIFY2(w->y() >= TConfigRecordPanel::kHeight, qPrintable(name));
        else if (auto* label = qobject_cast<QLabel*>(w))
            QCOMPARE(label->text(), want);
        else
            QCOMPARE(geometry(w), want);
    }
    // The event's date edit is bound to its date column from the start.
    auto* date = panel.findChild<TQZDBComboEdit*>(QStringLiteral("QZDBComboEdit_REWARDS_DATE"));
    // In every data row the date edit is bound to REWARDS_DATE and can take focus, wherever the
    // layout placed the pair.
    QCOMPARE(date->DataField(), QStringLiteral("REWARDS_DATE"));
    QVERIFY(date->focusPolicy() != Qt::NoFocus);
}

void TestRewardsForm::auditButtonFollowsStateAndRight_data() {
    QTest::addColumn<QString>("verify");
    QTest::newRow("with the verify right") << "是";
    QTest::newRow("without it") << "否";
}

// `right` is true only for the value that grants the verify right. The fixture stores that value,
// and the checks on the button and on the stored status branch on it.
void TestRewardsForm::auditButtonFollowsStateAndRight() {
    QFETCH(QString, verify);
    const bool right = verify == QStringLiteral("是");
    Fixture f(verify);
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    auto form = openList(f);
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        ran = true;
        auto* editor = qobject_cast<TEditRewardsAndPunishmentForm*>(&d);
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("员工奖罚资料录入编辑窗口"));
        TQZQuery& q = *form->Query;
        // Clicking add opens the editor on the list's own query, already in insert state.
        QCOMPARE(q.State(), dsInsert);
        // Adding: no audit, whatever the right; a click writes nothing.
        QVERIFY(!editor->Button_Check->isEnabled());
        // The handler is called directly, bypassing the disabled button. It still asks for no
        // status and leaves the insert in progress.
        editor->Button_CheckClick();
        QVERIFY(f.ui.StatusRequests.isEmpty());
        QCOMPARE(q.State(), dsInsert);
        // Cancelling returns the query to browse on the existing record S1, so the audit check
        // below applies to a stored record.
        editor->button_cancel->click();
        QCOMPARE(q.State(), dsBrowse);
        // Browsing: the audit follows the verify right.
        QCOMPARE(editor->Button_Check->isEnabled(), right);
        if (right) {
            // Queues the status the audit prompt is answered with; the editor's status panel then
            // shows it.
            f.ui.Statuses << QStringLiteral("已审核");
            editor->Button_Check->click();
            QCOMPARE(editor->RecordPanel->Panel3->text(), QStringLiteral("已审核"));
        }
        // F3 belongs to the hidden OK button: it neither closes the editor nor speaks.
        const int said = int(f.ui.Texts().size());
        QApplication::setActiveWindow(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
        editor->button_close->setFocus();
        press(Qt::Key_F3);
        QVERIFY(editor->isVisible());
        QCOMPARE(int(f.ui.Texts().size()), said);
        editor->button_close->click();
    };
    form->button_add->click();
    QVERIFY(ran);
    // Exactly one row remains, because the cancelled insert stored nothing. Its status changes
    // only when the audit ran.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_REWARDS_TABLE")), 1);
    QCOMPARE(Scalar(*f.db, QStringLiteral("SELECT STATUS FROM QZ_EMPLOYEE_REWARDS_TABLE")),
             right ? QStringLiteral("已审核") : QStringLiteral("未审核"));
}

// The editor works on the list's query: while it runs (here after 增加 and
// 取消), a press of the list's "关闭F12" that reaches the list all the same
// (an accessibility client's) is refused; once the editor is gone the list
// closes.
void TestRewardsForm::staysOpenUnderItsEditor() {
    // The helper is given the list's add and close buttons. It waits for the rewards editor class,
    // while the per-employee lists wait for the common editor type.
    Fixture f;
    auto form = openList(f);
    checkListStaysOpenUnderEditor<TEditRewardsAndPunishmentForm>(f.ui, *form, form->button_add,
                                                                 form->button_close);
}

QTEST_MAIN(TestRewardsForm)
#include "tst_rewardsform.moc"

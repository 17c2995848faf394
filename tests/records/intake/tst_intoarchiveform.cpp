// The staging list window as its user works it: the layout seeded and turned
// into columns; the rows of a department subtree (none for the company);
// verification of one row or a batch into the register; batch deletion of
// exactly the listed rows; moving a row to another department.

#include "IntakeFixture.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZFindFormUnit.h"
#include "records/intake/EditIntoEmployeeFormUnit.h"
#include "records/intake/IntoArchiveFormUnit.h"

#include <QTest>

namespace {

// Shows the window; the first find answers "全部数据" when `allData`, else it is closed.
TFormPtr<TIntoArchiveForm> openForm(ScriptedUi& ui, bool allData = true) {
    if (allData)
        ui.ModalSteps << [](QDialog& d) {
            auto* find = qobject_cast<TQZFindForm*>(&d);
            QVERIFY(find);
            find->AllDataButton->click();
        };
    TFormPtr<TIntoArchiveForm> form = TQZBaseForm::Create<TIntoArchiveForm>(nullptr);
    showAndFocus(form.get());
    return form;
}

QStringList listedIds(TIntoArchiveForm& form) {
    QStringList ids;
    TDataSet* q = form.Query;
    if (!q->Active())
        return ids;
    for (int r = 0; r < q->RecordCount(); ++r)
        ids << q->ReadRow(r, [&] { return q->FieldByName(QStringLiteral("EMPLOYEE_ID"))->AsString(); });
    ids.sort();
    return ids;
}

const TFieldsData* descriptor(const TIntoArchiveForm& form, const QString& name) {
    for (const TFieldsData& d : form.Descriptors)
        if (d.FieldName == name)
            return &d;
    return nullptr;
}

void scriptFind(ScriptedUi& ui, const QString& caption, const QString& relation, const QString& value) {
    ui.ModalSteps << [=](QDialog& d) {
        auto* form = qobject_cast<TQZFindForm*>(&d);
        QVERIFY(form);
        form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(caption));
        form->ComboBox2->setCurrentIndex(form->ComboBox2->findText(relation));
        form->TextEdit->setText(value);
        form->DownButton->click();
        form->SureButton->click();
    };
}

// Employees of the register that the staged rows clash with: S1's number (a
// departed employee), S2's name, S3's identity card number and S9's, which
// holds a quote and a NUL character. Empty card numbers, stored as '' as well
// as NULL on both sides, clash with nothing: S4 (card '') and SA (a card
// number that differs from S9's only after the NUL) are clean. Staged rows
// that the register's editor would not save, without a name or a number:
// R7 (name ''), R8 (name NULL, card ''), RB (number ''), RC (number NULL),
// RD (number of blanks), RE (name of blanks) and RF (neither).
void clashingRegister(IntakeFixture& f) {
    f.stage("001002", "R7", "S7", "");
    f.stage("001002", "R8", "S8", "");
    f.stage("001002", "R9", "S9", "钱九");
    f.stage("001002", "RA", "SA", "孙十");
    f.stage("001002", "RB", "SB", "周十一");
    f.stage("001002", "RC", "SC", "吴十二");
    f.stage("001002", "RD", "SD", "郑十三");
    f.stage("001002", "RE", "SE", "");
    f.stage("001002", "RF", "SF", "");
    f.db->Execute(QStringLiteral(
        "UPDATE QZ_INTO_EMPLOYEE_TABLE SET EMPLOYEE_CARD_ID = CASE EMPLOYEE_ID "
        "WHEN 'S3' THEN '110101199003071000' WHEN 'S4' THEN '' WHEN 'S8' THEN '' "
        "WHEN 'S9' THEN '1101''' || char(0) || 'X' WHEN 'SA' THEN '1101''' || char(0) || 'Y' END, "
        "EMPLOYEE_NAME = CASE EMPLOYEE_ID WHEN 'S8' THEN NULL WHEN 'SF' THEN NULL "
        "WHEN 'SE' THEN ' ' || char(12288) || char(9) ELSE EMPLOYEE_NAME END, "
        "EMPLOYEE_ID = CASE EMPLOYEE_ID WHEN 'SB' THEN '' WHEN 'SC' THEN NULL WHEN 'SD' THEN '  ' "
        "WHEN 'SF' THEN NULL ELSE EMPLOYEE_ID END"));
    f.db->Execute(QStringLiteral(
        "INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
        "EMPLOYEE_CARD_ID, EMPLOYEE_TYPE) VALUES ('009', 'E1', 'S1', '某甲', NULL, '离职员工'), "
        "('009', 'E2', 'X2', '张二', NULL, '在职员工'), "
        "('009', 'E3', 'X3', '某丙', '110101199003071000', '在职员工'), "
        "('009', 'E4', 'X4', NULL, '', '在职员工'), "
        "('009', 'E5', 'X5', '', NULL, '在职员工'), "
        "('009', 'E6', 'X6', '某己', '1101''' || char(0) || 'X', '在职员工')"));
}

// The record ids of the staged rows, sorted, joined by ",".
QString stagedRecords(IntakeFixture& f) {
    return f.scalar(QStringLiteral("SELECT COALESCE(GROUP_CONCAT(EMPLOYEE_RECORD_ID, ','), '') FROM (SELECT "
                                   "EMPLOYEE_RECORD_ID FROM QZ_INTO_EMPLOYEE_TABLE ORDER BY 1)"));
}

} // namespace

class TstIntoArchiveForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showSeedsLayoutAndBuildsColumns() {
        IntakeFixture f;
        auto form = openForm(f.ui, false);
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE")),
                 QStringLiteral("20"));
        QCOMPARE(form->windowTitle(), QStringLiteral("EXCEL资料导入管理窗口"));
        QCOMPARE(descriptor(*form, QStringLiteral("EMPLOYEE_ID"))->Footer, QStringLiteral("合计:"));
        QCOMPARE(descriptor(*form, QStringLiteral("EMPLOYEE_NAME"))->Footer, QStringLiteral("@Count"));
        QCOMPARE(descriptor(*form, QStringLiteral("EMPLOYEE_NUMBER_FIELD1"))->Footer, QStringLiteral("@Sum"));
        QCOMPARE(descriptor(*form, QStringLiteral("EMPLOYEE_BIRTHDAY_FIND"))->FindKind, QStringLiteral("BS"));
        QCOMPARE(form->SortCaptions.size(), 11);
        // The first find closed: nothing is shown, in any department.
        QCOMPARE(form->ConditionCaption, QStringLiteral("查找条件：不显示资料"));
        QVERIFY(chooseTreeNode(form->QZTreeView, {QStringLiteral("销售部")}));
        QCOMPARE(listedIds(*form), QStringList());
        form.reset();
        // A second showing writes nothing more.
        auto again = openForm(f.ui);
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE")),
                 QStringLiteral("20"));
    }

    void listsTheDepartmentSubtree_data() {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("company: nothing") << QStringList() << QStringList();
        QTest::newRow("first level with its subtree")
            << QStringList{"销售部"} << QStringList{"S1", "S2", "S3", "S4"};
        QTest::newRow("second level") << QStringList{"销售部", "华东区"} << QStringList{"S2", "S3"};
        QTest::newRow("other unit") << QStringList{"生产部"} << QStringList{"S5"};
    }
    void listsTheDepartmentSubtree() {
        QFETCH(QStringList, path);
        QFETCH(QStringList, listed);
        IntakeFixture f;
        auto form = openForm(f.ui);
        QVERIFY(chooseTreeNode(form->QZTreeView, path));
        QCOMPARE(listedIds(*form), listed);
    }

    void verificationFollowsTheAddRight_data() {
        QTest::addColumn<bool>("addRight");
        QTest::newRow("with the add right") << true;
        QTest::newRow("without") << false;
    }
    void verificationFollowsTheAddRight() {
        QFETCH(bool, addRight);
        IntakeFixture f(addRight);
        auto form = openForm(f.ui);
        QCOMPARE(form->button_add->isEnabled(), addRight);
        QCOMPARE(form->button_check->isEnabled(), addRight);
        QCOMPARE(form->Button_Other->isEnabled(), addRight);
        QVERIFY(!form->button_print->isVisible());
    }

    // One row moves with every value and the serving state; a row whose
    // record id the register holds stays staged and the register keeps one row.
    void verifyOneRow() {
        IntakeFixture f;
        f.db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID) "
                           "VALUES ('009', 'R3', 'OLD')"));
        auto form = openForm(f.ui);
        QVERIFY(chooseTreeNode(form->QZTreeView, {QStringLiteral("销售部"), QStringLiteral("华东区")}));
        QVERIFY(form->Query->Locate(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("S2")));
        form->button_check->click();
        QCOMPARE(f.staged(QStringLiteral("EMPLOYEE_ID = 'S2'")), QString());
        QCOMPARE(f.scalar(QStringLiteral(
                     "SELECT COMPANY_ID || '|' || EMPLOYEE_RECORD_ID || '|' || EMPLOYEE_NAME || "
                     "'|' || EMPLOYEE_TYPE || '|' || EMPLOYEE_BIRTHDAY || '|' || "
                     "EMPLOYEE_NUMBER_FIELD1 || '|' || EDIT_NAME || '|' || EMPLOYEE_ORDER_ID "
                     "FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'S2'")),
                 QStringLiteral("001001|R2|张二|在职员工|1980-01-02|12.5|李编|S2"));
        QCOMPARE(listedIds(*form), QStringList{QStringLiteral("S3")});
        QCOMPARE(f.ui.Texts(), QStringList());

        form->button_check->click(); // S3: its record id is taken
        QCOMPARE(f.ui.Texts(), (QStringList{QStringLiteral("info: 纪录编号重复"),
                                            QStringLiteral("info: 数据保存过程发生错误")}));
        QCOMPARE(f.staged(QStringLiteral("EMPLOYEE_ID = 'S3'")), QStringLiteral("S3"));
        QCOMPARE(f.registered(QStringLiteral("EMPLOYEE_RECORD_ID = 'R3'")), QStringLiteral("OLD"));
    }

    void batchVerify_data() {
        QTest::addColumn<int>("stateChoice");
        QTest::addColumn<QString>("state");
        QTest::newRow("serving") << 1 << QStringLiteral("在职员工");
        QTest::newRow("departed") << 2 << QStringLiteral("离职员工");
    }
    void batchVerify() {
        QFETCH(int, stateChoice);
        QFETCH(QString, state);
        IntakeFixture f;
        f.db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID) "
                           "VALUES ('009', 'R3', 'OLD')"));
        auto form = openForm(f.ui);
        QVERIFY(chooseTreeNode(form->QZTreeView, {QStringLiteral("销售部")}));
        f.ui.Choices << 1 << stateChoice;
        form->Button_Other->click();
        // The refused row is in one table only: staged, not registered.
        QCOMPARE(f.staged(), QStringLiteral("S3,S5"));
        QCOMPARE(f.registered(QStringLiteral("EMPLOYEE_TYPE = ") + QuotedStr(state)),
                 QStringLiteral("S1,S2,S4"));
        QCOMPARE(f.registered(QStringLiteral("EMPLOYEE_RECORD_ID = 'R3'")), QStringLiteral("OLD"));
        QCOMPARE(listedIds(*form), QStringList{QStringLiteral("S3")});
        const QStringList texts = f.ui.Texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].startsWith(QStringLiteral("info: 数据导入审核完成,没导入的资料是下面的原因造成的")));
        QVERIFY(texts[0].contains(QStringLiteral("S3 李三")));

        // The rest moves and the report is the plain one.
        f.db->Execute(QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'OLD'"));
        f.ui.Clear();
        f.ui.Choices << 1 << stateChoice;
        form->Button_Other->click();
        QCOMPARE(f.staged(), QStringLiteral("S5"));
        QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: 数据导入审核完成")});
    }

    // The register's own rules hold for a verified row as for one typed in
    // its editor: a staged row without an employee number or a name (blanks
    // only count as empty), or whose number, name or identity card number
    // another employee (serving or departed) has, stays staged with the
    // editor's message; an empty card number clashes with nothing.
    void verifyKeepsTheRegisterRules_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("message");
        QTest::newRow("employee number taken") << QStringLiteral("R1") << QStringLiteral("员工编号重复");
        QTest::newRow("name taken") << QStringLiteral("R2") << QStringLiteral("员工姓名重复");
        QTest::newRow("card number taken") << QStringLiteral("R3") << QStringLiteral("身份证号重复");
        QTest::newRow("empty card number") << QStringLiteral("R4") << QString();
        QTest::newRow("card number with a quote and a NUL, taken")
            << QStringLiteral("R9") << QStringLiteral("身份证号重复");
        QTest::newRow("card number with a quote and a NUL") << QStringLiteral("RA") << QString();
        QTest::newRow("empty name") << QStringLiteral("R7") << QStringLiteral("必须输入员工姓名");
        QTest::newRow("no name, empty card number")
            << QStringLiteral("R8") << QStringLiteral("必须输入员工姓名");
        QTest::newRow("name of blanks") << QStringLiteral("RE") << QStringLiteral("必须输入员工姓名");
        QTest::newRow("empty number") << QStringLiteral("RB") << QStringLiteral("必须输入员工编号");
        QTest::newRow("no number") << QStringLiteral("RC") << QStringLiteral("必须输入员工编号");
        QTest::newRow("number of blanks") << QStringLiteral("RD") << QStringLiteral("必须输入员工编号");
        QTest::newRow("neither: the number is asked for")
            << QStringLiteral("RF") << QStringLiteral("必须输入员工编号");
    }
    void verifyKeepsTheRegisterRules() {
        QFETCH(QString, record);
        QFETCH(QString, message);
        IntakeFixture f;
        clashingRegister(f);
        const QString before = f.registered();
        const QString count =
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPLOYEE_RECORD_ID = ") + QuotedStr(record);
        auto form = openForm(f.ui);
        QVERIFY(chooseTreeNode(form->QZTreeView, {QStringLiteral("销售部")}));
        QVERIFY(form->Query->Locate(QStringLiteral("EMPLOYEE_RECORD_ID"), record));
        form->button_check->click();
        const QString staged = f.scalar(count.arg(QStringLiteral("QZ_INTO_EMPLOYEE_TABLE")));
        const QString registered = f.scalar(count.arg(QStringLiteral("QZ_EMPLOYEE_TABLE")));
        if (message.isEmpty()) {
            QCOMPARE(f.ui.Texts(), QStringList());
            QCOMPARE(staged + registered, QStringLiteral("01"));
        } else {
            // The broken rule's message, then the failure of the save.
            QCOMPARE(f.ui.Texts(), (QStringList{QStringLiteral("info: ") + message,
                                                QStringLiteral("info: 数据保存过程发生错误")}));
            QCOMPARE(staged, QStringLiteral("1"));
            QCOMPARE(f.registered(), before);
            QCOMPARE(form->Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString(), record);
        }
    }

    // The batch refuses the same rows, moves the clean ones, and names each
    // refused row with its reason in the final report, on a line of its own:
    // blanks and line breaks in a number or a name are folded, and a row with
    // neither is named by its department and its row in the list. Two staged
    // rows with one name: the first moves, the second then clashes with it.
    void batchKeepsTheRegisterRules() {
        IntakeFixture f;
        clashingRegister(f);
        f.stage("001002", "R6", "S6", "王四");
        f.stage("001002", "RG", "", "冯\n十四"); // a line break typed in the sheet's cell
        auto form = openForm(f.ui);
        QVERIFY(chooseTreeNode(form->QZTreeView, {QStringLiteral("销售部")}));
        f.ui.Choices << 1 << 2;
        form->Button_Other->click();
        QCOMPARE(stagedRecords(f), QStringLiteral("R1,R2,R3,R5,R6,R7,R8,R9,RB,RC,RD,RE,RF,RG"));
        QCOMPARE(f.registered(QStringLiteral("EMPLOYEE_TYPE = '离职员工' AND COMPANY_ID <> '009'")),
                 QStringLiteral("S4,SA"));
        const QStringList texts = f.ui.Texts();
        QCOMPARE(texts.size(), 1);
        const QStringList lines = texts[0].split(QStringLiteral("\n\r"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("info: 数据导入审核完成,没导入的资料是下面的原因造成的"));
        // Compared sorted: the rows without a number stand in any order.
        QStringList reported = lines[1].split(QStringLiteral("\r\n"));
        // RF, with neither number nor name, where the list now shows it.
        QVERIFY(form->Query->Locate(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("RF")));
        const QString rowOfRF = QString::number(form->Query->RecNo());
        QStringList expected{QStringLiteral("S1 张一: 员工编号重复"),
                             QStringLiteral("S2 张二: 员工姓名重复"),
                             QStringLiteral("S3 李三: 身份证号重复"),
                             QStringLiteral("S6 王四: 员工姓名重复"),
                             QStringLiteral("S9 钱九: 身份证号重复"),
                             QStringLiteral("S7 : 必须输入员工姓名"),
                             QStringLiteral("S8 : 必须输入员工姓名"),
                             QStringLiteral("SE : 必须输入员工姓名"),
                             QStringLiteral(" 周十一: 必须输入员工编号"),
                             QStringLiteral(" 吴十二: 必须输入员工编号"),
                             QStringLiteral(" 郑十三: 必须输入员工编号"),
                             QStringLiteral(" 冯 十四: 必须输入员工编号"),
                             QStringLiteral("华北区 列表第") + rowOfRF +
                                 QStringLiteral("行: 必须输入员工编号")};
        reported.sort();
        expected.sort();
        QCOMPARE(reported, expected);
        QCOMPARE(form->Query->RecordCount(), 13);
    }

    // The stop ends the batch between two rows, without a report; the moved
    // rows stay moved. Closing the operation choice does nothing.
    void stoppedAndDeclinedBatches() {
        IntakeFixture f;
        auto form = openForm(f.ui);
        QVERIFY(chooseTreeNode(form->QZTreeView, {QStringLiteral("销售部")}));
        f.ui.Choices << 0;
        form->Button_Other->click();
        QCOMPARE(f.staged(), QStringLiteral("S1,S2,S3,S4,S5"));
        int asked = 0;
        form->BatchStop = [&] { return ++asked > 2; };
        f.ui.Choices << 1 << 1;
        form->Button_Other->click();
        QCOMPARE(f.registered(), QStringLiteral("S1,S2"));
        QCOMPARE(f.staged(), QStringLiteral("S3,S4,S5"));
        QCOMPARE(f.ui.Texts(), QStringList());
        QCOMPARE(listedIds(*form), (QStringList{QStringLiteral("S3"), QStringLiteral("S4")}));
    }

    void batchDeleteTakesTheListedRowsOnly_data() {
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("left");
        QTest::newRow("no find: the subtree") << QString() << QStringLiteral("S1,S4,S5");
        QTest::newRow("name like 张") << QStringLiteral("张") << QStringLiteral("S1,S3,S4,S5,S7");
        QTest::newRow("quotes in the value")
            << QStringLiteral("x') OR ('1'='1") << QStringLiteral("S1,S2,S3,S4,S5,S6");
        QTest::newRow("order by in the value")
            << QStringLiteral("ORDER BY") << QStringLiteral("S1,S2,S3,S4,S5,S7");
    }
    void batchDeleteTakesTheListedRowsOnly() {
        QFETCH(QString, find);
        QFETCH(QString, left);
        IntakeFixture f;
        f.stage("001001", "R6", "S6", "张 ORDER BY 七");
        f.stage("001001", "R7", "S7", "x') OR ('1'='1");
        auto form = openForm(f.ui);
        QVERIFY(chooseTreeNode(form->QZTreeView, {QStringLiteral("销售部"), QStringLiteral("华东区")}));
        if (!find.isEmpty()) {
            scriptFind(f.ui, QStringLiteral("员工姓名"), QStringLiteral("相似"), find);
            form->button_find->click();
        }
        const int listed = int(listedIds(*form).size());
        QVERIFY(listed > 0);
        f.ui.Choices << 2;
        form->Button_Other->click();
        QCOMPARE(f.staged(), left);
        QCOMPARE(listedIds(*form), QStringList());
        QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: 数据删除完成")});
    }

    void moveRow() {
        IntakeFixture f;
        auto form = openForm(f.ui);
        QVERIFY(chooseTreeNode(form->QZTreeView, {QStringLiteral("销售部"), QStringLiteral("华东区")}));
        QVERIFY(form->Query->Locate(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("S2")));
        // The company is refused, the own department changes nothing.
        scriptDeptPick(f.ui, {});
        form->button_close->click();
        QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: 必须选择一个部门节点")});
        scriptDeptPick(f.ui, {QStringLiteral("销售部"), QStringLiteral("华东区")});
        form->button_close->click();
        scriptDeptPick(f.ui, {QStringLiteral("生产部")});
        form->button_close->click();
        QCOMPARE(f.scalar(QStringLiteral("SELECT COMPANY_ID || '|' || EDIT_NAME || '|' || EDIT_DATE FROM "
                                         "QZ_INTO_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'S2'")),
                 QStringLiteral("002|李编|2020-01-01"));
        QCOMPARE(f.ui.Texts().size(), 1);
    }

    // The editor works on the list's query: while it runs, a press of the
    // list's "关闭F12" that reaches the list all the same (an accessibility
    // client's) is refused, its edit cancelled or not; once the editor is gone
    // the list closes.
    void staysOpenUnderItsEditor() {
        IntakeFixture f;
        auto form = openForm(f.ui);
        QVERIFY(chooseTreeNode(form->QZTreeView, {QStringLiteral("销售部"), QStringLiteral("华东区")}));
        checkListStaysOpenUnderEditor<TEditIntoEmployeeForm>(f.ui, *form, form->button_edit,
                                                             form->Button_Move);
    }

    void importRefusesTheCompany() {
        IntakeFixture f;
        auto form = openForm(f.ui);
        form->button_add->click();
        QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: 必须选择一个部门节点")});
        QVERIFY(!f.ui.ModalWindows.contains(QStringLiteral("TSelectExcelIntoForm")));
    }
};

QTEST_MAIN(TstIntoArchiveForm)
#include "tst_intoarchiveform.moc"

// The employee record editor as the list window opens it: adding into the
// chosen department, the required fields and the number check on save, the
// copy, the department choice, walking the list, the calendar and pick-list
// input of the laid-out fields, and the list's refusals before it opens.

#include "DbTestUtil.h"
#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboEditUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "component/SelectEditFormUnit.h"
#include "platform/db/SqlText.h"
#include "records/employee/EditEmployeeFormUnit.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/employee/EmployeeLayoutRows.h"
#include "records/employee/EmployeePhoto.h"
#include "records/employee/EmployeeRecordPanel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The employee type given to every fixture employee and expected on every new record.
const QString kServing = QStringLiteral("在职员工");
// The stamps carry the day the test runs on.
const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

// A logged-on user with every right of the employee window, the default
// layout, a three-level department tree, an empty department and five
// serving employees:
//   001 销售部 ── 001001 华东区 ── 001001001 南京组
//            └── 001002 华北区
//   002 生产部
//   003 人事部 (no one)
struct Fixture : WindowFixture {
    // Besides the user and company, TodayText is set to the run day, so the creation stamps
    // compare with kToday.
    Fixture() {
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().CompanyName = QStringLiteral("青竹公司");
        Shared().TodayText = kToday;
        // Grants the employee entry program's rights through the same join on program and compose
        // names, with add, browse and print set.
        db->Execute(QStringLiteral(
            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
            "PRINT_RIGHT) "
            "SELECT 'U01', P.COMPOSE_ID, P.PROGRAM_ID, '是', '是', '是' FROM SYS_PROGRAM_TABLE P, "
            "SYS_COMPOSE_TABLE C WHERE P.COMPOSE_ID = C.COMPOSE_ID AND C.COMPOSE_NAME = '人事管理' "
            "AND P.PROGRAM_NAME = '员工资料录入编辑'"));
        // Inserts the tree drawn above. The order number goes in through its own arg, so it is
        // written as a bare integer.
        for (const auto& [id, parent, order, name] :
             {std::tuple{"001", "G001", 1, "销售部"}, std::tuple{"001001", "001", 1, "华东区"},
              std::tuple{"001001001", "001001", 1, "南京组"}, std::tuple{"001002", "001", 2, "华北区"},
              std::tuple{"002", "G001", 2, "生产部"}, std::tuple{"003", "G001", 3, "人事部"}})
            db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, "
                                       "COMPANY_NAME) VALUES (%1, %2, %3, %4)")
                            .arg(QuotedStr(QString::fromUtf8(id)), QuotedStr(QString::fromUtf8(parent)))
                            .arg(order)
                            .arg(QuotedStr(QString::fromUtf8(name))));
        // The default layout is written into SYS_EMPLOYEE_FIELD_TABLE, so the editor lays out its
        // fields from it. Empty values become SQL NULL rather than empty strings.
        for (const auto& row : DefaultEmployeeLayoutRows()) {
            QStringList values;
            for (int c = 0; c < 8; ++c) {
                const QString v = EmployeeLayoutValue(row, c);
                values << (v.isEmpty() ? QStringLiteral("NULL") : QuotedStr(v));
            }
            QStringList columns;
            // EmployeeLayoutColumns names the columns in the same order as values 0 to 7 of each
            // row.
            for (const char* c : EmployeeLayoutColumns())
                columns << QString::fromLatin1(c);
            db->Execute(QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (%1) VALUES (%2)")
                            .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        }
        // One serving employee per department except 003 人事部, so choosing 003 gives an empty list.
        employee("A1", "张一", "001");
        employee("A2", "张二", "001001");
        employee("A3", "李三", "001001001");
        employee("A4", "王四", "001002");
        employee("A5", "赵五", "002");
    }
    // The record id is "E" plus the employee id, and the order number is "0000" plus the id's last
    // character; A2 gives record id EA2 and order 00002.
    void employee(const QString& id, const QString& name, const QString& dept) {
        db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                           "EMPLOYEE_NAME, EMPLOYEE_TYPE, EMPLOYEE_ORDER_ID) "
                           "VALUES (%1, %2, %3, %4, %5, %6)")
                .arg(QuotedStr(dept), QuotedStr(QStringLiteral("E") + id), QuotedStr(id), QuotedStr(name),
                     QuotedStr(kServing), QuotedStr(QStringLiteral("0000") + id.right(1))));
    }
    // Reads one value as text, so counts come back as strings such as "5".
    QString scalar(const QString& sql) { return Scalar(*db, sql); }
};

// Opens the list window with no owner and shows and focuses it; the editor is reached only through
// the list's commands.
TFormPtr<TEmployeeForm> openList() {
    TFormPtr<TEmployeeForm> form = TQZBaseForm::Create<TEmployeeForm>(nullptr);
    showAndFocus(form.get());
    return form;
}

// Direct children only, by column 0 text; a null node or no match gives nullptr.
QTreeWidgetItem* childNamed(QTreeWidgetItem* node, const QString& text) {
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// Opens the tree along the names and selects the last node (the root for none).
bool chooseNode(TQZTreeView* tree, const QStringList& path) {
    // Expands each node on the way so its children are loaded, and leaves the last one selected
    // but unopened. Returns false when a name is missing.
    QTreeWidgetItem* node = tree->RootNode();
    for (const QString& name : path) {
        node->setExpanded(true);
        node = childNamed(node, name);
        if (!node)
            return false;
    }
    tree->setCurrentItem(node);
    return true;
}

// Runs `step` on the editor once the list opens it; the step leaves it as it likes.
void onEditor(ScriptedUi& ui, const std::function<void(TEditEmployeeForm&)>& step) {
    // The step is queued on the scripted UI and runs when the next modal dialog opens. A dialog
    // that is not the editor fails the QVERIFY, which returns from the lambda only, so the step is
    // skipped.
    ui.ModalSteps << [step](QDialog& d) {
        auto* editor = qobject_cast<TEditEmployeeForm*>(&d);
        QVERIFY(editor);
        step(*editor);
    };
}

QString header(const TEditEmployeeForm& e) {
    // The header is the caption of Label2400, the department path shown above the record.
    return e.Label2400->Caption();
}

QString field(const TEditEmployeeForm& e, const char* name) {
    // Reads the editor's dataset, not the list's query, so it shows the record as the editor holds
    // it.
    return e.EditDataSet->FieldByName(QLatin1String(name))->AsString();
}

TDataSetState state(const TEditEmployeeForm& e) {
    return e.EditDataSet->State();
}

// A function key as the user presses it: to the focused control, or the window.
void keyTo(QWidget& window, Qt::Key key) {
    // The key goes to the focused control when there is one, so a key that control handles itself
    // reaches it; the window gets the key only when nothing has focus.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, key);
}

// Types the text as the keyboard would, one character at a time.
void typeInto(QWidget* edit, const QString& text) {
    // Each character is sent as a press and a release carrying its text with Key_unknown, so the
    // edit's own key handling sees typed input rather than a setText.
    edit->setFocus();
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Opens the editor through the list's command: "add", "edit" or "dblclick".
void runCommand(TEmployeeForm& list, const QString& command) {
    // Add and edit click the list's buttons, so a disabled button does nothing. Anything else
    // double-clicks the grid's viewport near its top-left corner.
    if (command == QLatin1String("add"))
        list.button_add->click();
    else if (command == QLatin1String("edit"))
        list.button_edit->click();
    else
        QTest::mouseDClick(list.DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
}

// A row of the employee table, every column joined.
QString rowOf(Fixture& f, const QString& where) {
    // Joins the columns with '|' and turns a NULL picture, card or editor into empty text, e.g.
    // "001001|B1|新人|00006|||". A NULL in any other column makes the whole result NULL.
    return f.scalar(
        QStringLiteral("SELECT COMPANY_ID || '|' || EMPLOYEE_ID || '|' || EMPLOYEE_NAME || '|' || "
                       "EMPLOYEE_ORDER_ID || '|' || IFNULL(EMPLOYEE_PICTURE, '') || '|' || "
                       "IFNULL(EMPLOYEE_CARD_ID, '') || '|' || IFNULL(EDIT_NAME, '') "
                       "FROM QZ_EMPLOYEE_TABLE WHERE ") +
        where);
}

} // namespace

class TestEditEmployeeForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensAsTheCommandAsks_data();
    void opensAsTheCommandAsks();
    void addsIntoTheChosenDepartment_data();
    void addsIntoTheChosenDepartment();
    void saveRefusals_data();
    void saveRefusals();
    void copiesTheRecord();
    void failedCopyLeavesNothingHalfMade();
    void copyNeedsTheAddRight();
    void departmentChoice_data();
    void departmentChoice();
    void walksTheListAndKeys();
    void deletesThroughTheList();
    void dateInput_data();
    void dateInput();
    void pickListInput_data();
    void pickListInput();
    void pickListOfColumn13();
    void listRefusesToOpen_data();
    void listRefusesToOpen();
};

// Add starts a new record, edit edits the current one, a double click browses;
// the header shows the compact path after add and the path with blanks otherwise.
void TestEditEmployeeForm::opensAsTheCommandAsks_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("header");
    // Add shows the path names run together; the other two commands separate them with spaces, for
    // the same department 001001.
    QTest::newRow("add") << "add" << int(dsInsert) << "销售部华东区";
    QTest::newRow("edit") << "edit" << int(dsEdit) << "销售部 华东区";
    QTest::newRow("double click") << "dblclick" << int(dsBrowse) << "销售部 华东区";
}

void TestEditEmployeeForm::opensAsTheCommandAsks() {
    QFETCH(QString, command);
    QFETCH(int, state);
    QFETCH(QString, header);
    Fixture f;
    auto list = openList();
    // The chosen 华东区 lists A2 first, so edit opens on A2.
    QVERIFY(chooseNode(list->QZTreeView, {"销售部", "华东区"}));
    QVERIFY(list->button_add->isVisible() && list->button_edit->isVisible());
    bool ran = false;
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        ran = true;
        QCOMPARE(e.windowTitle(), QStringLiteral("员工资料录入编辑窗口"));
        // The editor opens at 950 by 338 pixels, 50 pixels from the top, centred on the list to
        // within one pixel.
        QCOMPARE(e.size(), QSize(950, 338));
        QCOMPARE(e.y(), 50);
        QVERIFY(qAbs(e.frameGeometry().center().x() - list->frameGeometry().center().x()) <= 1);
        QCOMPARE(int(::state(e)), state);
        QCOMPARE(::header(e), header);
        QCOMPARE(e.Label2400->width(), 940);
        QCOMPARE(e.RecordPanel->Label(3)->text(), QStringLiteral("性别")); // laid out from the layout
        // Editing covers insert and edit. The number edit QZDBEdit41 takes the focus and the
        // department button is on, while copy and photo are off; browsing reverses all four.
        const bool editing = state != int(dsBrowse);
        QCOMPARE(QApplication::focusWidget() == e.RecordPanel->QZDBEdit41, editing);
        QCOMPARE(e.Button_Type->isEnabled(), editing);
        QCOMPARE(e.Button_Copy->isEnabled(), !editing);
        QVERIFY(e.Button_Type->isVisible() && e.Button_Copy->isVisible());
        QVERIFY(!e.Button_Print->isVisible() && !e.button_Ok->isVisible());
        QVERIFY(e.button_photo->isVisible());
        QCOMPARE(e.button_photo->isEnabled(), !editing);
        if (state == int(dsEdit)) {
            QCOMPARE(field(e, "EMPLOYEE_ID"), QStringLiteral("A2"));
            QCOMPARE(field(e, "EDIT_NAME"), QStringLiteral("张三"));
        }
        // The close button is off while editing, so an open record is cancelled before closing.
        if (editing)
            e.button_cancel->click();
        e.button_close->click();
    });
    runCommand(*list, command);
    QVERIFY(ran);
    // Only the editor was shown modally and nothing was reported; the list's query is back in
    // browse afterwards.
    QCOMPARE(f.ui.ModalWindows, QStringList{"TEditEmployeeForm"});
    QCOMPARE(f.ui.Texts(), QStringList());
    QCOMPARE(list->Query->State(), dsBrowse);
}

// A new record gets the department of the list's tree, the automatic values
// and the serving state; saved, it is in the list and the table.
void TestEditEmployeeForm::addsIntoTheChosenDepartment_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("deptId");
    QTest::addColumn<QString>("header");
    QTest::newRow("level 2") << QStringList{"销售部", "华东区"} << "001001"
                             << "销售部华东区";
    QTest::newRow("level 3") << QStringList{"销售部", "华东区", "南京组"} << "001001001"
                             << "销售部华东区南京组";
    // With the company root chosen, the new record gets the company id G001 and an empty header.
    QTest::newRow("company") << QStringList() << "G001"
                             << "";
}

void TestEditEmployeeForm::addsIntoTheChosenDepartment() {
    QFETCH(QStringList, path);
    QFETCH(QString, deptId);
    QFETCH(QString, header);
    Fixture f;
    auto list = openList();
    QVERIFY(chooseNode(list->QZTreeView, path));
    const int listed = list->Query->RecordCount();
    QPointer<QWidget> numberEdit;
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        numberEdit = e.RecordPanel->QZDBEdit41;
        QCOMPARE(::header(e), header);
        QCOMPARE(field(e, "COMPANY_ID"), deptId);
        QCOMPARE(field(e, "EMPLOYEE_TYPE"), kServing);
        // The order number is 00006, after the fixture's 00001 to 00005, even in a department
        // whose own employee holds only one of them.
        QCOMPARE(field(e, "EMPLOYEE_ORDER_ID"), QStringLiteral("00006"));
        // The record id is 13 characters starting with E, unlike the fixture's short ones such as
        // EA1.
        QCOMPARE(field(e, "EMPLOYEE_RECORD_ID").size(), 13);
        QVERIFY(field(e, "EMPLOYEE_RECORD_ID").startsWith(QLatin1Char('E')));
        QCOMPARE(field(e, "CREATE_NAME"), QStringLiteral("张三"));
        QCOMPARE(e.QZDBEdit1->text(), QStringLiteral("00006"));
        // While the editor is open, the list's first check rule points its focus target at the
        // editor's number edit.
        QCOMPARE(list->CheckData[0].Control.data(), numberEdit.data());
        QCOMPARE(QApplication::focusWidget(), numberEdit.data());
        // The number and name are typed rather than set, so the save sees them as the user would
        // leave them.
        typeInto(e.RecordPanel->QZDBEdit41, QStringLiteral("B1"));
        typeInto(e.RecordPanel->QZDBEdit5, QStringLiteral("新人"));
        e.button_save->click();
        QCOMPARE(::state(e), dsBrowse);
        QCOMPARE(field(e, "EMPLOYEE_ID"), QStringLiteral("B1"));
        QCOMPARE(::header(e), header); // unchanged by the save
        e.button_close->click();
    });
    list->button_add->click();
    QCOMPARE(f.ui.Texts(), QStringList());
    // The stored row has the chosen department, the typed number and name, and the new order
    // number, with no photo, card or editor name. The list gains the record and makes it current.
    QCOMPARE(rowOf(f, QStringLiteral("EMPLOYEE_ID = 'B1'")), deptId + QStringLiteral("|B1|新人|00006|||"));
    QCOMPARE(list->Query->RecordCount(), listed + 1);
    QCOMPARE(list->Query->FieldByName(QStringLiteral("EMPLOYEE_ID"))->AsString(), QStringLiteral("B1"));
    // The editor is gone, and so is the rule's focus target.
    QVERIFY(numberEdit.isNull());
    QVERIFY(list->CheckData[0].Control.isNull());
}

// The number, then the name, as typed; a taken number is the query's check.
void TestEditEmployeeForm::saveRefusals_data() {
    QTest::addColumn<QString>("idCaption"); // the layout's caption of EMPLOYEE_ID
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusOnName");
    // The number is checked before the name, so with both blank only the number is reported. The
    // message uses the layout's caption for EMPLOYEE_ID, and a number already held by A1 is
    // refused as a duplicate.
    QTest::newRow("blank number") << "员工编号"
                                  << "  "
                                  << "新人"
                                  << "info: 必须输入员工编号" << false;
    QTest::newRow("blank name") << "员工编号"
                                << "B1"
                                << "   "
                                << "info: 必须输入员工姓名" << true;
    QTest::newRow("both blank: the number only") << "员工编号"
                                                 << ""
                                                 << ""
                                                 << "info: 必须输入员工编号" << false;
    QTest::newRow("the layout's caption") << "工号"
                                          << ""
                                          << "新人"
                                          << "info: 必须输入工号" << false;
    QTest::newRow("taken number") << "员工编号"
                                  << "A1"
                                  << "新人"
                                  << "info: 员工编号重复" << false;
}

void TestEditEmployeeForm::saveRefusals() {
    QFETCH(QString, idCaption);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(bool, focusOnName);
    Fixture f;
    // The caption is changed in the layout table before the list opens, so the editor labels field
    // 1 with it and words the message with it.
    f.db->Execute(QStringLiteral("UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_DISPLAY_NAME = ") +
                  QuotedStr(idCaption) + QStringLiteral(" WHERE FIELD_NAME = 'EMPLOYEE_ID'"));
    auto list = openList();
    QVERIFY(chooseNode(list->QZTreeView, {"生产部"}));
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        QCOMPARE(e.RecordPanel->Label(1)->text(), idCaption);
        typeInto(e.RecordPanel->QZDBEdit41, number);
        typeInto(e.RecordPanel->QZDBEdit5, name);
        e.button_save->click();
        // Each refusal shows exactly its message, keeps the record in insert, and puts the focus
        // on the field at fault: the name edit QZDBEdit5 only for the blank name.
        QCOMPARE(f.ui.Texts(), QStringList{message});
        QCOMPARE(::state(e), dsInsert);
        QCOMPARE(QApplication::focusWidget(),
                 focusOnName ? e.RecordPanel->QZDBEdit5 : e.RecordPanel->QZDBEdit41);
        e.button_close->click(); // refused while adding: the close button is off
        QVERIFY(e.isVisible());
        // After the refused close, the cancel drops the insert and the close then succeeds; the
        // table still holds its five rows.
        e.button_cancel->click();
        e.button_close->click();
    });
    list->button_add->click();
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE")), QStringLiteral("5"));
    QCOMPARE(list->Query->State(), dsBrowse);
}

// A copy opens as a new record that is not saved: its own id, order number
// and creation stamps, everything else by value from the source, no photo.
// Saving it runs the checks of any new record, so the number, the name and
// the identity card it shares with the source are refused until changed;
// cancelling it stores nothing. Nothing is copied while editing or from an
// empty list.
void TestEditEmployeeForm::copiesTheRecord() {
    Fixture f;
    // The source A2 gets a photo marker, a card id, stamps and field values. 0.1 + 0.2 is stored
    // so the final check can compare the copy with the same expression for an exact match.
    f.db->Execute(QStringLiteral(
        "UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_PICTURE = '.JPG', EMPLOYEE_NUMBER_FIELD1 = 0.1 + 0.2, "
        "EMPLOYEE_CARD_ID = '320101199001011234', EMPLOYEE_BIRTHDAY = '1990-01-01', EDIT_NAME = '李四', "
        "EDIT_DATE = '2025-01-01', CREATE_NAME = '王五', CREATE_DATE = '2020-05-05', "
        "EMPLOYEE_TEXT_FIELD1 = '江苏' WHERE EMPLOYEE_ID = 'A2'"));
    // The source row is read before anything happens so it can be shown unchanged at the end.
    const QString source = rowOf(f, QStringLiteral("EMPLOYEE_ID = 'A2'"));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE");
    auto list = openList();
    QVERIFY(chooseNode(list->QZTreeView, {"销售部", "华东区"}));
    const auto set = [](TEditEmployeeForm& e, const char* name, const QString& value) {
        e.EditDataSet->FieldByName(QLatin1String(name))->SetAsString(value);
    };
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        QCOMPARE(field(e, "EMPLOYEE_ID"), QStringLiteral("A2"));
        // Messages from opening are cleared, so the texts later hold only what the copy causes.
        f.ui.Clear();
        // Copied and cancelled: nothing is stored.
        e.Button_Copy->click();
        // The copy opens an insert in the editor without writing: save and cancel are on, copy and
        // close off, and the table still holds five rows.
        QCOMPARE(::state(e), dsInsert);
        QVERIFY(e.button_save->isEnabled() && e.button_cancel->isEnabled());
        QVERIFY(!e.Button_Copy->isEnabled() && !e.button_close->isEnabled());
        QCOMPARE(f.scalar(count), QStringLiteral("5"));
        e.button_cancel->click();
        QCOMPARE(::state(e), dsBrowse);
        QCOMPARE(f.scalar(count), QStringLiteral("5"));
        // The first record of the editor's list is the source A2 again.
        e.button1_first->click();
        QCOMPARE(field(e, "EMPLOYEE_ID"), QStringLiteral("A2"));
        f.ui.Clear(); // showing the source's photo again says its file is missing

        // Copied and saved: refused for each shared value in turn, then stored.
        e.Button_Copy->click();
        // The copy holds the source's number, name and card id, plus the next order number 00006,
        // a new record id and no photo, which also hides the photo box.
        QCOMPARE(field(e, "EMPLOYEE_ID"), QStringLiteral("A2"));
        QCOMPARE(field(e, "EMPLOYEE_NAME"), QStringLiteral("张二"));
        QCOMPARE(field(e, "EMPLOYEE_CARD_ID"), QStringLiteral("320101199001011234"));
        QCOMPARE(field(e, "EMPLOYEE_ORDER_ID"), QStringLiteral("00006"));
        QVERIFY(field(e, "EMPLOYEE_RECORD_ID") != QLatin1String("EA2"));
        QVERIFY(field(e, "EMPLOYEE_PICTURE").isEmpty());
        QCOMPARE(::header(e), QStringLiteral("销售部 华东区"));
        QVERIFY(e.PhotoBox->isHidden());
        QCOMPARE(QApplication::focusWidget(), e.RecordPanel->QZDBEdit41);
        // The focus and the list's check rule both move to the copy's number edit.
        QCOMPARE(list->CheckData[0].Control.data(), e.RecordPanel->QZDBEdit41);
        // The shared values are refused in turn: number, then name, then card id. Each refusal
        // leaves the record in insert and the table at five rows until the last value is changed.
        e.button_save->click();
        QCOMPARE(f.ui.Texts(), QStringList{"info: 员工编号重复"});
        QCOMPARE(::state(e), dsInsert);
        set(e, "EMPLOYEE_ID", QStringLiteral("B9"));
        e.button_save->click();
        QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: 员工姓名重复"));
        set(e, "EMPLOYEE_NAME", QStringLiteral("张九"));
        e.button_save->click();
        QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: 身份证号重复"));
        QCOMPARE(::state(e), dsInsert);
        QCOMPARE(f.scalar(count), QStringLiteral("5"));
        set(e, "EMPLOYEE_CARD_ID", QStringLiteral("320101199001015678"));
        e.button_save->click();
        QCOMPARE(::state(e), dsBrowse);
        // There are three messages, one per refusal; the successful save adds none.
        QCOMPARE(f.ui.Texts().size(), 3);
        QCOMPARE(field(e, "EMPLOYEE_ID"), QStringLiteral("B9"));
        QCOMPARE(::header(e), QStringLiteral("销售部 华东区"));

        // While editing, the copy handler called directly leaves the record in edit state.
        e.button_edit->click();
        e.Button_CopyClick(); // while editing: nothing
        QCOMPARE(::state(e), dsEdit);
        e.button_cancel->click();
        e.button_close->click();
    });
    runCommand(*list, QStringLiteral("dblclick"));
    QCOMPARE(rowOf(f, QStringLiteral("EMPLOYEE_RECORD_ID = 'EA2'")), source);
    // The new row keeps the source's department, type, editor stamps, birthday, text field and
    // number. It gets the current user and today as creation stamps, no photo, and a 13-character
    // record id.
    QCOMPARE(f.scalar(QStringLiteral(
                 "SELECT EMPLOYEE_ORDER_ID || '|' || COMPANY_ID || '|' || EMPLOYEE_NAME || '|' || "
                 "EMPLOYEE_CARD_ID || '|' || EMPLOYEE_TYPE || '|' || EDIT_NAME || '|' || EDIT_DATE || '|' || "
                 "CREATE_NAME || '|' || CREATE_DATE || '|' || EMPLOYEE_BIRTHDAY || '|' || "
                 "EMPLOYEE_TEXT_FIELD1 || '|' || IFNULL(EMPLOYEE_PICTURE, '') || '|' || "
                 "(EMPLOYEE_NUMBER_FIELD1 = 0.1 + 0.2) || '|' || length(EMPLOYEE_RECORD_ID) FROM "
                 "QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'B9'")),
             QStringLiteral("00006|001001|张九|320101199001015678|在职员工|李四|2025-01-01|张三|") + kToday +
                 QStringLiteral("|1990-01-01|江苏||1|13"));
    QCOMPARE(f.scalar(count), QStringLiteral("6"));

    // An empty department: the editor browses no record and copies nothing;
    // a record added there goes into that department.
    QVERIFY(chooseNode(list->QZTreeView, {"人事部"}));
    f.ui.Clear();
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        // 人事部 has no employees, so the editor opens on an empty dataset.
        QVERIFY(e.EditDataSet->IsEmpty());
        QCOMPARE(::header(e), QStringLiteral("人事部"));
        // Copying from an empty dataset makes no record and stays in browse.
        e.Button_CopyClick();
        QVERIFY(e.EditDataSet->IsEmpty());
        QCOMPARE(::state(e), dsBrowse);
        // An add from there takes 003, and cancelling it leaves the dataset empty again.
        e.Button_add->click();
        QCOMPARE(field(e, "COMPANY_ID"), QStringLiteral("003"));
        e.button_cancel->click();
        QVERIFY(e.EditDataSet->IsEmpty());
        e.button_close->click();
    });
    runCommand(*list, QStringLiteral("dblclick"));
    QCOMPARE(f.scalar(count), QStringLiteral("6"));
    QCOMPARE(f.ui.Texts(), QStringList());
}

// Without the add right the editor makes no record, not even a copy.
void TestEditEmployeeForm::copyNeedsTheAddRight() {
    Fixture f;
    // The add right is removed from every rights row, which also leaves the editor's add and copy
    // buttons off.
    f.db->Execute(QStringLiteral("UPDATE SYS_RIGHT_TABLE SET ADD_RIGHT = '否'"));
    const QString before = f.scalar(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE"));
    auto list = openList();
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        QVERIFY(!e.Button_add->isEnabled());
        QVERIFY(!e.Button_Copy->isEnabled());
        // Calling the copy handler directly is refused too, and the table keeps its count.
        e.Button_CopyClick();
        QCOMPARE(::state(e), dsBrowse);
        e.button_close->click();
    });
    runCommand(*list, QStringLiteral("dblclick"));
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE")), before);
}

// A copy the database refuses when it is saved stays open, unsaved, for the
// user to cancel; the list holds no half-made record.
void TestEditEmployeeForm::failedCopyLeavesNothingHalfMade() {
    Fixture f;
    auto list = openList();
    // The trigger, made after the list has opened, aborts every insert into the employee table, so
    // the copy's save fails in the database.
    f.db->Execute(QStringLiteral("CREATE TRIGGER NO_NEW_EMPLOYEE BEFORE INSERT ON QZ_EMPLOYEE_TABLE "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const int listed = list->Query->RecordCount();
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        e.Button_Copy->click();
        e.EditDataSet->FieldByName(QStringLiteral("EMPLOYEE_ID"))->SetAsString(QStringLiteral("B9"));
        e.EditDataSet->FieldByName(QStringLiteral("EMPLOYEE_NAME"))->SetAsString(QStringLiteral("张九"));
        // The failed save keeps the copy in insert state with cancel on; its error message is
        // checked once the editor has closed.
        e.button_save->click();
        QCOMPARE(::state(e), dsInsert);
        QVERIFY(e.button_cancel->isEnabled());
        e.button_cancel->click();
        QCOMPARE(::state(e), dsBrowse);
        // After the cancel, ActiveColor is set on the data source and QuietChange is clear. The
        // dataset holds as many records as the list did, and the current one is a stored record
        // whose id starts with EA.
        QVERIFY(e.DS->ActiveColor);
        QVERIFY(!e.EditDataSet->QuietChange);
        QCOMPARE(e.EditDataSet->RecordCount(), listed);
        QVERIFY(field(e, "EMPLOYEE_RECORD_ID").startsWith(QLatin1String("EA"))); // a stored record
        // Copy and add are on and save is off, as when browsing.
        QVERIFY(e.Button_Copy->isEnabled() && e.Button_add->isEnabled() && !e.button_save->isEnabled());
        e.button_close->click();
    });
    runCommand(*list, QStringLiteral("dblclick"));
    QCOMPARE(f.ui.Texts(), QStringList{"info: 数据保存过程发生错误"});
    // The trigger kept the table at five rows.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE")), QStringLiteral("5"));
}

// The picker's choice moves the record and becomes the department of records
// added later in the window, under its own name; the header shows its path.
void TestEditEmployeeForm::departmentChoice_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("deptId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("header");
    QTest::newRow("first level") << QStringList{"生产部"} << "002"
                                 << "生产部"
                                 << "生产部";
    // The header after the choice is the chosen node's path with spaces; an add made afterwards
    // shows only the chosen name.
    QTest::newRow("third level") << QStringList{"销售部", "华东区", "南京组"} << "001001001"
                                 << "南京组"
                                 << "销售部 华东区 南京组";
}

void TestEditEmployeeForm::departmentChoice() {
    QFETCH(QStringList, path);
    QFETCH(QString, deptId);
    QFETCH(QString, name);
    QFETCH(QString, header);
    Fixture f;
    auto list = openList();
    QVERIFY(chooseNode(list->QZTreeView, {"销售部"})); // A1 first
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        QVERIFY(e.DeptPicker);
        // The picker belongs to the editor; each modal step queued below runs when Button_Type
        // shows it.
        TSelectDeptForm* picker = e.DeptPicker;
        // Closing the picker without a choice leaves the department and the header as they were.
        f.ui.ModalSteps << [&](QDialog&) { picker->Button_Close->click(); };
        e.Button_Type->click(); // cancelled: nothing changes
        QCOMPARE(field(e, "COMPANY_ID"), QStringLiteral("001"));
        QCOMPARE(::header(e), QStringLiteral("销售部"));

        // This step opens the path in the picker's own tree and confirms. That writes the
        // department id and name into the record and updates the header.
        f.ui.ModalSteps << [&](QDialog&) {
            QVERIFY(chooseNode(picker->QZTreeView, path));
            picker->Button_ok->click();
        };
        e.Button_Type->click();
        QCOMPARE(field(e, "COMPANY_ID"), deptId);
        QCOMPARE(field(e, "COMPANY_DEPT_NAME"), name);
        QCOMPARE(::header(e), header);
        // Saving moves A1 to the chosen department, checked in the table after the editor closes.
        e.button_save->click();
        QCOMPARE(::state(e), dsBrowse);

        e.Button_TypeClick(); // browsing: no picker
        // A record added afterwards takes the chosen department and its name, and the header shows
        // the name alone rather than the path.
        e.Button_add->click();
        QCOMPARE(::header(e), name);
        QCOMPARE(field(e, "COMPANY_ID"), deptId);
        QCOMPARE(field(e, "COMPANY_DEPT_NAME"), name);
        e.button_cancel->click();
        e.button_close->click();
    });
    list->button_edit->click();
    QCOMPARE(f.ui.Texts(), QStringList());
    // The editor and then the picker twice are the only modal windows, so the call made while
    // browsing opened no picker.
    QCOMPARE(f.ui.ModalWindows, (QStringList{"TEditEmployeeForm", "TSelectDeptForm", "TSelectDeptForm"}));
    QCOMPARE(f.scalar(QStringLiteral("SELECT COMPANY_ID FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'A1'")),
             deptId);
    // The list's DeptPicker is still there after the editor has closed.
    QVERIFY(list->DeptPicker);
}

// The four steps through the list, their messages at the ends and the header
// of each record; F3 and F11 do nothing, F12 closes.
void TestEditEmployeeForm::walksTheListAndKeys() {
    Fixture f;
    auto list = openList();
    bool closed = false;
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        // Each position reads as the employee id and the header, e.g. "A4|销售部 华北区".
        const auto at = [&] { return field(e, "EMPLOYEE_ID") + QLatin1Char('|') + ::header(e); };
        // With the root current the editor walks all five employees, A1 to A5, in that order.
        QCOMPARE(at(), QStringLiteral("A1|销售部"));
        // Prior on the first record and next on the last report the end and stay where they are.
        e.button1_prior->click();
        QCOMPARE(f.ui.Texts(), QStringList{"info: 已到第一个纪录"});
        QCOMPARE(at(), QStringLiteral("A1|销售部"));
        e.button1_last->click();
        QCOMPARE(at(), QStringLiteral("A5|生产部"));
        e.button1_next->click();
        QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: 已到最后一个纪录"));
        e.button1_prior->click();
        QCOMPARE(at(), QStringLiteral("A4|销售部 华北区"));
        e.button1_first->click();
        QCOMPARE(at(), QStringLiteral("A1|销售部"));
        f.ui.Clear();
        // F3 and F11 change nothing and leave the editor open. F6 starts editing, F12 is refused
        // while editing, F9 returns to browse, and F12 then closes.
        keyTo(e, Qt::Key_F3);
        keyTo(e, Qt::Key_F11);
        QVERIFY(e.isVisible());
        keyTo(e, Qt::Key_F6);
        QCOMPARE(::state(e), dsEdit);
        keyTo(e, Qt::Key_F12); // the close button is off while editing
        QVERIFY(e.isVisible());
        keyTo(e, Qt::Key_F9);
        QCOMPARE(::state(e), dsBrowse);
        keyTo(e, Qt::Key_F12);
        closed = !e.isVisible();
    });
    runCommand(*list, QStringLiteral("dblclick"));
    QVERIFY(closed);
    QCOMPARE(f.ui.Texts(), QStringList());
}

// Delete is the list window's: its question, and the photo of a record really
// deleted; the header follows the record that takes its place.
void TestEditEmployeeForm::deletesThroughTheList() {
    Fixture f;
    // The database folder is where the photo file of A2 is placed, named after its record id EA2
    // and holding bytes that are not a picture.
    Shared().SetDatabaseFolder(f.env.DatabaseFolder());
    f.db->Execute(
        QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_PICTURE = '.JPG' WHERE EMPLOYEE_ID = 'A2'"));
    QFile photo(QDir(f.env.DatabaseFolder()).filePath(QStringLiteral("EA2")));
    QVERIFY(photo.open(QIODevice::WriteOnly));
    photo.write("jpeg");
    photo.close();
    auto list = openList();
    QVERIFY(chooseNode(list->QZTreeView, {"销售部", "华东区"}));
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        QCOMPARE(field(e, "EMPLOYEE_ID"), QStringLiteral("A2"));
        // A no answer keeps both the record and its file.
        f.ui.Answers = {false};
        e.button_delete->click();
        QCOMPARE(field(e, "EMPLOYEE_ID"), QStringLiteral("A2"));
        QVERIFY(photo.exists());
        // A yes deletes A2 with its photo file. The editor moves to A3 in 南京组, the next record in
        // the list, and shows its path.
        f.ui.Answers = {true};
        e.button_delete->click();
        QCOMPARE(field(e, "EMPLOYEE_ID"), QStringLiteral("A3"));
        QCOMPARE(::header(e), QStringLiteral("销售部 华东区 南京组"));
        e.button_close->click();
    });
    runCommand(*list, QStringLiteral("dblclick"));
    // The stored "photo" is no JPEG picture: showing it says so.
    QCOMPARE(f.ui.Texts(), (QStringList{"info: 照片文件装载过程发生错误", "ask: 请确认是否删除 ?",
                                        "ask: 请确认是否删除 ?"}));
    QVERIFY(!photo.exists());
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'A2'")),
             QStringLiteral("0"));
    // Only A3 is left in the list.
    QCOMPARE(list->Query->RecordCount(), 1);
}

// A date edit: Enter in an empty field while editing opens the calendar on
// today and a cancel keeps the focus; the button opens it on the field's date.
void TestEditEmployeeForm::dateInput_data() {
    QTest::addColumn<bool>("enter"); // Enter, or the button
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QDate>("answer");     // invalid: cancelled
    QTest::addColumn<QDate>("calendarOn"); // invalid: no calendar
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QString>("value");
    const QDate today = QDate::currentDate();
    const QDate chosen(2024, 3, 5);
    // Enter opens the calendar only while editing an empty field, on today; a field holding a
    // date, or browsing, gets no calendar. The button opens it while editing, on the field's date
    // or on today when empty, and a cancel keeps the held value.
    QTest::newRow("enter, browsing") << true << false << "" << chosen << QDate() << false << "";
    QTest::newRow("enter, empty, chosen") << true << true << "" << chosen << today << false << "2024-03-05";
    // Cancelled from Enter, the focus stays in the field; a chosen date moves it on.
    QTest::newRow("enter, empty, cancelled") << true << true << "" << QDate() << today << true << "";
    QTest::newRow("enter, holding a date")
        << true << true << "2020-01-02" << chosen << QDate() << false << "2020-01-02";
    QTest::newRow("button, browsing")
        << false << false << "2020-01-02" << chosen << QDate() << false << "2020-01-02";
    QTest::newRow("button, on its date")
        << false << true << "2020-01-02" << chosen << QDate(2020, 1, 2) << false << "2024-03-05";
    QTest::newRow("button, cancelled")
        << false << true << "2020-01-02" << QDate() << QDate(2020, 1, 2) << false << "2020-01-02";
    QTest::newRow("button, empty: today") << false << true << "" << chosen << today << false << "2024-03-05";
}

void TestEditEmployeeForm::dateInput() {
    QFETCH(bool, enter);
    QFETCH(bool, editing);
    QFETCH(QString, held);
    QFETCH(QDate, answer);
    QFETCH(QDate, calendarOn);
    QFETCH(bool, stays);
    QFETCH(QString, value);
    Fixture f;
    // The held date is put on A1, the record both commands open with the root current.
    if (!held.isEmpty())
        f.db->Execute(QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_DATE_FIELD1 = ") +
                      QuotedStr(held) + QStringLiteral(" WHERE EMPLOYEE_ID = 'A1'"));
    auto list = openList();
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        TQZDBComboEdit* edit = e.RecordPanel->DateEdit(1);
        QCOMPARE(edit->DataField(), QStringLiteral("EMPLOYEE_DATE_FIELD1"));
        // The sentinel shows whether the calendar was asked for, because opening it replaces the
        // sentinel with the date it opened on.
        const QDate untouched(1900, 1, 1);
        f.ui.LastInitialDate = untouched;
        f.ui.Dates = {answer};
        edit->setFocus();
        if (enter) {
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget() == edit, stays);
        } else {
            edit->ButtonClick();
        }
        QCOMPARE(f.ui.LastInitialDate, calendarOn.isValid() ? calendarOn : untouched);
        // The record field and the edit's text both carry the result in yyyy-MM-dd form, e.g.
        // 2024-03-05.
        QCOMPARE(field(e, "EMPLOYEE_DATE_FIELD1"), value);
        QCOMPARE(edit->text(), value);
        if (editing)
            e.button_cancel->click();
        e.button_close->click();
    });
    // Edit opens A1 in edit state; the double click opens it browsing.
    runCommand(*list, editing ? QStringLiteral("edit") : QStringLiteral("dblclick"));
    QCOMPARE(f.ui.Texts(), QStringList());
}

// A pick-list edit: while editing, Enter always opens the column's dialog,
// OK writes the chosen value and moves on, leaving keeps the value and the
// focus; the button the same without the focus; browsing, nothing opens.
void TestEditEmployeeForm::pickListInput_data() {
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("row"); // the row chosen in the dialog, -1 none
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QString>("value");
    // In the dialog's order 汉族 is row 0 and 满族 row 1. Unlike the date edit, Enter opens the dialog
    // while editing even when the field holds a value. Leaving the dialog from Enter keeps the
    // focus; leaving it from the button does not.
    QTest::newRow("enter, browsing") << true << false << "汉族" << 1 << false << false << "汉族";
    QTest::newRow("enter, chosen") << true << true << "汉族" << 1 << true << false << "满族";
    QTest::newRow("enter, left") << true << true << "汉族" << -1 << true << true << "汉族";
    QTest::newRow("enter, empty, chosen") << true << true << "" << 0 << true << false << "汉族";
    QTest::newRow("button, browsing") << false << false << "" << 1 << false << false << "";
    QTest::newRow("button, chosen") << false << true << "" << 1 << true << false << "满族";
    QTest::newRow("button, left") << false << true << "汉族" << -1 << true << false << "汉族";
}

void TestEditEmployeeForm::pickListInput() {
    QFETCH(bool, enter);
    QFETCH(bool, editing);
    QFETCH(QString, held);
    QFETCH(int, row);
    QFETCH(bool, offered);
    QFETCH(bool, stays);
    QFETCH(QString, value);
    Fixture f;
    // The pick-list table of text field 2 gets two values for the dialog to offer.
    for (const char* v : {"满族", "汉族"})
        f.db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TEXT_FIELD2_TABLE (EMPLOYEE_TEXT_FIELD2) VALUES (%1)")
                .arg(QuotedStr(QString::fromUtf8(v))));
    if (!held.isEmpty())
        f.db->Execute(QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD2 = ") +
                      QuotedStr(held) + QStringLiteral(" WHERE EMPLOYEE_ID = 'A1'"));
    auto list = openList();
    QString title;
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        TQZDBComboEdit* edit = e.RecordPanel->TextComboEdit(2);
        f.ui.ModalSteps << [&](QDialog& d) {
            auto* dialog = qobject_cast<TSelectEditForm*>(&d);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            // A negative row closes the dialog without a choice.
            if (row < 0) {
                dialog->button_close->click();
                return;
            }
            // The row is reached by stepping Next from the first, then confirmed with OK.
            dialog->Query->First();
            for (int i = 0; i < row; ++i)
                dialog->Query->Next();
            dialog->button_Ok->click();
        };
        edit->setFocus();
        if (enter) {
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget() == edit, stays);
        } else {
            edit->ButtonClick();
        }
        QCOMPARE(field(e, "EMPLOYEE_TEXT_FIELD2"), value);
        // When browsing, no dialog opens, so the queued step is removed before it could act on a
        // later modal window.
        f.ui.ModalSteps.clear();
        if (editing)
            e.button_cancel->click();
        e.button_close->click();
    });
    runCommand(*list, editing ? QStringLiteral("edit") : QStringLiteral("dblclick"));
    // The dialog was shown only in the editing rows, titled from the field's caption.
    QCOMPARE(f.ui.ModalWindows.contains(QStringLiteral("TSelectEditForm")), offered);
    QCOMPARE(title, offered ? QStringLiteral("民族数据选择编辑窗口") : QString());
    QCOMPARE(f.ui.Texts(), QStringList());
}

// Text column 13 reads its own pick-list table and writes its own column,
// whatever its edits were bound to before the layout placed them.
void TestEditEmployeeForm::pickListOfColumn13() {
    Fixture f;
    // A layout row places text field 13 at order 20 with a pick-list find type. A1's text field 9
    // gets a value to show the column-13 edit does not write there.
    f.db->Execute(QStringLiteral(
        "INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
        "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_ORDER) VALUES ('EMPLOYEE_TEXT_FIELD13', '特长', 'String', "
        "'DT', 50, 20, 20)"));
    f.db->Execute(
        QStringLiteral("INSERT INTO QZ_EMPLOYEE_TEXT_FIELD13_TABLE (EMPLOYEE_TEXT_FIELD13) VALUES ('书法')"));
    f.db->Execute(QStringLiteral(
        "UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD9 = '九号表' WHERE EMPLOYEE_ID = 'A1'"));
    auto list = openList();
    onEditor(f.ui, [&](TEditEmployeeForm& e) {
        TQZDBComboEdit* edit = e.RecordPanel->TextComboEdit(13);
        // The edit is bound to EMPLOYEE_TEXT_FIELD13, and its label at place 20 shows the layout's
        // caption.
        QCOMPARE(edit->DataField(), QStringLiteral("EMPLOYEE_TEXT_FIELD13"));
        QCOMPARE(e.RecordPanel->Label(20)->text(), QStringLiteral("特长"));
        f.ui.ModalSteps << [&](QDialog& d) {
            auto* dialog = qobject_cast<TSelectEditForm*>(&d);
            QVERIFY(dialog);
            // The dialog reads QZ_EMPLOYEE_TEXT_FIELD13_TABLE, which holds one value, and OK takes
            // that value.
            QCOMPARE(dialog->windowTitle(), QStringLiteral("特长数据选择编辑窗口"));
            QCOMPARE(dialog->TableName(), QStringLiteral("QZ_EMPLOYEE_TEXT_FIELD13_TABLE"));
            QCOMPARE(dialog->Query->RecordCount(), 1);
            dialog->button_Ok->click();
        };
        edit->ButtonClick();
        QCOMPARE(edit->text(), QStringLiteral("书法"));
        QCOMPARE(field(e, "EMPLOYEE_TEXT_FIELD9"), QStringLiteral("九号表"));
        e.button_save->click();
        QCOMPARE(::state(e), dsBrowse);
        e.button_close->click();
    });
    list->button_edit->click();
    QCOMPARE(f.ui.Texts(), QStringList());
    // After the save, column 13 holds the chosen value and column 9 keeps its own.
    QCOMPARE(f.scalar(QStringLiteral("SELECT EMPLOYEE_TEXT_FIELD13 || '|' || EMPLOYEE_TEXT_FIELD9 FROM "
                                     "QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'A1'")),
             QStringLiteral("书法|九号表"));
}

// The list's checks before the editor opens, in their order and with their texts.
void TestEditEmployeeForm::listRefusesToOpen_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message"); // empty: the editor opens
    const QString add =
        QStringLiteral("info: 必须先关闭这个窗口，然后打开“公司部门资料录入编辑”窗口输入部门名称资料");
    const QString edit = QStringLiteral(
        "info: 必须先在“基本数据录入编辑”菜单下打开“公司部门资料录入编辑”窗口输入部门名称资料");
    const QString node = QStringLiteral("info: 必须选择一个部门名称节点");
    // Departments are checked first, with one wording for add and another for edit or double
    // click. A selected node comes next, and then, for edit only, an employee in the list. An
    // empty department still opens for double click and add.
    QTest::newRow("add, no department") << "no departments"
                                        << "add" << add;
    QTest::newRow("edit, no department") << "no departments"
                                         << "edit" << edit;
    QTest::newRow("double click, no department") << "no departments"
                                                 << "dblclick" << edit;
    QTest::newRow("add, company opened, no department") << "company opened, no departments"
                                                        << "add" << add;
    QTest::newRow("add, no node") << "no node"
                                  << "add" << node;
    QTest::newRow("edit, no node") << "no node"
                                   << "edit" << node;
    QTest::newRow("double click, no node") << "no node"
                                           << "dblclick" << node;
    QTest::newRow("edit, empty department") << "empty department"
                                            << "edit"
                                            << "info: 没有员工资料";
    // With no employees and the root current, the double click reports the missing department
    // node.
    QTest::newRow("double click, empty list on the company") << "no employees"
                                                             << "dblclick" << node;
    QTest::newRow("double click, empty department opens") << "empty department"
                                                          << "dblclick"
                                                          << "";
    QTest::newRow("add, empty department opens") << "empty department"
                                                 << "add"
                                                 << "";
}

void TestEditEmployeeForm::listRefusesToOpen() {
    QFETCH(QString, setup);
    QFETCH(QString, command);
    QFETCH(QString, message);
    Fixture f;
    // Both "no departments" setups remove every department except the company row G001.
    if (setup.endsWith(QLatin1String("no departments")))
        f.db->Execute(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID <> 'G001'"));
    if (setup == QLatin1String("no employees"))
        f.db->Execute(QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE"));
    auto list = openList();
    // This setup expands the root before the command, so an opened root without children is
    // checked too.
    if (setup.startsWith(QLatin1String("company opened")))
        list->QZTreeView->RootNode()->setExpanded(true);
    if (setup == QLatin1String("no node"))
        list->QZTreeView->setCurrentItem(nullptr);
    if (setup == QLatin1String("empty department"))
        QVERIFY(chooseNode(list->QZTreeView, {"人事部"}));
    // Messages from opening are cleared so only the command's messages are compared.
    f.ui.Clear();
    QToolButton* b = command == QLatin1String("add")    ? list->button_add
                     : command == QLatin1String("edit") ? list->button_edit
                                                        : nullptr;
    if (b && !b->isEnabled()) // a closed list may leave its buttons off; its handler still checks
        GuardedCall([&] { b == list->button_add ? list->button_addClick() : list->button_editClick(); });
    else
        runCommand(*list, command);
    // A refusal shows its one message and opens nothing. An opening shows no message, has the
    // editor as its only modal window, and leaves the list with a DeptPicker.
    QCOMPARE(f.ui.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.ui.ModalWindows, message.isEmpty() ? QStringList{"TEditEmployeeForm"} : QStringList());
    QCOMPARE(bool(list->DeptPicker), message.isEmpty());
}

QTEST_MAIN(TestEditEmployeeForm)
#include "tst_editemployeeform.moc"

// The staging editor on the staging list's query: its record panel laid out
// from the employee field layout (the slot grid, the sex overlay, widening,
// the note row, the fallback of an empty layout), and what it adds to its
// base: the department path, the department choice, the checks before
// saving and the date picker.

#include "IntakeFixture.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZFindFormUnit.h"
#include "records/employee/EmployeeRecordPanel.h"
#include "records/intake/EditIntoEmployeeFormUnit.h"
#include "records/intake/IntoArchiveFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Queues a step that answers the first scripted modal dialog by clicking the find form's all-data
// button, then creates the list form and shows it focused. The step is queued before Create so
// that it is already waiting if the dialog comes up while the form is being built. A dialog of any
// other class fails the QVERIFY inside the step.
TFormPtr<TIntoArchiveForm> openList(ScriptedUi& ui) {
    ui.ModalSteps << [](QDialog& d) {
        auto* find = qobject_cast<TQZFindForm*>(&d);
        QVERIFY(find);
        find->AllDataButton->click();
    };
    TFormPtr<TIntoArchiveForm> form = TQZBaseForm::Create<TIntoArchiveForm>(nullptr);
    showAndFocus(form.get());
    return form;
}

// Runs `step` on the editor opened from the list on its current row.
void withEditor(ScriptedUi& ui, TIntoArchiveForm& list, bool autoEdit,
                const std::function<void(TEditIntoEmployeeForm&)>& step) {
    // The queued step captures this flag and `step` by reference, so it has to run before
    // withEditor returns. The QVERIFY below fails the test when OpenStagingEditor came back
    // without showing a TEditIntoEmployeeForm modally.
    bool ran = false;
    ui.ModalSteps << [&](QDialog& d) {
        auto* editor = qobject_cast<TEditIntoEmployeeForm*>(&d);
        QVERIFY(editor);
        step(*editor);
        ran = true;
        // A step may leave an insert or an edit pending. Cancelling it before closing means only
        // what the step itself saved reaches the table the test reads once the editor is gone.
        if (editor->EditDataSet->State() != dsBrowse)
            editor->EditDataSet->Cancel();
        editor->close();
    };
    // autoEdit is passed straight through. The tests show true opening the editor already in
    // dsEdit and false opening it in dsBrowse.
    list.OpenStagingEditor(autoEdit);
    QVERIFY(ran);
}

// Gives "x,y,width" in the parent's coordinates, the form the checks use, e.g. "465,10,135";
// height is never compared.
QString geometry(const QWidget* w) {
    return QStringLiteral("%1,%2,%3").arg(w->x()).arg(w->y()).arg(w->width());
}

// Gives "caption,shown|hidden,y". isVisibleTo the parent reads the label's own hidden flag, so the
// answer does not depend on whether the editor is on screen.
QString labelState(const QLabel* l) {
    return l->text() + QLatin1Char(',') +
           (l->isVisibleTo(l->parentWidget()) ? QStringLiteral("shown") : QStringLiteral("hidden")) +
           QLatin1Char(',') + QString::number(l->y());
}

} // namespace

class TstEditIntoEmployee : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout_data() {
        // Layout rows "FIELD_NAME|FIELD_DISPLAY_NAME|FIELD_FIND_TYPE|FIELD_ORDER"; checks
        // "control=x,y,width" and "LabelN=caption,shown|hidden,y".
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("checks");
        // With the field table empty the panel falls back to a default layout: number and name in
        // the first row, the note row at y 30 spanning 738 pixels, and an unused slot such as 4
        // hidden under its placeholder caption.
        QTest::newRow("empty layout: the fallback")
            << QStringList()
            << QStringList{"Label1=员工编号,shown,14", "Label2=员工名称,shown,14", "Label37=备注,shown,34",
                           "Label4=未定义,hidden,14", "QZDBEdit_EMPLOYEE_TEXT_NOTE=63,30,738"};
        // The sex edit and the sex combo box report the same geometry in slot 3, the edit laid
        // over the combo box.
        QTest::newRow("sex in slot 3 with its overlay")
            << QStringList{"EMPLOYEE_ID|工号|T|1", "EMPLOYEE_NAME|姓名|T|2", "EMPLOYEE_SEX|性别|B|3"}
            << QStringList{"QZDBComboBox_EMPLOYEE_SEX=465,10,135", "QZDBEdit_EMPLOYEE_SEX=465,10,135",
                           "Label1=工号,shown,14", "Label3=性别,shown,14"};
        // Worked widths, with slots four to a row, rows 20 pixels apart and columns 201 apart from
        // x 63. Slot 5 grows over empty slot 6 and stops at the date in slot 7: 135 + 201 = 336.
        // Slot 10 runs to the row's end: 135 + 2 * 201 = 537, ending at 264 + 537 = 801, the note
        // row's right edge (63 + 738). The note takes the row after the last used one, y 70.
        QTest::newRow("text widened over empty cells, stopped by a date")
            << QStringList{"EMPLOYEE_ID|工号|T|1", "EMPLOYEE_TEXT_FIELD1|籍贯|T|5",
                           "EMPLOYEE_DATE_FIELD1|进单位|D|7", "EMPLOYEE_TEXT_FIELD7|民族|DT|10",
                           "EMPLOYEE_TEXT_NOTE|备注|T|37"}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_FIELD1=63,30,336",
                           "QZDBComboEdit_EMPLOYEE_DATE_FIELD1=465,30,135",
                           "QZDBComboEdit_EMPLOYEE_TEXT_FIELD7=264,50,537",
                           "Label10=民族,shown,54",
                           "QZDBEdit_EMPLOYEE_TEXT_NOTE=63,70,738",
                           "Label37=备注,shown,74"};
        // A date field with find type T is not placed, so slot 6 keeps its hidden placeholder
        // label. The third row goes in with a NULL FIELD_ORDER, and with no note row Label37 stays
        // hidden.
        QTest::newRow("a date as plain text is not placed")
            << QStringList{"EMPLOYEE_ID|工号|T|1", "EMPLOYEE_DATE_FIELD2|合同|T|6",
                           "EMPLOYEE_TEXT_FIELD2|文化|T|"}
            << QStringList{"Label6=未定义,hidden,34", "Label37=未定义,hidden,194"};
    }
    // The field table is rewritten after the list has opened, and QyFieldName is reopened before
    // the editor opens, so the editor is laid out from these rows alone.
    void layout() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, checks);
        IntakeFixture f;
        auto list = openList(f.ui);
        QVERIFY(chooseTreeNode(list->QZTreeView, {QStringLiteral("销售部")}));
        f.db->Execute(QStringLiteral("DELETE FROM SYS_EMPLOYEE_FIELD_TABLE"));
        for (const QString& row : rows) {
            const QStringList v = row.split(QLatin1Char('|'));
            // Every row is typed 'String'; an empty fourth part becomes SQL NULL rather than an
            // empty string.
            f.db->Execute(
                QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, "
                               "FIELD_TYPE, FIELD_FIND_TYPE, FIELD_ORDER) VALUES (%1, %2, 'String', %3, %4)")
                    .arg(QuotedStr(v[0]), QuotedStr(v[1]), QuotedStr(v[2]),
                         v[3].isEmpty() ? QStringLiteral("NULL") : v[3]));
        }
        // Reopening makes the query read the rewritten table; left open, it would still hold the
        // rows read when the list opened.
        list->QyFieldName->Close();
        list->QyFieldName->Open();
        withEditor(f.ui, *list, false, [&](TEditIntoEmployeeForm& e) {
            for (const QString& check : checks) {
                // The name ends at the first '='; the wanted text is everything after it, commas
                // included. "LabelN" then gives slot N through mid(5), e.g. "Label37" gives 37.
                const QString name = check.section(QLatin1Char('='), 0, 0);
                const QString want = check.section(QLatin1Char('='), 1);
                if (name.startsWith(QLatin1String("Label"))) {
                    QCOMPARE(labelState(e.RecordPanel->Label(name.mid(5).toInt())), want);
                } else {
                    auto* w = e.RecordPanel->findChild<QWidget*>(name);
                    QVERIFY2(w, qPrintable(name));
                    QCOMPARE(geometry(w), want);
                }
            }
            // A control no row places stays out of sight.
            QVERIFY(e.RecordPanel->DateEdit(5)->y() >= TEmployeeRecordPanel::kFirstParkedTop);
            // The strip's buttons stand clear of one another and of the
            // department choice, inside the strip.
            const QList<QPushButton*> buttons = e.Panel2->findChildren<QPushButton*>();
            for (const QPushButton* a : buttons) {
                if (!a->isVisibleTo(&e))
                    continue;
                QVERIFY2(e.Panel2->rect().contains(a->geometry()), qPrintable(a->text()));
                for (const QPushButton* b : buttons)
                    if (a != b && b->isVisibleTo(&e))
                        QVERIFY2(!a->geometry().intersects(b->geometry()),
                                 qPrintable(a->text() + QStringLiteral(" / ") + b->text()));
            }
            // Centred over the list window, near its top.
            QCOMPARE(e.frameGeometry().center().x(), list->window()->frameGeometry().center().x());
            QCOMPARE(e.y(), 50);
        });
    }

    // The editor opens in edit on the current staged row under department 001001. Its changes are
    // checked while it is open, through its state and messages, and in QZ_INTO_EMPLOYEE_TABLE
    // after it has closed.
    void editsAndSaves() {
        IntakeFixture f;
        auto list = openList(f.ui);
        QVERIFY(chooseTreeNode(list->QZTreeView, {QStringLiteral("销售部"), QStringLiteral("华东区")}));
        withEditor(f.ui, *list, true, [&](TEditIntoEmployeeForm& e) {
            QCOMPARE(e.EditDataSet->State(), dsEdit);
            QCOMPARE(e.Label2400->Caption(), GetDeptPath(QStringLiteral("001001")));
            QVERIFY(e.Button_Type->isEnabled());
            // A blank number is refused like an empty one.
            e.QZDBEdit41->setText(QStringLiteral("  "));
            e.button_save->click();
            QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: 必须输入员工编号")});
            QCOMPARE(e.EditDataSet->State(), dsEdit);
            e.QZDBEdit41->setText(QStringLiteral("S9"));
            // The company is refused as the department; another is taken.
            scriptDeptPick(f.ui, {});
            e.Button_Type->click();
            // Texts keeps earlier messages, so the newest one is last.
            QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: 必须选择一个部门节点"));
            scriptDeptPick(f.ui, {QStringLiteral("生产部")});
            e.Button_Type->click();
            // The caption follows the chosen department, and the saved row later shows COMPANY_ID
            // 002.
            QCOMPARE(e.Label2400->Caption(), GetDeptPath(QStringLiteral("002")));
            // Enter in an empty date: the picker; cancelled, the date stays empty.
            TQZDBComboEdit* birthday = e.RecordPanel->QZDBComboEdit_EMPLOYEE_BIRTHDAY;
            e.EditDataSet->FieldByName(QStringLiteral("EMPLOYEE_BIRTHDAY"))->Clear();
            // Before each call, stay is set opposite to the expected outcome, so each check proves
            // that OnSelect assigned it. A null QDate in the Dates queue acts as a cancelled
            // picker and sets it true. A real date sets it false and writes the field as
            // "1999-09-09".
            bool stay = false;
            f.ui.Dates << QDate();
            birthday->OnSelect(stay);
            QVERIFY(stay);
            f.ui.Dates << QDate(1999, 9, 9);
            stay = true;
            birthday->OnSelect(stay);
            QVERIFY(!stay);
            QCOMPARE(e.EditDataSet->FieldByName(QStringLiteral("EMPLOYEE_BIRTHDAY"))->AsString(),
                     QStringLiteral("1999-09-09"));
            e.QZDBEdit41->setFocus();
            e.button_save->click();
            // Saving returns the dataset to dsBrowse and disables the department choice.
            QCOMPARE(e.EditDataSet->State(), dsBrowse);
            QVERIFY(!e.Button_Type->isEnabled());
            // Browsing: the date button does nothing.
            f.ui.Dates << QDate(2000, 1, 1);
            birthday->ButtonClick();
            QCOMPARE(f.ui.Dates.size(), 1);
        });
        // Read after the editor is gone: row R2 carries the new number, the department picked, the
        // birthday and 张三 as EDIT_NAME.
        QCOMPARE(f.scalar(QStringLiteral(
                     "SELECT EMPLOYEE_ID || '|' || COMPANY_ID || '|' || EMPLOYEE_BIRTHDAY || '|' || "
                     "EDIT_NAME FROM QZ_INTO_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'R2'")),
                 QStringLiteral("S9|002|1999-09-09|张三"));
    }

    // Adding under the chosen node fills COMPANY_ID from it. The new row and the one already
    // staged there are then deleted, which empties the header caption and leaves no staged row
    // under 002.
    void addsUnderTheDepartmentAndDeletes() {
        IntakeFixture f;
        auto list = openList(f.ui);
        QVERIFY(chooseTreeNode(list->QZTreeView, {QStringLiteral("生产部")}));
        withEditor(f.ui, *list, false, [&](TEditIntoEmployeeForm& e) {
            QCOMPARE(e.EditDataSet->State(), dsBrowse);
            e.Button_add->click();
            QCOMPARE(e.EditDataSet->FieldByName(QStringLiteral("COMPANY_ID"))->AsString(),
                     QStringLiteral("002"));
            e.QZDBEdit41->setText(QStringLiteral("S8"));
            e.QZDBEdit5->setText(QStringLiteral("新八"));
            e.QZDBEdit41->setFocus();
            e.button_save->click();
            QCOMPARE(e.EditDataSet->State(), dsBrowse);
            // Deleting both rows leaves the header empty.
            for (int i = 0; i < 2; ++i) {
                // One yes is queued before each click, for the confirmation that each delete asks.
                f.ui.Answers << true;
                e.button_delete->click();
            }
            QCOMPARE(e.Label2400->Caption(), QString());
        });
        QCOMPARE(f.staged(QStringLiteral("COMPANY_ID = '002'")), QString());
        QVERIFY(f.scalar(QStringLiteral("SELECT COUNT(*) FROM QZ_INTO_EMPLOYEE_TABLE")) ==
                QStringLiteral("4"));
    }
};

QTEST_MAIN(TstEditIntoEmployee)
#include "tst_editintoemployee.moc"

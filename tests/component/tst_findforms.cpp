// The find dialogs as a list window uses them: the form's handlers driven
// inside the modal run (which goes through the UI service), the list of
// conditions, the keys, the value button, and the state kept between runs.

#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/DateFormUnit.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZFindSimpleFormUnit.h"
#include "platform/db/Installer.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {

// The modal runs go through this service: the window is shown (not modally),
// the next step acts on it as the user would, and the run ends with the result
// the window closed with (a window left open ends as cancelled). The date form
// takes its answer from Dates (an invalid date or none cancels) and records
// its captions and font.
class DrivenUi : public ScriptedUi {
public:
    QList<std::function<void()>> Steps;
    QStringList DateFormCaptions;
    QFont DateFormFont;

    int RunModal(QDialog& dialog) override {
        ModalWindows << QString::fromLatin1(dialog.metaObject()->className());
        if (auto* dateForm = qobject_cast<TDateForm*>(&dialog)) {
            DateFormCaptions = {dateForm->windowTitle(), dateForm->button_ok->text(),
                                dateForm->button_close->text()};
            DateFormFont = dateForm->font();
            const QDate date = Dates.isEmpty() ? QDate() : Dates.takeFirst();
            if (!date.isValid())
                return QDialog::Rejected;
            dateForm->SetDate(date);
            return QDialog::Accepted;
        }
        dialog.setResult(QDialog::Rejected);
        showAndFocus(&dialog);
        if (Steps.isEmpty())
            qWarning("a modal window came that no step was written for");
        else
            Steps.takeFirst()();
        const bool open = dialog.isVisible();
        dialog.hide();
        return open ? int(QDialog::Rejected) : dialog.result();
    }
};

TFieldsData fieldOf(const QString& label, const QString& kind, const QString& dataKind, const QString& name,
                    const QString& valueList = QString()) {
    TFieldsData f;
    f.DisplayLabel = label;
    f.FindKind = kind;
    f.DataKind = dataKind;
    f.FieldName = name;
    f.TableAlias = QStringLiteral("A");
    f.ValueList = valueList;
    return f;
}

TFieldsDataArray listFields() {
    return {
        fieldOf("姓名", "T", "C", "NAME"),
        fieldOf("工资", "T", "N", "AMOUNT"),
        fieldOf("性别", "B", "C", "SEX", "男;;女"),
        fieldOf("出生日期", "D", "D", "BIRTH"),
        fieldOf("员工生日", "BS", "D", "EMPLOYEE_BIRTHDAY_FIND"),
        fieldOf("籍贯", "DT", "C", "TEXT1"),
        fieldOf("不查找", "", "C", "HIDDEN"),
        fieldOf("入职日期", "Y", "D", "JOIN_DATE", "入职年月"),
        fieldOf("类别", "ES", "C", "KIND_NAME", "CODE"),
    };
}

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList lines(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The user's steps on either form.
void chooseField(TQZFindFormBase* form, const QString& caption) {
    const int i = form->ComboBox1->findText(caption);
    QVERIFY2(i >= 0, qPrintable(caption));
    form->ComboBox1->setCurrentIndex(i);
}

void chooseRelation(TQZFindFormBase* form, const QString& relation) {
    const int i = form->ComboBox2->findText(relation);
    QVERIFY2(i >= 0, qPrintable(relation));
    form->ComboBox2->setCurrentIndex(i);
}

// Field, relation and value typed into the text input, then "增加" with the logic.
void addText(TQZFindForm* form, const QString& caption, const QString& relation, const QString& value,
             QRadioButton* logic = nullptr) {
    chooseField(form, caption);
    chooseRelation(form, relation);
    form->TextEdit->setText(value);
    if (logic)
        logic->setChecked(true);
    form->DownButton->click();
}

struct Fixture : WindowFixture {
    DrivenUi driven;
    QWidget owner;
    TFindFormDialog* dialog = new TFindFormDialog(&owner);
    TQZFindForm* form = dialog->Form();
    Fixture() {
        dialog->SetFieldsData(listFields());
        dialog->Caption = QStringLiteral("员工资料");
    }
};

} // namespace

class TestFindForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formAtExecute();
    void conditionsJoinAndDescribe();
    void deletingTheFirstCondition();
    void okNeedsACondition();
    void allDataAndClose();
    void fieldChangeSetsUpTheInputs();
    void valueButton();
    void pickedValueMustStay();
    void keys();
    void stateUntilNewFields();
    void inputMethodAndColours();
    void singleFormBuildsOneCondition();
    void singleFormFontsAndFilter_data();
    void singleFormFontsAndFilter();
    void captionsWholeAndClearOfTheirBoxes_data();
    void captionsWholeAndClearOfTheirBoxes();
};

// The caption, the buttons, the offered fields and the relations.
void TestFindForms::formAtExecute() {
    Fixture fx;
    QStringList fieldBox, relationBox;
    bool allDataShown = true;
    fx.driven.Steps << [&] {
        fieldBox = items(fx.form->ComboBox1);
        relationBox = items(fx.form->ComboBox2);
        allDataShown = fx.form->AllDataButton->isVisible();
        QCOMPARE(fx.form->windowTitle(), QStringLiteral("员工资料查找窗口"));
        QCOMPARE(fx.form->SureButton->text(), QStringLiteral("确认[F3]"));
        QCOMPARE(fx.form->CloseButton->text(), QStringLiteral("关闭[F12]"));
        QVERIFY(!fx.form->SureButton->isEnabled());
        QVERIFY(!fx.form->ClearButton->isEnabled());
        QVERIFY(!fx.form->AndButton->isChecked() && !fx.form->OrButton->isChecked());
        QCOMPARE(fx.form->ComboBox1->currentText(), QString());
        QCOMPARE(fx.form->focusWidget(), fx.form->ComboBox1);
        fx.form->CloseButton->click();
    };
    QVERIFY(!fx.dialog->Execute());
    QCOMPARE(fx.driven.ModalWindows, QStringList{"TQZFindForm"});
    QCOMPARE(fieldBox,
             (QStringList{"姓名", "工资", "性别", "出生日期", "员工生日", "籍贯", "入职年月", "类别"}));
    QCOMPARE(relationBox, (QStringList{"相似", "等于", "不等于", "小于等于", "大于等于"}));
    QVERIFY(!allDataShown);

    fx.dialog->AllDataSql = QStringLiteral("QZ_EMPLOYEE_TABLE");
    fx.driven.Steps << [&] {
        allDataShown = fx.form->AllDataButton->isVisible();
        fx.form->CloseButton->click();
    };
    fx.dialog->Execute();
    QVERIFY(allDataShown);
}

// The first add needs no logic, a later one does; the caller joins the lines
// inside brackets and they select the rows the description names.
void TestFindForms::conditionsJoinAndDescribe() {
    Fixture fx;
    fx.db->Execute(QStringLiteral("CREATE TABLE FIND_T (ID TEXT, NAME TEXT, AMOUNT NUMERIC, SEX TEXT)"));
    fx.db->Execute(
        QStringLiteral("INSERT INTO FIND_T VALUES ('1', '张三', 100, '男'), ('2', '张丽', 80, '女'), "
                       "('3', '李四', 300, '男'), ('4', '王芳', 50, '女')"));
    fx.driven.Steps << [&] {
        addText(fx.form, "姓名", "相似", "张");
        QCOMPARE(fx.driven.Texts(), QStringList());
        QVERIFY(fx.form->SureButton->isEnabled());

        addText(fx.form, "工资", "大于等于", "100");
        QCOMPARE(fx.driven.Texts(), QStringList{"info: 必须有一个查找逻辑"});
        QCOMPARE(fx.form->focusWidget(), fx.form->AndButton);
        QCOMPARE(fx.form->ListBox1->count(), 1);

        fx.form->AndButton->setChecked(true);
        fx.form->DownButton->click();
        chooseField(fx.form, "性别");
        chooseRelation(fx.form, "等于");
        fx.form->ComboBox3->setCurrentIndex(fx.form->ComboBox3->findText("女"));
        fx.form->OrButton->setChecked(true);
        fx.form->DownButton->click();
        fx.form->SureButton->click();
    };
    QVERIFY(fx.dialog->Execute());
    QVERIFY(!fx.dialog->GetAllData());
    QCOMPARE(fx.dialog->GetSqlLines(),
             (QStringList{"A.NAME Like  '%张%'", " and A.AMOUNT >=  100", " or A.SEX =  '女'"}));
    QString described;
    fx.dialog->GetConditionText(described);
    QCOMPARE(described, QStringLiteral(" 姓名 相似 张 并且 工资 大于等于 100 或着 性别 等于 女"));
    const QString where =
        QStringLiteral("(") + fx.dialog->GetSqlLines().join(QString()) + QStringLiteral(")");
    QCOMPARE(QueryBdeText(kProgramDatabaseName,
                          "SELECT group_concat(ID, ',') FROM (SELECT A.ID AS ID FROM FIND_T A WHERE " +
                              where + " ORDER BY A.ID)"),
             QStringLiteral("1,2,4"));
}

// Deleting the first of three: the new first description loses its connector
// at once, the SQL line when OK is pressed (" and " keeps one blank).
void TestFindForms::deletingTheFirstCondition() {
    Fixture fx;
    fx.driven.Steps << [&] {
        addText(fx.form, "姓名", "等于", "张三");
        addText(fx.form, "工资", "等于", "100", fx.form->AndButton);
        addText(fx.form, "姓名", "等于", "李四", fx.form->OrButton);
        fx.form->ListBox1->setCurrentRow(0);
        QTest::mouseClick(fx.form->ListBox1->viewport(), Qt::LeftButton, {},
                          fx.form->ListBox1->visualItemRect(fx.form->ListBox1->item(0)).center());
        QVERIFY(fx.form->ClearButton->isEnabled());
        fx.form->ClearButton->click();
        QVERIFY(!fx.form->ClearButton->isEnabled());
        QCOMPARE(lines(fx.form->ListBox1), (QStringList{" 工资 等于 100", " 或着 姓名 等于 李四"}));
        QCOMPARE(fx.form->SqlLines, (QStringList{" and A.AMOUNT =  100", " or A.NAME =  '李四'"}));
        QVERIFY(fx.form->SureButton->isEnabled());
        QTest::keyClick(fx.form->ComboBox1, Qt::Key_F3);
    };
    QVERIFY(fx.dialog->Execute());
    QCOMPARE(fx.dialog->GetSqlLines(), (QStringList{" A.AMOUNT =  100", " or A.NAME =  '李四'"}));

    // An "or" line that becomes the first loses its connector whole.
    fx.driven.Steps << [&] {
        fx.form->ListBox1->setCurrentRow(0);
        fx.form->SelectItem();
        fx.form->ClearButton->click();
        QCOMPARE(lines(fx.form->ListBox1), QStringList{" 姓名 等于 李四"});
        fx.form->SureButton->click();
    };
    QVERIFY(fx.dialog->Execute());
    QCOMPARE(fx.dialog->GetSqlLines(), QStringList{"A.NAME =  '李四'"});
}

// OK on an empty list (F3 works while the button is disabled), and after
// every line was deleted: "没有查找表达式", the form stays.
void TestFindForms::okNeedsACondition() {
    Fixture fx;
    fx.driven.Steps << [&] {
        QTest::keyClick(fx.form->ComboBox1, Qt::Key_F3);
        QVERIFY(fx.form->isVisible());
        addText(fx.form, "姓名", "等于", "张三");
        fx.form->ListBox1->setCurrentRow(0);
        fx.form->SelectItem();
        fx.form->ClearButton->click();
        QVERIFY(!fx.form->SureButton->isEnabled());
        QTest::keyClick(fx.form->TextEdit, Qt::Key_F3);
        QVERIFY(fx.form->isVisible());
        QCOMPARE(fx.form->focusWidget(), fx.form->ComboBox1);
        QTest::keyClick(fx.form->TextEdit, Qt::Key_F12);
    };
    QVERIFY(!fx.dialog->Execute());
    QCOMPARE(fx.driven.Texts(), (QStringList{"info: 没有查找表达式", "info: 没有查找表达式"}));
}

// "全部数据" ends with OK and no lines; Close ends without OK and keeps the list.
void TestFindForms::allDataAndClose() {
    Fixture fx;
    fx.dialog->AllDataSql = QStringLiteral("QZ_EMPLOYEE_TABLE");
    fx.driven.Steps << [&] {
        addText(fx.form, "姓名", "等于", "张三");
        fx.form->CloseButton->click();
    };
    QVERIFY(!fx.dialog->Execute());
    QCOMPARE(fx.dialog->GetSqlLines(), QStringList{"A.NAME =  '张三'"});

    QStringList kept;
    fx.driven.Steps << [&] {
        kept = lines(fx.form->ListBox1);
        QCOMPARE(fx.form->ComboBox1->currentText(), QStringLiteral("姓名"));
        QCOMPARE(fx.form->TextEdit->text(), QStringLiteral("张三"));
        fx.form->AllDataButton->click();
    };
    QVERIFY(fx.dialog->Execute());
    QCOMPARE(kept, QStringList{" 姓名 等于 张三"});
    QVERIFY(fx.dialog->GetAllData());
    QVERIFY(fx.dialog->GetSqlLines().isEmpty());
    QString described = QStringLiteral("x");
    fx.dialog->GetConditionText(described);
    QCOMPARE(described, QString());

    // OK clears the choice of all records.
    fx.driven.Steps << [&] {
        addText(fx.form, "工资", "等于", "1");
        fx.form->SureButton->click();
    };
    QVERIFY(fx.dialog->Execute());
    QVERIFY(!fx.dialog->GetAllData());
}

// The value input of each kind; "相似" dropped for a number and put back first.
void TestFindForms::fieldChangeSetsUpTheInputs() {
    Fixture fx;
    QString selectFieldName;
    fx.dialog->SelectSQL = [&](QString& name, QComboBox* box) {
        selectFieldName = name;
        box->addItems({"甲", "乙"});
    };
    TFieldsDataArray fields = listFields();
    fields.push_back(fieldOf("部门", "S", "C", "DEPT"));
    fx.dialog->SetFieldsData(fields);
    fx.driven.Steps << [&] {
        TQZFindForm* f = fx.form;
        chooseField(f, "工资");
        QVERIFY(f->TextEdit->isVisible());
        QCOMPARE(f->TextEdit->EditType(), etFloat);
        QCOMPARE(items(f->ComboBox2), (QStringList{"等于", "不等于", "小于等于", "大于等于"}));

        chooseRelation(f, "等于");
        chooseField(f, "姓名");
        QCOMPARE(f->TextEdit->EditType(), etString);
        QCOMPARE(items(f->ComboBox2).first(), QStringLiteral("相似"));
        QCOMPARE(f->ComboBox2->currentText(), QStringLiteral("等于"));

        chooseRelation(f, "相似");
        chooseField(f, "性别");
        QVERIFY(f->ComboBox3->isVisible() && !f->TextEdit->isVisible());
        QCOMPARE(items(f->ComboBox3), (QStringList{"男", "女"}));
        QCOMPARE(f->ComboBox3->currentText(), QString());
        QCOMPARE(f->ComboBox2->currentText(), QString()); // "相似" was chosen and is gone

        chooseField(f, "员工生日");
        QVERIFY(f->DateEdit->isVisible() && f->DateEdit->IsReadOnly());
        QVERIFY(!f->ComboBox2->isEnabled());
        QCOMPARE(f->ComboBox2->currentText(), QStringLiteral("等于"));
        QCOMPARE(f->DateEdit->palette().color(QPalette::Text), QColor(Qt::blue));

        chooseField(f, "类别");
        QVERIFY(f->ComboBox2->isEnabled() && !f->DateEdit->IsReadOnly());
        QCOMPARE(f->Label3->palette().color(QPalette::WindowText), QColor(Qt::red));

        chooseField(f, "入职年月");
        QVERIFY(f->YearEdit->isVisible() && f->MonthEdit->isVisible() && f->Label4->isVisible());
        QVERIFY(!f->DateEdit->isVisible() && !f->Label3->isVisible());
        QCOMPARE(f->FieldKind, QStringLiteral("Y"));

        chooseField(f, "部门");
        QCOMPARE(selectFieldName, QStringLiteral("DEPT"));
        QCOMPARE(items(f->ComboBox3), (QStringList{"甲", "乙"}));
        f->CloseButton->click();
    };
    fx.dialog->Execute();
}

// The ellipsis (or Enter in the value box): the date form for a date, the
// owner's picker otherwise; the birthday's condition becomes the whole line.
void TestFindForms::valueButton() {
    Fixture fx;
    QStringList asked;
    fx.dialog->PopupWindow = [&](QString& value, QString& id, QString& fieldName) {
        asked << fieldName + ":" + value;
        if (fieldName == QLatin1String("EMPLOYEE_BIRTHDAY_FIND"))
            PickMonthDayCondition(value, id, QStringLiteral("A.BIRTH"), urStandard);
        else if (fieldName == QLatin1String("TEXT1")) {
            value = QStringLiteral("O'Neil 乡");
            id = QStringLiteral("0");
        }
    };
    fx.driven.Dates << QDate(2000, 8, 8) << QDate(1999, 12, 1);
    fx.driven.Steps << [&] {
        TQZFindForm* f = fx.form;
        chooseField(f, "出生日期");
        chooseRelation(f, "等于");
        f->DateEdit->Button()->click();
        QCOMPARE(f->DateEdit->text(), QStringLiteral("2000-08-08"));
        f->DownButton->click();

        chooseField(f, "员工生日");
        f->DateEdit->setFocus();
        QTest::keyClick(f->DateEdit, Qt::Key_Return);
        QCOMPARE(f->DateEdit->text(), QStringLiteral("1999-12-01"));
        f->AndButton->setChecked(true);
        f->DownButton->click();

        chooseField(f, "籍贯");
        chooseRelation(f, "等于");
        f->DateEdit->setText(QStringLiteral("O'"));
        f->DateEdit->Button()->click();
        f->DownButton->click();
        f->SureButton->click();
    };
    QVERIFY(fx.dialog->Execute());
    QCOMPARE(fx.driven.DateFormCaptions, (QStringList{"日期选择窗口", "确认[F3]", "关闭[F12]"}));
    QCOMPARE(asked, (QStringList{"EMPLOYEE_BIRTHDAY_FIND:", "TEXT1:O'"}));
    QCOMPARE(fx.dialog->GetSqlLines(),
             (QStringList{"(10000 * EXTRACT(YEAR FROM A.BIRTH) +100 * EXTRACT(Month FROM A.BIRTH)) + "
                          "EXTRACT(DAY FROM A.BIRTH) =  20000808",
                          " and  (EXTRACT(MONTH FROM A.BIRTH) =12 AND EXTRACT(DAY FROM A.BIRTH) = 01) ",
                          " and A.TEXT1 =  'O''Neil 乡'"}));
    QString described;
    fx.dialog->GetConditionText(described);
    QCOMPARE(described,
             QStringLiteral(" 出生日期 等于 2000-08-08 并且  员工生日 等于 1999-12-01 并且 籍贯 等于 "
                            "O'Neil 乡"));
}

// A value of kind ES must be picked, and stay as picked.
void TestFindForms::pickedValueMustStay() {
    Fixture fx;
    fx.dialog->PopupWindow = [](QString& value, QString& id, QString&) {
        value = QStringLiteral("甲类");
        id = QStringLiteral("A01");
    };
    fx.driven.Steps << [&] {
        TQZFindForm* f = fx.form;
        chooseField(f, "类别");
        chooseRelation(f, "等于");
        f->DateEdit->setText(QStringLiteral("甲"));
        f->DownButton->click();
        f->DateEdit->Button()->click();
        QCOMPARE(f->DateEdit->text(), QStringLiteral("甲类"));
        f->DateEdit->setText(QStringLiteral("乙类"));
        f->DownButton->click();
        QCOMPARE(f->ListBox1->count(), 0);
        f->DateEdit->setText(QStringLiteral("甲类"));
        f->DownButton->click();
        f->SureButton->click();
    };
    QVERIFY(fx.dialog->Execute());
    QCOMPARE(fx.driven.Texts(),
             (QStringList{"info: 必须从弹出的窗口里选择一个值", "info: 选择出来的值不能改变"}));
    QCOMPARE(fx.dialog->GetSqlLines(), QStringList{"A.CODE =  'A01'"});
}

// Enter moves on from an input; in the value list the arrows move too; the
// text input's filter runs as the user types.
void TestFindForms::keys() {
    Fixture fx;
    fx.driven.Steps << [&] {
        TQZFindForm* f = fx.form;
        QCOMPARE(QApplication::focusWidget(), f->ComboBox1);
        chooseField(f, "姓名");
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->ComboBox2);
        press(Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), f->TextEdit);
        f->TextEdit->InsertTyped(QStringLiteral("甲;乙;丙?")); // pasted
        QCOMPARE(f->TextEdit->text(), QStringLiteral("丙"));
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->AndButton);
        // Enter elsewhere than in an input presses no button of its own accord.
        press(Qt::Key_Return);
        QCOMPARE(f->ListBox1->count(), 0);
        QCOMPARE(QApplication::focusWidget(), f->AndButton);
        // Enter on a button clicks it.
        chooseRelation(f, "等于");
        f->DownButton->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(f->ListBox1->count(), 1);
        addText(f, "姓名", "等于", "李四", f->AndButton);
        QCOMPARE(f->ListBox1->count(), 2);
        // A line chosen with the keys can be cleared.
        f->ListBox1->setFocus();
        f->ListBox1->setCurrentRow(-1);
        f->ListBox1->clearSelection();
        f->ClearButton->setEnabled(false);
        press(Qt::Key_Down);
        QVERIFY(f->ListBox1->currentRow() >= 0);
        QVERIFY(f->ClearButton->isEnabled());
        press(Qt::Key_Return); // in the list: nothing
        QCOMPARE(f->ListBox1->count(), 2);

        chooseField(f, "性别");
        f->ComboBox3->setFocus();
        press(Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), f->ComboBox2);
        f->ComboBox3->setFocus();
        press(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), f->AndButton);
        press(Qt::Key_F12);
    };
    QVERIFY(!fx.dialog->Execute());
    QVERIFY(fx.driven.Steps.isEmpty());
}

// The list, the field and the values stay from one Execute to the next, until
// the window hands over new fields; a field preset is lost with the refill.
void TestFindForms::stateUntilNewFields() {
    Fixture fx;
    fx.driven.Steps << [&] {
        addText(fx.form, "姓名", "等于", "张三");
        fx.form->CloseButton->click();
    };
    fx.dialog->Execute();

    fx.dialog->FieldIndex = 1;
    fx.dialog->ConnectionIndex = 2;
    fx.driven.Steps << [&] {
        // The preset field is chosen without setting up its input.
        QCOMPARE(fx.form->ComboBox1->currentText(), QStringLiteral("工资"));
        QCOMPARE(fx.form->ComboBox2->currentText(), QStringLiteral("不等于"));
        QCOMPARE(fx.form->TextEdit->text(), QString());
        QCOMPARE(fx.form->TextEdit->EditType(), etString);
        QCOMPARE(fx.form->ListBox1->count(), 1);
        fx.form->CloseButton->click();
    };
    fx.dialog->Execute();

    fx.dialog->SetFieldsData(listFields());
    QVERIFY(fx.dialog->GetSqlLines().isEmpty());
    fx.driven.Steps << [&] {
        QCOMPARE(fx.form->ComboBox1->currentText(), QString());
        QCOMPARE(fx.form->ComboBox1->count(), 8);
        QCOMPARE(fx.form->ListBox1->count(), 0);
        QVERIFY(!fx.form->SureButton->isEnabled());
        fx.form->CloseButton->click();
    };
    fx.dialog->Execute();
    QVERIFY(fx.driven.Steps.isEmpty());
}

// The window's input method reaches the dialog by its class name and, at
// Execute, the form's controls; the colours reach the seven inputs.
void TestFindForms::inputMethodAndColours() {
    Fixture fx;
    auto* simple = new TFindSimpleFormDialog(&fx.owner);
    ApplyImeName(&fx.owner, QStringLiteral("拼音"));
    QCOMPARE(fx.dialog->ImeName, QStringLiteral("拼音"));
    QCOMPARE(simple->ImeName, QStringLiteral("拼音"));

    fx.dialog->Color = QColor(Qt::yellow);
    fx.dialog->ColorNotOnFocus = QColor(Qt::lightGray);
    fx.dialog->ColorOnFocus = QColor(Qt::green);
    fx.driven.Steps << [&] { fx.form->CloseButton->click(); };
    fx.dialog->Execute();
    for (TQZFocusStyle* input :
         QList<TQZFocusStyle*>{fx.form->TextEdit, fx.form->DateEdit, fx.form->ComboBox3, fx.form->YearEdit,
                               fx.form->MonthEdit, fx.form->ComboBox2}) {
        QCOMPARE(input->ImeName, QStringLiteral("拼音"));
        QCOMPARE(input->Color(), QColor(Qt::yellow));
        QCOMPARE(input->ExitColor, QColor(Qt::lightGray));
        QCOMPARE(input->ColorOnFocus, QColor(Qt::green));
    }
    // The field box had the focus: it shows the focus colour until left.
    QCOMPARE(fx.form->ComboBox1->ColorOnFocus, QColor(Qt::green));
}

// One condition, no connector; the next Execute shows the last field, relation
// and value again; "全部数据" keeps the last condition.
void TestFindForms::singleFormBuildsOneCondition() {
    WindowFixture wf;
    DrivenUi driven;
    QWidget owner;
    auto* dialog = new TFindSimpleFormDialog(&owner);
    dialog->SetFieldsData(listFields());
    TQZFindSimpleForm* form = dialog->Form();
    driven.Steps << [&] {
        QCOMPARE(form->windowTitle(), QStringLiteral("查找窗口"));
        QTest::keyClick(form->ComboBox1, Qt::Key_F3);
        chooseField(form, "工资");
        form->SureButton->click();
        chooseRelation(form, "大于等于");
        form->TextEdit->setText(QStringLiteral("1 OR 1=1"));
        form->SureButton->click();
        form->TextEdit->setText(QStringLiteral("100"));
        QTest::keyClick(form->TextEdit, Qt::Key_F3);
    };
    QVERIFY(dialog->Execute());
    QCOMPARE(driven.Texts(), (QStringList{"info: 必须有一个查找字段", "info: 必须有一个查找关系",
                                          "info: 必须有一个查找的值"}));
    QString sql;
    dialog->GetSqlText(sql);
    QCOMPARE(sql, QStringLiteral("A.AMOUNT >= 100"));
    QVERIFY(!dialog->GetAllData());

    dialog->AllDataSql = QStringLiteral("SELECT * FROM SYS_USER_TABLE");
    driven.Steps << [&] {
        QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("工资"));
        QCOMPARE(form->ComboBox2->currentText(), QStringLiteral("大于等于"));
        QCOMPARE(form->TextEdit->text(), QStringLiteral("100"));
        QVERIFY(form->AllDataButton->isVisible());
        form->AllDataButton->click();
    };
    QVERIFY(dialog->Execute());
    QVERIFY(dialog->GetAllData());
    dialog->GetSqlText(sql);
    QCOMPARE(sql, QStringLiteral("A.AMOUNT >= 100"));

    // New fields refill the boxes; the value stays.
    dialog->SetFieldsData(listFields());
    driven.Steps << [&] {
        QCOMPARE(form->ComboBox1->currentText(), QString());
        QCOMPARE(form->TextEdit->text(), QString());
        QTest::keyClick(form->ComboBox1, Qt::Key_F12);
    };
    QVERIFY(!dialog->Execute());
}

void TestFindForms::singleFormFontsAndFilter_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::newRow("GB") << int(GB) << "宋体" << 9;
    QTest::newRow("BIG5") << int(BIG5) << "新細明體" << 11;
}

// The form and its date form take the fonts of the language; a text ending in
// "？" is cut before it; the arrows move between the inputs.
void TestFindForms::singleFormFontsAndFilter() {
    QFETCH(int, language);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    WindowFixture wf;
    DrivenUi driven;
    QWidget owner;
    auto* dialog = new TFindSimpleFormDialog(&owner);
    dialog->Language = TLanguage(language);
    dialog->SetFieldsData(listFields());
    TQZFindSimpleForm* form = dialog->Form();
    driven.Dates << QDate(2000, 8, 8);
    driven.Steps << [&] {
        QCOMPARE(form->font().family(), family);
        QCOMPARE(form->font().pointSize(), pointSize);
        chooseField(form, "姓名");
        form->TextEdit->setText(QStringLiteral("张三？"));
        QCOMPARE(form->TextEdit->text(), QStringLiteral("张三"));
        form->TextEdit->setFocus();
        press(Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), form->ComboBox2);
        press(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), form->TextEdit);

        chooseField(form, "出生日期");
        chooseRelation(form, "等于");
        form->DateEdit->Button()->click();
        form->SureButton->click();
    };
    QVERIFY(dialog->Execute());
    QCOMPARE(driven.DateFormFont.family(), family);
    QCOMPARE(driven.DateFormFont.pointSize(), pointSize);
    QString sql;
    dialog->GetSqlText(sql);
    QCOMPARE(sql, QStringLiteral("(10000 * EXTRACT(YEAR FROM A.BIRTH) +100 * EXTRACT(Month FROM A.BIRTH)) + "
                                 "EXTRACT(DAY FROM A.BIRTH) = 20000808"));
}

// Each caption shows its whole text and ends above the boxes below it, in
// either form and in the fonts the dialogs give the single-condition form.
void TestFindForms::captionsWholeAndClearOfTheirBoxes_data() {
    QTest::addColumn<bool>("single");
    QTest::addColumn<QFont>("font"); // set on the form before it shows; the form's own when empty
    QTest::newRow("conditions") << false << QFont();
    QTest::newRow("one condition, GB") << true << QFont(QStringLiteral("宋体"), 9);
    QTest::newRow("one condition, BIG5") << true << QFont(QStringLiteral("新細明體"), 11);
}

void TestFindForms::captionsWholeAndClearOfTheirBoxes() {
    QFETCH(bool, single);
    QFETCH(QFont, font);
    ScriptedUi ui;
    std::unique_ptr<TQZFindFormBase> form;
    if (single)
        form = std::make_unique<TQZFindSimpleForm>();
    else
        form = std::make_unique<TQZFindForm>();
    if (font != QFont())
        form->setFont(font);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const int boxTop = form->ComboBox1->y();
    for (QLabel* l : {form->Label1, form->Label2, form->Label3, form->Label4, form->Label5}) {
        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
        QVERIFY2(l->y() >= 0 && l->geometry().bottom() < boxTop, qPrintable(l->text()));
    }
    form->hide();
}

QTEST_MAIN(TestFindForms)
#include "tst_findforms.moc"

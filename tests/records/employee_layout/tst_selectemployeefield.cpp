// The employee slot dialog as the designer opens it on one slot: the rules as
// a table (slot, column item, input kind and caption against the stored row or
// the exact refusal and where the focus goes), clearing a slot, the locks of
// the input-kind list, and Esc running the OK rules.

#include "DbTestUtil.h"
#include "Fun/Shared.h"
#include "LayoutRows.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "platform/db/SqlText.h"
#include "records/employee_layout/SelectEmployeeFieldFormUnit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A small layout: the number, the name, a pick-list text in slot 6, a plain
// text in slot 9, a date in slot 11 and the note.
struct Fixture : WindowFixture {
    // Seeds six layout rows in the column order FIELD_NAME, caption, type, width, display width,
    // find kind, sort flag, slot. The slots used are 1, 2, 6, 9, 11 and 37, which leaves slots
    // such as 20 to 28 free.
    Fixture() {
        for (const char* row : {"'EMPLOYEE_ID','员工编号','String',13,10,'T','是',1",
                                "'EMPLOYEE_NAME','员工姓名','String',20,10,'T','是',2",
                                "'EMPLOYEE_TEXT_FIELD1','籍贯','String',50,20,'DT','否',6",
                                "'EMPLOYEE_TEXT_FIELD3','文化水平','String',50,20,'T','否',9",
                                "'EMPLOYEE_DATE_FIELD1','进单位日期','Date',0,10,'D','是',11",
                                "'EMPLOYEE_TEXT_NOTE','备注','String',160,80,'T','否',37"})
            db->Execute(
                QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, "
                               "FIELD_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, "
                               "FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (%1)")
                    .arg(QString::fromUtf8(row)));
    }
    // table() is the whole layout sorted by column name and is used to prove a refusal changed
    // nothing. slotRows gives the rows of one FIELD_ORDER.
    QStringList table() { return LayoutRows(*db); }
    QStringList slotRows(int slot) { return LayoutRows(*db, QStringLiteral("FIELD_ORDER = %1").arg(slot)); }
};

// The dialog as the designer hands it a slot: the slot's row, if any.
std::unique_ptr<TSelectEmployeeFieldForm> openOn(Fixture& f, int slot) {
    // Slots 1, 2 and 37 are looked up by column name, the others by FIELD_ORDER. From the row it
    // reads index 0 as the column, 1 as the caption, 5 as the find kind and 6 as the sort flag.
    // These fields and SlotText are set before showAndFocus, so the dialog opens on them.
    auto d = std::make_unique<TSelectEmployeeFieldForm>();
    const QString where = slot == 1    ? QStringLiteral("FIELD_NAME = 'EMPLOYEE_ID'")
                          : slot == 2  ? QStringLiteral("FIELD_NAME = 'EMPLOYEE_NAME'")
                          : slot == 37 ? QStringLiteral("FIELD_NAME = 'EMPLOYEE_TEXT_NOTE'")
                                       : QStringLiteral("FIELD_ORDER = %1").arg(slot);
    const QStringList row = LayoutRows(*f.db, where);
    if (!row.isEmpty()) {
        const QStringList v = row.first().split(QLatin1Char('|'));
        d->ColumnName = v[0];
        d->FieldCaption = v[1];
        d->FindKind = v[5];
        // The sort box is checked only for a stored "是"; any other value, such as "否", leaves it
        // unchecked.
        d->CheckBox1->setChecked(v[6] == QStringLiteral("是"));
    }
    d->SlotText = QString::number(slot);
    showAndFocus(d.get());
    return d;
}

// The user's steps: the caption typed, the input kind chosen (before and
// after the column, wherever the list lets it), the column picked or typed.
void fill(TSelectEmployeeFieldForm& d, const QString& caption, const QString& choice, const QString& kind) {
    // The kind is chosen both before and after the column, because picking a column can reset or
    // lock the kind list. It is skipped when no kind is given or the list is disabled. A choice of
    // "-" leaves the column as opened. Text that is not an item is typed in instead, so " 7字符字段"
    // with its leading blank is kept as typed text.
    d.QZEdit1->setText(caption);
    auto chooseKind = [&] {
        if (!kind.isEmpty() && d.QZComboBox2->isEnabled())
            d.QZComboBox2->setCurrentIndex(d.QZComboBox2->findText(kind));
    };
    chooseKind();
    if (choice != QStringLiteral("-")) {
        const int index = d.QZComboBox1->findText(choice);
        if (index >= 0)
            d.QZComboBox1->setCurrentIndex(index);
        else
            d.QZComboBox1->setEditText(choice);
    }
    chooseKind();
}

// True when the target or one of its children has the focus. The combo box's own line edit
// therefore counts as QZComboBox1. With no focus widget, the result is false.
bool focusIn(const QWidget* target) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == target || target->isAncestorOf(focus));
}

} // namespace

class TestSelectEmployeeField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data();
    void rules();
    void opensWithTheSlotsLocks_data();
    void opensWithTheSlotsLocks();
    void changingTheColumnSetsTheKindList_data();
    void changingTheColumnSetsTheKindList();
    void escapeRunsTheOkRules();
    void closeWritesNothing();
};

void TestSelectEmployeeField::rules_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("caption");
    // Picks an item when the text is one, otherwise types it; "" types nothing, which is how the
    // "no column" row leaves the column empty.
    QTest::addColumn<QString>("choice"); // the item picked, or a text typed; "-" leaves it as opened
    QTest::addColumn<QString>("kind");   // "" leaves it
    QTest::addColumn<bool>("sorted");
    // A refusal (empty: accepted), and the control that then has the focus
    // ("" where the focus stays where it was).
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("row");  // the slot's one row after OK
    QTest::addColumn<QString>("gone"); // a column whose row the write removed

    const QString pick = QStringLiteral("选择输入");
    const QString direct = QStringLiteral("直接输入");
    // Accepted: the type, widths and default kind come from the dialog's table.
    QTest::newRow("text under 选择输入 is a pick list") << 20 << "爱好"
                                                        << "7字符字段" << pick << true << ""
                                                        << ""
                                                        << "EMPLOYEE_TEXT_FIELD7|爱好|String|50|20|DT|是|20"
                                                        << "";
    // With 直接输入 and sort unchecked, the text column is stored with kind T and "否".
    QTest::newRow("text under 直接输入") << 21 << "电话"
                                         << "9字符字段" << direct << false << ""
                                         << ""
                                         << "EMPLOYEE_TEXT_FIELD9|电话|String|50|20|T|否|21"
                                         << "";
    // Field 16 is the wide text: 160/80 against the 50/20 of the other text fields.
    QTest::newRow("a wide text") << 22 << "地址"
                                 << "16字符字段" << pick << false << ""
                                 << ""
                                 << "EMPLOYEE_TEXT_FIELD16|地址|String|160|80|DT|否|22"
                                 << "";
    // A number column is stored as Float 0/10 with kind T, even though 选择输入 was chosen.
    QTest::newRow("a number ignores 选择输入") << 23 << "工资"
                                               << "5数据字段" << pick << false << ""
                                               << ""
                                               << "EMPLOYEE_NUMBER_FIELD5|工资|Float|0|10|T|否|23"
                                               << "";
    // The sex column gets kind B and widths 4/2 whatever kind was chosen.
    QTest::newRow("sex is stored B") << 24 << "性别"
                                     << "性别字段" << direct << false << ""
                                     << ""
                                     << "EMPLOYEE_SEX|性别|String|4|2|B|否|24"
                                     << "";
    QTest::newRow("the card stays T under 选择输入") << 25 << "身份证"
                                                     << "身份证字段" << pick << false << ""
                                                     << ""
                                                     << "EMPLOYEE_CARD_ID|身份证|String|20|18|T|否|25"
                                                     << "";
    QTest::newRow("the birthday stays D under 直接输入") << 26 << "生日"
                                                         << "生日字段" << direct << false << ""
                                                         << ""
                                                         << "EMPLOYEE_BIRTHDAY|生日|Date|0|10|D|否|26"
                                                         << "";
    QTest::newRow("a date") << 27 << "转正日期"
                            << "2日期字段"
                            << "" << false << ""
                            << ""
                            << "EMPLOYEE_DATE_FIELD2|转正日期|Date|0|10|D|否|27"
                            << "";
    QTest::newRow("a caption with an apostrophe") << 28 << "O'Neil"
                                                  << "10字符字段" << direct << false << ""
                                                  << ""
                                                  << "EMPLOYEE_TEXT_FIELD10|O'Neil|String|50|20|T|否|28"
                                                  << "";
    // Slot 6 held EMPLOYEE_TEXT_FIELD1. Binding field 2 deletes that row (the "gone" column) and
    // writes one row for slot 6, so the table size stays 6.
    QTest::newRow("rebinding a slot replaces its row, keeping the caption")
        << 6 << "籍贯"
        << "2字符字段" << direct << false << ""
        << ""
        << "EMPLOYEE_TEXT_FIELD2|籍贯|String|50|20|T|否|6"
        << "EMPLOYEE_TEXT_FIELD1";
    // "-" keeps EMPLOYEE_TEXT_FIELD3. The new caption and DT kind replace its row in place, still
    // in slot 9.
    QTest::newRow("re-saving a column edits its row in place")
        << 9 << "学历"
        << "-" << pick << false << ""
        << ""
        << "EMPLOYEE_TEXT_FIELD3|学历|String|50|20|DT|否|9"
        << "";
    // The fixture stored 13/10 widths and "是", but the rewrite takes 20/13 from the dialog's table
    // and "否" from the unchecked box.
    QTest::newRow("slot 1 takes a new caption with the table's widths")
        << 1 << "工号"
        << "-"
        << "" << false << ""
        << ""
        << "EMPLOYEE_ID|工号|String|20|13|T|否|1"
        << "";
    QTest::newRow("the note in slot 37") << 37 << "说明"
                                         << "-"
                                         << "" << false << ""
                                         << ""
                                         << "EMPLOYEE_TEXT_NOTE|说明|String|160|80|T|否|37"
                                         << "";

    // Refused, with the table as it was.
    QTest::newRow("编号字段 in slot 5") << 5 << "工号"
                                        << "编号字段"
                                        << "" << false << "第一个字段才能是\"编号字段\""
                                        << "QZComboBox1"
                                        << ""
                                        << "";
    // 名称字段 belongs to slot 2 only. The refusal puts the focus on the column list, and the table is
    // unchanged.
    QTest::newRow("名称字段 in slot 20") << 20 << "姓名2"
                                         << "名称字段"
                                         << "" << false << "第二个字段才能是\"名称字段\""
                                         << "QZComboBox1"
                                         << ""
                                         << "";
    // Slot 36 is refused because 备注字段 is allowed only in the last slot, 37.
    QTest::newRow("备注字段 in slot 36") << 36 << "备注2"
                                         << "备注字段"
                                         << "" << false << "最后一个字段才能是\"备注字段\""
                                         << "QZComboBox1"
                                         << ""
                                         << "";
    // An empty column text is refused before any caption check.
    QTest::newRow("no column") << 20 << "爱好"
                               << ""
                               << "" << false << "必须选择一个字段"
                               << "QZComboBox1"
                               << ""
                               << "";
    // 文化水平 is slot 9's caption. The next row shows that surrounding blanks are trimmed before the
    // names are compared.
    QTest::newRow("a caption another column uses") << 20 << "文化水平"
                                                   << "4字符字段" << direct << false << "字段名称重复"
                                                   << "QZEdit1"
                                                   << ""
                                                   << "";
    QTest::newRow("a caption another column uses, with blanks")
        << 20 << " 文化水平 "
        << "4字符字段" << direct << false << "字段名称重复"
        << "QZEdit1"
        << ""
        << "";
    // 3字符字段 is already bound in slot 9, and the message names that slot's caption. The focus is
    // not checked here.
    QTest::newRow("a column already in another slot")
        << 20 << "学历"
        << "3字符字段" << direct << false << "该字段已被定义为：文化水平\r\n不能重复定义"
        << ""
        << ""
        << "";
    // A refused rebind of slot 6 leaves its EMPLOYEE_TEXT_FIELD1 row in place, which the
    // whole-table comparison checks.
    QTest::newRow("a refused rebind keeps the slot's row")
        << 6 << "学历"
        << "3字符字段" << direct << false << "该字段已被定义为：文化水平\r\n不能重复定义"
        << ""
        << ""
        << "";
    QTest::newRow("a rebind to a used caption keeps the slot's row")
        << 6 << "文化水平"
        << "2字符字段" << direct << false << "字段名称重复"
        << "QZEdit1"
        << ""
        << "";
    // The leading blank makes the text match no item, so the column kind is refused.
    QTest::newRow("typed text with a blank is no item") << 20 << "爱好"
                                                        << " 7字符字段"
                                                        << "" << false << "字段类别错误"
                                                        << ""
                                                        << ""
                                                        << "";
    // Slot 1 with an empty caption is refused, while clearing an ordinary slot deletes its row.
    QTest::newRow("the key slot cannot be cleared") << 1 << ""
                                                    << "-"
                                                    << "" << false << "该字段是关键字段,必须输入字段名称"
                                                    << "QZEdit1"
                                                    << ""
                                                    << "";
}

// The sort box is set after fill, so it overrides what openOn took from the stored row.
void TestSelectEmployeeField::rules() {
    QFETCH(int, slot);
    QFETCH(QString, caption);
    QFETCH(QString, choice);
    QFETCH(QString, kind);
    QFETCH(bool, sorted);
    QFETCH(QString, refusal);
    QFETCH(QString, focus);
    QFETCH(QString, row);
    QFETCH(QString, gone);
    Fixture f;
    const QStringList before = f.table();
    // Read before the dialog writes, to size the expected table: slot 20 starts empty, so 6 rows
    // become 7; slot 6 had a row, so it stays 6.
    const bool slotHadRow = !f.slotRows(slot).isEmpty();
    auto d = openOn(f, slot);
    fill(*d, caption, choice, kind);
    d->CheckBox1->setChecked(sorted);
    d->Button_ok->click();

    // A refusal gives exactly one info text, keeps the dialog open, may move the focus to the
    // named control, and leaves every row as it was.
    if (!refusal.isEmpty()) {
        QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: ") + refusal});
        QVERIFY(d->isVisible());
        if (!focus.isEmpty())
            QVERIFY2(focusIn(d->findChild<QWidget*>(focus)), qPrintable(focus));
        QCOMPARE(f.table(), before);
        return;
    }
    // On success the dialog closes as Accepted, and its public fields hold the column, caption and
    // kind it wrote, which the designer reads back.
    QCOMPARE(f.ui.Texts(), QStringList());
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(f.slotRows(slot), QStringList{row});
    const QStringList written = row.split(QLatin1Char('|'));
    QCOMPARE(d->ColumnName, written[0]);
    QCOMPARE(d->FieldCaption, written[1]);
    QCOMPARE(d->FindKind, written[5]);
    if (!gone.isEmpty())
        QCOMPARE(Scalar(*f.db,
                        QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = ") +
                            QuotedStr(gone))
                     .toInt(),
                 0);
    // Nothing but the slot's row changed.
    QCOMPARE(f.table().size(), before.size() + (slotHadRow ? 0 : 1));
}

// Each row shows what a slot opens with. A stored date of kind D opens as 选择输入 with the kind list
// locked, and the number and note slots lock both lists.
void TestSelectEmployeeField::opensWithTheSlotsLocks_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("choice"); // the column list's text as opened
    QTest::addColumn<bool>("choiceEnabled");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("kindEnabled");
    QTest::newRow("an empty slot") << 20 << "" << true << "直接输入" << true;
    QTest::newRow("a pick-list text") << 6 << "1字符字段" << true << "选择输入" << true;
    QTest::newRow("a plain text") << 9 << "3字符字段" << true << "直接输入" << true;
    QTest::newRow("a date keeps its kind, locked") << 11 << "1日期字段" << true << "选择输入" << false;
    QTest::newRow("the number") << 1 << "编号字段" << false << "直接输入" << false;
    QTest::newRow("the note") << 37 << "备注字段" << false << "直接输入" << false;
}

void TestSelectEmployeeField::opensWithTheSlotsLocks() {
    QFETCH(int, slot);
    QFETCH(QString, choice);
    QFETCH(bool, choiceEnabled);
    QFETCH(QString, kind);
    QFETCH(bool, kindEnabled);
    Fixture f;
    auto d = openOn(f, slot);
    QCOMPARE(d->QZComboBox1->currentText(), choice);
    QCOMPARE(d->QZComboBox1->isEnabled(), choiceEnabled);
    QCOMPARE(d->QZComboBox2->currentText(), kind);
    QCOMPARE(d->QZComboBox2->isEnabled(), kindEnabled);
    // The caption edit has the focus when the dialog opens.
    QVERIFY(focusIn(d->QZEdit1));
}

// The dialog starts from slot 6 (选择输入, enabled). A date forces 选择输入 and locks the list, a number
// or the name forces 直接输入 and locks it, and sex or a text keeps the current choice.
void TestSelectEmployeeField::changingTheColumnSetsTheKindList_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("kindEnabled");
    QTest::newRow("a date") << "3日期字段"
                            << "选择输入" << false;
    QTest::newRow("a number") << "2数据字段"
                              << "直接输入" << false;
    QTest::newRow("the name") << "名称字段"
                              << "直接输入" << false;
    QTest::newRow("sex keeps the choice") << "性别字段"
                                          << "选择输入" << true;
    QTest::newRow("a text keeps the choice") << "5字符字段"
                                             << "选择输入" << true;
}

void TestSelectEmployeeField::changingTheColumnSetsTheKindList() {
    QFETCH(QString, choice);
    QFETCH(QString, kind);
    QFETCH(bool, kindEnabled);
    Fixture f;
    auto d = openOn(f, 6); // a pick-list text: "选择输入", enabled
    // Typed: the list opens on the first key and the rule follows the text.
    QLineEdit* typed = d->QZComboBox1->lineEdit();
    typed->setFocus();
    typed->clear();
    for (const QChar c : choice)
        QTest::sendKeyEvent(QTest::Click, typed, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QVERIFY(d->QZComboBox1->completer()->popup()->isVisible());
    QCOMPARE(d->QZComboBox1->currentText(), choice);
    QCOMPARE(d->QZComboBox2->currentText(), kind);
    QCOMPARE(d->QZComboBox2->isEnabled(), kindEnabled);
}

// Esc runs the same checks as OK. First a used caption is refused and the dialog stays open. Then
// a new caption is accepted, with the kind left at 直接输入, as the empty slot opened it, so T.
void TestSelectEmployeeField::escapeRunsTheOkRules() {
    Fixture f;
    auto d = openOn(f, 20);
    fill(*d, QStringLiteral("文化水平"), QStringLiteral("4字符字段"), QString());
    d->QZEdit1->setFocus();
    press(Qt::Key_Escape);
    QCOMPARE(f.ui.Texts(), QStringList{"info: 字段名称重复"});
    QVERIFY(d->isVisible());
    d->QZEdit1->setText(QStringLiteral("专业"));
    press(Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(f.slotRows(20), QStringList{"EMPLOYEE_TEXT_FIELD4|专业|String|50|20|T|否|20"});
}

// The `before` snapshot is taken after slot 6 is cleared, so it already has five rows. The later
// checks prove an empty slot's OK and a "关闭" add or remove nothing.
void TestSelectEmployeeField::closeWritesNothing() {
    // Clearing a slot removes its row; a free slot cleared removes nothing;
    // "关闭" writes nothing and keeps the fields.
    Fixture f;
    auto d = openOn(f, 6);
    d->QZEdit1->clear();
    d->Button_ok->click();
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(d->FieldCaption, QStringLiteral("未定义"));
    QCOMPARE(d->ColumnName, QString());
    QCOMPARE(d->FindKind, QString());
    QCOMPARE(f.slotRows(6), QStringList());

    const QStringList before = f.table();
    auto empty = openOn(f, 20);
    empty->Button_ok->click();
    QCOMPARE(empty->result(), int(QDialog::Accepted));
    QCOMPARE(empty->FieldCaption, QStringLiteral("未定义"));
    QCOMPARE(f.table(), before);

    // After fill changes the caption and column, "关闭" gives Rejected. The public fields keep what
    // openOn put in, and no row is written.
    auto closed = openOn(f, 9);
    fill(*closed, QStringLiteral("学历"), QStringLiteral("5字符字段"), QString());
    closed->Button_Close->click();
    QCOMPARE(closed->result(), int(QDialog::Rejected));
    QCOMPARE(closed->ColumnName, QStringLiteral("EMPLOYEE_TEXT_FIELD3"));
    QCOMPARE(closed->FieldCaption, QStringLiteral("文化水平"));
    QCOMPARE(f.table(), before);
    QCOMPARE(f.ui.Texts(), QStringList());
}

QTEST_MAIN(TestSelectEmployeeField)
#include "tst_selectemployeefield.moc"

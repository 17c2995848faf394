#pragma once
// The field-layout designer of a configurable record module as an
// administrator works it: a fixture on the module's layout table, the slot
// dialog worked by script, the slot cases every module's designer passes
// alike (stated through the module's columns and default rows) and the check
// of one case. A module's test adds its own cases to the same table.

#include "DbTestUtil.h"
#include "WindowTestUtil.h"
#include "component/QZBaseFormUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/common/ConfigRecordFormUnit.h"
#include "records/common/ConfigRecordModule.h"
#include "records/employee_layout/RecordLayoutDesigner.h"
#include "records/employee_layout/SlotFieldDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

// A module's designer as the shared cases see it.
struct RecordDesignerCase {
    const TConfigRecordModule* Module = nullptr;
    std::vector<TEmployeeLayoutRow> Defaults; // the list's default rows
    QStringList TimeColumns;                  // "1时间字段", "2时间字段", ... in order
    QString NumberPreset;                     // slot 1's preset caption
    QString DatePreset;                       // slot 2's preset caption (the first date and time)
    QString Title;                            // the module's title while the tests run
    QStringList GridTables;                   // the grid-layout tables a layout change empties
};

// The layouts a test starts from: "empty"; "default", the default rows;
// "moved", the default rows with slot 2 free and the record's date and time
// (the module's first pair) moved into slot 9 in place of its row.
struct RecordDesignerFixture : WindowFixture {
    const RecordDesignerCase& c;
    TQuery layout;
    RecordDesignerFixture(const RecordDesignerCase& designer, const QString& start) : c(designer) {
        (Shared().*c.Module->SetTitle)(c.Title);
        const QString table = c.Module->LayoutTable;
        if (start != QStringLiteral("empty"))
            for (const TEmployeeLayoutRow& r : c.Defaults)
                db->Execute(QStringLiteral("INSERT INTO %1 (FIELD_ORDER, FIELD_NAME, FIELD_DISPLAY_NAME, "
                                           "FIELD_TYPE, FIELD_FIND_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH, "
                                           "FIELD_ORDER_TYPE) VALUES (%2, %3, %4, %5, %6, %7, %8, '否')")
                                .arg(table, QString::fromUtf8(r.FieldOrder),
                                     QuotedStr(QString::fromUtf8(r.FieldName)),
                                     QuotedStr(QString::fromUtf8(r.FieldDisplayName)),
                                     QuotedStr(QString::fromUtf8(r.FieldType)),
                                     QuotedStr(QString::fromUtf8(r.FieldFindType)),
                                     QString::fromUtf8(r.FieldWidth),
                                     QString::fromUtf8(r.FieldDisplayWidth)));
        if (start == QStringLiteral("moved")) {
            const QString dateTime = QuotedStr(c.Module->DateTimePairs.front().Column);
            db->Execute(QStringLiteral("DELETE FROM %1 WHERE FIELD_ORDER IN (2, 9) AND FIELD_NAME <> %2")
                            .arg(table, dateTime));
            db->Execute(
                QStringLiteral("UPDATE %1 SET FIELD_ORDER = 9 WHERE FIELD_NAME = %2").arg(table, dateTime));
        }
        layout.DatabaseName = kProgramDatabaseName;
        layout.SQL = QStringList{c.Module->LayoutSql()};
        layout.Open();
    }
    // The rows, each "column|caption|type|width|display width|kind|sort|slot", by column.
    QStringList rows(const QString& where = QStringLiteral("1 = 1")) {
        const QString all =
            Scalar(*db, QStringLiteral(
                            "SELECT group_concat(r, char(10)) FROM (SELECT FIELD_NAME || '|' || "
                            "IFNULL(FIELD_DISPLAY_NAME, '') || '|' || IFNULL(FIELD_TYPE, '') || '|' || "
                            "IFNULL(FIELD_WIDTH, '') || '|' || IFNULL(FIELD_DISPLAY_WIDTH, '') || '|' || "
                            "IFNULL(FIELD_FIND_TYPE, '') || '|' || IFNULL(FIELD_ORDER_TYPE, '') || '|' || "
                            "IFNULL(FIELD_ORDER, '') AS r FROM ") +
                            c.Module->LayoutTable + QStringLiteral(" WHERE ") + where +
                            QStringLiteral(" ORDER BY FIELD_NAME)"));
        return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
    }
    QStringList slotRows(int slot) { return rows(QStringLiteral("FIELD_ORDER = %1").arg(slot)); }
    template <typename Designer> std::unique_ptr<Designer> open() {
        auto d = std::make_unique<Designer>();
        d->FieldLayoutQuery = &layout;
        showAndFocus(d.get());
        return d;
    }
};

// One slot dialog of type Dialog as the administrator works it: records what
// it opened with ("column|caption|kind"), types the caption ("-" keeps it),
// picks the column item ("" keeps it) and the input kind where the list lets
// it, presses OK and, when the dialog stays open on a refusal, "关闭".
template <typename Dialog>
std::function<void(QDialog&)> WorkSlotDialog(const QString& caption, const QString& choice,
                                             const QString& kind, QString* opened = nullptr) {
    return [=](QDialog& dialog) {
        auto* d = qobject_cast<Dialog*>(&dialog);
        QVERIFY(d);
        if (opened)
            *opened = d->ColumnName + QLatin1Char('|') + d->FieldCaption + QLatin1Char('|') + d->FindKind;
        if (caption != QStringLiteral("-"))
            d->QZEdit1->setText(caption);
        if (!choice.isEmpty())
            d->QZComboBox1->setCurrentIndex(d->QZComboBox1->findText(choice));
        if (!kind.isEmpty() && d->QZComboBox2->isEnabled())
            d->QZComboBox2->setCurrentIndex(d->QZComboBox2->findText(kind));
        d->Button_ok->click();
        if (d->isVisible())
            d->Button_Close->click();
    };
}

// The columns of the slot-dialog table.
inline void AddSlotDialogColumns() {
    QTest::addColumn<QString>("start");   // the layout, as the fixture names it
    QTest::addColumn<int>("slot");        // the button pressed
    QTest::addColumn<QString>("opened");  // what the dialog opened with: the slot's row or preset
    QTest::addColumn<QString>("caption"); // "-" keeps the opened one
    QTest::addColumn<QString>("choice");  // "" keeps the opened one
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    QTest::addColumn<QString>("row");     // the slot's one row after OK ("" none)
    QTest::addColumn<QString>("button");  // the slot button's caption afterwards
}

// The cases every record designer passes alike.
inline void AddSharedSlotDialogRows(const RecordDesignerCase& c) {
    const TConfigRecordModule& m = *c.Module;
    const QString pick = QStringLiteral("选择输入");
    const QString direct = QStringLiteral("直接输入");
    const auto row = [](QStringList parts) { return parts.join(QLatin1Char('|')); };
    const auto defaultRow = [&](const std::function<bool(const TEmployeeLayoutRow&)>& which) {
        for (const TEmployeeLayoutRow& r : c.Defaults)
            if (which(r))
                return r;
        qFatal("no such default row");
    };
    const auto at = [&](int slot) {
        return defaultRow(
            [slot](const TEmployeeLayoutRow& r) { return QByteArray(r.FieldOrder).toInt() == slot; });
    };
    const auto named = [&](const QString& column) {
        return defaultRow(
            [column](const TEmployeeLayoutRow& r) { return QString::fromUtf8(r.FieldName) == column; });
    };
    const auto add = [](const QString& name, const QString& start, int slot, const QString& opened,
                        const QString& caption, const QString& choice, const QString& kind,
                        const QString& refusal, const QString& result, const QString& button) {
        QTest::newRow(name.toUtf8().constData())
            << start << slot << opened << caption << choice << kind << refusal << result << button;
    };
    const QString none = QStringLiteral("||");
    const QString undefined = QStringLiteral("未定义");
    const QString dateTime = m.DateTimePairs.front().Column;

    // Bound: type, widths and default kind from the dialog's table.
    add("text under 选择输入", "default", 4, none, "加班", "4字符字段", pick, "",
        row({m.TextColumn(4), "加班", "String", "50", "20", "DT", "否", "4"}), "加班");
    add("text under 直接输入", "default", 4, none, "加班", "4字符字段", direct, "",
        row({m.TextColumn(4), "加班", "String", "50", "20", "T", "否", "4"}), "加班");
    for (qsizetype i = 0; i < c.TimeColumns.size(); ++i) {
        const QString item = QString::number(i + 1) + QStringLiteral("时间字段");
        add(item + " is " + c.TimeColumns[i] + ", stored D", "empty", 4, none, "时间", item, direct, "",
            row({c.TimeColumns[i], "时间", "String", "17", "17", "D", "否", "4"}), "时间");
    }
    add("a number ignores 选择输入", "default", 4, none, "扣款", "2数据字段", pick, "",
        row({m.NumberColumnName(2), "扣款", "Float", "0", "10", "T", "否", "4"}), "扣款");
    add("a date", "default", 4, none, "批准日期", "2日期字段", "", "",
        row({m.DateColumn(2), "批准日期", "Date", "0", "10", "D", "否", "4"}), "批准日期");
    add("a caption with an apostrophe", "default", 4, none, "O'Neil", "4字符字段", direct, "",
        row({m.TextColumn(4), "O'Neil", "String", "50", "20", "T", "否", "4"}), "O'Neil");
    // Slot 5 holds a text column in the default rows: re-saved, it keeps its
    // row and takes the table's widths.
    const TEmployeeLayoutRow five = at(5);
    const QString fiveColumn = QString::fromUtf8(five.FieldName);
    add("re-saving a slot edits its row", "default", 5,
        row({fiveColumn, QString::fromUtf8(five.FieldDisplayName), QString::fromUtf8(five.FieldFindType)}),
        "事由", "", direct, "", row({fiveColumn, "事由", "String", "50", "20", "T", "否", "5"}), "事由");

    // Presets of the empty slots.
    add("empty layout: slot 1's number", "empty", 1, row({m.NumberColumn, c.NumberPreset, "T"}), "-", "", "",
        "", row({m.NumberColumn, c.NumberPreset, "String", "20", "13", "T", "否", "1"}), c.NumberPreset);
    add("empty layout: slot 21's note", "empty", 21, row({m.NoteColumn(), "备注", "T"}), "-", "", "", "",
        row({m.NoteColumn(), "备注", "String", "160", "80", "T", "否", "21"}), "备注");
    add("empty layout: slot 2 opens empty", "empty", 2, none, "-", "", "", "", "", undefined);
    // Slot 2's preset names the record's date and time, which slot 9 holds: slot 9 keeps it.
    const QString preset = row({dateTime, c.DatePreset, "T"});
    add("slot 2's preset replaced, slot 9 kept", "moved", 2, preset, "类别", "4字符字段", direct, "",
        row({m.TextColumn(4), "类别", "String", "50", "20", "T", "否", "2"}), "类别");
    add("slot 2's preset cleared, slot 9 kept", "moved", 2, preset, "", "", "", "", "", undefined);

    // Refused: the table stays as it was.
    add("编号字段 in slot 4", "default", 4, none, "号", "编号字段", "", "第一个字段才能是\"编号字段\"", "",
        undefined);
    add("备注字段 in slot 20", "default", 20, none, "说明", "备注字段", "", "最后一个字段才能是\"备注字段\"",
        "", undefined);
    const QString textCaption = QString::fromUtf8(named(m.TextColumn(1)).FieldDisplayName);
    add("a caption another column uses", "default", 4, none, " " + textCaption + " ", "4字符字段", direct,
        "字段名称重复", "", undefined);
    const QString fiveRow =
        row({fiveColumn, QString::fromUtf8(five.FieldDisplayName), QString::fromUtf8(five.FieldType),
             QString::fromUtf8(five.FieldWidth), QString::fromUtf8(five.FieldDisplayWidth),
             QString::fromUtf8(five.FieldFindType), "否", "5"});
    add("a refused rebind keeps the row", "default", 5,
        row({fiveColumn, QString::fromUtf8(five.FieldDisplayName), QString::fromUtf8(five.FieldFindType)}),
        QString::fromUtf8(five.FieldDisplayName), "1字符字段", direct,
        "该字段已被定义为：" + textCaption + "\r\n不能重复定义", fiveRow,
        QString::fromUtf8(five.FieldDisplayName));
    const QString numberCaption = QString::fromUtf8(named(m.NumberColumn).FieldDisplayName);
    add("the number cannot be cleared", "default", 1, row({m.NumberColumn, numberCaption, "T"}), "", "", "",
        "该字段是关键字段,必须输入字段名称",
        row({m.NumberColumn, numberCaption, "String", "20", "13", "T", "否", "1"}), numberCaption);
    add("slot 2's preset bound in slot 9 stays there", "moved", 2, preset, "-", "", "",
        "该字段已被定义为：" + QString::fromUtf8(named(dateTime).FieldDisplayName) + "\r\n不能重复定义", "",
        undefined);
}

// Runs one case of the table on a designer of type Designer with dialogs of type Dialog.
template <typename Designer, typename Dialog> void CheckSlotDialogCase(const RecordDesignerCase& c) {
    QFETCH(QString, start);
    QFETCH(int, slot);
    QFETCH(QString, opened);
    QFETCH(QString, caption);
    QFETCH(QString, choice);
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QFETCH(QString, row);
    QFETCH(QString, button);
    RecordDesignerFixture f(c, start);
    const QStringList before = f.rows();
    auto d = f.template open<Designer>();
    QString openedWith;
    f.ui.ModalSteps << WorkSlotDialog<Dialog>(caption, choice, kind, &openedWith);
    d->SlotButton(slot)->click();
    QCOMPARE(openedWith, opened);
    QVERIFY(d->LayoutChanged);
    QCOMPARE(d->SlotButton(slot)->text(), button);
    if (!refusal.isEmpty()) {
        QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: ") + refusal});
        QCOMPARE(f.rows(), before);
    } else {
        QCOMPARE(f.ui.Texts(), QStringList());
        // Nothing but the slot's row changed.
        QStringList others = f.rows(QStringLiteral("FIELD_ORDER <> %1").arg(slot));
        QStringList expected = before;
        expected.removeIf(
            [&](const QString& r) { return r.endsWith(QLatin1Char('|') + QString::number(slot)); });
        QCOMPARE(others, expected);
    }
    QCOMPARE(f.slotRows(slot), row.isEmpty() ? QStringList() : QStringList{row});
}

// The list window's "设 置": the columns of that table.
inline void AddListRelayoutRows() {
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<int>("slot"); // the slot dialog run in the designer, 0 none
    QTest::addColumn<bool>("changed");
    QTest::newRow("a slot dialog ran") << true << 4 << true;
    QTest::newRow("closed at once") << true << 0 << false;
    QTest::newRow("not an administrator") << false << 4 << false;
}

// The list window's "设 置" on the default layout: shown to an administrator
// only; after a slot dialog ran in the designer (text column 4 bound as
// "加班") the list shows the new column, every grid-layout table the module
// empties on a change is empty and the per-employee list's reset flag is
// set; a designer closed at once changes nothing.
template <typename ListForm, typename Designer, typename Dialog>
void CheckListRelayout(const RecordDesignerCase& c, const std::function<TFormPtr<ListForm>()>& make) {
    QFETCH(bool, administrator);
    QFETCH(int, slot);
    QFETCH(bool, changed);
    const TConfigRecordModule& m = *c.Module;
    RecordDesignerFixture f(c, QStringLiteral("default"));
    Shared().CurrentUserID = QStringLiteral("U01");
    Shared().IsSystemUser = administrator;
    f.db->Execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                 "BROWSE_RIGHT) VALUES ('U01', 1, %1, '是', '是')")
                      .arg(m.ProgramId.toInt()));
    const QStringList& tables = c.GridTables;
    for (const QString& table : tables)
        for (const QString& form : {m.ListFormName, m.PerEmployeeFormName})
            f.db->Execute(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, "
                                         "FIELD_WIDTH, FIELD_ORDER) VALUES ('U02', %2, 'DBGrid1', %3, 80, 1)")
                              .arg(table, QuotedStr(form), QuotedStr(m.NumberColumn)));
    auto gridRows = [&] {
        int rows = 0;
        for (const QString& table : tables)
            rows += Scalar(*f.db, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
        return rows;
    };
    auto findCaptions = [](const TConfigRecordForm& form) {
        QStringList captions;
        for (const TFieldsData& d : form.FieldsData)
            if (!d.FieldName.isEmpty())
                captions << d.DisplayLabel;
        return captions;
    };
    TFormPtr<ListForm> form = make();
    showAndFocus(form.get());
    QCOMPARE(form->Button_Other->isVisible(), administrator);
    QVERIFY(!findCaptions(*form).contains(QStringLiteral("加班")));
    f.ui.Clear();
    f.ui.ModalWindows.clear();

    f.ui.ModalSteps << [slot](QDialog& dialog) {
        auto* d = qobject_cast<Designer*>(&dialog);
        QVERIFY(d);
        if (slot)
            d->SlotButton(slot)->click();
        d->Button_Close->click();
    };
    if (slot)
        f.ui.ModalSteps << WorkSlotDialog<Dialog>(QStringLiteral("加班"), QStringLiteral("4字符字段"),
                                                  QStringLiteral("直接输入"));
    form->Button_Other->click();

    if (!administrator) {
        QCOMPARE(f.ui.Texts(), QStringList{"info: 只有系统管理员才能设置"});
        QCOMPARE(f.ui.ModalWindows, QStringList());
        f.ui.ModalSteps.clear();
    } else {
        QCOMPARE(f.ui.Texts(), QStringList());
        QCOMPARE(f.ui.ModalWindows.first(), QLatin1String(Designer::staticMetaObject.className()));
    }
    QCOMPARE(gridRows(), changed ? 0 : 2 * int(tables.size()));
    QCOMPARE(Shared().*m.PerEmployeeGridResetPending, changed);
    QCOMPARE(findCaptions(*form).contains(QStringLiteral("加班")), changed);
    QVERIFY(form->DBGrid1->isVisible());
    QCOMPARE(form->windowTitle(), c.Title + QStringLiteral("资料管理窗口"));
}

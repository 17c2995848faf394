// The template choice window: the listed titles and the row each stands for,
// what print and preview hand the run time, their refusals, delete of exactly
// the chosen row, ChooseOnly, the full-page option and the Excel button.

#include "report/SelectPrintTableFormUnit.h"

#include "DbTestUtil.h"
#include "Fun/QZShellData.h"
#include "WindowTestUtil.h"
#include "component/SelectItemFormUnit.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

namespace {

// Tests for the template choice window TSelectPrintTableForm. Fixture opens a three-row query as
// the data to print. add() inserts a name row and writes template bytes to a folder file or to
// kPrintDataTable, and open() sets the key, kind, field lists and data set names before showing
// the window. After a print or preview click, a test inspects ReportRunTime1: the loaded template
// (through its first cell's text), the print fields, the SetDataSet lines and the variables.
// Refusal cases expect one info message and an untouched run time. Further tests cover delete,
// modal ChooseOnly use, the full-page option, the Excel button and RunKeepingRecord.
const QString kKey = QStringLiteral("EmployeeFormMaster1");

// A one-cell template whose cell says `text`.
QByteArray TemplateSaying(const QString& text) {
    // The template has one line with one cell, and Layout runs before ToBytes so the saved bytes
    // reflect the laid-out line.
    TReportTemplate t;
    auto line = std::make_unique<TReportLine>();
    line->CreateCells(0, 1, 200);
    line->Cell(0)->CellText = text;
    t.Lines.push_back(std::move(line));
    t.Layout();
    return t.ToBytes();
}

QString FirstCellText(const TReportRunTime& rt) {
    // Returns an empty string when no template was loaded, so refusal checks never index a missing
    // line.
    return rt.Template.LineCount() > 0 ? rt.Template.Line(0)->Cell(0)->CellText : QString();
}

struct Fixture : WindowFixture {
    QString folder = env.DatabaseFolder();
    TQuery printData; // the list the window prints: three rows

    Fixture() {
        db->Execute(
            QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('a', '1'), ('b', '2'), "
                           "('c', '3')"));
        printData.Database = db.get();
        // Ordering by AUTO_ID puts 'a', 'b', 'c' at records 1 to 3, so SetRecNo(2) means 'b'.
        printData.SQL = QStringList{QStringLiteral("SELECT * FROM SYS_ID_TABLE ORDER BY AUTO_ID")};
        printData.Open();
    }

    // A template row of the key (or another) with its data in a file, or in
    // SYS_PRINT_DATA_TABLE when `inTable`; no data at all when `text` is empty.
    void add(const QString& id, const QString& name, const QString& type = QStringLiteral("M"),
             const QString& text = QStringLiteral("T"), const QString& key = kKey, bool inTable = false) {
        TQuery insert;
        insert.Database = db.get();
        insert.SQL =
            QStringList{QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, "
                                       "PRINT_TYPE) VALUES (:K, :I, :N, :T)")};
        insert.ParamByName(QStringLiteral("K")).SetAsString(key);
        insert.ParamByName(QStringLiteral("I")).SetAsString(id);
        insert.ParamByName(QStringLiteral("N")).SetAsString(name);
        insert.ParamByName(QStringLiteral("T")).SetAsString(type);
        insert.ExecSQL();
        // An empty text leaves the row without any data, which the "nofile" and "norow" refusals
        // rely on.
        if (text.isEmpty())
            return;
        QString message;
        // The first store member is the folder and the second is the table, and only one of them
        // is filled.
        const TTemplateStore store =
            inTable ? TTemplateStore{{}, kPrintDataTable} : TTemplateStore{folder, {}};
        // QVERIFY in this void helper fails the test and returns from add.
        QVERIFY(WriteTemplateData(store, id, TemplateSaying(text), message));
    }

    TFormPtr<TSelectPrintTableForm> open(const std::function<void(TSelectPrintTableForm&)>& setup = {}) {
        auto form = TQZBaseForm::Create<TSelectPrintTableForm>();
        form->PrintIndex = kKey;
        form->TemplateKind = 1;
        form->TemplateFolder = folder;
        // There is one master field, and two detail fields with AUTO_ID first. That order lets a
        // test tell which list an "M" or "MD" template received.
        form->MasterPrintFields = {
            {QStringLiteral("NAME_ID"), QStringLiteral("名称"), QStringLiteral("M"), true, true}};
        form->DetailPrintFields = {
            {QStringLiteral("AUTO_ID"), QStringLiteral("值"), QStringLiteral("D"), true, true},
            {QStringLiteral("NAME_ID"), QStringLiteral("名称"), QStringLiteral("M"), true, true}};
        form->MasterDataSetName = QStringLiteral("M,EmployeeForm.Query");
        form->PrintDataSet = &printData;
        // setup runs before show(), so each test's settings are in place before the window
        // appears.
        if (setup)
            setup(*form);
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the choice window did not become active");
        return form;
    }
};

QStringList VarsOf(const TReportRunTime& rt) {
    // Variables come out as Name=Value in VarTable order, which the expected lists follow.
    QStringList out;
    for (const auto& v : rt.VarTable)
        out << v.Name + QLatin1Char('=') + v.Value;
    return out;
}

} // namespace

class TestSelectPrintTableForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listing_data();
    void listing();
    void printAndPreviewHandOverTheChosenRow_data();
    void printAndPreviewHandOverTheChosenRow();
    void refusals_data();
    void refusals();
    void deleteRemovesOnlyTheChosenRow();
    void chooseOnly_data();
    void chooseOnly();
    void fullPageOption();
    void excelButton();
    void recordKeptAfterFailure();
};

void TestSelectPrintTableForm::listing_data() {
    QTest::addColumn<QStringList>("rows"); // "id|name|type|key"
    QTest::addColumn<QString>("typeFilter");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("ids");
    // The only row belongs to another key, so nothing is listed and the selection index is -1.
    QTest::newRow("empty key") << QStringList{QStringLiteral("1|其他|M|RewardsForm")} << QString()
                               << QStringList() << QStringList();
    QStringList nine, nineTitles, nineIds;
    for (int i = 1; i <= 9; ++i) {
        nine << QStringLiteral("BX%1|报表%1|M|%2").arg(i).arg(kKey);
        nineTitles << QStringLiteral("报表%1").arg(i);
        nineIds << QStringLiteral("BX%1").arg(i);
    }
    QTest::newRow("nine templates all listed") << nine << QString() << nineTitles << nineIds;
    const QStringList mixed{QStringLiteral("BX3|主从|MD|") + kKey, QStringLiteral("BX2|乙|M|") + kKey,
                            QStringLiteral("BX1|甲|M|") + kKey, QStringLiteral("BX4|他人|M|TimeCardForm")};
    // The rows are inserted as BX3 (MD), BX2, BX1, yet they are listed as BX1, BX2, BX3. The two M
    // titles come before the MD one, in id order.
    QTest::newRow("by kind, then as made")
        << mixed << QString() << QStringList{"甲", "乙", "主从"} << QStringList{"BX1", "BX2", "BX3"};
    // With the filter "MD" only BX3 remains.
    QTest::newRow("kind filter") << mixed << "MD" << QStringList{"主从"} << QStringList{"BX3"};
}

void TestSelectPrintTableForm::listing() {
    QFETCH(QStringList, rows);
    QFETCH(QString, typeFilter);
    QFETCH(QStringList, titles);
    Fixture f;
    for (const QString& row : rows) {
        const QStringList p = row.split(QLatin1Char('|'));
        f.add(p[0], p[1], p[2], QStringLiteral("T"), p[3]);
    }
    auto form = f.open([&](TSelectPrintTableForm& w) { w.PrintTypeFilter = typeFilter; });
    QCOMPARE(form->RadioGroup->Items(), titles);
    QTEST(form->ListedIds(), "ids");
    // The first title is selected on open, or -1 when the list is empty.
    QCOMPARE(form->RadioGroup->ItemIndex(), titles.isEmpty() ? -1 : 0);
    QVERIFY(f.ui.Texts().isEmpty());
    // Adding and editing open the template designer.
    QVERIFY(form->Button_Add->isVisible());
    QVERIFY(form->Button_Edit->isVisible());
}

void TestSelectPrintTableForm::printAndPreviewHandOverTheChosenRow_data() {
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("inTable");
    QTest::addColumn<QString>("companyText");
    QTest::addColumn<bool>("fullPage");
    QTest::addColumn<QStringList>("vars");
    // With CompanyNameText empty the company variable takes its default value. When it is set, the
    // variable takes that text instead.
    QTest::newRow("print") << false << false << QString() << false << QStringList{"单位名称=青竹"};
    QTest::newRow("print, own organisation text, full pages")
        << false << false << "分公司" << true << QStringList{"单位名称=分公司"};
    QTest::newRow("preview sets its variable")
        << true << false << QString() << false << QStringList{"预览=是", "单位名称=青竹"};
    QTest::newRow("print from the stream table")
        << false << true << QString() << false << QStringList{"单位名称=青竹"};
}

void TestSelectPrintTableForm::printAndPreviewHandOverTheChosenRow() {
    QFETCH(bool, preview);
    QFETCH(bool, inTable);
    QFETCH(QString, companyText);
    QFETCH(bool, fullPage);
    Fixture f;
    // Two templates of one title: the second listed is the one chosen.
    f.add(QStringLiteral("BX1"), QStringLiteral("员工资料"), QStringLiteral("M"), QStringLiteral("first"),
          kKey, inTable);
    f.add(QStringLiteral("BX2"), QStringLiteral("员工资料"), QStringLiteral("MD"), QStringLiteral("second"),
          kKey, inTable);
    // The full-page option is stored before the window opens, and rt.AddSpace must follow it.
    SaveYesNoOption(kOptionFullPagePrint, fullPage ? QStringLiteral("是") : QStringLiteral("否"));
    // The data set sits on record 2, and the check further down shows that printing leaves it
    // there.
    f.printData.SetRecNo(2);
    auto form = f.open([&](TSelectPrintTableForm& w) {
        w.CompanyNameText = companyText;
        w.DetailDataSetName = QStringLiteral("D,SelectTimeCardForm.Query");
        w.PreviewVarName = QStringLiteral("预览");
        w.PreviewVarValue = QStringLiteral("是");
        if (inTable) {
            w.TemplateFolder.clear();
            w.TemplateTable = kPrintDataTable;
        }
    });
    // Index 1 is BX2, the "MD" template, even though both rows share one title. The row's id, not
    // its title, decides what is loaded.
    form->RadioGroup->SetItemIndex(1);
    (preview ? form->Button_Preview : form->Button_Print)->click();
    QCOMPARE(f.ui.Texts(), QStringList());
    QCOMPARE(form->ChosenPrintId, QStringLiteral("BX2"));
    TReportRunTime& rt = *form->ReportRunTime1;
    QCOMPARE(FirstCellText(rt), QStringLiteral("second"));
    // An "MD" template takes the detail fields.
    QCOMPARE(rt.PrintFields.size(), size_t(2));
    QCOMPARE(rt.PrintFields[0].FieldName, QStringLiteral("AUTO_ID"));
    // The run time prints the fixture's query directly and gets one SetDataSet line for each data
    // set name, master first.
    QCOMPARE(rt.DefaultDataSet, &f.printData);
    QCOMPARE(rt.SetData, (QStringList{QStringLiteral("SetDataSet(M,EmployeeForm.Query);"),
                                      QStringLiteral("SetDataSet(D,SelectTimeCardForm.Query);")}));
    QTEST(VarsOf(rt), "vars");
    QCOMPARE(rt.AddSpace, fullPage);
    // ReportFile is empty only when the template came from the data table instead of a folder
    // file.
    QCOMPARE(rt.ReportFile().isEmpty(), inTable);
    QCOMPARE(f.printData.RecNo(), 2);
    // Preview shows its window; print, with no printer and the PDF file
    // dialog cancelled, prints nothing.
    QCOMPARE(f.ui.ModalWindows, preview ? QStringList{QStringLiteral("TPreviewForm")} : QStringList());
}

void TestSelectPrintTableForm::refusals_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("expected"); // "%1": the template folder
    QTest::newRow("no templates, print") << "none" << false << "info: 没有报表模版记录,不能打印报表";
    QTest::newRow("no templates, preview") << "none" << true << "info: 没有报表模版记录,不能预览报表";
    QTest::newRow("no title chosen") << "unchosen" << false << "info: 请选择要打印的报表模版";
    QTest::newRow("no title chosen, preview") << "unchosen" << true << "info: 请选择要预览的报表模版";
    QTest::newRow("row gone") << "gone" << false << "info: 没有找到报表模版,不能打印报表";
    QTest::newRow("row gone, preview") << "gone" << true << "info: 没有找到报表模版,不能预览报表";
    // The message names the missing file's full path, and %1 is replaced with the fixture folder.
    QTest::newRow("missing file names its path")
        << "nofile" << false << "info: 报表模版文件:%1/BX1\r\n没有找到报表模版文件";
    QTest::newRow("missing file, preview")
        << "nofile" << true << "info: 报表模版文件:%1/BX1\r\n没有找到报表模版文件";
    QTest::newRow("missing row") << "norow" << false << "info: 数据库里没有找到报表模版文件";
    QTest::newRow("unknown kind") << "kind" << false << "info: 没有打印字段列表";
    QTest::newRow("status differs") << "status" << false << "info: 状态不是：已审核 的记录不可以打印";
    QTest::newRow("status differs, preview") << "status" << true << "info: 状态不是：已审核 的记录不可以打印";
    QTest::newRow("status field missing")
        << "statusfield" << false << "info: 状态不是：已审核 的记录不可以打印";
    // Without a key, two messages appear in turn and are joined by '|' for comparison.
    QTest::newRow("no key") << "nokey" << false
                            << "info: 没有GPRINT_INDEX|info: 没有报表模版记录,不能打印报表";
}

void TestSelectPrintTableForm::refusals() {
    QFETCH(QString, setup);
    QFETCH(bool, preview);
    QFETCH(QString, expected);
    Fixture f;
    // BX1 is added for every case except "none" and "nokey". It gets kind "X" for "kind", and no
    // data for "nofile" and "norow".
    if (setup != QLatin1String("none") && setup != QLatin1String("nokey"))
        f.add(QStringLiteral("BX1"), QStringLiteral("员工资料"),
              setup == QLatin1String("kind") ? QStringLiteral("X") : QStringLiteral("M"),
              setup == QLatin1String("nofile") || setup == QLatin1String("norow") ? QString()
                                                                                  : QStringLiteral("T"));
    auto form = f.open([&](TSelectPrintTableForm& w) {
        if (setup == QLatin1String("norow")) {
            w.TemplateFolder.clear();
            w.TemplateTable = kPrintDataTable;
        }
        // For "status", the current row's AUTO_ID is compared with the printable status.
        // "statusfield" names a field the query lacks. Both are refused with the same message.
        if (setup == QLatin1String("status") || setup == QLatin1String("statusfield")) {
            w.StatusFieldName =
                setup == QLatin1String("status") ? QStringLiteral("AUTO_ID") : QStringLiteral("NONE");
            w.PrintableStatus = QStringLiteral("已审核");
            w.StatusDataSet = &f.printData;
        }
        if (setup == QLatin1String("nokey"))
            w.PrintIndex.clear();
    });
    if (setup == QLatin1String("unchosen"))
        form->RadioGroup->SetItemIndex(-1);
    // The list is filled while BX2 still exists. Then BX2 is deleted and the query is reopened
    // without refilling, so index 1 shows a title whose row has gone.
    if (setup == QLatin1String("gone")) {
        // The list still shows a title whose row has gone since.
        f.add(QStringLiteral("BX2"), QStringLiteral("员工资料"));
        form->Query->Close();
        form->Query->Open();
        form->FillTemplateList();
        f.db->Execute(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'BX2'"));
        form->Query->Close();
        form->Query->Open();
        form->RadioGroup->SetItemIndex(1);
    }
    (preview ? form->Button_Preview : form->Button_Print)->click();
    // Messages are joined by '|' and the folder is substituted into the expected text.
    QCOMPARE(f.ui.Texts().join(QLatin1Char('|')), expected.replace(QStringLiteral("%1"), f.folder));
    // No refusal loads a template or sets a variable.
    QCOMPARE(form->ReportRunTime1->Template.LineCount(), 0);
    QVERIFY(form->ReportRunTime1->VarTable.empty());
}

void TestSelectPrintTableForm::deleteRemovesOnlyTheChosenRow() {
    Fixture f;
    f.add(QStringLiteral("BX1"), QStringLiteral("员工资料"));
    f.add(QStringLiteral("BX2"), QStringLiteral("员工资料"));
    f.add(QStringLiteral("BX3"), QStringLiteral("其他"), QStringLiteral("M"), QStringLiteral("T"),
          QStringLiteral("TimeCardForm"));
    auto form = f.open();
    form->RadioGroup->SetItemIndex(1);
    // A "no" answer keeps both listed ids.
    f.ui.Answers = {false};
    form->Button_Delete->click();
    QCOMPARE(form->ListedIds(), (QStringList{"BX1", "BX2"}));
    f.ui.Answers = {true};
    // The selection is set to index 1 again before the second delete, which is confirmed.
    form->RadioGroup->SetItemIndex(1);
    form->Button_Delete->click();
    QCOMPARE(f.ui.Texts(), (QStringList{"ask: 请确认是否删除 ?", "ask: 请确认是否删除 ?"}));
    QCOMPARE(form->ListedIds(), QStringList{"BX1"});
    QCOMPARE(Scalar(*f.db, QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = '") +
                               kKey + QLatin1Char('\'')),
             QStringLiteral("BX1"));
    // Two rows remain, BX1 and BX3 of the other key, so the delete touched only the chosen row.
    QCOMPARE(Scalar(*f.db, QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), QStringLiteral("2"));
    // The template's data stays where it lies.
    QVERIFY(QFile::exists(QDir(f.folder).filePath(QStringLiteral("BX2"))));
}

void TestSelectPrintTableForm::chooseOnly_data() {
    QTest::addColumn<int>("key"); // 0: click the button
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("print button") << 0 << int(QDialog::Accepted) << "BX2";
    QTest::newRow("F11") << int(Qt::Key_F11) << int(QDialog::Accepted) << "BX2";
    // F12 rejects the dialog and leaves ChosenPrintId empty.
    QTest::newRow("F12 closes") << int(Qt::Key_F12) << int(QDialog::Rejected) << "";
}

void TestSelectPrintTableForm::chooseOnly() {
    QFETCH(int, key);
    Fixture f;
    f.add(QStringLiteral("BX1"), QStringLiteral("甲"));
    // BX2 has no data, yet choosing it succeeds with no message and no template loaded. ChooseOnly
    // records the choice without loading anything.
    f.add(QStringLiteral("BX2"), QStringLiteral("乙"), QStringLiteral("M"), QString()); // no file needed
    // The form is created without open(), so RunModal is what shows it, and no field lists or data
    // set are set.
    auto form = TQZBaseForm::Create<TSelectPrintTableForm>();
    form->PrintIndex = kKey;
    form->TemplateFolder = f.folder;
    form->ChooseOnly = true;
    // The step picks the second title and then clicks Print or presses the key.
    f.ui.ModalSteps << [key](QDialog& d) {
        auto& w = static_cast<TSelectPrintTableForm&>(d);
        w.RadioGroup->SetItemIndex(1);
        if (key)
            press(Qt::Key(key));
        else
            w.Button_Print->click();
    };
    QTEST(Ui().RunModal(*form), "result");
    QTEST(form->ChosenPrintId, "chosen");
    QCOMPARE(form->ReportRunTime1->Template.LineCount(), 0);
    QCOMPARE(f.ui.Texts(), QStringList());
}

void TestSelectPrintTableForm::fullPageOption() {
    Fixture f;
    f.add(QStringLiteral("BX1"), QStringLiteral("甲"));
    SaveYesNoOption(kOptionFullPagePrint, QStringLiteral("是"));
    auto form = f.open();
    // The checkbox starts from the stored option, and each click writes the new state back at
    // once.
    QVERIFY(form->CheckBox_FullPage->isChecked());
    form->CheckBox_FullPage->click();
    QVERIFY(!GetYesNoOption(kOptionFullPagePrint));
    form->CheckBox_FullPage->click();
    QVERIFY(GetYesNoOption(kOptionFullPagePrint));
}

void TestSelectPrintTableForm::excelButton() {
    Fixture f;
    auto hidden = f.open();
    QVERIFY(!hidden->Button_Excel->isVisible());
    // When the Excel button is hidden, Close sits at x 155. When it is shown, Close moves to the
    // right.
    QCOMPARE(hidden->Button_Close->x(), 155);
    auto shown = f.open([&](TSelectPrintTableForm& w) {
        // Enabling the button before show is what makes it visible in this test.
        w.Button_Excel->setEnabled(true);
        w.ExcelRowNumbers = true;
        w.ExcelFields = {{QStringLiteral("NAME_ID"), QString(), QStringLiteral("名称")}};
        w.QZExcel->ReportName = QStringLiteral("员工资料");
        w.QZExcel->DataSet = &f.printData;
    });
    QVERIFY(shown->Button_Excel->isVisible());
    QVERIFY(shown->Button_Close->x() > 155);
    shown->Button_Excel->click();
    QVERIFY(shown->QZExcel->ID);
    // The export opens exactly one .xlsx file, which is removed afterwards.
    QCOMPARE(f.ui.OpenedFiles.size(), 1);
    QVERIFY(f.ui.OpenedFiles[0].endsWith(QStringLiteral(".xlsx")));
    QFile::remove(f.ui.OpenedFiles[0]);
}

void TestSelectPrintTableForm::recordKeptAfterFailure() {
    Fixture f;
    f.printData.SetRecNo(3);
    bool thrown = false;
    try {
        // RunKeepingRecord returns the data set to its starting record even when the action
        // throws, and the exception still reaches the caller.
        RunKeepingRecord(&f.printData, [&] {
            f.printData.First();
            throw EAbort();
        });
    } catch (const EAbort&) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(f.printData.RecNo(), 3);
    // Last then Prior leaves record 2 of 3, and the call puts it back on record 3.
    RunKeepingRecord(&f.printData, [&] { f.printData.Last(), f.printData.Prior(); });
    QCOMPARE(f.printData.RecNo(), 3);
    // A null data set is accepted, and the action just runs.
    RunKeepingRecord(nullptr, [] {}); // no data set: nothing to keep
}

QTEST_MAIN(TestSelectPrintTableForm)
#include "tst_selectprinttableform.moc"

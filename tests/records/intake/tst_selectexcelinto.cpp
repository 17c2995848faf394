// The Excel import window and its mapping dialog as the user works them:
// the workbook chosen, the mapping confirmed, the question answered; the
// sheet staged whole or not at all, and every refusal told.

#include "Fun/ErrorMsgFormUnit.h"
#include "IntakeFixture.h"
#include "XlsWriter.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZNDBGridUnit.h"
#include "platform/db/Fields.h"
#include "records/intake/IntakeImport.h"
#include "records/intake/SelectExcelFieldFormUnit.h"
#include "records/intake/SelectExcelIntoFormUnit.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QtEndian>

namespace {

// The exact text the question must carry, compared whole against the message log, including the
// "\n\r" order of its line break; every run row whose sheet reaches the question expects it first
// among the messages after Button_ok.
const QString kQuestion =
    QStringLiteral("ask: 部门: 销售部\n\r导入新的EXCEL文件中的资料时人员临时中转库该部门下的人员记录将"
                   "被删除,是否开始导入 ?");

void storeMapping(TDatabase& db) {
    // Stores four pairs that link table fields to exactly the four headings of the header row
    // built in run_data, so a sheet with that header maps whole; mappingDialog starts from the
    // same four pairs.
    ReplaceMapping(db,
                   {{QStringLiteral("EMPLOYEE_ID"), QStringLiteral("编号")},
                    {QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("姓名")},
                    {QStringLiteral("EMPLOYEE_BIRTHDAY"), QStringLiteral("生日")},
                    {QStringLiteral("EMPLOYEE_NUMBER_FIELD1"), QStringLiteral("养老")}},
                   {0, 1, 2, 3});
}

// The mapping dialog confirms the stored pairs.
void confirmMapping(ScriptedUi& ui) {
    // Queues a step for the next modal dialog; the cast and QVERIFY fail the pass if that dialog
    // is not the mapping dialog, and clicking its Button_ok is what confirms the stored pairs.
    ui.ModalSteps << [](QDialog& d) {
        auto* m = qobject_cast<TSelectExcelFieldForm*>(&d);
        QVERIFY(m);
        m->Button_ok->click();
    };
}

} // namespace

class TstSelectExcelInto : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    // Each row feeds one pass of run: a workbook, whether the mapping is confirmed, the scripted
    // answers, and the expected messages, error lines, staged numbers and whether the window
    // closes.
    void run_data() {
        QTest::addColumn<QByteArray>("file");        // the workbook's bytes
        QTest::addColumn<bool>("mapping");           // the mapping dialog is confirmed
        QTest::addColumn<QList<bool>>("answers");    // to the question
        QTest::addColumn<QStringList>("texts");      // the messages after the open one
        QTest::addColumn<QStringList>("errorLines"); // the error list's first lines
        QTest::addColumn<QString>("staged");         // the unit's staged numbers afterwards
        QTest::addColumn<bool>("closed");

        const QVariantList header{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("生日"),
                                  QStringLiteral("养老")};
        // The second data row has an empty birthday cell and the fractional number 2.5, yet the
        // row still imports, so empty and non-integer cells are not faults.
        const QByteArray good =
            BuildXls({header,
                      {QStringLiteral("N1"), QStringLiteral("新一"), QDate(1990, 1, 2), 100},
                      {QStringLiteral("N2"), QStringLiteral("新二"), QVariant(), 2.5}});
        // Each data row carries one fault: the impossible date 1990-02-30 in the first and text in
        // the number column in the second. That gives the count of 2 rows in the expected message,
        // and nothing is staged.
        const QByteArray bad =
            BuildXls({header,
                      {QStringLiteral("N1"), QStringLiteral("新一"), QStringLiteral("1990-02-30"), 100},
                      {QStringLiteral("N2"), QStringLiteral("新二"), QVariant(), QStringLiteral("二")}});
        // These are the staged numbers of the department's units when nothing is imported; every
        // refused or cancelled row expects them unchanged, so a failed import leaves the earlier
        // records in place.
        const QString kept = QStringLiteral("S1,S2,S3,S4");
        // After the yes answer and the completion message, the department's earlier S1 to S4 are
        // gone, only N1 and N2 remain, and the window closes.
        QTest::newRow("good sheet") << good << true << QList<bool>{true}
                                    << QStringList{kQuestion, QStringLiteral("info: 人员资料导入完成")}
                                    << QStringList() << QStringLiteral("N1,N2") << true;
        QTest::newRow("bad date and bad number")
            << bad << true << QList<bool>{true}
            << QStringList{kQuestion, QStringLiteral("info: 有2行人员资料有错误,没有导入任何资料")}
            << QStringList{QStringLiteral("人员记录:新一"),
                           QStringLiteral("该人员资料导入过程发生错误，没能导入到临时库中")}
            << kept << false;
        // A no answer ends with the question alone: nothing is staged and the window stays open.
        QTest::newRow("no to the question")
            << good << true << QList<bool>{false} << QStringList{kQuestion} << QStringList() << kept << false;
        // No step is queued for the mapping dialog, so no question or message follows and nothing
        // is staged, yet the window closes; its result is checked only where the mapping was
        // confirmed.
        QTest::newRow("mapping closed")
            << good << false << QList<bool>{} << QStringList() << QStringList() << kept << true;
        // A header with no data rows is refused with its own message before any question, so
        // answers stays empty.
        QTest::newRow("header only") << BuildXls({header}) << true << QList<bool>{}
                                     << QStringList{QStringLiteral("info: Excel文件里没有人员资料")}
                                     << QStringList() << kept << false;
        // Cutting the last 700 bytes keeps the file's start but not its end, so the open fails
        // with the damaged-file ending checked in run, and Button_ok then reports that no file is
        // open.
        QTest::newRow("truncated") << good.left(good.size() - 700) << true << QList<bool>{}
                                   << QStringList{QStringLiteral("info: 没有打开Excel文件")} << QStringList()
                                   << kept << false;
        // Formula cells of a table at C3: their results are staged.
        const QVariant none;
        // Formula cells of every kind used in the good sheet (text, date and numbers) replace
        // plain cells, and the expected outcome matches the good sheet row for row.
        QTest::newRow("formulas in a table at C3")
            << BuildXls({{},
                         {},
                         {none, none, header[0], header[1], header[2], header[3]},
                         {none, none, QStringLiteral("N1"), XlsFormula(QStringLiteral("新一")),
                          XlsFormula(QDate(1990, 1, 2)), XlsFormula(100)},
                         {none, none, XlsFormula(QStringLiteral("N2")), QStringLiteral("新二"), none,
                          XlsFormula(2.5)}})
            << true << QList<bool>{true} << QStringList{kQuestion, QStringLiteral("info: 人员资料导入完成")}
            << QStringList() << QStringLiteral("N1,N2") << true;
        // A sector chain that runs in a loop (the FAT entry of the stream's
        // fourth sector points back to its second): refused on opening.
        QByteArray looped = good;
        // Overwrites four bytes in place with a little-endian 32-bit 2; the file keeps its size,
        // so unlike the truncated row the refusal does not come from a short file.
        qToLittleEndian<quint32>(2, looped.data() + 512 + 4 * 4);
        QTest::newRow("sector chain in a loop")
            << looped << true << QList<bool>{} << QStringList{QStringLiteral("info: 没有打开Excel文件")}
            << QStringList() << kept << false;
        // Plain tab-separated text saved under the .xls name; it does not start with the bytes run
        // checks, so its open message is expected to end with the ending that names Excel 97-2003.
        QTest::newRow("text file named .xls")
            << QByteArray("编号\t姓名\nN1\t新一\n") << true << QList<bool>{}
            << QStringList{QStringLiteral("info: 没有打开Excel文件")} << QStringList() << kept << false;
    }
    void run() {
        QFETCH(QByteArray, file);
        QFETCH(bool, mapping);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, errorLines);
        QFETCH(QString, staged);
        QFETCH(bool, closed);
        // seedLayout and storeMapping give each pass the same layout and mapping, and the workbook
        // is rewritten to the same path each pass, truncating the previous pass's bytes.
        IntakeFixture f;
        f.seedLayout();
        storeMapping(*f.db);
        const QString path = dir.filePath(QStringLiteral("people.xls"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file);
        out.close();

        // The department is set before showing, and the second combo edit must then show the path
        // GetDeptPath builds for 001001.
        auto form = TQZBaseForm::Create<TSelectExcelIntoForm>(nullptr);
        form->DeptId = QStringLiteral("001001");
        form->DeptName = QStringLiteral("华东区");
        showAndFocus(form.get());
        QCOMPARE(form->QZComboEdit2->Text(), GetDeptPath(QStringLiteral("001001")));
        // Queues the name the scripted open dialog returns; ButtonClick on the first combo edit
        // asks for it, and both the filter it asked with and the path left in the edit are
        // checked.
        f.ui.OpenNames << path;
        form->QZComboEdit1->ButtonClick();
        QCOMPARE(f.ui.OpenFilters, QStringList{QStringLiteral("Excel|*.xls")});
        QCOMPARE(form->QZComboEdit1->Text(), path);
        // Messages raised while opening are read here and, on a failed open, cleared, so the texts
        // column holds only what Button_ok brings.
        QStringList opened = f.ui.Texts();
        // A failed open gives exactly one message naming the path. Its ending depends on the
        // file's first two bytes: a file beginning "\xD0\xCF" is expected to be reported
        // incomplete or damaged, and any other, such as the text file, to be reported as not an
        // Excel 97-2003 file.
        if (!form->Sheet.IsOpen()) {
            QCOMPARE(opened.size(), 1);
            QVERIFY(opened[0].startsWith(QStringLiteral("info: Excel文件:") + path +
                                         QStringLiteral("\r\n该文件打开过程发生错误,数据不能导入\r\n")));
            QVERIFY(opened[0].endsWith(file.startsWith("\xD0\xCF")
                                           ? QStringLiteral("文件不完整或已损坏")
                                           : QStringLiteral("不是Excel 97-2003文件")));
            f.ui.Clear();
        }
        // Steps run in the order the dialogs open (the mapping dialog first, then the error list),
        // so confirmMapping must be queued before the error step.
        if (mapping)
            confirmMapping(f.ui);
        QStringList shownErrors;
        if (!errorLines.isEmpty())
            f.ui.ModalSteps << [&](QDialog& d) {
                auto* list = dynamic_cast<TErrorMsgForm*>(&d);
                QVERIFY(list);
                shownErrors = list->Lines();
            };
        // The answers go to the question in order; an empty list is used wherever the run should
        // never reach the question.
        f.ui.Answers = answers;
        form->Button_ok->click();
        QCOMPARE(f.ui.Texts(), texts);
        // value(i) yields an empty string when fewer lines were shown, so a short list fails the
        // compare instead of reading past its end.
        for (int i = 0; i < errorLines.size(); ++i)
            QCOMPARE(shownErrors.value(i), errorLines[i]);
        if (!errorLines.isEmpty()) {
            // The columns at fault are named as the sheet heads them.
            const QString shown = shownErrors.join(QLatin1Char('\n'));
            QVERIFY(shown.contains(QStringLiteral("字段生日的值")));
            QVERIFY(shown.contains(QStringLiteral("字段养老的值")));
            QVERIFY(!shown.contains(QStringLiteral("EMPLOYEE_")));
        }
        // Only the units matched by the 001 prefix change; the unit 002 keeps S5 on every row, so
        // the import leaves other units' staged records alone.
        QCOMPARE(f.staged(QStringLiteral("COMPANY_ID LIKE '001%'")), staged);
        QCOMPARE(f.staged(QStringLiteral("COMPANY_ID = '002'")), QStringLiteral("S5"));
        // The window closes only on rows marked closed; Accepted is required only where the
        // mapping was confirmed, since the mapping-closed row also closes.
        QCOMPARE(form->isVisible(), !closed);
        if (closed && mapping)
            QCOMPARE(form->result(), int(QDialog::Accepted));
    }

    // The workbook as a clerk chooses it in the standard dialog, twice: the
    // dialog lists the folder's workbooks and takes a bare name typed into its
    // name box in its own folder; the second time it opens in that folder.
    void workbookChosenByNameInTheDialog() {
        IntakeFixture f;
        QTemporaryDir home;
        const QString first = QDir(home.path()).filePath(QStringLiteral("一月人员.xls"));
        const QString second = QDir(home.path()).filePath(QStringLiteral("二月人员.xls"));
        QVERIFY(WriteXls(first, {{QStringLiteral("编号")}, {QStringLiteral("N1")}}));
        QVERIFY(WriteXls(second, {{QStringLiteral("编号")}, {QStringLiteral("N1")}, {QStringLiteral("N2")}}));
        QFile other(QDir(home.path()).filePath(QStringLiteral("说明.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        // HOME is redirected to a scratch folder and QStandardPaths is put in test mode before the
        // real file dialog is used.
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);     // the dialog's own settings stay out of the user's
        IUiService* scripted = SetUiService(nullptr); // the standard dialogs
        // SetUiService returned the scripted service it replaced; the guard puts it back and
        // undoes HOME and test mode even when a check returns early.
        const auto restore = qScopeGuard([&] {
            SetUiService(scripted);
            qputenv("HOME", savedHome);
            QStandardPaths::setTestModeEnabled(false);
        });

        auto form = TQZBaseForm::Create<TSelectExcelIntoForm>(nullptr);
        form->DeptId = QStringLiteral("001001");
        showAndFocus(form.get());
        for (const auto& [path, rows] : {std::pair{first, 1}, std::pair{second, 2}}) {
            bool chosen = false;
            // ButtonClick blocks in the file dialog's modal loop, so the script is queued on a
            // zero timer and runs once that loop is running; the init-capture copies path because
            // a structured binding cannot be captured before C++20.
            QTimer::singleShot(0, [&, path = path] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                // The guard rejects a dialog still open when the script ends or a check fails, so
                // the modal loop returns and the test does not hang.
                const auto leave = qScopeGuard([&] {
                    if (dialog->isVisible())
                        dialog->reject();
                });
                auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                QVERIFY(view);
                auto names = [&] {
                    QStringList names;
                    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
                    names.sort();
                    return names;
                };
                // The folder is listed asynchronously, hence QTRY; the expected list leaves out
                // 说明.txt, so the dialog must show only the two workbooks.
                QTRY_COMPARE(names(),
                             (QStringList{QFileInfo(first).fileName(), QFileInfo(second).fileName()}));
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->clear();
                // Each character goes in as a key event so the name box is driven as typing would
                // drive it, rather than having its text set directly.
                for (const QChar c : QFileInfo(path).fileName()) // typed, one key at a time
                    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QPushButton* open = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                                        ->button(QDialogButtonBox::Open);
                // The Open button may be enabled only after the typed name has been processed,
                // hence the wait.
                QTRY_VERIFY(open->isEnabled());
                open->click();
                // chosen records that the click closed the dialog, meaning the bare name was
                // accepted.
                chosen = !dialog->isVisible();
            });
            form->QZComboEdit1->ButtonClick();
            QVERIFY(chosen);
            QCOMPARE(form->QZComboEdit1->Text(), path);
            QVERIFY(form->Sheet.IsOpen());
            // RowCount counts rows below the heading: 1 for the first workbook and 2 for the
            // second.
            QCOMPARE(form->Sheet.RowCount(), rows);
        }
        QCOMPARE(f.ui.Texts(), QStringList());
    }

    // The cover grid shows the cover rows, read-only and without a title row;
    // it lies in front until a sheet opens, and again after a failed open.
    void coverGrid() {
        IntakeFixture f;
        // Two cover rows are inserted, yet the grid lists one; column 1 (TEXT_FIELD2) of row 0
        // reads 编号, so the row shown is the one whose TEXT_FIELD1 is 'TEXT_FIELD1'.
        f.db->Execute(QStringLiteral(
            "INSERT INTO QZ_INTO_ARCHIVE_SHOW_TABLE (TEXT_FIELD1, TEXT_FIELD2, TEXT_NOTE) VALUES "
            "('TEXT_FIELD1', '编号', '说明'), ('其它', '姓名', NULL)"));
        const QString good = dir.filePath(QStringLiteral("cover-good.xls"));
        const QString broken = dir.filePath(QStringLiteral("cover-broken.xls"));
        // Each QFile closes when its loop body ends, so both files are flushed before the form
        // opens them; the broken one begins with the bytes run checks and then holds only text.
        for (const auto& [path, bytes] :
             {std::pair{good, BuildXls({{QStringLiteral("编号")}, {QStringLiteral("N1")}})},
              std::pair{broken, QByteArray("\xD0\xCF\x11\xE0 garbage")}}) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
        }

        auto form = TQZBaseForm::Create<TSelectExcelIntoForm>(nullptr);
        form->DeptId = QStringLiteral("001001");
        auto* cover = qobject_cast<TQZNDBGrid*>(form->findChild<QWidget*>(QStringLiteral("DBGridShow")));
        QVERIFY(cover);
        // The cover query is opened by showing the form, not by creating it.
        QVERIFY(!form->QyShow->Active());
        showAndFocus(form.get());
        QVERIFY(cover->isVisible());
        QVERIFY(!form->DBGrid1->isVisible());
        QVERIFY(form->QyShow->Active());
        QCOMPARE(cover->DataSet(), static_cast<TDataSet*>(form->QyShow));
        QCOMPARE(cover->model()->rowCount(), 1);
        QStringList columns;
        for (int c = 0; c < cover->model()->columnCount(); ++c)
            columns << cover->ColumnField(c)->FieldName();
        QStringList expected;
        // The cover grid has 13 columns: TEXT_FIELD1 to TEXT_FIELD12, then TEXT_NOTE, in that
        // order.
        for (int i = 1; i <= 12; ++i)
            expected << QStringLiteral("TEXT_FIELD%1").arg(i);
        expected << QStringLiteral("TEXT_NOTE");
        QCOMPARE(columns, expected);
        QCOMPARE(cover->model()->index(0, 1).data().toString(), QStringLiteral("编号"));
        QVERIFY(cover->horizontalHeader()->isHidden());
        QCOMPARE(cover->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The cover's background is the shared edit colour.
        QCOMPARE(cover->palette().color(QPalette::Base), Shared().EditColor);

        // A good workbook brings the sheet grid to the front without any message.
        f.ui.OpenNames << good;
        form->QZComboEdit1->ButtonClick();
        QCOMPARE(f.ui.Texts(), QStringList());
        QVERIFY(form->DBGrid1->isVisible());
        QVERIFY(!cover->isVisible());

        // A failed open after a good one raises one message, puts the cover back in front and
        // keeps its single row.
        f.ui.OpenNames << broken;
        form->QZComboEdit1->ButtonClick();
        QCOMPARE(f.ui.Texts().size(), 1);
        QVERIFY(f.ui.Texts().first().startsWith(QStringLiteral("info: Excel文件:") + broken));
        QVERIFY(cover->isVisible());
        QVERIFY(!form->DBGrid1->isVisible());
        QCOMPARE(cover->model()->rowCount(), 1);
    }

    // The sheet's grid titles its columns with the sheet's column names as
    // the program's grids title theirs: a name that stands whole in its column
    // is drawn as a table's header draws it; in a column dragged narrower than
    // its ink, it ends in the mark.
    void sheetTitlesMarked() {
        IntakeFixture f;
        // The heading has two lines, the second in full-width brackets, so its widest line decides
        // when the mark appears.
        const QString phone = QStringLiteral("联系电话\n（手机或座机号码）");
        const QString path = dir.filePath(QStringLiteral("titles.xls"));
        {
            // The block ends out's life, closing the file before the form reads it.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(
                BuildXls({{QStringLiteral("编号"), QStringLiteral("参加工作时间"), phone},
                          {QStringLiteral("N1"), QStringLiteral("2001-09-01"), QStringLiteral("12345678")}}));
        }
        auto form = TQZBaseForm::Create<TSelectExcelIntoForm>(nullptr);
        form->DeptId = QStringLiteral("001001");
        showAndFocus(form.get());
        f.ui.OpenNames << path;
        form->QZComboEdit1->ButtonClick();
        QCOMPARE(f.ui.Texts(), QStringList());
        QTableView* sheet = form->DBGrid1;
        QVERIFY(sheet->isVisible());
        // Each Title helper returns an empty string when the title is drawn as required and a
        // description otherwise, hence the compares against QString().
        QCOMPARE(TitleNotShownAs(sheet, 0, QStringLiteral("编号")), QString());
        QCOMPARE(TitleNotShownAs(sheet, 1, QStringLiteral("参加工作时间")), QString());
        // A 40-pixel column is narrower than the six-character heading, so the title must end in
        // the mark.
        sheet->horizontalHeader()->resizeSection(1, 40);
        QApplication::processEvents();
        QCOMPARE(TitleMarkMissing(sheet, 1, QStringLiteral("参加工作时间")), QString());
        // A heading whose widest line stands in brackets: from 96 pixels the
        // brackets' blank halves stand outside the title's place, its ink
        // inside, and it is drawn whole as a plain header draws it; narrower,
        // a plain header would cut it and it shows the mark.
        QCOMPARE(sheet->model()->headerData(2, Qt::Horizontal).toString(), phone);
        // Widths 96 to 110 must be drawn as a plain header draws them, 95 must show the mark, and
        // 111, 112 and 94 down to 90 need only be whole or marked.
        for (int width = 112; width >= 90; --width) {
            sheet->horizontalHeader()->resizeSection(2, width);
            QApplication::processEvents();
            const QString wrong = width >= 96 && width <= 110 ? TitleNotShownAs(sheet, 2, phone)
                                  : width == 95               ? TitleMarkMissing(sheet, 2, phone)
                                                              : TitleWholeOrMarked(sheet, 2, phone);
            // The width is prefixed to any failure text so that a failing compare names the width.
            QCOMPARE(wrong.isEmpty() ? wrong : QStringLiteral("%1 px: %2").arg(width).arg(wrong), QString());
        }
    }

    // Pairs are added once each, removed, and saved whole; Esc saves, "关闭" does not.
    void mappingDialog() {
        IntakeFixture f;
        f.seedLayout();
        storeMapping(*f.db);
        // SheetColumns fills the first combo with three sheet headings; 编号 at index 2 is already
        // mapped by storeMapping.
        auto m = TQZBaseForm::Create<TSelectExcelFieldForm>(nullptr);
        m->SheetColumns = {QStringLiteral("工号"), QStringLiteral("名字"), QStringLiteral("编号")};
        f.ui.ModalSteps << [&](QDialog&) {
            // The list holds the 4 stored pairs, and the dialog has 20 layout captions from
            // seedLayout.
            QCOMPARE(m->QZListBox1->count(), 4);
            QCOMPARE(m->LayoutCaptions.size(), 20);
            m->QZComboBox1->setCurrentIndex(2); // 编号: taken
            m->Button_Right1->click();
            QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: 已有此项EXCEL导入字段")});
            // 工号 is free, but 员工编号 is already a target, so the second refusal follows.
            m->QZComboBox1->setCurrentIndex(0);
            m->QZComboBox2->setCurrentIndex(m->QZComboBox2->findText(QStringLiteral("员工编号")));
            m->Button_Right1->click();
            QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: 已有此项人员导入字段"));
            // 工号 with 性别 is accepted, making five pairs.
            m->QZComboBox2->setCurrentIndex(m->QZComboBox2->findText(QStringLiteral("性别")));
            m->Button_Right1->click();
            // Choosing row 0 in the second list moves the first list to the same row, which is the
            // row SpeedButton1 removes.
            m->QZListBox2->setCurrentRow(0);
            QCOMPARE(m->QZListBox1->currentRow(), 0);
            m->SpeedButton1->click(); // drops 编号 / 员工编号
            QTest::keyClick(m.get(), Qt::Key_Escape);
        };
        // Esc returns Accepted and saves: 4 stored + 1 added − 1 removed = 4, with EMPLOYEE_NAME
        // first once the first pair is gone and the new EMPLOYEE_SEX pair last.
        QCOMPARE(Ui().RunModal(*m), int(QDialog::Accepted));
        const QList<TMappingPair> saved = ReadMapping(*f.db);
        QCOMPARE(saved.size(), 4);
        QCOMPARE(saved.first().TableFieldName, QStringLiteral("EMPLOYEE_NAME"));
        QCOMPARE(saved.last().TableFieldName, QStringLiteral("EMPLOYEE_SEX"));
        QCOMPARE(saved.last().ExcelFieldName, QStringLiteral("工号"));

        // "关闭" leaves the stored pairs as they are.
        auto again = TQZBaseForm::Create<TSelectExcelFieldForm>(nullptr);
        // The same removal followed by 关闭 returns Rejected and writes nothing, so the four saved
        // pairs remain.
        f.ui.ModalSteps << [&](QDialog&) {
            QCOMPARE(again->QZListBox1->count(), 4);
            again->QZListBox1->setCurrentRow(0);
            again->SpeedButton1->click();
            again->Button_Close->click();
        };
        QCOMPARE(Ui().RunModal(*again), int(QDialog::Rejected));
        QCOMPARE(ReadMapping(*f.db).size(), 4);
    }

    // Both dialogs tab through their fields before their buttons, so Enter on
    // opening moves on from the first field instead of pressing a button.
    void buttonsLastInTabOrder() {
        IntakeFixture f;
        f.seedLayout();
        // Counts focus-chain steps from the window to target, or returns -1 when the chain comes
        // back to the window without meeting it.
        const auto tabIndex = [](QWidget* window, QWidget* target) {
            int i = 0;
            for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain(), ++i)
                if (w == target)
                    return i;
            return -1;
        };
        // The tab order is checked on forms that are created but not shown.
        auto into = TQZBaseForm::Create<TSelectExcelIntoForm>(nullptr);
        QVERIFY(tabIndex(into.get(), into->QZComboEdit1) < tabIndex(into.get(), into->Button_ok));
        QVERIFY(tabIndex(into.get(), into->Button_ok) < tabIndex(into.get(), into->Button_Close));
        auto mapping = TQZBaseForm::Create<TSelectExcelFieldForm>(nullptr);
        QVERIFY(tabIndex(mapping.get(), mapping->QZComboBox1) < tabIndex(mapping.get(), mapping->Button_ok));
        QVERIFY(tabIndex(mapping.get(), mapping->Button_ok) < tabIndex(mapping.get(), mapping->Button_Close));
    }
};

QTEST_MAIN(TstSelectExcelInto)
#include "tst_selectexcelinto.moc"

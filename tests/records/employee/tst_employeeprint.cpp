// Printing from the employee list (F11): the chooser and what each choice
// hands the template choice window, the register row assembled in the print
// buffer (photo as a bitmap, résumé and notes) and never written, and the
// shipped templates printed into PDF files through the choice window.

#include "EmployeeRecordFixture.h"
#include "PdfTestUtil.h"
#include "component/SelectItemFormUnit.h"
#include "records/employee/EmployeeFormUnit.h"
#include "report/Preview.h"
#include "report/ReportControl.h"
#include "report/ReportTemplate.h"
#include "report/SelectPrintTableFormUnit.h"

#include <QCheckBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kListTemplate = QStringLiteral("200700000007");
const QString kRegisterTemplate = QStringLiteral("200700000009");

// The employee fixture with the template rows of the two employee keys that
// first-run setup writes (their files ship with every new database).
struct Fixture : EmployeeRecordFixture {
    Fixture() {
        for (const auto& [id, key, name] :
             {std::tuple{"200700000007", "EmployeeFormMaster1", "员工资料"},
              std::tuple{"200700000008", "EmployeeFormMaster1", "员工保险及薪金资料"},
              std::tuple{"200700000009", "EmployeeFormMaster2", "员工登记表"}})
            db->Execute(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, "
                                       "PRINT_TYPE) VALUES (%1, %2, %3, 'M')")
                            .arg(QuotedStr(QString::fromUtf8(key)), QuotedStr(QString::fromUtf8(id)),
                                 QuotedStr(QString::fromUtf8(name))));
    }
    void note(const QString& recordId, const QString& resume, const QString& text) {
        db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_RESUME, "
                                   "EMPLOYEE_NOTE) VALUES (%1, %2, %3)")
                        .arg(QuotedStr(recordId), QuotedStr(resume), QuotedStr(text)));
    }
    int printRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_PRINT_TABLE")).toInt(); }
};

QString text(const TDataSet& set, const char* field) {
    return set.FieldByName(QLatin1String(field))->AsString();
}

// The name a test gives a data set it compares.
QString nameOf(const TEmployeeForm& form, const TDataSet* set) {
    if (!set)
        return QStringLiteral("none");
    if (set == form.Query)
        return QStringLiteral("Query");
    if (set == form.QyPrint)
        return QStringLiteral("QyPrint");
    return QStringLiteral("other");
}

// Chooses `choice` in the print chooser, presses F11 and runs `step` in the
// template choice window.
void printThrough(Fixture& f, TEmployeeForm& form, int choice,
                  const std::function<void(TSelectPrintTableForm&)>& step) {
    f.ui.Choices = {choice};
    f.ui.ChoiceRequests.clear();
    f.ui.ModalSteps << [step](QDialog& d) {
        auto* w = qobject_cast<TSelectPrintTableForm*>(&d);
        QVERIFY(w);
        step(*w);
    };
    form.DBGrid1->setFocus();
    press(Qt::Key_F11);
}

// Prints the template of the given title into `pdf` from the open window.
void printInto(TSelectPrintTableForm& w, const QString& title, const QString& pdf) {
    const int index = int(w.RadioGroup->Items().indexOf(title));
    QVERIFY2(index >= 0, qPrintable(title));
    w.RadioGroup->SetItemIndex(index);
    w.ReportRunTime1->Printer().setOutputFormat(QPrinter::PdfFormat);
    w.ReportRunTime1->Printer().setOutputFileName(pdf);
    w.Button_Print->click();
}

} // namespace

class TestEmployeePrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choices_data();
    void choices();
    void registerRow_data();
    void registerRow();
    void listPrintsThroughTheShippedTemplate_data();
    void listPrintsThroughTheShippedTemplate();
    void registerPrintsPhotoAndResume();
    void everyCharacterPrintsAsItself_data();
    void everyCharacterPrintsAsItself();
    void registerKeepsEveryBlankAndMark();
};

// F11 offers the two prints; each opens the choice window set for its
// templates, and the register choice first assembles the current employee's
// row. Cancelling the chooser prints nothing.
void TestEmployeePrint::choices_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("photoMissing"); // the current employee's photo file is gone
    QTest::addColumn<QString>("printIndex");
    QTest::addColumn<QString>("kindText");
    QTest::addColumn<QString>("masterDataSet");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("excel");
    QTest::addColumn<QString>("excelData");
    QTest::addColumn<QString>("excelReport");
    QTest::addColumn<QString>("printData");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("cancelled") << 0 << false << QString() << QString() << QString() << QStringList() << false
                               << QString() << QString() << QString() << QStringList();
    QTest::newRow("the list") << 1 << false << "EmployeeFormMaster1"
                              << "设置员工资料报表(报表模版)"
                              << "M,EmployeeForm.Query" << QStringList{"员工资料", "员工保险及薪金资料"}
                              << true << "Query"
                              << "员工资料"
                              << "Query" << QStringList();
    QTest::newRow("the register form")
        << 2 << false << "EmployeeFormMaster2"
        << "设置员工登记表(报表模版)" << QString() << QStringList{"员工登记表"} << false << "QyPrint"
        << "员工登记表"
        << "QyPrint" << QStringList();
    QTest::newRow("the register form, photo file gone: the list row prints")
        << 2 << true << "EmployeeFormMaster2"
        << "设置员工登记表(报表模版)" << QString() << QStringList{"员工登记表"} << false << "QyPrint"
        << "员工登记表"
        << "Query" << QStringList{"info: 图形文件装载过程发生错误"};
}

void TestEmployeePrint::choices() {
    QFETCH(int, choice);
    QFETCH(bool, photoMissing);
    Fixture f;
    f.givePhoto(QStringLiteral("EA1"), QStringLiteral(".JPG"),
                photoMissing ? QByteArray() : encodedPicture(20, 30, "JPG"));
    auto form = openEmployeeList();
    QVERIFY(form->button_print->isVisible());
    QVERIFY(form->button_print->isEnabled());
    QVERIFY(form->Query->Locate(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EA1")));
    f.ui.Clear();
    bool shown = false;
    printThrough(f, *form, choice, [&](TSelectPrintTableForm& w) {
        shown = true;
        QTEST(w.PrintIndex, "printIndex");
        QTEST(w.KindChoiceText1, "kindText");
        QTEST(w.MasterDataSetName, "masterDataSet");
        QTEST(w.RadioGroup->Items(), "titles");
        QTEST(w.Button_Excel->isVisible(), "excel");
        QTEST(w.ExcelRowNumbers, "excel");
        QTEST(nameOf(*form, w.QZExcel->DataSet), "excelData");
        QTEST(w.QZExcel->ReportName, "excelReport");
        QTEST(nameOf(*form, w.PrintDataSet), "printData");
        QCOMPARE(w.TemplateFolder, f.env.DatabaseFolder());
        QVERIFY(w.TemplateTable.isEmpty());
        QCOMPARE(w.TemplateKind, 1);
        const TPrintFieldsArray& fields = choice == 1 ? form->ListPrintFields : form->RegisterPrintFields;
        QCOMPARE(w.MasterPrintFields.size(), fields.size());
        QCOMPARE(w.MasterPrintFields[21].FieldName,
                 choice == 1 ? QString() : QStringLiteral("EMPLOYEE_RESUME"));
        // The export columns: the list's print fields that name a field, packed.
        QCOMPARE(w.ExcelFields.value(0).FieldName, QStringLiteral("COMPANY_DEPT_NAME"));
        QCOMPARE(w.ExcelFields.value(0).Caption, QStringLiteral("部门名称"));
        QCOMPARE(w.ExcelFields.value(21).FieldName, QStringLiteral("CREATE_NAME"));
        int named = 0;
        for (const TPrintFields& p : form->ListPrintFields)
            named += !p.FieldName.isEmpty();
        QCOMPARE(int(w.ExcelFields.size()), named);
        // The grid does not follow the list while the list choice is open.
        QCOMPARE(form->Query->ControlsDisabled(), choice == 1);
        QCOMPARE(form->QyPrint->RecordCount(), choice == 2 && !photoMissing ? 1 : 0);
    });
    QCOMPARE(shown, choice != 0);
    QCOMPARE(f.ui.ChoiceRequests.size(), 1);
    QCOMPARE(f.ui.ChoiceRequests[0].Caption, QStringLiteral("打印选择窗口"));
    QCOMPARE(f.ui.ChoiceRequests[0].Items, (QStringList{"打印多个员工资料列表", "打印单个员工登记表"}));
    QTEST(f.ui.Texts(), "messages");
    QCOMPARE(f.ui.ModalWindows, shown ? QStringList{"TSelectPrintTableForm"} : QStringList());
    // Afterwards the list follows its query again and the buffers are closed, unwritten.
    QVERIFY(!form->Query->ControlsDisabled());
    QVERIFY(!form->QyPrint->Active());
    QVERIFY(!form->QyNote->Active());
    QCOMPARE(f.printRows(), 0);
    QCOMPARE(text(*form->Query, "EMPLOYEE_RECORD_ID"), QStringLiteral("EA1"));
}

// The register row: the list row's values, the department looked up, the
// photo of a shown kind as a bitmap, the résumé and notes; a photo that cannot
// be loaded drops the row. The row stays in the buffer's cache.
void TestEmployeePrint::registerRow_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes"); // the photo file; empty: none
    QTest::addColumn<bool>("notes");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("photo"); // the bitmap's size, "-" none
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("no photo, résumé or notes")
        << QString() << QByteArray() << false << true << "-" << QStringList();
    QTest::newRow("a JPEG photo becomes a bitmap")
        << ".JPG" << encodedPicture(60, 80, "JPG") << true << true << "60x80" << QStringList();
    QTest::newRow("a JPEG photo, long extension")
        << ".JPEG" << encodedPicture(33, 21, "JPG") << false << true << "33x21" << QStringList();
    QTest::newRow("a bitmap photo") << ".BMP" << encodedPicture(16, 12, "BMP") << true << true << "16x12"
                                    << QStringList();
    QTest::newRow("a kind not shown: no photo")
        << ".PNG" << encodedPicture(16, 12, "PNG") << true << true << "-" << QStringList();
    QTest::newRow("photo file missing")
        << ".JPG" << QByteArray() << true << false << "-" << QStringList{"info: 图形文件装载过程发生错误"};
    QTest::newRow("photo file unreadable") << ".BMP" << QByteArray("no picture") << true << false << "-"
                                           << QStringList{"info: 图形文件装载过程发生错误"};
}

void TestEmployeePrint::registerRow() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, notes);
    QFETCH(bool, filled);
    QFETCH(QString, photo);
    Fixture f;
    if (!kind.isEmpty())
        f.givePhoto(QStringLiteral("EA2"), kind, bytes);
    if (notes)
        f.note(QStringLiteral("EA2"), QStringLiteral("二〇一〇年入职"), QStringLiteral("会计证"));
    f.db->Execute(QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_NUMBER_FIELD1 = 1234.5, "
                                 "EMPLOYEE_BIRTHDAY = '1990-03-04' WHERE EMPLOYEE_RECORD_ID = 'EA2'"));
    auto form = openEmployeeList();
    f.ui.Clear();
    QVERIFY(form->Query->Locate(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EA2")));
    QCOMPARE(form->FillEmployeePrintRow(), filled);
    QTEST(f.ui.Texts(), "messages");
    TQuery& row = *form->QyPrint;
    QCOMPARE(row.State(), dsBrowse);
    QCOMPARE(row.RecordCount(), filled ? 1 : 0);
    QCOMPARE(f.printRows(), 0);
    if (!filled)
        return;
    QVERIFY(row.UpdatesPending());
    QCOMPARE(text(row, "EMPLOYEE_RECORD_ID"), QStringLiteral("EA2"));
    QCOMPARE(text(row, "EMPLOYEE_NAME"), QStringLiteral("张二"));
    QCOMPARE(text(row, "EMPLOYEE_BIRTHDAY"), QStringLiteral("1990-03-04"));
    QCOMPARE(row.FieldByName(QStringLiteral("EMPLOYEE_NUMBER_FIELD1"))->AsFloat(), 1234.5);
    QCOMPARE(text(row, "EMPLOYEE_PICTURE"), kind);
    QCOMPARE(text(row, "COMPANY_DEPT_NAME"), QStringLiteral("华东区"));
    QCOMPARE(text(row, "EMPLOYEE_RESUME"), notes ? QStringLiteral("二〇一〇年入职") : QString());
    QCOMPARE(text(row, "EMPLOYEE_NOTE"), notes ? QStringLiteral("会计证") : QString());
    const QByteArray stored = row.FieldByName(QStringLiteral("EMPLOYEE_PHOTO"))->Value().toByteArray();
    if (photo == QLatin1String("-")) {
        QVERIFY(stored.isEmpty());
        return;
    }
    QVERIFY(stored.startsWith("BM"));
    const QImage image = QImage::fromData(stored, "BMP");
    QCOMPARE(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()), photo);
    // Closing the buffer discards the row.
    row.Close();
    QCOMPARE(f.printRows(), 0);
}

// The shipped list template "员工资料" printed for 60 employees through the
// choice window: as many PDF pages as the run time built, each with the
// organisation and its page number, every employee from the first to the
// last; a template on a paper of its own of 210 × 297 mm prints as A4.
void TestEmployeePrint::listPrintsThroughTheShippedTemplate_data() {
    QTest::addColumn<bool>("customPaper");
    QTest::newRow("as shipped") << false;
    QTest::newRow("a paper of its own, 210 x 297 mm") << true;
}

void TestEmployeePrint::listPrintsThroughTheShippedTemplate() {
    QFETCH(bool, customPaper);
    Fixture f;
    f.db->Execute(QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE"));
    for (int i = 1; i <= 60; ++i)
        f.employee(QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')),
                   QStringLiteral("员工%1").arg(i, 2, 10, QLatin1Char('0')),
                   i % 2 ? QStringLiteral("001") : QStringLiteral("002"));
    const QString file = QDir(f.env.DatabaseFolder()).filePath(kListTemplate);
    if (customPaper) {
        TReportTemplate t;
        QCOMPARE(TReportTemplate::Read(Fixture::read(file), 0, t), TTemplateReadResult::Ok);
        t.Trailer.PaperSize = 256;
        t.Trailer.PaperWidth = 2100;
        t.Trailer.PaperLength = 2970;
        Fixture::write(file, t.ToBytes());
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    auto form = openEmployeeList();
    QCOMPARE(form->Query->RecordCount(), 60);
    form->Query->First();
    form->Query->MoveBy(6);
    const QString standing = form->Query->FieldByName(QStringLiteral("EMPLOYEE_NAME"))->AsString();
    f.ui.Clear();
    int pages = 0;
    printThrough(f, *form, 1, [&](TSelectPrintTableForm& w) {
        // A printer set to another paper takes the template's own.
        if (customPaper)
            w.ReportRunTime1->Printer().setPageSize(QPageSize(QPageSize::A3));
        printInto(w, QStringLiteral("员工资料"), pdf);
        pages = int(w.ReportRunTime1->PageStreams.size());
    });
    QCOMPARE(f.ui.Texts(), QStringList());
    QVERIFY2(pages > 1, "60 employees fill more than one page");
    QCOMPARE(PdfPageCount(pdf), pages);
    if (customPaper) {
        const QString info = PdfInfo(pdf);
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
    }
    const QStringList texts = PdfPlainText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(int(texts.size()), pages);
    for (int p = 1; p <= pages; ++p) {
        const QString& page = texts[p - 1];
        QVERIFY2(page.contains(QStringLiteral("青竹公司")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("第 %1/%2 页").arg(p).arg(pages)), qPrintable(page));
    }
    QVERIFY2(texts.first().contains(QStringLiteral("员工01")), qPrintable(texts.first()));
    QVERIFY2(texts.last().contains(QStringLiteral("员工60")), qPrintable(texts.last()));
    QVERIFY(texts.join(QString()).contains(QStringLiteral("生产部")));
    // A PDF reader copies the ideographs printed, never a radical that looks
    // like one (⼯ for 工, ⻔ for 门), so a search for "员工" finds them.
    const QString all = texts.join(QString());
    for (const QString& caption : {QStringLiteral("员工编号"), QStringLiteral("员工姓名")})
        QVERIFY2(all.contains(caption), qPrintable(caption));
    for (const QChar c : all)
        QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(QString(c)));
    // The list stands where it stood, and follows its query again.
    QCOMPARE(form->Query->FieldByName(QStringLiteral("EMPLOYEE_NAME"))->AsString(), standing);
    QVERIFY(!form->Query->ControlsDisabled());
}

// The register form of an employee with a JPEG photo and a résumé prints
// both; the print table gains no row.
void TestEmployeePrint::registerPrintsPhotoAndResume() {
    Fixture f;
    f.givePhoto(QStringLiteral("EA3"), QStringLiteral(".JPG"), encodedPicture(60, 80, "JPG", Qt::blue));
    f.note(QStringLiteral("EA3"), QStringLiteral("二〇一〇年入职财务部"), QStringLiteral("持会计证"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("register.pdf"));
    auto form = openEmployeeList();
    QVERIFY(form->Query->Locate(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EA3")));
    f.ui.Clear();
    int rowsWhileOpen = -1;
    printThrough(f, *form, 2, [&](TSelectPrintTableForm& w) {
        printInto(w, QStringLiteral("员工登记表"), pdf);
        rowsWhileOpen = form->QyPrint->RecordCount();
    });
    QCOMPARE(f.ui.Texts(), QStringList());
    QCOMPARE(rowsWhileOpen, 1);
    QCOMPARE(PdfPageCount(pdf), 1);
    QCOMPARE(PdfImageSizes(pdf), QStringList{"1 60 80"});
    const QString printed = PdfPlainText(pdf);
    for (const QString& expected : {QStringLiteral("李三"), QStringLiteral("二〇一〇年入职财务部"),
                                    QStringLiteral("持会计证"), QStringLiteral("生产部")})
        QVERIFY2(printed.contains(expected), qPrintable(expected + QLatin1Char('\n') + printed));
    QCOMPARE(f.printRows(), 0);
    QVERIFY(!form->QyPrint->Active());
}

// Values holding characters GBK lacks (䶮, 𠮷 beyond the Basic Multilingual
// Plane, ¥, •, ✓, a letter with a combining mark, a no-break space) print as
// the database holds them, in the register form and in the list: the
// preview's page shows each in a cell of its own, and the PDF's text holds
// each (a letter and its mark read back as the one precomposed letter where
// Unicode has one, "Jose" U+0301 as "José"; a letter Unicode would normalise
// to another, the ohm sign U+2126, as itself with its mark). Qt's
// PDF writer gives a glyph beyond the Basic Multilingual Plane no text (its
// text map covers U+0000..U+FFFF only): such a character is printed, its
// glyph drawn in its place (ink right of "吉", one character wide), but a PDF
// reader copies nothing for it, so the texts are compared without them. In
// the list, "Jose" with U+0301 prints as wide as "José" written with U+00E9,
// its accent over the e, and a telephone number joined by a no-break space
// stands on one line of its column.
void TestEmployeePrint::everyCharacterPrintsAsItself_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("the register form of 刘䶮")
        << 2 << "员工登记表"
        << QStringList{"刘䶮", "吉𠮷 ¥1,234.50 • 完成", "✓ 已核 • ¥800", "¥•✓ 备注", "主管✓"};
    // A letter with a combining mark, that letter precomposed, a letter
    // Unicode would normalise to another, a no-break space.
    const QStringList marked = {"Jose\u0301", "José", "\u2126\u0301", "0571\u00A08800-1234"};
    QTest::newRow("the list") << 1 << "员工资料" << QStringList{"刘䶮", "吉𠮷", "主管✓", "¥•✓"} + marked;
}

void TestEmployeePrint::everyCharacterPrintsAsItself() {
    QFETCH(int, choice);
    QFETCH(QString, title);
    QFETCH(QStringList, values);
    Fixture f;
    f.employee(QStringLiteral("A4"), QStringLiteral("刘䶮"), QStringLiteral("001"));
    f.employee(QStringLiteral("A5"), QStringLiteral("吉𠮷"), QStringLiteral("002"));
    f.db->Execute(QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD5 = '主管✓', "
                                 "EMPLOYEE_TEXT_NOTE = '¥•✓ 备注' WHERE EMPLOYEE_RECORD_ID = 'EA4'"));
    f.db->Execute(QStringLiteral(
        "UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD8 = '¥•✓' WHERE EMPLOYEE_RECORD_ID = 'EA5'"));
    f.note(QStringLiteral("EA4"), QStringLiteral("吉𠮷 ¥1,234.50 • 完成"), QStringLiteral("✓ 已核 • ¥800"));
    f.employee(QStringLiteral("A6"), QStringLiteral("Jose\u0301"), QStringLiteral("001"));
    f.employee(QStringLiteral("A7"), QStringLiteral("Jos\u00E9"), QStringLiteral("002"));
    f.employee(QStringLiteral("A8"), QStringLiteral("\u2126\u0301"), QStringLiteral("002"));
    f.db->Execute(QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD8 = '0571\u00A08800-1234' "
                                 "WHERE EMPLOYEE_RECORD_ID = 'EA6'"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    auto form = openEmployeeList();
    QVERIFY(form->Query->Locate(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EA4")));
    f.ui.Clear();
    QStringList shown; // the preview's cell texts, every page
    printThrough(f, *form, choice, [&](TSelectPrintTableForm& w) {
        printInto(w, title, pdf);
        f.ui.ModalSteps << [&](QDialog& d) {
            auto* preview = qobject_cast<TPreviewForm*>(&d);
            QVERIFY(preview);
            for (int p = 1; p <= preview->PageCount; ++p) {
                if (p > 1)
                    preview->NextPageBtnClick();
                const TReportControl* control = preview->ReportControl1;
                for (int i = 0; i < control->LineCount(); ++i)
                    for (const auto& cell : control->Line(i)->Cells)
                        shown << cell->CellText;
            }
            preview->CloseBtnClick();
        };
        w.Button_Preview->click();
    });
    QCOMPARE(f.ui.Texts(), QStringList());
    const QString jose = QStringLiteral("Jos\u00E9");
    auto asPrinted = [&](const QString& value) {
        return value == QStringLiteral("Jose\u0301") ? jose : PdfTextWithinBmp(value);
    };
    // Line by line, so that a value parted over two lines is not found.
    QStringList printedLines;
    for (const QString& line : PdfPlainText(pdf).split(QLatin1Char('\n')))
        printedLines << PdfTextWithinBmp(line);
    const QString printed = printedLines.join(QLatin1Char('\n'));
    QVERIFY2(!printed.trimmed().isEmpty(), "a PDF was printed");
    for (const QString& value : values) {
        QVERIFY2(shown.contains(value), qPrintable(value + QLatin1Char('\n') + shown.join(QLatin1Char('|'))));
        QVERIFY2(printed.contains(asPrinted(value)), qPrintable(value + QLatin1Char('\n') + printed));
    }
    if (choice == 1) {
        // Both spellings of José take the same room in their column.
        QList<QRectF> names;
        for (const TPdfWord& word : PdfWords(pdf).value(0).Words)
            if (word.Text == jose)
                names << word.Box;
        QCOMPARE(names.size(), 2);
        QVERIFY2(std::abs(names[0].width() - names[1].width()) < 0.1,
                 qPrintable(QStringLiteral("%1 against %2").arg(names[0].width()).arg(names[1].width())));
    }
    QVERIFY2(!printed.contains(QLatin1Char('?')), qPrintable(printed));
    QVERIFY2(!shown.join(QString()).contains(QLatin1Char('?')), qPrintable(shown.join(QLatin1Char('|'))));
    // 𠮷 is drawn right of its 吉: ink within one character's width.
    const int dpi = 288;
    const QImage sheet = PdfFirstPage(pdf, dpi);
    QVERIFY(!sheet.isNull());
    int drawn = 0;
    for (const TPdfWord& word : PdfWords(pdf).value(0).Words) {
        if (word.Text != QStringLiteral("吉"))
            continue;
        const QRectF box = word.Box;
        const QRect next = QRectF(QPointF(box.right() + 1, box.top()) * dpi / 72,
                                  QSizeF(box.width() - 2, box.height()) * dpi / 72)
                               .toRect();
        int ink = 0;
        for (int y = next.top(); y <= next.bottom(); ++y)
            for (int x = next.left(); x <= next.right(); ++x)
                ink += qGray(sheet.pixel(x, y)) < 128;
        QVERIFY2(ink > next.width() * next.height() / 20, qPrintable(QString::number(ink)));
        ++drawn;
    }
    QCOMPARE(drawn, 1);
}

// In the register, a résumé whose letters keep a mark after composing (ọ
// with a grave accent: no one letter holds both; the ohm sign, which is kept
// as written) prints each mark over its letter, taking no room: every word
// stands where it stands in the same line written with the letters alone,
// the blank after the marked word as wide as the others. A mark with no
// letter before it, in the notes, prints as an accent of its own after its
// blank or at the start.
void TestEmployeePrint::registerKeepsEveryBlankAndMark() {
    Fixture f;
    f.note(QStringLiteral("EA3"),
           QStringLiteral("Ade\u0301ba\u0301yo\u0323\u0300 Olu\u0301 ok\r\n\u2126\u0301 test 1\r\n"
                          "Ad\u00E9b\u00E1y\u1ECD Ol\u00FA ok\r\n\u2126 test 1"),
           QStringLiteral("\u0301职员 张 \u0301三"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("register.pdf"));
    auto form = openEmployeeList();
    QVERIFY(form->Query->Locate(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EA3")));
    f.ui.Clear();
    printThrough(f, *form, 2,
                 [&](TSelectPrintTableForm& w) { printInto(w, QStringLiteral("员工登记表"), pdf); });
    QCOMPARE(f.ui.Texts(), QStringList());
    const QList<TPdfWord> words = PdfWords(pdf).value(0).Words;
    // Where `text` stands, top to bottom: on the marked line first, then on
    // the line with the letters alone; and the room left blank before it,
    // from the right edge of whatever the line holds left of it.
    struct TFound {
        QRectF Box;
        double Blank = 0;
    };
    auto found = [&](const QString& text) {
        QList<TFound> at;
        for (const TPdfWord& word : words) {
            if (word.Text != text)
                continue;
            double before = -1e9;
            for (const TPdfWord& other : words)
                if (std::abs(other.Box.center().y() - word.Box.center().y()) < 3 &&
                    other.Box.left() < word.Box.left())
                    before = std::max(before, other.Box.right());
            at.append({word.Box, word.Box.left() - before});
        }
        std::sort(at.begin(), at.end(),
                  [](const TFound& a, const TFound& b) { return a.Box.top() < b.Box.top(); });
        return at;
    };
    for (const QString& word : {QStringLiteral("Ol\u00FA"), QStringLiteral("ok"), QStringLiteral("test")}) {
        const QList<TFound> at = found(word);
        QCOMPARE(at.size(), 2);
        const QString where = QStringLiteral("%1 at %2 after %3 blank, against %4 after %5")
                                  .arg(word)
                                  .arg(at[0].Box.left())
                                  .arg(at[0].Blank)
                                  .arg(at[1].Box.left())
                                  .arg(at[1].Blank);
        QVERIFY2(std::abs(at[0].Box.left() - at[1].Box.left()) < 0.1, qPrintable(where));
        // A reader's box of a mark is the mark's own width, which may reach
        // a little past its letter.
        QVERIFY2(at[0].Blank > at[1].Blank - 1 && at[1].Blank > 4, qPrintable(where));
    }
    // The accents with no letter are printed.
    const QString read = PdfReadingText(pdf);
    QVERIFY2(read.contains(QStringLiteral("\u0301职员")) && read.contains(QStringLiteral("\u0301三")),
             qPrintable(read));
}

QTEST_MAIN(TestEmployeePrint)
#include "tst_employeeprint.moc"

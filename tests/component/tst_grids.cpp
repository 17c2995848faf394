#include "DbTestUtil.h"
#include "Fun/QZQuery.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZControlTypes.h"
#include "component/QZDBGridUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZNDBGridUnit.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/DataSource.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"

#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QtMath>

namespace {

// The titles are drawn at several scales.
const bool g_screensAtScales = OffscreenScreensAtPixelRatios({1, 1.25, 1.5, 2});

const QString kLayoutTable = QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE");
const QString kSelect = QStringLiteral(
    "SELECT EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_SEX, EMPLOYEE_TEXT_FIELD1, EMPLOYEE_TEXT_FIELD2, "
    "EMPLOYEE_NUMBER_FIELD1, EMPLOYEE_NUMBER_FIELD2 FROM QZ_EMPLOYEE_TABLE ORDER BY EMPLOYEE_ID");

struct Fixture {
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    ScriptedUi ui;
    Fixture() {
        Shared().Reset();
        db->Execute(QStringLiteral(
            "INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
            "EMPLOYEE_SEX, EMPLOYEE_TEXT_FIELD1, EMPLOYEE_TEXT_FIELD2, EMPLOYEE_NUMBER_FIELD1, "
            "EMPLOYEE_NUMBER_FIELD2) VALUES "
            "('001', 'E1', '001', '张三', '男', '汉族', '江苏', 1234.5, 0.1), "
            "('001', 'E2', '002', '李四', '女', NULL, '浙江', 0.1, 0.2), "
            "('001', 'E3', '003', NULL, '男', '回族', NULL, 0.2, NULL)"));
    }
    ~Fixture() { Shared().Reset(); }
    QString scalar(const QString& sql) const { return Scalar(*db, sql); }
    // Every row this connection (and so every grid) has written so far.
    int changes() const { return scalar(QStringLiteral("SELECT total_changes()")).toInt(); }
    int layoutRows(const QString& where) const {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + kLayoutTable + QStringLiteral(" WHERE ") +
                      where)
            .toInt();
    }
};

TFieldsData fd(const QString& name, const QString& label, const QString& kind, int width,
               const QString& footer = QString()) {
    TFieldsData d;
    d.FieldName = name;
    d.DisplayLabel = label;
    d.DataKind = kind;
    d.DisplayWidth = width;
    d.Footer = footer;
    return d;
}

// The employee list's columns: a static footer, a count, a column hidden with
// width -1 and one with -2, a plain column and two sums.
TFieldsDataArray employeeFields() {
    return {fd(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("编号"), QStringLiteral("C"), 10,
               QStringLiteral("合计:")),
            fd(QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("姓名"), QStringLiteral("C"), 10,
               QStringLiteral("@Count")),
            fd(QStringLiteral("EMPLOYEE_SEX"), QStringLiteral("性别"), QStringLiteral("C"), -1),
            fd(QStringLiteral("EMPLOYEE_TEXT_FIELD1"), QStringLiteral("民族"), QStringLiteral("C"), 10),
            fd(QStringLiteral("EMPLOYEE_TEXT_FIELD2"), QStringLiteral("籍贯"), QStringLiteral("C"), -2),
            fd(QStringLiteral("EMPLOYEE_NUMBER_FIELD1"), QStringLiteral("养老保险"), QStringLiteral("N"), 10,
               QStringLiteral("@Sum")),
            fd(QStringLiteral("EMPLOYEE_NUMBER_FIELD2"), QStringLiteral("医疗保险"), QStringLiteral("N"), 10,
               QStringLiteral("@Sum"))};
}

// A list window as the windows set it up: its query, data source, grid and
// field settings. Destroying it is closing the window: the companion closes
// the data sets, then saves the grid's layout.
struct ListWindow {
    QWidget window;
    TFieldsDataArray fields;
    TQZQuery query{&window};
    TDataSource source{&query};
    TQZNDBGrid* grid = new TQZNDBGrid(&window);

    explicit ListWindow(const QString& user, TFieldsDataArray settings = employeeFields(),
                        const QString& form = QStringLiteral("EmployeeForm"), const QString& sql = kSelect)
        : fields(std::move(settings)) {
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->FormName = form;
        grid->UserId = user;
        grid->DatabaseName = kProgramDatabaseName;
        grid->LayoutTable = kLayoutTable;
        grid->SetSaveColumnOrder(true);
        grid->SetFieldsData(&fields);
        grid->ShowEmptyRows = true;
        grid->SetDataSource(&source);
        grid->setGeometry(0, 0, 760, 260);
        window.resize(760, 260);
        query.DatabaseName = kProgramDatabaseName;
        query.SQL = QStringList{sql};
        query.SetFieldsData(&fields);
        query.DBNGride = grid;
    }
    ~ListWindow() {
        query.Close();
        grid->SaveLayout();
    }
    int column(const char* field) const { return grid->ColumnOfField(QLatin1String(field)); }
    QString title(int column) const {
        return grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // The user drags a column's edge, or a column to another place.
    void resize(const char* field, int pixels) const {
        grid->horizontalHeader()->resizeSection(column(field), pixels);
    }
    void moveTo(const char* field, int position) const {
        QHeaderView* h = grid->horizontalHeader();
        h->moveSection(h->visualIndex(column(field)), position);
    }
    QStringList visualOrder() const {
        QStringList out;
        QHeaderView* h = grid->horizontalHeader();
        for (int v = 0; v < h->count(); ++v)
            out << grid->ColumnField(h->logicalIndex(v))->FieldName();
        return out;
    }
};

} // namespace

class TestGrids : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldSettingsMakeColumnsAndFooters();
    void userLayoutSurvivesReopening();
    void narrowedColumnHiddenNextTime_data();
    void narrowedColumnHiddenNextTime();
    void refusedRowUndoesTheGridsWrite();
    void resetQuestionStopsTheWrite();
    void resetForAllUsers();
    void noFormNameTouchesNothing();
    void columnsHoldTheirCharacters_data();
    void columnsHoldTheirCharacters();
    void cellTextWholeOrMarked_data();
    void cellTextWholeOrMarked();
    void titleWholeWhereItsInkFits_data();
    void titleWholeWhereItsInkFits();
    void footerTotalWholeOrMarked();
    void onlyTheProgramsLayoutTables();
    void footerValues_data();
    void footerValues();
    void footerFormats_data();
    void footerFormats();
    void recalculationKeepsTheCursor();
    void ledgerCells_data();
    void ledgerCells();
    void paintedGrid();
    void memoCellText_data();
    void memoCellText();
    void plainGridSettingsAndMemoPopup();
    void plainGridPictures();
    void plainGridFiguresWholeTextsMarked();
};

// ---------------------------------------------------------------- columns and footers

void TestGrids::fieldSettingsMakeColumnsAndFooters() {
    Fixture fx;
    ListWindow w(QStringLiteral("A01"));
    w.query.Open();
    QCOMPARE(w.title(w.column("EMPLOYEE_NAME")), QStringLiteral("姓名"));
    QCOMPARE(w.title(w.column("EMPLOYEE_NUMBER_FIELD1")), QStringLiteral("养老保险"));
    // -1: in the data set with width 0, not in the grid; -2: hidden, keeping its width.
    const int sex = w.column("EMPLOYEE_SEX");
    QVERIFY(sex >= 0);
    QVERIFY(w.grid->isColumnHidden(sex));
    QCOMPARE(w.query.FieldByName(QStringLiteral("EMPLOYEE_SEX"))->DisplayWidth(), 0);
    const int place = w.column("EMPLOYEE_TEXT_FIELD2");
    QVERIFY(place >= 0);
    QVERIFY(w.grid->isColumnHidden(place));
    QVERIFY(!w.grid->isColumnHidden(w.column("EMPLOYEE_TEXT_FIELD1")));
    // Footers: static text on the left, a count of names (one is null), exact sums.
    QCOMPARE(w.grid->FooterText(w.column("EMPLOYEE_ID")), QStringLiteral("合计:"));
    QCOMPARE(w.grid->FooterDef(w.column("EMPLOYEE_ID")).Alignment, Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(w.grid->FooterText(w.column("EMPLOYEE_NAME")), QStringLiteral("2"));
    QCOMPARE(w.grid->FooterText(w.column("EMPLOYEE_NUMBER_FIELD1")), QStringLiteral("1234.8"));
    QCOMPARE(w.grid->FooterText(w.column("EMPLOYEE_NUMBER_FIELD2")), QStringLiteral("0.3"));
    QCOMPARE(w.grid->FooterDef(w.column("EMPLOYEE_NUMBER_FIELD2")).Alignment, Qt::Alignment(Qt::AlignRight));
    QVERIFY(w.grid->FooterHeight() > 0);
    // A second apply without an open in between only clears the guard.
    QVERIFY(w.grid->FieldsApplied());
    w.grid->setColumnHidden(place, false);
    w.grid->ApplyFieldsData();
    QVERIFY(!w.grid->FieldsApplied());
    QVERIFY(!w.grid->isColumnHidden(place));
    w.grid->ApplyFieldsData();
    QVERIFY(w.grid->isColumnHidden(place));
}

// ---------------------------------------------------------------- saved layouts

void TestGrids::userLayoutSurvivesReopening() {
    Fixture fx;
    const QString user = QStringLiteral("A'01"); // quoted, not pasted
    int defaultWidth = 0;
    {
        ListWindow w(user);
        w.query.Open();
        QVERIFY(w.grid->LayoutFields.isEmpty());
        defaultWidth = w.grid->columnWidth(w.column("EMPLOYEE_NAME"));
        w.resize("EMPLOYEE_NAME", 150);
        w.moveTo("EMPLOYEE_NUMBER_FIELD1", 0);
    }
    // Every column shown got its row: width in pixels and position.
    QCOMPARE(fx.layoutRows(QStringLiteral("USE_ID = 'A''01'")), 5);
    QCOMPARE(
        fx.scalar(QStringLiteral("SELECT FIELD_WIDTH || '/' || FIELD_ORDER FROM SYS_EMPLOYEE_DBGRID_TABLE "
                                 "WHERE USE_ID = 'A''01' AND FIELD_NAME = 'EMPLOYEE_NAME' "
                                 "AND FORM_NAME = 'EmployeeForm' AND DBGRID_NAME = 'DBGrid1'")),
        QStringLiteral("150/2"));
    QCOMPARE(fx.scalar(QStringLiteral("SELECT FIELD_ORDER FROM SYS_EMPLOYEE_DBGRID_TABLE "
                                      "WHERE USE_ID = 'A''01' AND FIELD_NAME = 'EMPLOYEE_NUMBER_FIELD1'")),
             QStringLiteral("0"));

    // The same user opens the window again: his widths and order; closing it
    // untouched writes nothing.
    int before = fx.changes();
    {
        ListWindow w(user);
        w.query.Open();
        QCOMPARE(w.grid->columnWidth(w.column("EMPLOYEE_NAME")), 150);
        QCOMPARE(w.visualOrder().mid(0, 3),
                 (QStringList{"EMPLOYEE_NUMBER_FIELD1", "EMPLOYEE_ID", "EMPLOYEE_NAME"}));
        // The columns the settings hide stay hidden.
        QVERIFY(w.grid->isColumnHidden(w.column("EMPLOYEE_SEX")));
        const int place = w.column("EMPLOYEE_TEXT_FIELD2");
        QVERIFY(place < 0 || w.grid->isColumnHidden(place));
        QCOMPARE(w.grid->FooterText(w.column("EMPLOYEE_NUMBER_FIELD1")), QStringLiteral("1234.8"));
    }
    QCOMPARE(fx.changes(), before);

    // Another user sees the defaults, and an untouched grid writes nothing.
    before = fx.changes();
    {
        ListWindow w(QStringLiteral("B02"));
        w.query.Open();
        QCOMPARE(w.grid->columnWidth(w.column("EMPLOYEE_NAME")), defaultWidth);
        QCOMPARE(w.visualOrder().first(), QStringLiteral("EMPLOYEE_ID"));
    }
    QCOMPARE(fx.changes(), before);
    QCOMPARE(fx.layoutRows(QStringLiteral("USE_ID = 'B02'")), 0);

    // A small change of a wide column is not worth a row; a large one is written.
    {
        ListWindow w(user);
        w.query.Open();
        w.resize("EMPLOYEE_NAME", 155);
        w.resize("EMPLOYEE_ID", 300);
    }
    QCOMPARE(fx.scalar(QStringLiteral("SELECT FIELD_WIDTH FROM SYS_EMPLOYEE_DBGRID_TABLE "
                                      "WHERE USE_ID = 'A''01' AND FIELD_NAME = 'EMPLOYEE_NAME'")),
             QStringLiteral("150"));
    QCOMPARE(fx.scalar(QStringLiteral("SELECT FIELD_WIDTH FROM SYS_EMPLOYEE_DBGRID_TABLE "
                                      "WHERE USE_ID = 'A''01' AND FIELD_NAME = 'EMPLOYEE_ID'")),
             QStringLiteral("300"));
}

void TestGrids::narrowedColumnHiddenNextTime_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("no footer") << QStringLiteral("EMPLOYEE_TEXT_FIELD1") << true;
    QTest::newRow("count") << QStringLiteral("EMPLOYEE_NAME") << false;
    QTest::newRow("sum") << QStringLiteral("EMPLOYEE_NUMBER_FIELD1") << false;
}

// A column narrowed below 11 pixels is gone at the next opening, unless it
// carries a sum or a count: then it stays with width 0 and its footer works.
void TestGrids::narrowedColumnHiddenNextTime() {
    QFETCH(QString, field);
    QFETCH(bool, hidden);
    Fixture fx;
    {
        ListWindow w(QStringLiteral("A01"));
        w.query.Open();
        w.resize(qPrintable(field), 8);
    }
    const QString row = QStringLiteral("USE_ID = 'A01' AND FIELD_NAME = '%1'").arg(field);
    if (hidden) {
        // Its saved row goes with it, and closing the window, or opening and
        // closing it again untouched, does not write it back.
        for (int round = 0; round < 2; ++round) {
            {
                ListWindow w(QStringLiteral("A01"));
                w.query.Open();
                const int c = w.grid->ColumnOfField(field);
                QVERIFY(c < 0 || w.grid->isColumnHidden(c));
                QCOMPARE(fx.layoutRows(row), 0);
            }
            QCOMPARE(fx.layoutRows(row), 0);
        }
        QVERIFY(fx.ui.Shown.isEmpty());
        return;
    }
    ListWindow w(QStringLiteral("A01"));
    w.query.Open();
    const int c = w.grid->ColumnOfField(field);
    QVERIFY(c >= 0);
    QVERIFY(!w.grid->isColumnHidden(c));
    QCOMPARE(w.grid->columnWidth(c), 0);
    QVERIFY(!w.grid->FooterText(c).isEmpty());
}

// A row the database refuses at close undoes the rows of the same grid written
// before it: the saved layout stays whole, the old one, and nothing is said.
void TestGrids::refusedRowUndoesTheGridsWrite() {
    Fixture fx;
    {
        ListWindow w(QStringLiteral("A01"));
        w.query.Open();
        w.resize("EMPLOYEE_NAME", 150);
    }
    const QString saved = QStringLiteral(
        "SELECT group_concat(FIELD_NAME || '=' || FIELD_WIDTH || '/' || FIELD_ORDER, ' ') FROM (SELECT * "
        "FROM SYS_EMPLOYEE_DBGRID_TABLE WHERE USE_ID = 'A01' ORDER BY FIELD_NAME)");
    const QString before = fx.scalar(saved);
    QCOMPARE(fx.layoutRows(QStringLiteral("USE_ID = 'A01'")), 5);
    // The rows go in field-name order: EMPLOYEE_ID and EMPLOYEE_NAME before the refused one.
    fx.db->Execute(QStringLiteral(
        "CREATE TRIGGER NO_LAYOUT BEFORE UPDATE ON SYS_EMPLOYEE_DBGRID_TABLE "
        "WHEN NEW.FIELD_NAME = 'EMPLOYEE_NUMBER_FIELD1' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    {
        ListWindow w(QStringLiteral("A01"));
        w.query.Open();
        w.resize("EMPLOYEE_ID", 300);
        w.moveTo("EMPLOYEE_NUMBER_FIELD1", 0);
        w.resize("EMPLOYEE_NAME", 250);
    }
    QCOMPARE(fx.scalar(saved), before);
    QVERIFY(fx.ui.Shown.isEmpty());
    // Without the refusal the same changes are written.
    fx.db->Execute(QStringLiteral("DROP TRIGGER NO_LAYOUT"));
    {
        ListWindow w(QStringLiteral("A01"));
        w.query.Open();
        w.resize("EMPLOYEE_ID", 300);
    }
    QCOMPARE(fx.scalar(QStringLiteral("SELECT FIELD_WIDTH FROM SYS_EMPLOYEE_DBGRID_TABLE "
                                      "WHERE USE_ID = 'A01' AND FIELD_NAME = 'EMPLOYEE_ID'")),
             QStringLiteral("300"));
}

void TestGrids::resetQuestionStopsTheWrite() {
    Fixture fx;
    {
        ListWindow w(QStringLiteral("A01"));
        w.query.Open();
        w.resize("EMPLOYEE_NAME", 150);
    }
    QCOMPARE(fx.layoutRows(QStringLiteral("USE_ID = 'A01'")), 5);
    {
        ListWindow w(QStringLiteral("A01"));
        w.query.Open();
        fx.ui.Answers = {false, true};
        w.grid->RestoreUserLayout(); // no: nothing deleted
        QCOMPARE(fx.layoutRows(QStringLiteral("USE_ID = 'A01'")), 5);
        QVERIFY(!w.grid->LayoutReset());
        w.grid->RestoreUserLayout();
        QCOMPARE(fx.layoutRows(QStringLiteral("USE_ID = 'A01'")), 0);
        QVERIFY(w.grid->LayoutReset());
        // The columns stay as they are; a resize after the answer is not written.
        QCOMPARE(w.grid->columnWidth(w.column("EMPLOYEE_NAME")), 150);
        w.resize("EMPLOYEE_NAME", 300);
    }
    QCOMPARE(fx.layoutRows(QStringLiteral("USE_ID = 'A01'")), 0);
    QCOMPARE(fx.ui.Texts(), (QStringList{"ask: 是否恢复默认显示设置 ?", "ask: 是否恢复默认显示设置 ?",
                                         "info: 请关闭窗口后再重新打开"}));
}

void TestGrids::resetForAllUsers() {
    Fixture fx;
    for (const QString& user : {QStringLiteral("A01"), QStringLiteral("B02")}) {
        ListWindow w(user);
        w.query.Open();
        w.resize("EMPLOYEE_NAME", 150);
    }
    {
        ListWindow other(QStringLiteral("A01"), employeeFields(), QStringLiteral("DeleteArchivesForm"));
        other.query.Open();
        other.resize("EMPLOYEE_NAME", 150);
    }
    QCOMPARE(fx.layoutRows(QStringLiteral("1")), 15);
    ListWindow w(QStringLiteral("A01"));
    w.query.Open();
    w.grid->ResetLayoutForAllUsers();
    // Every user's rows of this window's grid, no other window's.
    QCOMPARE(fx.layoutRows(QStringLiteral("FORM_NAME = 'EmployeeForm'")), 0);
    QCOMPARE(fx.layoutRows(QStringLiteral("FORM_NAME = 'DeleteArchivesForm'")), 5);
    QVERIFY(w.grid->LayoutReset());
    QVERIFY(!w.grid->FieldsApplied());
    QVERIFY(!w.grid->LayoutListsExist());
    QVERIFY(fx.ui.Shown.isEmpty());
    // The window opens the list again: widths from the field settings, and
    // nothing written when it goes.
    w.query.Close();
    w.query.Open();
    QCOMPARE(w.grid->columnWidth(w.column("EMPLOYEE_NAME")),
             PixelWidthOfChars(w.grid->fontMetrics(), w.fields[1].DisplayWidth));
    w.resize("EMPLOYEE_NAME", 300);
    w.grid->SaveLayout();
    QCOMPARE(fx.layoutRows(QStringLiteral("FORM_NAME = 'EmployeeForm'")), 0);
}

void TestGrids::noFormNameTouchesNothing() {
    Fixture fx;
    fx.db->Execute(QStringLiteral("INSERT INTO SYS_EMPLOYEE_DBGRID_TABLE VALUES "
                                  "('A01', '', 'DBGrid1', 'EMPLOYEE_NAME', 300, 0)"));
    const int before = fx.changes();
    {
        ListWindow w(QStringLiteral("A01"), employeeFields(), QString());
        w.query.Open();
        QVERIFY(w.grid->LayoutFields.isEmpty()); // nothing read
        QVERIFY(w.grid->columnWidth(w.column("EMPLOYEE_NAME")) != 300);
        w.resize("EMPLOYEE_NAME", 150);
        w.grid->RestoreUserLayout(); // nothing asked
        w.grid->DeleteFieldLayout(QStringLiteral("EMPLOYEE_NAME"));
        w.grid->ResetLayoutForAllUsers();
    }
    QVERIFY(fx.ui.Shown.isEmpty());
    QCOMPARE(fx.changes(), before);
}

void TestGrids::columnsHoldTheirCharacters_data() {
    QTest::addColumn<QFont>("font");
    auto face = [](const char* family, qreal points) {
        QFont font(QString::fromUtf8(family));
        font.setPointSizeF(points);
        return font;
    };
    QTest::newRow("宋体 9 pt, the lists' font") << face("宋体", 9);
    QTest::newRow("宋体 10 pt: digits of 6.5 pixels") << face("宋体", 10);
    QTest::newRow("宋体 12 pt") << face("宋体", 12);
    QTest::newRow("Noto Sans CJK SC 9 pt: X and - wider than 0") << face("Noto Sans CJK SC", 9);
    QTest::newRow("DejaVu Sans 12 pt: digits of 10.17 pixels") << face("DejaVu Sans", 12);
}

// A column sized for N characters shows N characters of a date, a time, an
// identity card's number or an amount whole, in any face and size.
void TestGrids::columnsHoldTheirCharacters() {
    QFETCH(QFont, font);
    Fixture fx;
    const QStringList values{"1966-08-30", "2026-01-14 08:30", "33010219900101123X", "-12,345.67",
                             "1,234,567.89"};
    TFieldsDataArray fields;
    QStringList columns;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = QStringLiteral("V%1").arg(i);
        fields.push_back(fd(name, name, QStringLiteral("C"), int(values[i].size())));
        columns << QuotedStr(values[i]) + QStringLiteral(" AS ") + name;
    }
    ListWindow w(QStringLiteral("A01"), fields, QString(), QStringLiteral("SELECT ") + columns.join(u','));
    w.grid->setFont(font);
    w.grid->setGeometry(0, 0, 900, 120);
    w.window.resize(900, 120);
    w.query.Open();
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    for (int i = 0; i < values.size(); ++i) {
        const int column = w.grid->ColumnOfField(fields[size_t(i)].FieldName);
        QCOMPARE(w.grid->columnWidth(column),
                 PixelWidthOfChars(w.grid->fontMetrics(), int(values[i].size())));
        QCOMPARE(CellTextCut(w.grid, w.grid->model()->index(0, column), values[i]), QString());
    }
}

namespace {

// How a text is expected in its cell.
enum class Shown { Whole, Smaller, Cut };

QFont sizedFace(const char* family, qreal points, int pixels = 0) {
    QFont font(QString::fromUtf8(family));
    if (pixels > 0)
        font.setPixelSize(pixels);
    else
        font.setPointSizeF(points);
    return font;
}

// What differs from `shown` in the grabbed cell; empty when it is as expected.
QString checkShown(const TGrabbedCell& cell, Shown shown, Qt::Alignment alignment, const QString& text) {
    if (shown == Shown::Cut)
        return CutMarkMissing(cell, alignment, alignment & Qt::AlignRight ? Qt::ElideLeft : Qt::ElideRight,
                              text);
    const int own = QFontInfo(cell.Font).pixelSize();
    const int pixels = PixelSizeShownWhole(cell, alignment, text);
    if (pixels == 0)
        return text + QStringLiteral(": not shown whole");
    if (shown == Shown::Whole ? pixels != own : pixels >= own)
        return QStringLiteral("%1: shown whole at %2 pixels, the font has %3").arg(text).arg(pixels).arg(own);
    return QString();
}

} // namespace

void TestGrids::cellTextWholeOrMarked_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("value"); // an SQL literal
    QTest::addColumn<QString>("text");  // as the cell shows it whole
    QTest::addColumn<bool>("right");    // the field is right-aligned
    QTest::addColumn<int>("chars");     // the column's width in characters, or
    QTest::addColumn<int>("pixels");    // in pixels as the clerk dragged it (-1: the title's width and 2)
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<QString>("title"); // the column's title
    QTest::addColumn<bool>("titleCut"); // too wide for the column: cut with the mark
    const QFont song = sizedFace("宋体", 9);
    const QString pay = QStringLiteral("基本工资");
    QTest::newRow("a date in its column") << song << "'2026-01-14'"
                                          << "2026-01-14" << false << 10 << 0 << Shown::Whole << pay << false;
    QTest::newRow("a name that fits") << song << "'张三'"
                                      << "张三" << false << 10 << 0 << Shown::Whole << pay << false;
    QTest::newRow("an amount of 11 characters in 10")
        << song << "99999999.99"
        << "99999999.99" << false << 10 << 0 << Shown::Smaller << pay << false;
    QTest::newRow("right-aligned, 11 characters in 10")
        << song << "10000000.01"
        << "10000000.01" << true << 10 << 0 << Shown::Smaller << pay << false;
    QTest::newRow("a number of 13 digits in 10")
        << song << "'2026000000123'"
        << "2026000000123" << false << 10 << 0 << Shown::Smaller << pay << false;
    QTest::newRow("an amount with separators in 8")
        << song << "'-12,345.67'"
        << "-12,345.67" << false << 8 << 0 << Shown::Smaller << pay << false;
    QTest::newRow("a date dragged narrower")
        << song << "'2026-01-14'"
        << "2026-01-14" << false << 0 << 45 << Shown::Smaller << QStringLiteral("基本工资\n本月实发") << true;
    QTest::newRow("a date dragged narrower than 7 px allows")
        << song << "'2026-01-14'"
        << "2026-01-14" << false << 0 << 35 << Shown::Cut << pay << true;
    QTest::newRow("right-aligned amount dragged narrower than 7 px allows")
        << song << "99999999.99"
        << "99999999.99" << true << 0 << 30 << Shown::Cut << pay << true;
    QTest::newRow("a title whose ink reaches into its section's margins")
        << song << "'张三'"
        << "张三" << false << 0 << -1 << Shown::Whole << pay << true;
    QTest::newRow("a name longer than its column")
        << song << "'欧阳诸葛司马上官长名'"
        << "欧阳诸葛司马上官长名" << false << 10 << 0 << Shown::Cut << pay << false;
    QTest::newRow("a text with a date and a time in 10")
        << song << "'2026-01-14 08:30'"
        << "2026-01-14 08:30" << false << 10 << 0 << Shown::Cut << pay << false;
    QTest::newRow("two lines in one row")
        << song << "'first line' || char(10) || 'second line'"
        << "first line\nsecond line" << false << 10 << 0 << Shown::Cut << pay << false;
    QTest::newRow("16 px: 11 characters in 10")
        << sizedFace("宋体", 0, 16) << "99999999.99"
        << "99999999.99" << false << 10 << 0 << Shown::Smaller << pay << false;
    QTest::newRow("DejaVu Sans 12 pt: 13 digits in 10")
        << sizedFace("DejaVu Sans", 12) << "'2026000000123'"
        << "2026000000123" << false << 10 << 0 << Shown::Smaller << pay << false;
}

// A figure too wide for its column is drawn smaller, down to 7 pixels, and
// reads whole; one that not even that holds, and any other text too wide,
// shows a mark where it is cut, never a part of a character. What fits is
// drawn at the grid's font. The column's title is drawn as the header always
// drew it where it fits; too wide, each of its lines ends in the mark, also
// where its ink reaches only into the section's margins (the header's style
// clips a title wider than its place to the place).
void TestGrids::cellTextWholeOrMarked() {
    QFETCH(QFont, font);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(bool, right);
    QFETCH(int, chars);
    QFETCH(int, pixels);
    QFETCH(Shown, shown);
    QFETCH(QString, title);
    QFETCH(bool, titleCut);
    Fixture fx;
    TFieldsDataArray fields{fd(QStringLiteral("V"), title, QStringLiteral("C"), 10),
                            fd(QStringLiteral("W"), QStringLiteral("W"), QStringLiteral("C"), 4)};
    ListWindow w(QStringLiteral("A01"), fields, QString(),
                 QStringLiteral("SELECT %1 AS V, 'w' AS W").arg(value));
    w.grid->setFont(font);
    w.query.Open();
    const int column = w.column("V");
    if (right)
        w.query.FieldByName(QStringLiteral("V"))->Alignment = Qt::AlignRight;
    if (pixels < 0)
        pixels =
            int(std::ceil(QFontMetricsF(w.grid->horizontalHeader()->font()).horizontalAdvance(title))) + 2;
    w.grid->setColumnWidth(column, chars > 0 ? PixelWidthOfChars(w.grid->fontMetrics(), chars) : pixels);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const TGrabbedCell cell = GrabDataCell(w.grid, w.grid->model()->index(0, column));
    QCOMPARE(checkShown(cell, shown, right ? Qt::AlignRight : Qt::AlignLeft, text), QString());
    QCOMPARE(titleCut ? TitleMarkMissing(w.grid, column, title) : TitleNotShownAs(w.grid, column, title),
             QString());
}

void TestGrids::titleWholeWhereItsInkFits_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("title");
    QTest::addColumn<qreal>("scale");        // device pixels to a pixel
    QTest::addColumn<bool>("selected");      // the column holds the selection: its title is bold
    QTest::addColumn<int>("widest");         // the widest column looked at (0: a little wider than the title)
    QTest::addColumn<bool>("blankOutside");  // at scale 1, whole at a width narrower than a line
    const QFont song = sizedFace("宋体", 9); // the lists' and the Excel sheet's font
    const QFont noto = sizedFace("Noto Sans CJK SC", 9);
    const QFont dejaVu = sizedFace("DejaVu Sans", 9);
    const QString phone = QStringLiteral("联系电话\n（手机或座机号码）");
    QString note;
    for (int i = 0; note.size() < 3000; ++i)
        note += QStringLiteral("第%1条：本表首行为说明文字，导入时请勿删除；").arg(i);
    note.truncate(3000);
    const QString blanks(1500, QLatin1Char(' '));
    const struct {
        const char* name;
        QFont font;
        QString title;
        int widest;
        bool blankOutside;
    } titles[] = {
        {"the employee list's name", song, QStringLiteral("员工姓名"), 0, false},
        {"the employee list's department", song, QStringLiteral("任职部门"), 0, false},
        {"a sheet's note in brackets", song, QStringLiteral("【备注】"), 0, true},
        {"two lines, the second in brackets", song, phone, 0, true},
        {"two lines, 16 px", sizedFace("宋体", 0, 16), phone, 0, true},
        {"two lines, Noto Sans CJK SC", noto, phone, 0, true},
        {"one line in brackets", song, QStringLiteral("（手机或座机号码）"), 0, true},
        {"beginning and ending with brackets", noto, QStringLiteral("【本月】实发工资（元）"), 0, true},
        {"two lines, the first in brackets", song, QStringLiteral("【本月实发】\n工资"), 0, true},
        {"full-width quotes and colon", noto, QStringLiteral("“备注”："), 0, true},
        {"ending in a bracket", song, QStringLiteral("基本工资（元）"), 0, false},
        {"beginning with a bracket", song, QStringLiteral("【本月】实发工资"), 0, false},
        {"ending in full-width stops", song, QStringLiteral("姓名、性别。："), 0, true},
        {"ideographs to both edges", song, QStringLiteral("基本工资"), 0, false},
        {"Latin with brackets", dejaVu, QStringLiteral("Pay (yuan)"), 0, true},
        {"Latin, two lines", dejaVu, QStringLiteral("Phone\n(mobile or desk)"), 0, true},
        {"trailing blanks", song, QStringLiteral("备注      "), 0, false},
        {"a note of 3,000 characters", song, note, 120, false},
        {"3,000 characters, the ink among blanks", song, blanks + QStringLiteral("备注") + blanks, 40, true},
    };
    for (const auto& t : titles)
        for (const qreal scale : {1.0, 1.25, 1.5, 2.0})
            for (const bool selected : {false, true})
                QTest::addRow("%s, x%s%s", t.name, qPrintable(QString::number(scale)),
                              selected ? ", bold" : "")
                    << t.font << t.title << scale << selected << t.widest << t.blankOutside;
}

// A title is drawn as a plain header draws it wherever that header shows all
// of its ink, also where a line is wider than the place the style leaves for
// it (a full-width bracket or stop stands with its blank part outside the
// place, blanks stand around the ink), and shows the mark wherever a plain
// header would cut a character. Checked at every width from a few pixels
// wider than the title down to the first widths at which a plain header cuts
// it, at the screen's pixel ratio, the section starting on each fraction of
// a device pixel in turn at every width (the column before it is 0 to 3
// pixels wide at scale 1.25, 0 or 1 at 1.5).
void TestGrids::titleWholeWhereItsInkFits() {
    QFETCH(QFont, font);
    QFETCH(QString, title);
    QFETCH(qreal, scale);
    QFETCH(bool, selected);
    QFETCH(int, widest);
    QFETCH(bool, blankOutside);
    QScreen* screen = ScreenAtPixelRatio(scale);
    if (!screen && QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("no screen at this pixel ratio");
    QVERIFY(screen);
    Fixture fx;
    TFieldsDataArray fields{fd(QStringLiteral("L"), QStringLiteral(" "), QStringLiteral("C"), 1),
                            fd(QStringLiteral("V"), title, QStringLiteral("C"), 10),
                            fd(QStringLiteral("W"), QStringLiteral("W"), QStringLiteral("C"), 4)};
    ListWindow w(QStringLiteral("A01"), fields, QString(),
                 QStringLiteral("SELECT ' ' AS L, 'v' AS V, 'w' AS W"));
    w.grid->setFont(font);
    w.query.Open();
    const int lead = w.column("L");
    const int column = w.column("V");
    w.grid->setCurrentIndex(w.grid->model()->index(0, selected ? column : w.column("W")));
    w.window.setScreen(screen);
    w.window.move(screen->geometry().topLeft());
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QCOMPARE(w.grid->devicePixelRatio(), scale);
    QCOMPARE(TitleFont(w.grid, column).bold(), selected);
    QHeaderView* header = w.grid->horizontalHeader();
    header->setMinimumSectionSize(0);
    QCOMPARE(header->visualIndex(lead), 0);
    qreal wide = 0;
    for (const QString& line : title.split(QLatin1Char('\n')))
        wide = std::max(wide, QFontMetricsF(TitleFont(w.grid, column)).horizontalAdvance(line));
    const int margins = header->sectionSize(column) - TitlePlaceWidth(w.grid, column);
    // The fewest pixels that make a whole number of device pixels.
    int whole = 1;
    while (!qFuzzyIsNull(whole * scale - std::round(whole * scale)))
        ++whole;
    TPlainHeader plain(w.grid);
    TUnclippedAcrossStyle unclippedStyle(header->style()->name());
    TPlainHeader unclipped(w.grid, &unclippedStyle);
    // The section with the column before it, from a whole device pixel.
    const auto drawn = [&](TPlainHeader& by, const QString& shown) {
        int height = 0;
        const QImage pixels = by.Section(column, shown, header->sectionSize(lead), &height);
        return height == header->height() ? pixels : QImage();
    };
    bool wholeWider = false;
    int cut = 0;
    for (int width = widest > 0 ? widest : qCeil(wide) + margins + 3; width > margins && cut < 4; --width) {
        bool cutHere = false;
        for (int before = 0; before < whole; ++before) {
            header->resizeSection(lead, before);
            header->resizeSection(column, width);
            QApplication::processEvents();
            plain.Follow();
            unclipped.Follow();
            const QImage ours = header->viewport()
                                    ->grab(QRect(header->sectionViewportPosition(lead), 0,
                                                 header->sectionSize(lead) + header->sectionSize(column),
                                                 header->viewport()->height()))
                                    .toImage();
            const QImage asPlain = drawn(plain, title);
            QVERIFY2(!asPlain.isNull(), "a plain header is not as high as the grid's");
            const int place = TitlePlaceWidth(w.grid, column);
            QString wrong;
            if (asPlain == drawn(unclipped, title)) {
                if (ours != asPlain)
                    wrong = QStringLiteral("a plain header draws all of its ink, and it is not drawn so");
                else if (place < wide)
                    wholeWider = true;
            } else {
                cutHere = true;
                wrong = QStringLiteral(
                            "a plain header cuts it, and it is not shown cut to %1 pixels with the mark")
                            .arg(place);
                for (const QString& marked :
                     MarkedTitles(QFontMetricsF(TitleFont(w.grid, column)), place, title)) {
                    const QImage markedPlain = drawn(plain, marked);
                    if (ours == markedPlain) {
                        wrong = markedPlain == drawn(unclipped, marked)
                                    ? QString()
                                    : marked + QStringLiteral(": drawn cut");
                        break;
                    }
                }
            }
            QCOMPARE(wrong.isEmpty() ? wrong
                                     : QStringLiteral("%1 px, %2 px after the section before: %3")
                                           .arg(width)
                                           .arg(before)
                                           .arg(wrong),
                     QString());
        }
        cut += cutHere;
    }
    QCOMPARE(cut, 4);
    if (blankOutside && scale == 1)
        QVERIFY(wholeWider);
}

// The footer of a sum: a total wider than its column reads whole, drawn
// smaller; dragged narrower than 7 pixels allow, it shows the mark in front
// of the units it keeps. The static text and the count beside it are drawn
// as they fit. The column's title fits until the column is dragged narrow,
// then ends in the mark.
void TestGrids::footerTotalWholeOrMarked() {
    Fixture fx;
    TFieldsDataArray fields{
        fd(QStringLiteral("ID"), QStringLiteral("编号"), QStringLiteral("C"), 10, QStringLiteral("合计:")),
        fd(QStringLiteral("NAME"), QStringLiteral("姓名"), QStringLiteral("C"), 10, QStringLiteral("@Count")),
        fd(QStringLiteral("PAY"), QStringLiteral("基本工资"), QStringLiteral("N"), 10,
           QStringLiteral("@Sum"))};
    ListWindow w(QStringLiteral("A01"), fields, QString(),
                 QStringLiteral("SELECT '001' AS ID, '张三' AS NAME, 30000000 AS PAY UNION ALL "
                                "SELECT '002', '李四', 59385.35"));
    w.grid->setFont(sizedFace("宋体", 9));
    w.query.Open();
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const int pay = w.column("PAY");
    QCOMPARE(w.grid->FooterText(pay), QStringLiteral("30059385.35"));
    QCOMPARE(checkShown(GrabFooterCell(w.grid, pay), Shown::Smaller, Qt::AlignRight,
                        QStringLiteral("30059385.35")),
             QString());
    QCOMPARE(checkShown(GrabFooterCell(w.grid, w.column("ID")), Shown::Whole, Qt::AlignLeft,
                        QStringLiteral("合计:")),
             QString());
    QCOMPARE(checkShown(GrabFooterCell(w.grid, w.column("NAME")), Shown::Whole, Qt::AlignRight,
                        QStringLiteral("2")),
             QString());
    QCOMPARE(TitleNotShownAs(w.grid, pay, QStringLiteral("基本工资")), QString());
    w.resize("PAY", 30);
    QApplication::processEvents();
    QCOMPARE(
        checkShown(GrabFooterCell(w.grid, pay), Shown::Cut, Qt::AlignRight, QStringLiteral("30059385.35")),
        QString());
    QCOMPARE(TitleMarkMissing(w.grid, pay, QStringLiteral("基本工资")), QString());
    QCOMPARE(TitleNotShownAs(w.grid, w.column("NAME"), QStringLiteral("姓名")), QString());
}

// A layout table that is not one of the program's is refused: nothing is read
// or written, the open fails with the query's message, closing does not crash.
void TestGrids::onlyTheProgramsLayoutTables() {
    Fixture fx;
    const int before = fx.changes();
    {
        ListWindow w(QStringLiteral("A01"));
        w.grid->LayoutTable = QStringLiteral("QZ_EMPLOYEE_TABLE");
        QVERIFY_THROWS_EXCEPTION(EAbort, w.query.Open());
        QCOMPARE(fx.ui.Texts(), QStringList{"info: 数据库操作过程发生错误"});
        fx.ui.Clear();
        w.grid->DeleteFieldLayout(QStringLiteral("EMPLOYEE_NAME"));
        QCOMPARE(fx.ui.Texts(), QStringList{"info: 隐藏字段删除过程发生错误"});
        fx.ui.Clear();
        w.grid->LayoutFields = QStringList{"EMPLOYEE_ID", "EMPLOYEE_NAME"};
        w.grid->LayoutWidths = QStringList{"100", "100"};
        w.grid->LayoutOrders = QStringList{"0", "1"};
    }
    QCOMPARE(fx.changes(), before);
    QCOMPARE(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE")), QStringLiteral("3"));
}

void TestGrids::footerValues_data() {
    QTest::addColumn<QString>("values"); // rows of (A, B) for a VALUES clause
    QTest::addColumn<QString>("footerA");
    QTest::addColumn<QString>("footerB");
    QTest::addColumn<QString>("decimals"); // of A, kind "N"
    QTest::addColumn<QString>("roundMode");
    QTest::addColumn<QString>("expectedA");
    QTest::addColumn<QString>("expectedB");
    QTest::newRow("money texts") << "('1,234.50', 1), ('0.1', 2), ('0.2', 3)"
                                 << "@Sum"
                                 << "@Sum"
                                 << ""
                                 << ""
                                 << "1234.8"
                                 << "6";
    QTest::newRow("no binary remainders") << "(0.1, 1), (0.2, 1), (0.3, 1)"
                                          << "@Sum"
                                          << "@Count"
                                          << ""
                                          << ""
                                          << "0.6"
                                          << "3";
    QTest::newRow("yuan sign adds nothing") << "('￥5', 'x'), ('2', 'y')"
                                            << "@Sum"
                                            << ""
                                            << ""
                                            << ""
                                            << "2"
                                            << "";
    // A's three decimals round every later addition of B, whose texts show none.
    QTest::newRow("decimals shared") << "('1.001', '5e-4'), ('1', '5e-4')"
                                     << "@Sum"
                                     << "@Sum"
                                     << ""
                                     << ""
                                     << "2.001"
                                     << "0.002";
    QTest::newRow("at most eight decimals") << "('0.123456789', 1)"
                                            << "@Sum"
                                            << "@Sum"
                                            << ""
                                            << ""
                                            << "0.12345679"
                                            << "1";
    QTest::newRow("count skips nulls") << "('a', NULL), (NULL, 'b'), ('c', 'd')"
                                       << "@Count"
                                       << "@Count"
                                       << ""
                                       << ""
                                       << "2"
                                       << "2";
    QTest::newRow("number footer by its mode") << "('12.30', 0), ('0.05', 0)"
                                               << "@Sum"
                                               << "@Sum"
                                               << "1"
                                               << "五舍六入"
                                               << "12.3"
                                               << "0";
    QTest::newRow("number footer, ordinary rounding") << "('12.30', 0), ('0.05', 0)"
                                                      << "@Sum"
                                                      << "@Sum"
                                                      << "1"
                                                      << ""
                                                      << "12.4"
                                                      << "0";
    QTest::newRow("static text is not rounded") << "('1', 0)"
                                                << "合计:"
                                                << "@Sum"
                                                << "1"
                                                << ""
                                                << "合计:"
                                                << "0";
}

void TestGrids::footerValues() {
    QFETCH(QString, values);
    QFETCH(QString, footerA);
    QFETCH(QString, footerB);
    QFETCH(QString, decimals);
    QFETCH(QString, roundMode);
    QFETCH(QString, expectedA);
    QFETCH(QString, expectedB);
    Fixture fx;
    TFieldsDataArray fields{fd(QStringLiteral("A"), QStringLiteral("甲"), QStringLiteral("N"), 10, footerA),
                            fd(QStringLiteral("B"), QStringLiteral("乙"), QStringLiteral("C"), 10, footerB)};
    fields[0].Decimals = decimals;
    fields[0].RoundMode = roundMode;
    ListWindow w(QStringLiteral("A01"), fields, QString(),
                 QStringLiteral("SELECT column1 AS A, column2 AS B FROM (VALUES ") + values +
                     QLatin1Char(')'));
    w.query.Open();
    QCOMPARE(w.grid->FooterText(w.column("A")), expectedA);
    QCOMPARE(w.grid->FooterText(w.column("B")), expectedB);
}

void TestGrids::footerFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "" << 1234 << "1234";
    QTest::newRow("text around") << "共0人" << 2 << "共2人";
    QTest::newRow("quoted text") << "'共'#,##0' 人'" << 1234567 << "共1,234,567 人";
    QTest::newRow("decimals") << "0.00" << 2 << "2.00";
    QTest::newRow("zero with #") << "#" << 0 << "";
}

// A count footer shown in its display format.
void TestGrids::footerFormats() {
    QFETCH(QString, format);
    QFETCH(int, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatFooterNumber(format, TDecimal(value)), expected);
}

// The full recalculation reads the rows in place: the cursor stays, no scroll
// event runs, and a changed sum is found again.
void TestGrids::recalculationKeepsTheCursor() {
    Fixture fx;
    ListWindow w(QStringLiteral("A01"));
    w.query.Open();
    w.query.Next();
    int scrolls = 0;
    w.query.AfterScroll = [&](TDataSet*) { ++scrolls; };
    fx.db->Execute(QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_NUMBER_FIELD2 = 0.7 WHERE "
                                  "EMPLOYEE_RECORD_ID = 'E3'"));
    w.grid->RecomputeFooters();
    QCOMPARE(w.query.RecNo(), 2);
    QCOMPARE(scrolls, 0);
    QCOMPARE(w.grid->FooterText(w.column("EMPLOYEE_NUMBER_FIELD2")), QStringLiteral("0.3"));
    // Opened again, the sum is found anew.
    w.query.Close();
    w.query.Open();
    QCOMPARE(w.grid->FooterText(w.column("EMPLOYEE_NUMBER_FIELD2")), QStringLiteral("1"));
    QCOMPARE(w.grid->FooterText(w.column("EMPLOYEE_ID")), QStringLiteral("合计:"));
    // With the sum list off, the query does not ask for a recalculation.
    w.grid->SetFooterSumsActive(false);
    QVERIFY(!w.grid->FooterSumsActive());
}

// ---------------------------------------------------------------- ledger boxes

void TestGrids::ledgerCells_data() {
    QTest::addColumn<QString>("cell"); // data, empty, footer, exact
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("digitBoxes");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("boxes"); // box texts from the left, joined by "|"
    QTest::addColumn<bool>("negative");
    QTest::newRow("negative amount") << "data"
                                     << "-45.6" << 6 << 200 << "||4|5|6|0" << true;
    QTest::newRow("more digits than boxes") << "data"
                                            << "5678.9" << 3 << 200 << "5|6|7|8|9|0" << false;
    QTest::newRow("zero") << "data"
                          << "0" << 0 << 200 << "0|0|0" << false;
    QTest::newRow("empty field: blanks") << "data"
                                         << "" << 4 << 200 << " | | | " << false;
    QTest::newRow("cut to the width") << "data"
                                      << "1234567.89" << 0 << 60 << "5|6|7|8|9" << false;
    QTest::newRow("empty row") << "empty"
                               << "" << 5 << 200 << " | | | | " << false;
    QTest::newRow("footer with yuan sign") << "footer"
                                           << "￥1,234.5" << 0 << 200 << "1|2|3|4|5|0" << false;
    QTest::newRow("empty footer") << "footer"
                                  << "" << 2 << 200 << " | " << false;
    QTest::newRow("plain grid: exactly its boxes") << "exact"
                                                   << "-45.6" << 3 << 10 << "5|6|0" << true;
}

void TestGrids::ledgerCells() {
    QFETCH(QString, cell);
    QFETCH(QString, text);
    QFETCH(int, digitBoxes);
    QFETCH(int, width);
    QFETCH(QString, boxes);
    QFETCH(bool, negative);
    TLedgerCell ledger;
    if (cell == QLatin1String("data"))
        ledger = LedgerDataCell(text, digitBoxes, width);
    else if (cell == QLatin1String("empty"))
        ledger = LedgerEmptyCell(digitBoxes, width);
    else if (cell == QLatin1String("footer"))
        ledger = LedgerFooterCell(text, digitBoxes, width);
    else
        ledger = LedgerExactCell(text, digitBoxes);
    QStringList texts;
    for (const TLedgerBox& box : std::as_const(ledger.Boxes))
        texts.prepend(box.Text);
    QCOMPARE(texts.join(QLatin1Char('|')), boxes);
    QCOMPARE(ledger.Negative, negative);
    QCOMPARE(ledger.TextColor(Qt::black), negative ? kLedgerRed : QColor(Qt::black));
    // The lines: green at the border and the digit groups, red at the decimal point.
    for (int k = 1; k <= ledger.Boxes.size(); ++k) {
        const QColor expected = k == 3                                        ? kLedgerRed
                                : QList<int>{1, 6, 9, 12, 15, 18}.contains(k) ? kLedgerGreen
                                                                              : GrayTextColor();
        QCOMPARE(ledger.Boxes[k - 1].Line, expected);
    }
}

// ---------------------------------------------------------------- painting

// What the grid paints: ruled empty rows below the last record, and the
// footer of a money column in boxes under its column, following a move.
void TestGrids::paintedGrid() {
    Fixture fx;
    TFieldsDataArray fields = employeeFields();
    fields[5].MoneyColumn = true; // EMPLOYEE_NUMBER_FIELD1
    fields[5].DigitBoxes = 8;
    fields[5].DisplayWidth = 20;
    ListWindow w(QStringLiteral("A01"), fields, QString());
    w.grid->FooterColor = QColor(255, 255, 0);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.query.Open();
    QApplication::processEvents();

    auto footerRedLine = [&](const QImage& image) {
        const QRect viewport = w.grid->viewport()->geometry();
        const int c = w.column("EMPLOYEE_NUMBER_FIELD1");
        const int boxWidth = w.grid->fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
        const int right = viewport.left() + w.grid->columnViewportPosition(c) + w.grid->columnWidth(c) - 2;
        const int y = viewport.bottom() + 1 + w.grid->FooterHeight() / 2;
        return image.pixelColor(right - 2 * boxWidth, y);
    };
    QImage image = w.grid->grab().toImage();
    if (const QByteArray shot = qgetenv("QZ_GRID_SCREENSHOT"); !shot.isEmpty())
        image.save(QString::fromLocal8Bit(shot));
    QCOMPARE(footerRedLine(image), kLedgerRed);
    // Below the third record: the bottom line of the first empty row.
    const QRect viewport = w.grid->viewport()->geometry();
    const int rowHeight = w.grid->verticalHeader()->defaultSectionSize();
    const int c = w.column("EMPLOYEE_ID");
    const int emptyBottom = viewport.top() + w.grid->rowViewportPosition(2) + 2 * rowHeight - 1;
    QVERIFY(emptyBottom < viewport.bottom());
    const QPoint onLine(viewport.left() + w.grid->columnViewportPosition(c) + 5, emptyBottom);
    QVERIFY(image.pixelColor(onLine) != image.pixelColor(onLine - QPoint(0, 3)));
    // The footer follows the column to its new place.
    w.moveTo("EMPLOYEE_NUMBER_FIELD1", 0);
    QApplication::processEvents();
    QCOMPARE(footerRedLine(w.grid->grab().toImage()), kLedgerRed);
}

void TestGrids::memoCellText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits: still one dropped") << "abc" << 400 << "ab...";
    QTest::newRow("empty") << "" << 400 << "...";
    QTest::newRow("too long") << "abcdefghijklmnopqrstuvwxyz" << 0 << "...";
}

void TestGrids::memoCellText() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QFontMetrics metrics(QApplication::font());
    QCOMPARE(MemoCellText(text, metrics, width), expected);
}

// The plain grid applies the field settings at its first drawn cell, shows a
// memo in the shared pop-up (disabled when the grid may not edit memos), and
// the pop-up goes when the data set closes.
void TestGrids::plainGridSettingsAndMemoPopup() {
    Fixture fx;
    fx.db->Execute(
        QStringLiteral("INSERT INTO QZ_EMPLOYEE_NOTE_TABLE VALUES ('E1', '一九九八年毕业', '备注')"));
    QWidget window;
    TQZQuery query(&window);
    query.DatabaseName = kProgramDatabaseName;
    query.SQL = QStringList{QStringLiteral("SELECT * FROM QZ_EMPLOYEE_NOTE_TABLE")};
    TDataSource source(&query);
    auto* grid = new TQZDBGrid(&window);
    grid->setGeometry(0, 0, 500, 200);
    TFieldsDataArray fields{
        fd(QStringLiteral("EMPLOYEE_RESUME"), QStringLiteral("简历"), QStringLiteral("C"), 30),
        fd(QStringLiteral("EMPLOYEE_NOTE"), QStringLiteral("备注"), QStringLiteral("C"), 10)};
    fields[1].Visible = false;
    grid->SetFieldsData(&fields);
    grid->MemoEditable = false;
    grid->SetDataSource(&source);
    query.Open();
    const int resume = 1, note = 2;
    QVERIFY(!grid->FieldsApplied());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    QVERIFY(grid->FieldsApplied());
    QCOMPARE(grid->model()->headerData(resume, Qt::Horizontal).toString(), QStringLiteral("简历"));
    QCOMPARE(grid->columnWidth(resume), PixelWidthOfChars(grid->fontMetrics(), 30));
    QVERIFY(grid->isColumnHidden(note));

    grid->CellClick(grid->model()->index(0, resume));
    TFormMemo* popup = FormMemo(false);
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->windowTitle(), QStringLiteral("简历"));
    QCOMPARE(popup->DBMemo1->toPlainText(), QStringLiteral("一九九八年毕业"));
    QVERIFY(!popup->DBMemo1->isEnabled());
    QVERIFY(popup->DBImage1->isHidden());
    query.Close();
    QVERIFY(!popup->isVisible());
    QVERIFY(popup->DBMemo1->DataSource() == nullptr);
    // Reopened through the query: the settings come again at the next drawn cell.
    query.Open();
    QVERIFY(!grid->FieldsApplied());
}

// A picture cell shows the picture stretched over it; a click shows it in the
// pop-up, with the memo hidden.
void TestGrids::plainGridPictures() {
    Fixture fx;
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    fx.db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_PRINT_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, "
                                  "EMPLOYEE_PHOTO) VALUES ('001', 'E1', X'%1')")
                       .arg(QString::fromLatin1(png.toHex())));
    QWidget window;
    TQZQuery query(&window);
    query.DatabaseName = kProgramDatabaseName;
    query.SQL =
        QStringList{QStringLiteral("SELECT EMPLOYEE_RECORD_ID, EMPLOYEE_PHOTO FROM QZ_EMPLOYEE_PRINT_TABLE")};
    TDataSource source(&query);
    auto* grid = new TQZDBGrid(&window);
    grid->setGeometry(0, 0, 400, 200);
    grid->SetDataSource(&source);
    query.Open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    const QImage shot = grid->viewport()->grab().toImage();
    QCOMPARE(shot.pixelColor(cell.center()), QColor(Qt::red));
    grid->CellClick(grid->model()->index(0, 1));
    TFormMemo* popup = FormMemo(false);
    QVERIFY(popup && popup->isVisible());
    QVERIFY(popup->DBImage1->HasPicture());
    QVERIFY(popup->DBMemo1->isHidden());
    query.Close();
    QVERIFY(!popup->isVisible());
    QVERIFY(!popup->DBImage1->HasPicture());
}

// The plain data grid draws its figures and texts as the list grid does: a
// number and an amount too wide for their columns read whole, a name too
// long ends in the mark. Its titles fit their columns; dragged narrow, a
// title ends in the mark, also written bold over the selected cell.
void TestGrids::plainGridFiguresWholeTextsMarked() {
    Fixture fx;
    QWidget window;
    TQZQuery query(&window);
    query.DatabaseName = kProgramDatabaseName;
    query.SQL = QStringList{
        QStringLiteral("SELECT '2026000000123' AS ID, '欧阳诸葛司马上官长名' AS NAME, 99999999.99 AS PAY")};
    TDataSource source(&query);
    auto* grid = new TQZDBGrid(&window);
    grid->setGeometry(0, 0, 500, 200);
    grid->setFont(sizedFace("宋体", 9));
    TFieldsDataArray fields{fd(QStringLiteral("ID"), QStringLiteral("编号"), QStringLiteral("C"), 10),
                            fd(QStringLiteral("NAME"), QStringLiteral("姓名"), QStringLiteral("C"), 10),
                            fd(QStringLiteral("PAY"), QStringLiteral("基本工资"), QStringLiteral("N"), 10)};
    grid->SetFieldsData(&fields);
    grid->SetDataSource(&source);
    query.Open();
    window.resize(500, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    QVERIFY(grid->FieldsApplied());
    for (const auto& [column, shown, text] :
         {std::tuple{0, Shown::Smaller, "2026000000123"}, std::tuple{1, Shown::Cut, "欧阳诸葛司马上官长名"},
          std::tuple{2, Shown::Smaller, "99999999.99"}}) {
        QCOMPARE(grid->columnWidth(column), PixelWidthOfChars(grid->fontMetrics(), 10));
        QCOMPARE(checkShown(GrabDataCell(grid, grid->model()->index(0, column)), shown, Qt::AlignLeft,
                            QString::fromUtf8(text)),
                 QString());
        QCOMPARE(TitleNotShownAs(grid, column, fields[size_t(column)].DisplayLabel), QString());
    }
    grid->horizontalHeader()->resizeSection(2, 40);
    QApplication::processEvents();
    QCOMPARE(TitleMarkMissing(grid, 2, QStringLiteral("基本工资")), QString());
    grid->setCurrentIndex(grid->model()->index(0, 2));
    QApplication::processEvents();
    QCOMPARE(TitleFont(grid, 2).bold(), true);
    QCOMPARE(TitleMarkMissing(grid, 2, QStringLiteral("基本工资")), QString());
    // A face with a bold of its own writes wider over the selection: a title
    // the regular face holds is cut where the bold one does not fit.
    const QString basic = QStringLiteral("Basic pay");
    grid->horizontalHeader()->setFont(sizedFace("DejaVu Sans", 9));
    query.FieldByName(QStringLiteral("PAY"))->SetDisplayLabel(basic);
    const QFont bold = TitleFont(grid, 2);
    QFont regular = bold;
    regular.setBold(false);
    const qreal regularWidth = QFontMetricsF(regular).horizontalAdvance(basic);
    const qreal boldWidth = QFontMetricsF(bold).horizontalAdvance(basic);
    QVERIFY(boldWidth > regularWidth + 2);
    QHeaderView* header = grid->horizontalHeader();
    header->resizeSection(2, header->sectionSize(2) - TitlePlaceWidth(grid, 2) + qCeil(regularWidth) + 1);
    QApplication::processEvents();
    QVERIFY(TitlePlaceWidth(grid, 2) > regularWidth && TitlePlaceWidth(grid, 2) < boldWidth);
    QCOMPARE(TitleMarkMissing(grid, 2, basic), QString());
}

QTEST_MAIN(TestGrids)
#include "tst_grids.moc"

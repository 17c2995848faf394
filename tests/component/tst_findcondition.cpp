// The find kinds' vocabulary: how each kind sets up the form's inputs, the
// condition line and description value each kind, data kind and relation
// builds, the refusals, and the text input's filter. Every line built for the
// program's own dialect also runs on SQLite against a small table and must
// select exactly the expected rows.

#include "Fun/QZFun.h"
#include "TestEnv.h"
#include "component/FindConditionUnit.h"
#include "platform/db/Installer.h"

#include <QTest>

// Registering both types as metatypes lets QTest data columns carry whole field descriptors and
// input values through addColumn and QFETCH.
Q_DECLARE_METATYPE(TFieldsData)
Q_DECLARE_METATYPE(TFindValues)

namespace {

// Builds a field descriptor with a fixed caption. The alias defaults to "A", the alias selected()
// gives FIND_T, so built columns such as "A.NAME" resolve when the line runs on SQLite. An empty
// alias yields the bare column name, as the "T without alias" row shows.
TFieldsData field(const QString& kind, const QString& dataKind, const QString& fieldName,
                  const QString& alias = QStringLiteral("A"), const QString& valueList = QString()) {
    TFieldsData f;
    f.FindKind = kind;
    f.DataKind = dataKind;
    f.FieldName = fieldName;
    f.DisplayLabel = QStringLiteral("字段");
    f.TableAlias = alias;
    f.ValueList = valueList;
    return f;
}

// Builds a DS field over FIND_DEPT. The rows show the outer column A.DEPT_ID being matched against
// a sub-select of DEPT_ID. keyColumn is the column the sub-select compares with the typed value:
// DEPT_NAME for text, DEPT_NO for numbers.
TFieldsData subSelect(const QString& dataKind, const QString& keyColumn) {
    TFieldsData f = field(QStringLiteral("DS"), dataKind, QStringLiteral("DEPT_NAME"), QStringLiteral("A"),
                          QStringLiteral("DEPT_ID"));
    f.LookupTable = QStringLiteral("FIND_DEPT");
    f.LookupColumn = QStringLiteral("DEPT_ID");
    f.LookupKeyColumn = keyColumn;
    return f;
}

// The values of the form's inputs, by input.
TFindValues text(const QString& relation, const QString& t) {
    TFindValues v;
    v.Relation = relation;
    v.Text = t;
    return v;
}
// Models the value box and its picker. id is what the picker returned: a code, a condition or an
// ID. picked is the text shown when the pick was made. It defaults to the current value, so a row
// is an unchanged pick unless a different picked text is given, as in the "picked, then changed"
// refusal.
TFindValues box(const QString& relation, const QString& value, const QString& id = QString(),
                const QString& picked = QString()) {
    TFindValues v;
    v.Relation = relation;
    v.Value = value;
    v.PopupID = id;
    v.PopupValue = picked.isNull() ? value : picked;
    return v;
}
// Models the value list input: only its chosen text and the relation are set.
TFindValues list(const QString& relation, const QString& t) {
    TFindValues v;
    v.Relation = relation;
    v.ListText = t;
    return v;
}
// Models the year and month inputs. They are kept as typed, so the refusals can check blanks,
// digit counts and signs.
TFindValues yearMonth(const QString& relation, const QString& year, const QString& month) {
    TFindValues v;
    v.Relation = relation;
    v.Year = year;
    v.Month = month;
    return v;
}

// These two relation captions are the ones the builder turns into "=" and into "Like" with
// wildcards. Other relations are written inline in the rows.
const QString eq = QStringLiteral("等于");
const QString like = QStringLiteral("相似");

// Opening parts of the L kinds: the condition closes their bracket.
const QString kDeptExists =
    QStringLiteral("EXISTS (SELECT 1 FROM FIND_DEPT D WHERE D.DEPT_ID = A.DEPT_ID AND D.DEPT_NAME");
// Correlated on B.ID = A.ID, so each outer row can only match through its own copy of itself. The
// condition is appended after AND, and the builder closes the bracket.
const QString kSelfExists = QStringLiteral("EXISTS (SELECT 1 FROM FIND_T B WHERE B.ID = A.ID AND");

} // namespace

// Data-driven tests of the find condition builder, the form setup, the offered captions and the
// text filter. Only initTestCase touches the database. Every other test is a pure call plus
// compare, except conditions(), which also runs its line through selected().
class TestFindCondition : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void conditions_data();
    void conditions();
    void refusals_data();
    void refusals();
    void relationOfIdRule();
    void setup_data();
    void setup();
    void offeredFields();
    void textFilter_data();
    void textFilter();

private:
    // The ids of the fixture rows the condition selects, in order, joined by ",".
    QString selected(const QString& condition);

    // Owns the test environment that m_db is opened from. It is released last in cleanupTestCase.
    std::unique_ptr<TestEnv> m_env;
    // Kept open for the whole run, so the fixture tables exist while conditions() queries them.
    std::unique_ptr<TDatabase> m_db;
};

// The fixture is chosen for edge cases. Row 3 has a NULL amount and row 4 an amount of 0, so null
// handling shows in the results. Rows 1 and 4 share an August 8 birthday. Row 4's name is text
// with quotes and an OR clause. Row 4's YM and row 5's BIRTH are NULL, and row 5's name holds an
// apostrophe.
void TestFindCondition::initTestCase() {
    m_env = std::make_unique<TestEnv>();
    m_db = m_env->OpenDatabase();
    // BIRTH and YM are TEXT, so the date and year-month conditions are checked against text values
    // in the standard-dialect runs.
    m_db->Execute(QStringLiteral("CREATE TABLE FIND_T (ID TEXT, NAME TEXT, AMOUNT NUMERIC, BIRTH TEXT, YM "
                                 "TEXT, DEPT_ID TEXT, CODE TEXT)"));
    m_db->Execute(QStringLiteral("CREATE TABLE FIND_DEPT (DEPT_ID TEXT, DEPT_NAME TEXT, DEPT_NO INTEGER)"));
    // The doubled apostrophes are SQL quoting: row 4 stores x') OR ('1'='1 and row 5 stores
    // O'Brien, the exact texts later rows search for.
    m_db->Execute(QStringLiteral("INSERT INTO FIND_T VALUES "
                                 "('1', '张三', 100, '2000-08-08', '2000年12月', 'D1', 'A01'),"
                                 "('2', '李四', 250.5, '2000-12-01', '2001年02月', 'D2', 'A0102'),"
                                 "('3', '王五', NULL, '2001-02-15', '2000年12月', 'D1', 'B01'),"
                                 "('4', 'x'') OR (''1''=''1', 0, '1999-08-08', NULL, 'D3', 'C01'),"
                                 "('5', 'O''Brien', 300, NULL, '2001年02月', 'D2', 'A02')"));
    // DEPT_NO gives the DS number row an integer key: values of 20 and above select departments D2
    // and D3.
    m_db->Execute(QStringLiteral("INSERT INTO FIND_DEPT VALUES ('D1', '人事部', 10), ('D2', '财务部', 20), "
                                 "('D3', '技术部', 30)"));
}

// The database is reset before the environment it was opened from.
void TestFindCondition::cleanupTestCase() {
    m_db.reset();
    m_env.reset();
}

// The condition is wrapped in brackets, so an OR inside it cannot widen the outer WHERE. IDs are
// single characters, so text order equals numeric order. When no row matches, group_concat yields
// NULL, which compares equal to the empty expected string.
QString TestFindCondition::selected(const QString& condition) {
    return QueryBdeText(
        kProgramDatabaseName,
        QStringLiteral("SELECT group_concat(ID, ',') FROM (SELECT A.ID AS ID FROM FIND_T A WHERE (") +
            condition + QStringLiteral(") ORDER BY A.ID)"));
}

// Each row gives a field, the inputs, a dialect, the form, and the expected Sql and Value. The
// rows column lists the fixture IDs the line must select. It is checked only for urStandard rows.
void TestFindCondition::conditions_data() {
    QTest::addColumn<TFieldsData>("f");
    QTest::addColumn<TFindValues>("in");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("rows"); // run on SQLite for urStandard lines

    // "C" marks a text column, whose values are quoted, and "N" a number column, whose values stay
    // unquoted.
    const TFieldsData name = field("T", "C", "NAME");
    const TFieldsData amount = field("T", "N", "AMOUNT");
    auto row = [](const char* tag, const TFieldsData& f, const TFindValues& in, int dialect, bool single,
                  const QString& sql, const QString& value, const QString& rows) {
        QTest::newRow(tag) << f << in << dialect << single << sql << value << rows;
    };

    // T: Like, quoted, plain, null-safe; the operator keeps its blank in the multi form.
    row("T text Like", name, text(like, "张"), urStandard, false, "A.NAME Like  '%张%'", "张", "1");
    // Equal gives "=" and the quoted text. In the multi form two blanks follow the operator; in
    // the single form only one does.
    row("T text equal", name, text(eq, "张三"), urStandard, false, "A.NAME =  '张三'", "张三", "1");
    row("T text not equal", name, text("不等于", "张三"), urStandard, false, "A.NAME <>  '张三'", "张三",
        "2,3,4,5");
    // Number values are not quoted, and 250.5 selects only row 2.
    row("T number equal", amount, text(eq, "250.5"), urStandard, false, "A.AMOUNT =  250.5", "250.5", "2");
    row("T number at least", amount, text("大于等于", "100"), urStandard, false, "A.AMOUNT >=  100", "100",
        "1,2,5");
    // The blanks around " 0 " are trimmed in Sql but kept in Value. Only row 4 matches, because
    // row 3's NULL amount makes the comparison unknown.
    row("T number at most", amount, text("小于等于", " 0 "), urStandard, false, "A.AMOUNT <=  0", " 0 ", "4");
    // On SQL Server the number column is wrapped in ISNULL(...,0), so a NULL amount counts as 0.
    // These lines are not run, because they are not standard.
    row("T number on SQL Server is null-safe", amount, text(eq, "0"), urSql_Server, false,
        "ISNULL(A.AMOUNT,0) =  0", "0", "");
    row("T number in Access is plain", amount, text(eq, "0"), urAccess, false, "A.AMOUNT =  0", "0", "");
    row("T single form", amount, text(eq, "100"), urStandard, true, "A.AMOUNT = 100", "100", "1");
    // The single form never uses the ISNULL wrapper, even on SQL Server.
    row("T single form has no null-safe form", amount, text(eq, "100"), urSql_Server, true, "A.AMOUNT = 100",
        "100", "");
    row("T single form Like", name, text(like, "张"), urStandard, true, "A.NAME Like '%张%'", "张", "1");
    row("T without alias", field("T", "C", "NAME", ""), text(eq, "张三"), urStandard, false, "NAME =  '张三'",
        "张三", "1");
    // Data kinds are matched without regard to case.
    row("data kind in lower case", field("T", "c", "NAME"), text(eq, "张三"), urStandard, false,
        "A.NAME =  '张三'", "张三", "1");
    row("LT is built as T", field("LT", "C", "NAME"), text(eq, "张三"), urStandard, false, "A.NAME =  '张三'",
        "张三", "1");
    // For LS the field name holds the opening of an EXISTS. The builder appends the relation and
    // value, then closes with ")" plus a blank in the multi form. Rows 1 and 3 belong to D1, whose
    // name contains 人事.
    row("LS closes with a bracket and a blank", field("LS", "C", kDeptExists, ""), text(like, "人事"),
        urStandard, false, kDeptExists + " Like  '%人事%') ", "人事", "1,3");
    // The single form closes the bracket without the trailing blank.
    row("LS single form closes with a bracket", field("LS", "C", kDeptExists, ""), text(like, "人事"),
        urStandard, true, kDeptExists + " Like '%人事%')", "人事", "1,3");
    // Each apostrophe is doubled, so the whole text stays one literal and only row 4, which stores
    // that exact text, matches.
    row("hostile text matches only its own row", name, text(eq, "x') OR ('1'='1"), urStandard, false,
        "A.NAME =  'x'') OR (''1''=''1'", "x') OR ('1'='1", "4");
    // The text becomes one Like pattern between the wildcards, which no name matches, so no rows
    // are selected.
    row("hostile text in Like", name, text(like, "') OR 1=1 --"), urStandard, false,
        "A.NAME Like  '%'') OR 1=1 --%'", "') OR 1=1 --", "");
    row("apostrophe", name, text(eq, "O'Brien"), urStandard, false, "A.NAME =  'O''Brien'", "O'Brien", "5");

    // Y: the text column alone (without alias) in the program's dialect.
    row("Y text column", field("Y", "C", "YM", "A", "年月"), yearMonth(eq, "2000", "12"), urStandard, false,
        "YM =  '2000年12月'", "2000年12月", "1,3");
    // On SQL Server the Y kind keeps the alias, unlike the standard dialect.
    row("Y text column on SQL Server", field("Y", "C", "YM", "A", "年月"), yearMonth(eq, "2000", "12"),
        urSql_Server, false, "A.YM =  '2000年12月'", "2000年12月", "");
    // On a date column the year and month become one number, year*100+month: 2000/12 gives 200012.
    // Only row 2 (2000-12-01) matches. Value joins the year and month as text.
    row("Y 2000/12 is 200012", field("Y", "D", "BIRTH", "A", "年月"), yearMonth(eq, "2000", "12"), urStandard,
        false, "100 * Extract(YEAR FROM A.BIRTH) + EXTRACT(MONTH FROM A.BIRTH) =  200012", "2000年12月", "2");
    row("Y 2001/02 is 200102", field("Y", "D", "BIRTH", "A", "年月"), yearMonth(eq, "2001", "02"), urStandard,
        false, "100 * Extract(YEAR FROM A.BIRTH) + EXTRACT(MONTH FROM A.BIRTH) =  200102", "2001年02月", "3");
    // The value 200012 selects row 2 (200012) and row 3 (200102). Row 1 gives 200008 and fails,
    // and row 5 has no date.
    row("Y at least", field("Y", "D", "BIRTH", "A", "年月"), yearMonth("大于等于", "2000", "12"), urStandard,
        false, "100 * Extract(YEAR FROM A.BIRTH) + EXTRACT(MONTH FROM A.BIRTH) >=  200012", "2000年12月",
        "2,3");
    row("Y on SQL Server", field("Y", "D", "BIRTH", "A", "年月"), yearMonth(eq, "2000", "12"), urSql_Server,
        false, "100 * Datepart(yy,A.BIRTH) + Datepart(mm,A.BIRTH) =  200012", "2000年12月", "");
    row("Y in Access", field("Y", "D", "BIRTH", "A", "年月"), yearMonth(eq, "2000", "12"), urAccess, false,
        "100 * YEAR(A.BIRTH) + MONTH(A.BIRTH) =  200012", "2000年12月", "");

    // D and DLS: the date number.
    const QString dateNumber = "(10000 * EXTRACT(YEAR FROM A.BIRTH) +100 * EXTRACT(Month FROM A.BIRTH)) + "
                               "EXTRACT(DAY FROM A.BIRTH)";
    // The date number is 10000*year+100*month+day, so 2000-08-08 gives 20000808 and selects row 1.
    row("D 2000-08-08 is 20000808", field("D", "D", "BIRTH"), box(eq, "2000-08-08"), urStandard, false,
        dateNumber + " =  20000808", "2000-08-08", "1");
    // At most 20000808 keeps row 1 and row 4 (19990808). Rows 2 and 3 are later, and row 5 is
    // NULL.
    row("D at most", field("D", "D", "BIRTH"), box("小于等于", "2000-08-08"), urStandard, false,
        dateNumber + " <=  20000808", "2000-08-08", "1,4");
    row("D single form", field("D", "D", "BIRTH"), box(eq, "2000-08-08"), urStandard, true,
        dateNumber + " = 20000808", "2000-08-08", "1");
    // On SQL Server the date column is compared with the quoted date itself.
    row("D on SQL Server", field("D", "D", "BIRTH"), box(eq, "2000-08-08"), urSql_Server, false,
        "A.BIRTH =  '2000-08-08'", "2000-08-08", "");
    row("D in Access", field("D", "D", "BIRTH"), box(eq, "2000-08-08"), urAccess, false,
        "(10000 * YEAR(A.BIRTH) +100 * MONTH(A.BIRTH)) + DAY(A.BIRTH) =  20000808", "2000-08-08", "");
    // With text data kind "C", kind D compares the column with the quoted date string rather than
    // a date number.
    row("D on a text column", field("D", "C", "BIRTH"), box(eq, "2000-08-08"), urStandard, false,
        "A.BIRTH =  '2000-08-08'", "2000-08-08", "1");
    // The date is trimmed before it is quoted, while Value keeps the blanks as typed.
    row("D text column, blanks around the date", field("D", "C", "BIRTH"), box(eq, " 2000-08-08 "),
        urStandard, false, "A.BIRTH =  '2000-08-08'", " 2000-08-08 ", "1");
    // For DLS the field name holds the EXISTS opening and the ValueList names the date column
    // inside it. The date number uses that column, and the bracket closes with no trailing blank.
    row("DLS", field("DLS", "C", kSelfExists, "", "B.BIRTH"), box(eq, "2000-08-08"), urStandard, false,
        kSelfExists +
            " (10000 * EXTRACT(YEAR FROM B.BIRTH) +100 * EXTRACT(Month FROM B.BIRTH)) + EXTRACT(DAY FROM "
            "B.BIRTH) =  20000808)",
        "2000-08-08", "1");
    row("DLS on SQL Server", field("DLS", "C", kSelfExists, "", "B.BIRTH"), box(eq, "2000-08-08"),
        urSql_Server, false, kSelfExists + " B.BIRTH =  '2000-08-08')", "2000-08-08", "");

    // B, BLS, S: the value list.
    row("B", field("B", "C", "NAME", "A", "张三;李四"), list(eq, "李四"), urStandard, false,
        "A.NAME =  '李四'", "李四", "2");
    // BLS closes its EXISTS with ") " in the multi form. Department D2's name selects rows 2 and
    // 5.
    row("BLS", field("BLS", "C", kDeptExists, "", "人事部;财务部"), list(eq, "财务部"), urStandard, false,
        kDeptExists + " =  '财务部') ", "财务部", "2,5");
    row("BLS single form", field("BLS", "C", kDeptExists, "", "人事部;财务部"), list(eq, "财务部"),
        urStandard, true, kDeptExists + " = '财务部')", "财务部", "2,5");
    // Kind S reads the number from the list text. Amounts at least 250.5 are rows 2 and 5.
    row("S number", field("S", "N", "AMOUNT"), list("大于等于", "250.5"), urStandard, false,
        "A.AMOUNT >=  250.5", "250.5", "2,5");
    row("S number on SQL Server", field("S", "N", "AMOUNT"), list("大于等于", "250.5"), urSql_Server, false,
        "ISNULL(A.AMOUNT,0) >=  250.5", "250.5", "");

    // DS: the sub-select.
    row("DS with Like", subSelect("C", "DEPT_NAME"), box(like, "人事"), urStandard, false,
        "A.DEPT_ID IN (SELECT DEPT_ID FROM FIND_DEPT WHERE DEPT_NAME Like  '%人事%') ", "人事", "1,3");
    row("DS text", subSelect("C", "DEPT_NAME"), box(eq, "财务部"), urStandard, false,
        "A.DEPT_ID IN (SELECT DEPT_ID FROM FIND_DEPT WHERE DEPT_NAME =  '财务部') ", "财务部", "2,5");
    // Departments numbered 20 and above are D2 and D3, so rows 2, 4 and 5 are selected.
    row("DS number", subSelect("N", "DEPT_NO"), box("大于等于", "20"), urStandard, false,
        "A.DEPT_ID IN (SELECT DEPT_ID FROM FIND_DEPT WHERE DEPT_NO >=  20) ", "20", "2,4,5");
    // Unlike LS, the DS form keeps its trailing blank even in the single form.
    row("DS single form", subSelect("C", "DEPT_NAME"), box(like, "人事"), urStandard, true,
        "A.DEPT_ID IN (SELECT DEPT_ID FROM FIND_DEPT WHERE DEPT_NAME Like '%人事%') ", "人事", "1,3");

    // ES, ESB, ELS: the picked code.
    row("ES text code", field("ES", "C", "X", "A", "CODE"), box(eq, "甲类", "A01"), urStandard, false,
        "A.CODE =  'A01'", "甲类", "1");
    row("ES number code", field("ES", "N", "X", "A", "AMOUNT"), box(eq, "一百", "100"), urStandard, false,
        "A.AMOUNT =  100", "一百", "1");
    // With Like the code becomes a prefix pattern, so A01 and A0102 match: rows 1 and 2.
    row("ES with Like: columns beginning with the code", field("ES", "C", "X", "A", "CODE"),
        box(like, "甲类", "A01"), urStandard, false, "A.CODE Like  'A01%'", "甲类", "1,2");
    row("ESB", field("ESB", "C", "X", "A", "CODE"), box(eq, "甲类", "A01"), urStandard, false,
        "A.CODE =  'A01'", "甲类", "1");
    // For ELS the ValueList holds the EXISTS opening plus its column. The picked code is compared
    // there and the bracket is closed.
    row("ELS", field("ELS", "C", "X", "", kSelfExists + " B.CODE"), box(eq, "乙类", "B01"), urStandard, false,
        kSelfExists + " B.CODE =  'B01')", "乙类", "3");

    // DT, LDT, DSF: SIMPLE on the value box.
    row("DT picked", field("DT", "C", "NAME"), box(eq, "张三", "0"), urStandard, false, "A.NAME =  '张三'",
        "张三", "1");
    row("DT typed with Like", field("DT", "C", "NAME"), box(like, "三"), urStandard, false,
        "A.NAME Like  '%三%'", "三", "1");
    row("DT picked with an apostrophe", field("DT", "C", "NAME"), box(eq, "O'Brien", "0"), urStandard, false,
        "A.NAME =  'O''Brien'", "O'Brien", "5");
    // DT number lines get no ISNULL wrapper on SQL Server.
    row("DT number has no null-safe form", field("DT", "N", "AMOUNT"), box(eq, "300"), urSql_Server, false,
        "A.AMOUNT =  300", "300", "");
    row("DSF", field("DSF", "C", "NAME"), box(eq, "李四"), urStandard, false, "A.NAME =  '李四'", "李四",
        "2");
    row("LDT", field("LDT", "C", kDeptExists, ""), box(eq, "技术部", "0"), urStandard, false,
        kDeptExists + " =  '技术部')", "技术部", "4");

    // BT, BS, LBS, BF.
    row("BT ignores the relation", field("BT", "C", "NAME"), box(eq, " 李 "), urStandard, false,
        "A.NAME LIKE '%李%'", " 李 ", "2");
    // The picked ID is a whole condition. BS uses it verbatim, and it selects both August 8
    // birthdays, rows 1 and 4.
    const QString birthday = " (EXTRACT(MONTH FROM A.BIRTH) =08 AND EXTRACT(DAY FROM A.BIRTH) = 08) ";
    row("BS is the picked condition", field("BS", "D", "EMPLOYEE_BIRTHDAY_FIND"),
        box(eq, "2000-08-08", birthday), urStandard, false, birthday, "2000-08-08", "1,4");
    // LBS appends the picked condition to the EXISTS opening and closes the bracket. Only row 2
    // has a December birthday.
    row("LBS", field("LBS", "D", kSelfExists, ""), box(eq, "2000-12-01", " EXTRACT(MONTH FROM B.BIRTH) = 12"),
        urStandard, false, kSelfExists + " EXTRACT(MONTH FROM B.BIRTH) = 12)", "2000-12-01", "2");
    // Without "*" the picker ID alone becomes Sql, and the typed value is not used.
    row("BF: the ID alone", field("BF", "C", "NAME"), box(eq, "人事部", "A.DEPT_ID = 'D1'"), urStandard,
        false, "A.DEPT_ID = 'D1'", "人事部", "1,3");
    // A "*" in the ID is replaced by the comparison built from the field's alias B, its column,
    // the relation and the quoted value.
    row("BF: the comparison in place of *", field("BF", "C", "NAME", "B"),
        box(eq, "张三", kSelfExists + " (*))"), urStandard, false, kSelfExists + " (B.NAME =  '张三'))",
        "张三", "1");
    // The value put in place of "*" is quoted with doubled apostrophes like any other, so only row
    // 4 matches.
    row("BF: a hostile value is quoted", field("BF", "C", "NAME", "B"),
        box(eq, "x') OR ('1'='1", kSelfExists + " (*))"), urStandard, false,
        kSelfExists + " (B.NAME =  'x'') OR (''1''=''1'))", "x') OR ('1'='1", "4");
    // Text from "@" on is dropped from the ID before it is used.
    row("BF: the ID cut at @", field("BF", "C", "NAME"), box(eq, "财务部", "A.DEPT_ID = 'D2'@财务"),
        urStandard, false, "A.DEPT_ID = 'D2'", "财务部", "2,5");
}

// A refused condition fails the row and shows the builder's message. The line is run only for the
// standard dialect, the one the SQLite fixture understands.
void TestFindCondition::conditions() {
    QFETCH(TFieldsData, f);
    QFETCH(TFindValues, in);
    QFETCH(int, dialect);
    QFETCH(bool, single);
    QFETCH(QString, sql);
    QFETCH(QString, value);
    QFETCH(QString, rows);

    const TFindCondition c =
        BuildFindCondition(f, in, TSqlType(dialect), single ? TFindFormKind::Single : TFindFormKind::Multi);
    QVERIFY2(!c.Refused, qPrintable(c.Message));
    QCOMPARE(c.Sql, sql);
    QCOMPARE(c.Value, value);
    if (dialect == urStandard && !rows.isNull())
        QCOMPARE(selected(c.Sql), rows);
}

// Focus stores, as an int, the input the form should move to after the refusal.
void TestFindCondition::refusals_data() {
    QTest::addColumn<TFieldsData>("f");
    QTest::addColumn<TFindValues>("in");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");

    const QString noValue = "必须有一个查找的值";
    const QString dateFormat = "错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”";
    const QString yearFormat = "错误的年份,正确的年份如2000年是:“2000”";
    const QString monthFormat = "错误的月份,正确的月份如8月是:“08”";
    const QString pick = "必须从弹出的窗口里选择一个值";
    auto row = [](const char* tag, const TFieldsData& f, const TFindValues& in, int dialect,
                  const QString& message,
                  TFindFocus focus) { QTest::newRow(tag) << f << in << dialect << message << int(focus); };
    const TFieldsData ym = field("Y", "D", "BIRTH", "A", "年月");

    // A value of blanks only counts as no value.
    row("T without a value", field("T", "C", "NAME"), text(eq, "  "), urStandard, noValue, TFindFocus::Text);
    // A number column accepts only a number. Anything else is refused with the same no-value
    // message rather than a format message.
    row("number column: an expression is no number", field("T", "N", "AMOUNT"), text(eq, "1 OR 1=1"),
        urStandard, noValue, TFindFocus::Text);
    row("number column on SQL Server", field("T", "N", "AMOUNT"), text(eq, "1) OR (1=1"), urSql_Server,
        noValue, TFindFocus::Text);
    row("number column: a comment is no number", field("T", "N", "AMOUNT"), text(eq, "1 --"), urStandard,
        noValue, TFindFocus::Text);
    row("S number from the list", field("S", "N", "AMOUNT"), list(eq, "abc"), urStandard, noValue,
        TFindFocus::ValueList);
    row("B without a value", field("B", "C", "NAME", "A", "男;女"), list(eq, ""), urStandard, noValue,
        TFindFocus::ValueList);
    row("DS without a value", subSelect("C", "DEPT_NAME"), box(eq, ""), urStandard, noValue,
        TFindFocus::ValueBox);
    row("DS number key", subSelect("N", "DEPT_NO"), box(eq, "1) OR (1=1"), urStandard, noValue,
        TFindFocus::ValueBox);
    // For ES on a number column, the picked code itself must be a number.
    row("ES number code", field("ES", "N", "X", "A", "AMOUNT"), box(eq, "一", "1 OR 1=1"), urStandard,
        noValue, TFindFocus::ValueBox);
    row("DT number typed", field("DT", "N", "AMOUNT"), box(eq, "1;DROP TABLE FIND_T"), urStandard, noValue,
        TFindFocus::ValueBox);
    // For BF on a number column, the typed value that would replace "*" must be a number.
    row("BF number in the comparison", field("BF", "N", "AMOUNT"), box(eq, "1 OR 1=1", "EXISTS (*)"),
        urStandard, noValue, TFindFocus::ValueBox);
    row("Y without a year", ym, yearMonth(eq, " ", "12"), urStandard, "必须有一个查找的年份",
        TFindFocus::Year);
    // The year must be exactly four digits.
    row("Y three-digit year", ym, yearMonth(eq, "200", "12"), urStandard, yearFormat, TFindFocus::Year);
    // "-200" has four characters, but the sign makes it no year.
    row("Y year not digits", ym, yearMonth(eq, "-200", "12"), urStandard, yearFormat, TFindFocus::Year);
    row("Y without a month", ym, yearMonth(eq, "2000", ""), urStandard, "必须有一个查找的月份",
        TFindFocus::Month);
    // The month must be exactly two digits, so "8" is refused and "08" would pass.
    row("Y one-digit month", ym, yearMonth(eq, "2000", "8"), urStandard, monthFormat, TFindFocus::Month);
    row("Y month not digits", ym, yearMonth(eq, "2000", "+8"), urStandard, monthFormat, TFindFocus::Month);
    row("D without a date", field("D", "D", "BIRTH"), box(eq, " "), urStandard, "必须有一个查找的日期",
        TFindFocus::ValueBox);
    row("D short date", field("D", "D", "BIRTH"), box(eq, "2000-8-8"), urStandard, dateFormat,
        TFindFocus::ValueBox);
    // The date has the right shape, but February 30 does not exist, so it is refused as a format
    // error.
    row("D no such day", field("D", "D", "BIRTH"), box(eq, "2000-02-30"), urStandard, dateFormat,
        TFindFocus::ValueBox);
    // Only "-" separates the date parts, even on a text column.
    row("D other separator", field("D", "C", "BIRTH"), box(eq, "2000/08/08"), urStandard, dateFormat,
        TFindFocus::ValueBox);
    // An ES value that was typed without a pick leaves the ID empty and is refused.
    row("ES typed but not picked", field("ES", "C", "X", "A", "CODE"), box(eq, "甲类", ""), urStandard, pick,
        TFindFocus::ValueBox);
    // The shown value differs from the text recorded at the pick, so the builder refuses the
    // changed value.
    row("ES picked, then changed", field("ES", "C", "X", "A", "CODE"), box(eq, "乙类", "A01", "甲类"),
        urStandard, "选择出来的值不能改变", TFindFocus::ValueBox);
    row("BS without a pick", field("BS", "D", "EMPLOYEE_BIRTHDAY_FIND"), box(eq, "2000-08-08", ""),
        urStandard, pick, TFindFocus::ValueBox);
    // An ID that is empty once the text from "@" is cut counts as no pick.
    row("BF whose ID is empty before @", field("BF", "C", "NAME"), box(eq, "人事部", "@x"), urStandard, pick,
        TFindFocus::ValueBox);
    row("a kind without a rule", field("X", "C", "NAME"), text(eq, "a"), urStandard, "必须有一个查找字段",
        TFindFocus::FieldBox);
    row("no relation", field("T", "C", "NAME"), text("", "a"), urStandard, "必须有一个查找关系",
        TFindFocus::RelationBox);
}

// Each refusal must hold in both forms with the same message and focus, and must leave Sql empty.
void TestFindCondition::refusals() {
    QFETCH(TFieldsData, f);
    QFETCH(TFindValues, in);
    QFETCH(int, dialect);
    QFETCH(QString, message);
    QFETCH(int, focus);
    for (TFindFormKind form : {TFindFormKind::Multi, TFindFormKind::Single}) {
        const TFindCondition c = BuildFindCondition(f, in, TSqlType(dialect), form);
        QVERIFY(c.Refused);
        QCOMPARE(c.Message, message);
        QCOMPARE(int(c.Focus), focus);
        QVERIFY(c.Sql.isEmpty());
    }
}

// Kind BF: "@" in the picker's ID fixes the relation to "等于"; without it the
// relation box is free again.
void TestFindCondition::relationOfIdRule() {
    // RelationEnabled is an optional. BF sets it from the presence of "@" in the ID, while other
    // kinds such as DT leave it unset.
    const TFieldsData f = field("BF", "C", "NAME");
    TFindCondition c = BuildFindCondition(f, box(eq, "v", "A.ID = '1'@x"), urStandard, TFindFormKind::Multi);
    QCOMPARE(c.RelationEnabled, std::optional<bool>(false));
    c = BuildFindCondition(f, box(eq, "v", "A.ID = '1'"), urStandard, TFindFormKind::Multi);
    QCOMPARE(c.RelationEnabled, std::optional<bool>(true));
    c = BuildFindCondition(field("DT", "C", "NAME"), box(eq, "v"), urStandard, TFindFormKind::Multi);
    QVERIFY(!c.RelationEnabled);
}

// Each row names the kind the field is set up as, which input it uses, its traits and the list
// items.
void TestFindCondition::setup_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("dataKind");
    QTest::addColumn<QString>("valueList");
    QTest::addColumn<int>("input");
    QTest::addColumn<QString>("setUpAs");
    // "like" offered, "number" text input, "equal" fixed, "off" relation
    // disabled, "ro" read-only, "red"/"blue" value colour, "pick" picker,
    // "date" date form, "owner" list filled by the owner.
    QTest::addColumn<QString>("traits");
    QTest::addColumn<QStringList>("items");

    // The input kinds are compared as ints, because the data column is an int.
    const int text = int(TFindInput::Text), valueBox = int(TFindInput::ValueBox),
              valueList = int(TFindInput::ValueList), yearMonth = int(TFindInput::YearMonth);
    auto row = [](const char* tag, const QString& kind, const QString& dataKind, const QString& valueList,
                  int input, const QString& as, const QString& traits, const QStringList& items = {}) {
        QTest::newRow(tag) << kind << dataKind << valueList << input << as << traits << items;
    };
    row("T text", "T", "C", "", text, "T", "like");
    // A number column drops the Like offer.
    row("T number drops Like", "T", "N", "", text, "T", "number");
    row("LS", "LS", "C", "", text, "LS", "like");
    // LT is set up as T.
    row("LT is set up as T", "LT", "C", "", text, "T", "like");
    row("DT text", "DT", "C", "", valueBox, "DT", "like pick");
    row("DT number drops Like", "DT", "N", "", valueBox, "DT", "pick");
    row("LDT", "LDT", "C", "", valueBox, "LDT", "like pick");
    row("Y", "Y", "D", "年月", yearMonth, "Y", "");
    row("D", "D", "D", "", valueBox, "D", "date");
    row("DLS", "DLS", "D", "B.X", valueBox, "DLS", "date");
    row("DS", "DS", "C", "X", valueBox, "DS", "like pick");
    row("DSF", "DSF", "C", "", valueBox, "DSF", "like pick");
    row("B lists the pieces", "B", "C", "男;女", valueList, "B", "", {"男", "女"});
    // Empty pieces between or after the ";" separators are skipped.
    row("B skips empty pieces", "B", "C", "男;;女;", valueList, "B", "", {"男", "女"});
    row("BLS", "BLS", "C", "甲;乙", valueList, "BLS", "", {"甲", "乙"});
    // For S the list items come from the owner, not from the ValueList.
    row("S", "S", "C", "", valueList, "S", "like owner");
    row("ES", "ES", "C", "X", valueBox, "ES", "red pick");
    row("ESB", "ESB", "C", "X", valueBox, "ESB", "ro blue pick");
    row("ELS", "ELS", "C", "X", valueBox, "ELS", "red pick");
    // BS and LBS fix the relation to equal, disable the relation box, and make the value read-only
    // and blue.
    row("BS", "BS", "D", "", valueBox, "BS", "like equal off ro blue pick");
    row("LBS", "LBS", "D", "", valueBox, "LBS", "like equal off ro blue pick");
    row("BT", "BT", "C", "", valueBox, "BT", "like equal off pick");
    row("BF", "BF", "C", "", valueBox, "BF", "like equal ro blue pick");
    // Kinds are matched without regard to case, so "dt" is set up as DT.
    row("kind in lower case", "dt", "C", "", valueBox, "DT", "like pick");
}

// Each flag is compared with whether its trait word appears in the row. A row without "red" or
// "blue" expects the normal colour.
void TestFindCondition::setup() {
    QFETCH(QString, kind);
    QFETCH(QString, dataKind);
    QFETCH(QString, valueList);
    QFETCH(int, input);
    QFETCH(QString, setUpAs);
    QFETCH(QString, traits);
    QFETCH(QStringList, items);

    const TFindSetup s = FindFieldSetup(field(kind, dataKind, "F", "A", valueList));
    const QStringList t = traits.split(' ', Qt::SkipEmptyParts);
    QVERIFY(s.Known);
    QCOMPARE(int(s.Input), input);
    QCOMPARE(s.Kind, setUpAs);
    QCOMPARE(s.OfferLike, t.contains("like"));
    QCOMPARE(s.NumberText, t.contains("number"));
    QCOMPARE(s.FixedEqual, t.contains("equal"));
    QCOMPARE(s.RelationEnabled, !t.contains("off"));
    QCOMPARE(s.ValueReadOnly, t.contains("ro"));
    QCOMPARE(s.ValueColor, t.contains("red")    ? TFindValueColor::Red
                           : t.contains("blue") ? TFindValueColor::Blue
                                                : TFindValueColor::Normal);
    QCOMPARE(s.Popup, t.contains("pick"));
    QCOMPARE(s.DateForm, t.contains("date"));
    QCOMPARE(s.OwnerFillsList, t.contains("owner"));
    QCOMPARE(s.ListItems, items);
}

// Offered: a caption and a kind; kind Y under its ValueList. One descriptor
// answers for a caption that two share.
void TestFindCondition::offeredFields() {
    // Field 1 has a blank kind and field 2 no caption, so neither is offered. Field 3's lower-case
    // kind y is offered under its ValueList, not its caption. Fields 0 and 4 share a caption.
    TFieldsDataArray fields(5);
    fields[0] = field("T", "C", "NAME");
    fields[0].DisplayLabel = "姓名";
    fields[1] = field(" ", "C", "HIDDEN");
    fields[1].DisplayLabel = "不查";
    fields[2] = field("T", "C", "NO_LABEL");
    fields[2].DisplayLabel.clear();
    fields[3] = field("y", "D", "BIRTH", "A", "出生年月");
    fields[3].DisplayLabel = "出生日期";
    fields[4] = field("DT", "C", "OTHER_NAME");
    fields[4].DisplayLabel = "姓名";

    // Captions are listed in field order, and a shared caption appears once per field.
    QCOMPARE(FindFieldCaptions(fields), (QStringList{"姓名", "出生年月", "姓名"}));
    // For a shared caption the first field in the array answers.
    QVERIFY(FindFieldByCaption(fields, "姓名") == &fields[0]);
    QVERIFY(FindFieldByCaption(fields, "出生年月") == &fields[3]);
    // A Y field is also found by its own caption, not only by its ValueList.
    QVERIFY(FindFieldByCaption(fields, "出生日期") == &fields[3]);
    QVERIFY(!FindFieldByCaption(fields, "不查"));
    // An unknown kind is reported as not Known.
    QVERIFY(!FindFieldSetup(field("X", "C", "F")).Known);
}

void TestFindCondition::textFilter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("kept");
    // In GBK each of the 150 characters takes two bytes.
    const QString wide = QString(150, QChar(0x4E2D)); // 300 GBK bytes
    QTest::newRow("blanks trimmed") << "  张三  " << false << "张三";
    // As the rows show, the text is cut at the first "?" and then at ";". Here "a;b;c?" keeps "c".
    QTest::newRow("three parts and a closing question mark") << "a;b;c?" << false << "c";
    QTest::newRow("framed by a semicolon and a question mark") << ";中间?" << false << "中间";
    QTest::newRow("full-width semicolon") << "前；后" << false << "后";
    // The full-width semicolon cuts at most twice: the empty piece and "a" go, and "b；c" is kept.
    QTest::newRow("full-width semicolon, twice at most") << "；a；b；c" << false << "b；c";
    // The plain semicolon cuts at most three times: "a", "b" and "c" go, and "d;e" is kept.
    QTest::newRow("semicolon, three times at most") << "a;b;c;d;e" << false << "d;e";
    // The cut at "?" comes before the semicolon cuts, so "x?y;z" keeps only "x".
    QTest::newRow("question mark first") << "x?y;z" << false << "x";
    // After the ";" cut, the 300 bytes are cut to 200, that is 100 two-byte characters.
    QTest::newRow("at most 200 bytes after a cut") << ";" + wide << false << QString(100, QChar(0x4E2D));
    QTest::newRow("full-width question mark kept by the multi form") << "甲？乙" << false << "甲？乙";
    QTest::newRow("full-width question mark cuts in the single form") << "甲？乙" << true << "甲";
    // In the single form the full-width question mark cuts first, leaving "a;b", and then the
    // semicolon cut keeps "b".
    QTest::newRow("single form: then the other cuts") << "a;b？c" << true << "b";
}

// The single flag selects the form's rules, which differ only in how the full-width question mark
// is treated.
void TestFindCondition::textFilter() {
    QFETCH(QString, typed);
    QFETCH(bool, single);
    QFETCH(QString, kept);
    QCOMPARE(FilterFindText(typed, single), kept);
}

QTEST_MAIN(TestFindCondition)
#include "tst_findcondition.moc"

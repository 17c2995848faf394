/*
 * Table-driven tests for the SQL text helpers: each _data slot adds named rows that its namesake
 * slot fetches with QFETCH and compares. TranslateSql turns SUBSTRING ... FROM ... FOR and EXTRACT
 * into SQLite forms and adds COLLATE GBK to ORDER BY terms and to ordering comparisons with text
 * literals, while quoted text, comments, identifiers and stored view text stay unchanged.
 * QuotedStr and SqlDateLiteral build literals, and bad dates must raise EConvertError. A last slot
 * scans the source tree for month/day/year patterns.
 */
#include "platform/Exceptions.h"
#include "platform/db/SqlText.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>

class TestSqlText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void translate_data();
    void translate();
    void quotedStr_data();
    void quotedStr();
    void dateLiteral_data();
    void dateLiteral();
    void badDateRaisesConvertError();
    void onlyTheHelperWritesMonthDayYear();
};

void TestSqlText::translate_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("substring as the subtree condition writes it")
        << " SUBSTRING(COMPANY_ID FROM 1  FOR  6) = '001002'"
        << " SUBSTR(COMPANY_ID, 1, 6) = '001002'";
    QTest::newRow("substring with alias and mixed case") << "SubString(A.COMPANY_ID FROM  1  FOR  3)='001'"
                                                         << "SUBSTR(A.COMPANY_ID, 1, 3)='001'";
    // Without FOR the result is two-argument SUBSTR.
    QTest::newRow("substring without FOR") << "substring(x from 2)"
                                           << "SUBSTR(x, 2)";
    // Operands keep their own brackets and expressions.
    QTest::newRow("substring of an expression") << "SUBSTRING(UPPER(NAME) FROM (1+1) FOR LENGTH(NAME))"
                                                << "SUBSTR(UPPER(NAME), (1+1), LENGTH(NAME))";
    // Inner and outer calls are both rewritten.
    QTest::newRow("nested") << "SUBSTRING(SUBSTRING(X FROM 2 FOR 5) FROM 1 FOR 2)"
                            << "SUBSTR(SUBSTR(X, 2, 5), 1, 2)";
    // The blank before the closing bracket is dropped; DAY maps to %d, MONTH to %m and YEAR to %Y,
    // each cast to an integer.
    QTest::newRow("extract day with a blank before the bracket")
        << "EXTRACT(DAY FROM EMPLOYEE_BIRTHDAY )"
        << "CAST(strftime('%d', EMPLOYEE_BIRTHDAY) AS INTEGER)";
    // The unit keyword is matched without regard to case.
    QTest::newRow("extract month in mixed case")
        << "(10000 * EXTRACT(YEAR FROM D) +100 * EXTRACT(Month FROM D))"
        << "(10000 * CAST(strftime('%Y', D) AS INTEGER) +100 * CAST(strftime('%m', D) AS INTEGER))";
    QTest::newRow("birthday condition")
        << " (EXTRACT(MONTH FROM EMPLOYEE_BIRTHDAY) =12 AND EXTRACT(DAY FROM EMPLOYEE_BIRTHDAY) =31)"
        << " (CAST(strftime('%m', EMPLOYEE_BIRTHDAY) AS INTEGER) =12 AND CAST(strftime('%d', "
           "EMPLOYEE_BIRTHDAY) AS "
           "INTEGER) =31)";
    // Single- and double-quoted text, including a doubled apostrophe inside a literal, is copied
    // as it is.
    QTest::newRow("quoted text untouched") << "SELECT 'SUBSTRING(A FROM 1 FOR 2)', \"EXTRACT(DAY FROM X)\" "
                                              "FROM T WHERE N = 'it''s EXTRACT(YEAR FROM D)'"
                                           << "SELECT 'SUBSTRING(A FROM 1 FOR 2)', \"EXTRACT(DAY FROM X)\" "
                                              "FROM T WHERE N = 'it''s EXTRACT(YEAR FROM D)'";
    // A FROM inside a quoted operand is not taken as the keyword.
    QTest::newRow("quoted operand inside") << "SUBSTRING('FROM x' FROM 1 FOR 4)"
                                           << "SUBSTR('FROM x', 1, 4)";
    QTest::newRow("plain statement unchanged")
        << "SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_ORDER > 2"
        << "SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_ORDER > 2";
    // EXTRACT only counts as the function when it stands as a whole word.
    QTest::newRow("column named like the function") << "SELECT EXTRACT_DATE FROM T"
                                                    << "SELECT EXTRACT_DATE FROM T";
    // The comma form of SUBSTRING is left as written.
    QTest::newRow("comma form left to SQLite") << "SUBSTRING(X, 1, 2)"
                                               << "SUBSTRING(X, 1, 2)";
    // Every ORDER BY term sorts text in code page 936 order.
    QTest::newRow("order by a column") << "SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"
                                       << "SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER "
                                          "COLLATE GBK";
    // COLLATE GBK goes before the direction keyword, whose case is kept.
    QTest::newRow("qualified terms with directions")
        << " order by A.EMPLOYEE_ID desc,A.EMPLOYEE_NAME Asc"
        << " order by A.EMPLOYEE_ID COLLATE GBK desc,A.EMPLOYEE_NAME COLLATE GBK Asc";
    // Positional terms get the collation too.
    QTest::newRow("column positions") << "SELECT A, B FROM T ORDER BY 2, 1 DESC"
                                      << "SELECT A, B FROM T ORDER BY 2 COLLATE GBK, 1 COLLATE GBK DESC";
    QTest::newRow("nulls last") << "ORDER BY A DESC NULLS LAST, B nulls first"
                                << "ORDER BY A COLLATE GBK DESC NULLS LAST, B COLLATE GBK nulls first";
    // A term with its own COLLATE is left as it is; the next term still gets GBK.
    QTest::newRow("a term's own collation kept") << "ORDER BY A COLLATE NOCASE, B"
                                                 << "ORDER BY A COLLATE NOCASE, B COLLATE GBK";
    // Commas inside brackets do not split a term, and a term is both translated and collated.
    QTest::newRow("expressions with brackets and commas")
        << "ORDER BY SUBSTRING(NAME FROM 1 FOR 2), coalesce(B, C)"
        << "ORDER BY SUBSTR(NAME, 1, 2) COLLATE GBK, coalesce(B, C) COLLATE GBK";
    // The inner term ends before LIMIT and the outer ORDER BY is handled separately.
    QTest::newRow("sub-select, limit and outer order")
        << "SELECT * FROM (SELECT A FROM T ORDER BY A LIMIT 5) X ORDER BY X.A"
        << "SELECT * FROM (SELECT A FROM T ORDER BY A COLLATE GBK LIMIT 5) X ORDER BY X.A COLLATE GBK";
    // ROWS ends the window's ordering term.
    QTest::newRow("window definition")
        << "SELECT row_number() OVER (ORDER BY A ROWS UNBOUNDED PRECEDING) FROM T"
        << "SELECT row_number() OVER (ORDER BY A COLLATE GBK ROWS UNBOUNDED "
           "PRECEDING) FROM T";
    // A semicolon ends a term, and each statement is handled.
    QTest::newRow("two statements") << "SELECT A FROM T ORDER BY A; SELECT B FROM T ORDER BY B DESC;"
                                    << "SELECT A FROM T ORDER BY A COLLATE GBK; SELECT B FROM T ORDER BY B "
                                       "COLLATE GBK DESC;";
    // A comment between ORDER and BY still counts, a quoted ORDER BY does not, and a term ends
    // before a trailing line comment.
    QTest::newRow("comments and quoted names")
        << "SELECT 'ORDER BY X' FROM T ORDER /* by */ BY \"F1\" -- the first\n, [F2]"
        << "SELECT 'ORDER BY X' FROM T ORDER /* by */ BY \"F1\" COLLATE GBK -- the first\n, [F2] COLLATE GBK";
    // CREATE VIEW text is left unchanged.
    QTest::newRow("a stored view keeps its text") << "CREATE VIEW V AS SELECT A FROM T ORDER BY A"
                                                  << "CREATE VIEW V AS SELECT A FROM T ORDER BY A";
    // An ordering comparison with a text literal compares in code page 936 order.
    QTest::newRow("ordering comparisons")
        << "WHERE A >= '张' AND B<'x''y' AND C > 'c' AND D <= '2026-01-01'"
        << "WHERE A >= '张' COLLATE GBK AND B<'x''y' COLLATE GBK AND C > 'c' COLLATE GBK AND D <= "
           "'2026-01-01' COLLATE GBK";
    // Equality, <>, a double-quoted comparand, a literal with its own collation and the <<
    // operator all stay unchanged.
    QTest::newRow("equality, inequality, names and own collations untouched")
        << "WHERE A = 'a' AND B <> 'b' AND C >= \"N\" AND D < 'd' COLLATE NOCASE AND E << 2"
        << "WHERE A = 'a' AND B <> 'b' AND C >= \"N\" AND D < 'd' COLLATE NOCASE AND E << 2";
    // Names that start with ORDER and GROUP BY clauses get no collation.
    QTest::newRow("order-like names and grouping untouched")
        << "SELECT ORDER_ID, count(*) FROM T GROUP BY ORDER_ID"
        << "SELECT ORDER_ID, count(*) FROM T GROUP BY ORDER_ID";
}

void TestSqlText::translate() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TranslateSql(in), out);
}

// The result is wrapped in single quotes with every apostrophe doubled, so two apostrophes in a
// row become four.
void TestSqlText::quotedStr_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("plain") << "张三"
                           << "'张三'";
    QTest::newRow("empty") << ""
                           << "''";
    QTest::newRow("apostrophes doubled") << "O'Brien''s"
                                         << "'O''Brien''''s'";
    // The whole input, quotes included, stays one literal.
    QTest::newRow("injection stays a value") << "x' OR '1'='1"
                                             << "'x'' OR ''1''=''1'";
}

void TestSqlText::quotedStr() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(QuotedStr(in), out);
}

void TestSqlText::dateLiteral_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("iso") << "2026-12-12"
                         << "'2026-12-12'";
    // Slashes and unpadded parts come out as zero-padded year-month-day.
    QTest::newRow("calendar slashes") << "2026/1/5"
                                      << "'2026-01-05'";
    // Surrounding blanks are trimmed, and 2000-02-29 is a real leap day.
    QTest::newRow("blanks around") << " 2000-02-29 "
                                   << "'2000-02-29'";
}

void TestSqlText::dateLiteral() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(SqlDateLiteral(in), out);
    // The QDate overload gives the same quoted form.
    QCOMPARE(SqlDateLiteral(QDate(2026, 3, 4)), QStringLiteral("'2026-03-04'"));
}

void TestSqlText::badDateRaisesConvertError() {
    // Month 13, February 29 of a non-leap year, an empty text and month/day/year order must all be
    // rejected.
    for (const char* bad : {"2026-13-01", "2001-02-29", "", "12/31/2026"}) {
        try {
            SqlDateLiteral(QString::fromLatin1(bad));
            QFAIL(bad);
        } catch (const EConvertError& e) {
            QVERIFY(e.Message().contains(QLatin1String("is not a valid date")));
        }
    }
}

// Dates reach SQL only through SqlDateLiteral: no other source writes a
// month/day/year pattern.
void TestSqlText::onlyTheHelperWritesMonthDayYear() {
    // Matches runs of m, d and y letters joined by slashes, such as MM/dd/yyyy or m/d/yy, in any
    // case.
    const QRegularExpression mdy(QStringLiteral("\\bm{1,2}/d{1,2}/y{2,4}\\b"),
                                 QRegularExpression::CaseInsensitiveOption);
    QStringList offenders;
    // QZ_SOURCE_DIR is a compile-time string joined to "/src" by literal concatenation.
    QDirIterator it(QStringLiteral(QZ_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    int scanned = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // An unreadable source file fails the test instead of being skipped.
        QVERIFY(f.open(QIODevice::ReadOnly));
        ++scanned;
        if (mdy.match(QString::fromUtf8(f.readAll())).hasMatch())
            offenders << path;
    }
    // A zero count would mean a wrong folder, which would let the scan pass with nothing checked.
    QVERIFY(scanned > 0);
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"

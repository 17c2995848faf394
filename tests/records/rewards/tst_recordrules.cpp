// The record rules and seeds of the configurable-record module as each of its
// instances (attendance, rewards) gets them in its list window: the default
// layout rows, the record ids with and without the list's prefix, numbering
// by year under the option, the duplicate-number refusal, the checks that run
// on every save, the date-and-time columns (whole, sorted by their dates).

#include "DbTestUtil.h"
#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZFindFormUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/attendance/AttendanceModule.h"
#include "records/common/ConfigRecordFormUnit.h"
#include "records/employee/EmployeeLayoutRows.h"
#include "records/rewards/RewardsModule.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Any name other than "rewards" selects the attendance module.
const TConfigRecordModule& moduleNamed(const QString& name) {
    return name == QLatin1String("rewards") ? RewardsModule() : AttendanceModule();
}

// A user with every right of both programs and three serving employees.
struct Fixture : WindowFixture {
    // Every record, layout and query helper below takes its table and column names from this
    // module.
    const TConfigRecordModule& m;
    explicit Fixture(const TConfigRecordModule& module) : m(module) {
        // U01 named 张三 is the creator expected for list-window inserts in recordIds; TodayText
        // holds today's ISO date, which a new record's date must equal.
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().SetTimeCardTitle(QStringLiteral("员工考勤"));
        Shared().SetRewardsTitle(QStringLiteral("员工奖罚"));
        Shared().TodayText = QDate::currentDate().toString(Qt::ISODate);
        // Gives U01 add, browse, print and verify rights for programs 3 and 4.
        for (int program : {3, 4})
            db->Execute(
                QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, "
                               "ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES ('U01', 1, "
                               "%1, '是', '是', '是', '是')")
                    .arg(program));
        db->Execute(
            QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                           "VALUES ('001', 'G001', 1, '销售部')"));
        // Each employee's record id is E followed by its id, e.g. A2 → EA2, which recordIds reads
        // back after saving.
        for (const auto& [id, name] :
             {std::pair{"A1", "张一"}, std::pair{"A2", "张二"}, std::pair{"A3", "王三"}})
            db->Execute(
                QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                               "EMPLOYEE_NAME, EMPLOYEE_TYPE) VALUES ('001', %1, %2, %3, '在职员工')")
                    .arg(QuotedStr(QStringLiteral("E") + QLatin1String(id)), QuotedStr(QLatin1String(id)),
                         QuotedStr(QString::fromUtf8(name))));
    }
    // A record of employee `emp` whose event happened on `date` at `time`.
    void record(const QString& id, const QString& number, const QString& emp, const QString& date,
                const QString& time = QStringLiteral("08:15")) {
        // Only the module's first date-and-time pair is filled.
        const TRecordDateTimePair& event = m.DateTimePairs.front();
        // The tenth placeholder gets its own arg call, because the multi-argument QString::arg
        // overload takes at most nine strings.
        db->Execute(QStringLiteral("INSERT INTO %1 (%2, EMPLOYEE_RECORD_ID, %3, %4, %5, STATUS) VALUES (%6, "
                                   "%7, %8, %9, %10, '未审核')")
                        .arg(m.RecordTable, m.RecordIdColumn, m.NumberColumn, event.DateColumn,
                             event.TimeColumn, QuotedStr(id), QuotedStr(QStringLiteral("E") + emp),
                             QuotedStr(number), QuotedStr(date))
                        .arg(QuotedStr(time)));
    }
    // The module's default list layout, with the given columns sortable.
    void layout(const QStringList& sortable) {
        // FIELD_ORDER_TYPE is 是 for sortable names and empty otherwise; widths and order go in
        // unquoted as numbers.
        for (const TEmployeeLayoutRow& r : m.DefaultRows(false)) {
            const QString name = QString::fromUtf8(r.FieldName);
            db->Execute(QStringLiteral("INSERT INTO %1 (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                                       "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, "
                                       "FIELD_ORDER) VALUES (%2, %3, %4, %5, %6, %7, %8, %9)")
                            .arg(m.LayoutTable, QuotedStr(name),
                                 QuotedStr(QString::fromUtf8(r.FieldDisplayName)),
                                 QuotedStr(QString::fromUtf8(r.FieldType)), QString::fromUtf8(r.FieldWidth),
                                 QString::fromUtf8(r.FieldDisplayWidth),
                                 QuotedStr(QString::fromUtf8(r.FieldFindType)),
                                 QuotedStr(sortable.contains(name) ? QStringLiteral("是") : QString()))
                            .arg(QString::fromUtf8(r.FieldOrder)));
        }
    }
    int count(const QString& sql) { return Scalar(*db, sql).toInt(); }
    // Each row reads as order, name, caption, find type and width/display width, with the order
    // type appended directly, e.g. "1 TIME_CARD_ID 记录编号 T 20/13" when it is empty; the rows are
    // joined by '|'.
    QString layoutRows() {
        QStringList rows;
        TQuery q;
        q.DatabaseName = kProgramDatabaseName;
        q.SQL = QStringList{m.LayoutSql()};
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            rows << q.FieldByName(QStringLiteral("FIELD_ORDER"))->AsString() + QLatin1Char(' ') +
                        q.FieldByName(QStringLiteral("FIELD_NAME"))->AsString() + QLatin1Char(' ') +
                        q.FieldByName(QStringLiteral("FIELD_DISPLAY_NAME"))->AsString() + QLatin1Char(' ') +
                        q.FieldByName(QStringLiteral("FIELD_FIND_TYPE"))->AsString() + QLatin1Char(' ') +
                        q.FieldByName(QStringLiteral("FIELD_WIDTH"))->AsString() + QLatin1Char('/') +
                        q.FieldByName(QStringLiteral("FIELD_DISPLAY_WIDTH"))->AsString() +
                        q.FieldByName(QStringLiteral("FIELD_ORDER_TYPE"))->AsString();
        return rows.join(QLatin1Char('|'));
    }
};

// The module's list window, shown, with every record listed.
TFormPtr<TConfigRecordForm> openList(Fixture& f) {
    // The find dialog step is queued before show because showing opens that dialog, and
    // AllDataButton lists every record; tests that need further scripted choices build the form
    // themselves.
    TFormPtr<TConfigRecordForm> form = TQZBaseForm::Create<TConfigRecordForm>(f.m, nullptr);
    f.ui.ModalSteps << [](QDialog& d) { qobject_cast<TQZFindForm*>(&d)->AllDataButton->click(); };
    showAndFocus(form.get());
    return form;
}

// ReadRow evaluates the callback at row r, giving one value per record in list order.
QStringList listed(TDataSet& q, const QString& column) {
    QStringList values;
    for (int r = 0; r < q.RecordCount(); ++r)
        values << q.ReadRow(r, [&] { return q.FieldByName(column)->AsString(); });
    return values;
}

// Every data function starts with the module column that moduleNamed resolves.
void addModules() {
    QTest::addColumn<QString>("module");
}

} // namespace

class TestRecordRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void seedsTheDefaultRows_data();
    void seedsTheDefaultRows();
    void recordIds_data();
    void recordIds();
    void numbersByYearUnderTheOption_data();
    void numbersByYearUnderTheOption();
    void duplicateNumberIsRefused_data();
    void duplicateNumberIsRefused();
    void dateTimeColumnsAreWholeAndSortByTheirDates_data();
    void dateTimeColumnsAreWholeAndSortByTheirDates();
};

void TestRecordRules::seedsTheDefaultRows_data() {
    addModules();
    QTest::addColumn<QString>("rows");
    QTest::newRow("attendance")
        << "attendance"
        << "1 TIME_CARD_ID 记录编号 T 20/13|2 TIME_CARD_TEXT_FIELD1 考勤类别 DT 50/10|"
           "3 TIME_CARD_DATE_TIME 迟到时间 D 17/17|5 TIME_CARD_TEXT_FIELD2 迟到原因 DT "
           "50/40|9 TIME_CARD_TEXT_FIELD12 处理结果 DT 50/40|13 START_DATE_TIME 请假时间 "
           "D 17/17|14 FINISH_DATE_TIME 返回时间 D 17/17|15 TIME_CARD_TEXT_FIELD3 "
           "请假原因 DT 50/40|21 TIME_CARD_TEXT_NOTE 备注 T 160/80";
    QTest::newRow("rewards")
        << "rewards"
        << "1 REWARDS_ID 记录编号 T 20/13|2 REWARDS_DATE_TIME 奖罚日期 D 17/17|"
           "3 REWARDS_TEXT_FIELD1 奖罚类别 DT 50/40|5 REWARDS_TEXT_FIELD8 奖罚标题 T 50/40|"
           "9 REWARDS_TEXT_FIELD12 原因 DT 50/40|21 REWARDS_TEXT_NOTE 备注 T 160/80";
}

void TestRecordRules::seedsTheDefaultRows() {
    QFETCH(QString, module);
    QFETCH(QString, rows);
    Fixture f(moduleNamed(module));
    {
        auto form = openList(f);
        // The title is the module's TitleText followed by a fixed suffix; the form closes at the
        // brace, before the layout is read.
        QCOMPARE(form->windowTitle(), f.m.TitleText() + QStringLiteral("资料管理窗口"));
    }
    QCOMPARE(f.layoutRows(), rows);
    // The shared employee field table keeps its default row count, so the window writes only its
    // module's own layout.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE")),
             kDefaultEmployeeLayoutRowCount);
    // Opened again, the window writes nothing more.
    { auto form = openList(f); }
    QCOMPARE(f.layoutRows(), rows);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE")),
             kDefaultEmployeeLayoutRowCount);
}

void TestRecordRules::recordIds_data() {
    addModules();
    QTest::addColumn<bool>("listPrefix"); // the list window's rules, or the per-employee list's bare ones
    QTest::addColumn<QString>("pattern");
    QTest::newRow("attendance list") << "attendance" << true << "^S\\d{12}$";
    QTest::newRow("attendance bare") << "attendance" << false << "^\\d{12}$";
    QTest::newRow("rewards list") << "rewards" << true << "^S\\d{12}$";
    QTest::newRow("rewards bare") << "rewards" << false << "^\\d{12}$";
}

void TestRecordRules::recordIds() {
    QFETCH(QString, module);
    QFETCH(bool, listPrefix);
    QFETCH(QString, pattern);
    Fixture f(moduleNamed(module));
    auto form = openList(f);
    // listPrefix true keeps the list window's own insert rules; false swaps in the bare rules
    // built by RecordInsertRules with 李四 as creator.
    TQZQuery& q = *form->Query;
    // SetInsertData is given the address of bare, so bare is declared at the test's scope, where
    // it lasts past Append and Post.
    TInsertDataArray bare =
        RecordInsertRules(f.m, QString(), false, QStringLiteral("李四"), QStringLiteral("2024-01-02"));
    if (!listPrefix)
        q.SetInsertData(&bare);
    q.Append();
    const QString id = q.FieldByName(f.m.RecordIdColumn)->AsString();
    // A list id is S followed by 12 digits and a bare id is the 12 digits alone; the id is printed
    // on failure.
    QVERIFY2(QRegularExpression(pattern).match(id).hasMatch(), qPrintable(id));
    QCOMPARE(q.FieldByName(QStringLiteral("STATUS"))->AsString(), QStringLiteral("未审核"));
    // The creator is the current user 张三 under the list rules, or the name passed to
    // RecordInsertRules under the bare ones.
    QCOMPARE(q.FieldByName(QStringLiteral("CREATE_NAME"))->AsString(),
             listPrefix ? QStringLiteral("张三") : QStringLiteral("李四"));
    // The event of a new record is now.
    QCOMPARE(q.FieldByName(f.m.DateTimePairs.front().DateColumn)->AsString(), Shared().TodayText);
    QVERIFY(!q.FieldByName(f.m.DateTimePairs.front().TimeColumn)->AsString().isEmpty());
    q.FieldByName(f.m.NumberColumn)->SetAsString(QStringLiteral("K1"));
    q.FieldByName(QStringLiteral("EMPLOYEE_ID"))->SetAsString(QStringLiteral("A2"));
    q.FieldByName(QStringLiteral("EMPLOYEE_NAME"))->SetAsString(QStringLiteral("张二"));
    q.Post();
    // After Post, EMPLOYEE_RECORD_ID is filled from EMPLOYEE_ID A2 as EA2, the record id the
    // fixture gave that employee.
    QCOMPARE(Scalar(*f.db, QStringLiteral("SELECT %1 || '/' || EMPLOYEE_RECORD_ID FROM %2")
                               .arg(f.m.RecordIdColumn, f.m.RecordTable)),
             id + QStringLiteral("/EA2"));
}

void TestRecordRules::numbersByYearUnderTheOption_data() {
    addModules();
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("numberAlways"); // the record-number rule runs on every save
    QTest::addColumn<bool>("idAlways");     // the record-id rule runs on every save
    // Attendance never checks on every save; rewards always checks the record id, and checks the
    // number only under the option.
    QTest::newRow("attendance, option off") << "attendance" << false << false << false;
    QTest::newRow("attendance, option on") << "attendance" << true << false << false;
    QTest::newRow("rewards, option off") << "rewards" << false << false << true;
    QTest::newRow("rewards, option on") << "rewards" << true << true << true;
}

void TestRecordRules::numbersByYearUnderTheOption() {
    QFETCH(QString, module);
    QFETCH(bool, option);
    QFETCH(bool, numberAlways);
    QFETCH(bool, idAlways);
    Fixture f(moduleNamed(module));
    // The option is saved before the window opens, and AutoNumber shows the window took it up on
    // opening.
    SaveYesNoOption(f.m.NumberingOption, option ? QStringLiteral("是") : QStringLiteral("否"));
    auto form = openList(f);
    QCOMPARE(form->AutoNumber, option);
    QCOMPARE(form->CheckData[RecordCheckNumber].CheckAlways, numberAlways);
    QCOMPARE(form->CheckData[RecordCheckRecordId].CheckAlways, idAlways);
    QCOMPARE(form->CheckData[RecordCheckNumber].Message, f.m.DuplicateNumberText);
    const QString year = QString::number(QDate::currentDate().year());
    TQZQuery& q = *form->Query;
    // Under the option the number is the four-digit current year followed by 000001, then 000002;
    // without it the number starts empty and the test types the serial. Both saves pass, leaving
    // two rows.
    for (const char* serial : {"000001", "000002"}) {
        q.Append();
        QCOMPARE(q.FieldByName(f.m.NumberColumn)->AsString(),
                 option ? year + QLatin1String(serial) : QString());
        if (!option)
            q.FieldByName(f.m.NumberColumn)->SetAsString(QLatin1String(serial));
        q.FieldByName(QStringLiteral("EMPLOYEE_ID"))->SetAsString(QStringLiteral("A1"));
        q.FieldByName(QStringLiteral("EMPLOYEE_NAME"))->SetAsString(QStringLiteral("张一"));
        q.Post();
    }
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ") + f.m.RecordTable), 2);
}

void TestRecordRules::duplicateNumberIsRefused_data() {
    addModules();
    QTest::addColumn<QString>("message");
    QTest::newRow("attendance") << "attendance"
                                << "员工考勤编号重复";
    QTest::newRow("rewards") << "rewards"
                             << "员工奖罚编号重复";
}

void TestRecordRules::duplicateNumberIsRefused() {
    QFETCH(QString, module);
    QFETCH(QString, message);
    Fixture f(moduleNamed(module));
    // An existing record already holds the number N1.
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"), QStringLiteral("2024-03-05"));
    auto form = openList(f);
    TQZQuery& q = *form->Query;
    q.Append();
    q.FieldByName(f.m.NumberColumn)->SetAsString(QStringLiteral("N1"));
    q.FieldByName(QStringLiteral("EMPLOYEE_ID"))->SetAsString(QStringLiteral("A2"));
    q.FieldByName(QStringLiteral("EMPLOYEE_NAME"))->SetAsString(QStringLiteral("张二"));
    bool refused = false;
    // Post raises EAbort for the duplicate, and the module's message is logged as info text.
    try {
        q.Post();
    } catch (const EAbort&) {
        refused = true;
    }
    QVERIFY(refused);
    QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: ") + message);
    // Cancel drops the appended row, so the table keeps only the first record.
    q.Cancel();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ") + f.m.RecordTable), 1);
}

void TestRecordRules::dateTimeColumnsAreWholeAndSortByTheirDates_data() {
    addModules();
    QTest::newRow("attendance") << "attendance";
    QTest::newRow("rewards") << "rewards";
}

void TestRecordRules::dateTimeColumnsAreWholeAndSortByTheirDates() {
    QFETCH(QString, module);
    Fixture f(moduleNamed(module));
    const TRecordDateTimePair& event = f.m.DateTimePairs.front();
    // The number and the event's joined date-and-time column are made sortable, which gives the
    // two sort captions.
    f.layout({f.m.NumberColumn, event.Column});
    // Numbers in the reverse order of the dates; a time as wide as its column.
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"), QStringLiteral("2024-05-01"),
             QStringLiteral("0123456789"));
    // N1 has the latest date and a ten-character time as wide as its column, and N2 and N3 go back
    // in date, so date order reverses number order.
    f.record(QStringLiteral("S2"), QStringLiteral("N2"), QStringLiteral("A2"), QStringLiteral("2024-02-01"));
    f.record(QStringLiteral("S3"), QStringLiteral("N3"), QStringLiteral("A3"), QStringLiteral("2023-01-01"));
    // The form is built here rather than through openList because the sort choice must be queued
    // before show.
    TFormPtr<TConfigRecordForm> form = TQZBaseForm::Create<TConfigRecordForm>(f.m, nullptr);
    f.ui.ModalSteps << [](QDialog& d) { qobject_cast<TQZFindForm*>(&d)->AllDataButton->click(); };
    f.ui.Choices << 2; // by the date-and-time column
    showAndFocus(form.get());
    QCOMPARE(form->SortCaptions.size(), 2);
    QCOMPARE(form->SortClause, QStringLiteral(" ORDER BY A.") + event.DateColumn);
    // Earliest date first gives N3, N2, N1.
    QCOMPARE(listed(*form->Query, f.m.NumberColumn), (QStringList{"N3", "N2", "N1"}));
    // The joined column shows the date, a space and the whole time, uncut.
    QCOMPARE(listed(*form->Query, event.Column).last(), QStringLiteral("2024-05-01 0123456789"));
    // SortByDateColumns rewrites an ORDER BY on the joined column to its date column and keeps
    // DESC.
    QCOMPARE(SortByDateColumns(f.m, QStringLiteral(" ORDER BY A.") + event.Column + QStringLiteral(" DESC")),
             QStringLiteral(" ORDER BY A.") + event.DateColumn + QStringLiteral(" DESC"));
}

QTEST_MAIN(TestRecordRules)
#include "tst_recordrules.moc"

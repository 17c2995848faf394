/*
 * Exercises TQZQuery against a fresh test database: status rules, automatic values, record ids,
 * key conditions, writes by key, field and check rules, saved grid layouts, and what cursor moves,
 * deletes and failed writes leave behind. Fixture holds the environment, an open database and a
 * ScriptedUi whose Texts() lines ("info: ", "error: ", "ask: ") the tests compare and whose
 * Answers queue replies to questions. WindowQuery sets a query up with a table, cached updates and
 * a TUpdateSQL for the given key, as a window does. Actions that show a message run through act,
 * then each test checks the texts, the query's state and the stored rows.
 */
#include "DbTestUtil.h"
#include "FakeGrid.h"
#include "Fun/AppException.h"
#include "Fun/QZQuery.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Installer.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Each test builds its own Fixture, so the database holds only what that test inserts; db is
// declared after env because it is opened from it.
struct Fixture {
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    ScriptedUi ui;

    // scalar returns a query's result as a QString, so counts and joined columns are compared as
    // strings such as "0" or "001a,002y".
    QString scalar(const QString& sql) const { return Scalar(*db, sql); }
    // Departments 001 "a" and, with `second`, 002 "x", under the company.
    void departments(bool second = true) const {
        // The second row is appended to the same VALUES list only when asked, so
        // departments(false) leaves the single row '001'.
        db->Execute(
            QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES "
                           "('001', 'G001', 'a')") +
            (second ? QStringLiteral(", ('002', 'G001', 'x')") : QString()));
    }
};

// A shown grid over a query, which a test clicks as the user does.
struct ShownGrid {
    // Declaration order matters: model is built from source, which must exist first, and the view
    // is shown so setCurrentIndex on it acts as a user's click.
    TDataSource source;
    TDataSetModel model;
    QTableView view;
    explicit ShownGrid(TDataSet* ds) : source(ds), model(&source) {
        model.AttachView(&view);
        view.show();
    }
};

// A query set up as a window sets up its own: table, cached updates, update object.
struct WindowQuery {
    TUpdateSQL update;
    TQZQuery q;
    // where, when given, is appended after WHERE to the first SQL line that SetTableName produced;
    // tests pass "1 ORDER BY ..." to fix the row order without filtering anything.
    WindowQuery(const QString& table, const QStringList& key, const QString& where = QString()) {
        q.Name = QStringLiteral("Query");
        q.DatabaseName = kProgramDatabaseName;
        q.SetTableName(table);
        if (!where.isEmpty())
            q.SQL = QStringList{q.SQL.first() + QStringLiteral(" WHERE ") + where};
        // Cached updates plus an update object built by SetForTable on the key columns is the
        // setup under which the tests expect a row to be found by its old key values.
        q.SetCachedUpdates(true);
        update.SetForTable(table, key);
        q.UpdateObject = &update;
        // Fixed user name and stamps keep the audit columns and the M and D counters predictable.
        q.UserName = QStringLiteral("张三");
        q.Today = QStringLiteral("2026-12-12");
        q.YearMonth = QStringLiteral("202612");
        q.DateStamp = QStringLiteral("20261212");
        // A department's parent is part of its key: new rows sit under the company.
        q.OnNewRecord = [](TDataSet* ds) {
            if (TField* prior = ds->FindField(QStringLiteral("PRIOR_ID")))
                prior->SetAsString(QStringLiteral("G001"));
        };
    }
};

// Runs a window action as an event-loop entry point would.
void act(const std::function<void()>& f) {
    GuardedCall(f);
}

// fd fills the four TFieldsData members the tests vary; kind defaults to "C" and width to 0, and
// every other member keeps its default.
TFieldsData fd(const QString& name, const QString& label, const QString& kind = QStringLiteral("C"),
               int width = 0) {
    TFieldsData d;
    d.FieldName = name;
    d.DisplayLabel = label;
    d.DataKind = kind;
    d.DisplayWidth = width;
    return d;
}

} // namespace

// Each private slot runs as one QTest case; a slot ending in _data supplies the rows for the slot
// of the same name.
class TestQZQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusRules_data();
    void statusRules();
    void editValuesAndVerify();
    void verifyStatusWaitsForAStoredRecord_data();
    void verifyStatusWaitsForAStoredRecord();
    void automaticValues();
    void uniqueRecordIds();
    void keyCondition();
    void postWritesByKeyAndRefusesTakenKey();
    void rowDeletedByAnotherUser();
    void typedTextIsSavedAndFailedWritesAreCancelled();
    void failingDetailDeleteKeepsMaster();
    void fieldChecks();
    void checkRules();
    void checkRuleValues_data();
    void checkRuleValues();
    void savedLayoutAndFieldSettings();
    void cursorMovesPostThroughTheQuery_data();
    void cursorMovesPostThroughTheQuery();
    void emptyKeyIsRefusedBeforeWriting();
    void answeredWarningIsNotAskedAgain();
    void oversizedJoinedColumnRefusedBeforeWriting();
    void deleteOfAVanishedRowIsNotDone();
    void moveAfterARefusedWriteStays_data();
    void moveAfterARefusedWriteStays();
    void appendWhileEditingKeepsARefusedEdit();
    void deleteWhileEditingUsesTheStoredKey();
    void warningAnswerEndsWithItsRecord();
};

// Each row gives the allowed list (SetStatusEditValue), the blocking list (SetStatusEditEndValue),
// whether the action hits the detail, the detail's StatusMsg, the stored status, the action and
// the exact message, empty when none. Spacing inside the messages differs per case and is compared
// character for character.
void TestQZQuery::statusRules_data() {
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<QStringList>("blocking");
    QTest::addColumn<bool>(
        "onMaster"); // the lists and status belong to the master; the action is on its detail
    QTest::addColumn<QString>("statusMsg");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    const QStringList none;
    const QStringList unverified{QStringLiteral("未审核")};
    const QStringList verified{QStringLiteral("已审核")};
    QTest::newRow("own edit, not allowed") << unverified << none << false << ""
                                           << "已审核"
                                           << "edit"
                                           << "状态为： “ 已审核 ”  的记录不能编辑";
    QTest::newRow("own edit, allowed by a second assignment")
        << QStringList{"未审核", "待定"} << none << false << ""
        << "待定"
        << "edit"
        << "";
    // With a blocking list set, a status outside it passes even though the allowed list does not
    // name it.
    QTest::newRow("both lists: only the blocking one counts")
        << verified << QStringList{"作废"} << false << ""
        << "待定"
        << "edit"
        << "";
    QTest::newRow("blank status is not subject") << unverified << none << false << ""
                                                 << "  "
                                                 << "edit"
                                                 << "";
    // The trailing space makes the status differ from the allowed value, so it is refused, and the
    // message repeats it with the extra space.
    QTest::newRow("trailing blank differs") << unverified << none << false << ""
                                            << "未审核 "
                                            << "edit"
                                            << "状态为： “ 未审核  ”  的记录不能编辑";
    QTest::newRow("own delete, blocked") << none << verified << false << ""
                                         << "已审核"
                                         << "delete"
                                         << "状态为：  “ 已审核 ”   的记录不能删除";
    QTest::newRow("own delete, not allowed") << unverified << none << false << ""
                                             << "已审核"
                                             << "delete"
                                             << "状态为： “ 已审核 ”   的记录不能删除";
    // "<no row>" inserts no master row, so the master opens empty and an append on its detail is
    // refused.
    QTest::newRow("detail append, master empty") << none << none << true << ""
                                                 << "<no row>"
                                                 << "append"
                                                 << "主数据库页面没有数据纪录，从数据页面不能有新的纪录";
    QTest::newRow("detail append, master blocked") << none << verified << true << ""
                                                   << "已审核"
                                                   << "append"
                                                   << "主档纪录状态为：  “已审核 ”  的从档不能增加新记录";
    QTest::newRow("detail append, master blocked, subject word")
        << none << verified << true << "员工奖罚"
        << "已审核"
        << "append"
        << "员工奖罚的状态是 “已审核 ” , 不能增加新的记录";
    QTest::newRow("detail append, master not allowed") << unverified << none << true << ""
                                                       << "已审核"
                                                       << "append"
                                                       << "主档纪录状态为： “ 已审核 ”的从档不能增加新记录";
    QTest::newRow("detail append, master not allowed, subject word")
        << unverified << none << true << "员工奖罚"
        << "已审核"
        << "append"
        << "员工奖罚的状态是 “ 已审核 ” , 不能增加新的记录";
    QTest::newRow("detail edit, master blocked") << none << verified << true << ""
                                                 << "已审核"
                                                 << "edit"
                                                 << "主档纪录状态为：  “已审核 ”  的记录不能编辑";
    QTest::newRow("detail edit, master blocked, subject word") << none << verified << true << "员工奖罚"
                                                               << "已审核"
                                                               << "edit"
                                                               << "员工奖罚的状态是 “已审核 ” , 不能修改记录";
    QTest::newRow("detail edit, master not allowed") << unverified << none << true << ""
                                                     << "已审核"
                                                     << "edit"
                                                     << "主档纪录状态为： “ 已审核 ”的记录不能编辑";
    QTest::newRow("detail edit, master not allowed, subject word")
        << unverified << none << true << "员工奖罚"
        << "已审核"
        << "edit"
        << "员工奖罚的状态是 “ 已审核 ” , 不能修改记录";
    // A delete on the detail follows the master's status: refused when it is outside the allowed
    // list, passing when it is inside.
    QTest::newRow("detail delete, master refused") << unverified << none << true << ""
                                                   << "已审核"
                                                   << "delete"
                                                   << "主档纪录状态为： “ 已审核 ”   的记录不能删除";
    QTest::newRow("detail delete, master refused, subject word")
        << none << verified << true << "员工奖罚"
        << "已审核"
        << "delete"
        << "员工奖罚的状态是 “ 已审核 ” , 该记录不能删除";
    QTest::newRow("detail delete, master allowed") << unverified << none << true << ""
                                                   << "未审核"
                                                   << "delete"
                                                   << "";
}

void TestQZQuery::statusRules() {
    QFETCH(QStringList, allowed);
    QFETCH(QStringList, blocking);
    QFETCH(bool, onMaster);
    QFETCH(QString, statusMsg);
    QFETCH(QString, status);
    QFETCH(QString, action);
    QFETCH(QString, message);
    Fixture fx;
    // The master row is inserted only when a status is given, while the detail row always points
    // at S1.
    if (status != QLatin1String("<no row>"))
        fx.db->Execute(
            QStringLiteral(
                "INSERT INTO QZ_EMPLOYEE_REWARDS_TABLE (REWARDS_RECORD_ID, STATUS) VALUES ('S1', %1)")
                .arg(QuotedStr(status)));
    fx.db->Execute(QStringLiteral(
        "INSERT INTO QZ_REWARDS_MASTER_FILE_TABLE (FILE_RECORD_ID, REWARDS_RECORD_ID) VALUES ('C1', 'S1')"));
    WindowQuery master(QStringLiteral("QZ_EMPLOYEE_REWARDS_TABLE"), {QStringLiteral("REWARDS_RECORD_ID")});
    WindowQuery detail(QStringLiteral("QZ_REWARDS_MASTER_FILE_TABLE"), {QStringLiteral("FILE_RECORD_ID")});
    // Status rules sit on the master only; ruled is just another name for master.q.
    TQZQuery& ruled = master.q;
    ruled.ActiveStatus = true;
    for (const QString& s : allowed)
        ruled.SetStatusEditValue(s);
    for (const QString& s : blocking)
        ruled.SetStatusEditEndValue(s);
    // QyMaster makes the detail consult its master; a non-empty StatusMsg on the detail switches
    // the detail's messages to the subject-word wording.
    detail.q.QyMaster = &master.q;
    detail.q.StatusMsg = statusMsg;
    master.q.Open();
    detail.q.Open();
    // onMaster picks the detail as target: the lists and status stay on the master while the
    // action runs on its detail.
    TQZQuery& target = onMaster ? detail.q : master.q;
    // SkipDeleteConfirm keeps Delete from asking, so the only recorded text is the refusal, if
    // any.
    target.SkipDeleteConfirm = true;
    act([&] {
        if (action == QLatin1String("edit"))
            target.Edit();
        else if (action == QLatin1String("delete"))
            target.Delete();
        else
            target.Append();
    });
    QCOMPARE(fx.ui.Texts(),
             message.isEmpty() ? QStringList{} : QStringList{QStringLiteral("info: ") + message});
    // A passing edit or append leaves edit or insert, a passing delete has no such state to check,
    // and any refusal leaves browse.
    if (message.isEmpty() && action != QLatin1String("delete"))
        QVERIFY(target.State() == dsEdit || target.State() == dsInsert);
    else if (!message.isEmpty())
        QCOMPARE(target.State(), dsBrowse);
}

void TestQZQuery::editValuesAndVerify() {
    Fixture fx;
    fx.db->Execute(QStringLiteral(
        "INSERT INTO QZ_EMPLOYEE_REWARDS_TABLE (REWARDS_RECORD_ID, STATUS) VALUES ('S1', '已审核')"));
    WindowQuery w(QStringLiteral("QZ_EMPLOYEE_REWARDS_TABLE"), {QStringLiteral("REWARDS_RECORD_ID")});
    // Each entry names a field and the value Edit writes into it; the middle member is left empty
    // here.
    TEditDataArray edits{{QStringLiteral("EDIT_NAME"), QString(), QStringLiteral("李四")},
                         {QStringLiteral("EDIT_DATE"), QString(), QStringLiteral("2026-12-11")}};
    w.q.SetEditData(&edits);
    w.q.ActiveStatus = true;
    w.q.SetStatusEditValue(QStringLiteral("未审核"));
    w.q.Open();
    // The audit passes the status rules and writes the three audit columns.
    act([&] { w.q.SetVerifyStatus(QStringLiteral("未审核")); });
    QVERIFY(fx.ui.Shown.isEmpty());
    QCOMPARE(fx.scalar(QStringLiteral("SELECT STATUS || VERIFY_NAME || VERIFY_DATE || coalesce(EDIT_NAME, "
                                      "'-') FROM QZ_EMPLOYEE_REWARDS_TABLE")),
             QStringLiteral("未审核张三2026-12-12-"));
    QCOMPARE(w.q.State(), dsBrowse);
    // Edit writes the edit values...
    w.q.Edit();
    // Edit writes EDIT_NAME from the edit values, as the next line checks.
    QCOMPARE(w.q.FieldByName(QStringLiteral("EDIT_NAME"))->AsString(), QStringLiteral("李四"));
    w.q.Cancel();
    // ...not with NotEdit, which it clears...
    w.q.NotEdit = true;
    w.q.Edit();
    QVERIFY(w.q.FieldByName(QStringLiteral("EDIT_NAME"))->IsNull());
    QVERIFY(!w.q.NotEdit);
    w.q.Cancel();
    // ...and not in QuietChange, which Cancel clears.
    w.q.QuietChange = true;
    w.q.Edit();
    QVERIFY(w.q.FieldByName(QStringLiteral("EDIT_NAME"))->IsNull());
    w.q.Cancel();
    QVERIFY(!w.q.QuietChange);
}

void TestQZQuery::verifyStatusWaitsForAStoredRecord_data() {
    QTest::addColumn<bool>("adding"); // else editing
    QTest::newRow("a record being added") << true;
    QTest::newRow("a record being edited") << false;
}

void TestQZQuery::verifyStatusWaitsForAStoredRecord() {
    QFETCH(bool, adding);
    Fixture fx;
    fx.db->Execute(QStringLiteral(
        "INSERT INTO QZ_EMPLOYEE_REWARDS_TABLE (REWARDS_RECORD_ID, STATUS) VALUES ('S1', '未审核')"));
    WindowQuery w(QStringLiteral("QZ_EMPLOYEE_REWARDS_TABLE"), {QStringLiteral("REWARDS_RECORD_ID")});
    w.q.ActiveStatus = true;
    w.q.SetStatusEditValue(QStringLiteral("未审核"));
    w.q.Open();
    if (adding) {
        w.q.Append();
        w.q.FieldByName(QStringLiteral("REWARDS_RECORD_ID"))->SetAsString(QStringLiteral("S2"));
        w.q.FieldByName(QStringLiteral("STATUS"))->SetAsString(QStringLiteral("未审核"));
    } else {
        w.q.Edit();
    }
    // REWARDS_ID is typed in both cases so the unsaved value can be seen to survive the refused
    // audit.
    w.q.FieldByName(QStringLiteral("REWARDS_ID"))->SetAsString(QStringLiteral("typed"));
    // The audit would save the typed values past every check: it does nothing.
    act([&] { w.q.SetVerifyStatus(QStringLiteral("已审核")); });
    QCOMPARE(w.q.State(), adding ? dsInsert : dsEdit);
    QCOMPARE(w.q.FieldByName(QStringLiteral("STATUS"))->AsString(), QStringLiteral("未审核"));
    QCOMPARE(w.q.FieldByName(QStringLiteral("REWARDS_ID"))->AsString(), QStringLiteral("typed"));
    // One row, status unchanged, REWARDS_ID and VERIFY_NAME still NULL: the count, the stored
    // status and two '-' from coalesce.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT COUNT(*) || STATUS || coalesce(REWARDS_ID, '-') || "
                                      "coalesce(VERIFY_NAME, '-') FROM QZ_EMPLOYEE_REWARDS_TABLE")),
             QStringLiteral("1未审核--"));
    w.q.Cancel();
}

void TestQZQuery::automaticValues() {
    Fixture fx;
    // ORDER_ID holds 12, 3 and 40, the first two under G001; COMPANY_ID holds '001', '002' and the
    // two-character '12'.
    fx.db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID) VALUES "
                                  "('001', 'G001', 12), ('002', 'G001', 3), ('12', 'G002', 40)"));
    // For Y with width 10 the four-digit year leaves six counter digits; of the stored ids only
    // the one under the query's year counts, so 000041 leads to 000042, and the row from the other
    // year, ending in 99, is ignored. Width 4 leaves no digits and fails. M and D put YearMonth or
    // DateStamp first and fill the rest of the width with a counter from 1.
    fx.db->Execute(
        QStringLiteral("INSERT INTO QZ_EMPLOYEE_REWARDS_TABLE (REWARDS_RECORD_ID, REWARDS_ID) VALUES "
                       "('S1', '2026000041'), ('S2', '2025000099')"));
    // expected holds the value Append must write, "<fail>" when an insert error must appear, or
    // "<skip>" when neither a message nor a value is checked.
    struct Case {
        const char* name;
        TInsertData rule;
        const char* table;
        const char* expected; // "<fail>" when the rule fails
    };
    // rule builds one TInsertData with a fixed label; kind is the rule letter, width the length,
    // prefix and cond narrow the counter, and value feeds the A rule.
    auto rule = [](const char* field, const char* kind, int width, const char* prefix = "",
                   const char* cond = "", const char* value = "") {
        TInsertData d;
        d.FieldName = QString::fromUtf8(field);
        d.Label = QStringLiteral("编号");
        d.Rule = QString::fromUtf8(kind);
        d.Width = width;
        d.Prefix = QString::fromUtf8(prefix);
        d.Condition = QString::fromUtf8(cond);
        d.Value = QString::fromUtf8(value);
        return d;
    };
    // Worked counters: ORDER_ID width 0 takes the largest of 12, 3, 40 and gives 41; under
    // PRIOR_ID = 'G001' only 12 and 3 count, giving 13. For COMPANY_ID width 3 the case name has
    // '12' read as 120, so 001, 002, 120 give 121; with prefix '0' under G001 the remainders '01'
    // and '02' read as 010 and 020, so 021 follows the prefix.
    const Case cases[] = {
        {"A: a constant", rule("NOTE", "a", 0, "", "", "未审核"), "SYS_COMPANY_TABLE", "未审核"},
        {"A: empty value fails", rule("NOTE", "A", 0), "SYS_COMPANY_TABLE", "<fail>"},
        {"C width 3: two stored digits read as three", rule("COMPANY_ID", "C", 3), "SYS_COMPANY_TABLE",
         "121"},
        {"C width 3 after a prefix", rule("COMPANY_ID", "C", 3, "001"), "SYS_COMPANY_TABLE", "001001"},
        {"C width 0: largest + 1", rule("ORDER_ID", "C", 0), "SYS_COMPANY_TABLE", "41"},
        {"C width 0 with a scope", rule("ORDER_ID", "C", 0, "", "PRIOR_ID = 'G001'"), "SYS_COMPANY_TABLE",
         "13"},
        {"C width 3 with prefix and scope: \"02\" reads as 020",
         rule("COMPANY_ID", "C", 3, "0", "PRIOR_ID = 'G001'"), "SYS_COMPANY_TABLE", "0021"},
        {"Y: year and counter", rule("REWARDS_ID", "Y", 10), "QZ_EMPLOYEE_REWARDS_TABLE", "2026000042"},
        {"Y width 4 leaves no digits", rule("REWARDS_ID", "Y", 4), "QZ_EMPLOYEE_REWARDS_TABLE", "<fail>"},
        {"M: month stamp", rule("REWARDS_ID", "M", 9), "QZ_EMPLOYEE_REWARDS_TABLE", "202612001"},
        {"D: day stamp", rule("REWARDS_ID", "D", 10), "QZ_EMPLOYEE_REWARDS_TABLE", "2026121201"},
        {"counter for a field not selected", rule("NO_SUCH_FIELD", "C", 3), "SYS_COMPANY_TABLE", "<skip>"},
        {"unknown rule", rule("NOTE", "Q", 3), "SYS_COMPANY_TABLE", "<fail>"},
    };
    // Each case gets a fresh query with only its one rule, so no case sees another's appended
    // record.
    for (const Case& c : cases) {
        fx.ui.Clear();
        TQZQuery q;
        q.DatabaseName = kProgramDatabaseName;
        q.SetTableName(QString::fromLatin1(c.table));
        q.RequestLive = true;
        q.YearMonth = QStringLiteral("202612");
        q.DateStamp = QStringLiteral("20261212");
        TInsertDataArray rules{c.rule};
        q.SetInsertData(&rules);
        q.Open();
        act([&] { q.Append(); });
        const QString expected = QString::fromUtf8(c.expected);
        if (expected == QLatin1String("<fail>")) {
            QVERIFY2(!fx.ui.Shown.isEmpty(), c.name);
            QCOMPARE(fx.ui.Texts().last(), QStringLiteral("error: 数据插入错误"));
        } else if (expected == QLatin1String("<skip>")) {
            QVERIFY2(fx.ui.Shown.isEmpty(), c.name);
        } else {
            // On success the recorded texts are the failure text, so an unexpected message shows
            // in the test output.
            QVERIFY2(fx.ui.Shown.isEmpty(), qPrintable(fx.ui.Texts().join(QLatin1Char('|'))));
            QCOMPARE(q.FieldByName(c.rule.FieldName)->AsString(), expected);
        }
    }
    // An empty rule array succeeds without any statement; the empty-value
    // message names the field's label and the record is cancelled.
    fx.ui.Clear();
    TQZQuery q;
    q.DatabaseName = kProgramDatabaseName;
    q.SetTableName(QStringLiteral("SYS_COMPANY_TABLE"));
    q.RequestLive = true;
    TInsertDataArray rules{rule("NOTE", "A", 0)};
    q.SetInsertData(&rules);
    q.Open();
    act([&] { q.Append(); });
    // The info line names the field by its rule label and precedes the insert error; the appended
    // record is dropped, leaving browse.
    QCOMPARE(fx.ui.Texts(), (QStringList{"info: 编号字段需插入的值是空的", "error: 数据插入错误"}));
    QCOMPARE(q.State(), dsBrowse);
}

void TestQZQuery::uniqueRecordIds() {
    Fixture fx;
    WindowQuery w(QStringLiteral("QZ_EMPLOYEE_REWARDS_TABLE"), {QStringLiteral("REWARDS_RECORD_ID")});
    // One T rule: prefix "S" and a twelve-digit time stamp, 13 characters in all, as checked
    // below.
    TInsertDataArray rules(1);
    rules[0].FieldName = QStringLiteral("REWARDS_RECORD_ID");
    rules[0].Rule = QStringLiteral("T");
    rules[0].Prefix = QStringLiteral("S");
    w.q.SetInsertData(&rules);
    w.q.Open();
    // A stored id of this second is skipped as well.
    const QString now =
        QStringLiteral("S") + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"));
    // The row is inserted after Open, so only the database holds it; the generated ids must still
    // avoid it.
    fx.db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_REWARDS_TABLE (REWARDS_RECORD_ID) VALUES (%1)")
                       .arg(QuotedStr(now)));
    QStringList ids;
    // Three ids taken back to back must differ; together with the pre-inserted row, four rows end
    // up stored.
    for (int i = 0; i < 3; ++i) {
        w.q.Append();
        ids << w.q.FieldByName(QStringLiteral("REWARDS_RECORD_ID"))->AsString();
        w.q.Post();
        QVERIFY(w.q.PostDone);
    }
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 3);
    QVERIFY(!ids.contains(now));
    for (const QString& id : ids)
        QCOMPARE(id.size(), 13);
    QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM QZ_EMPLOYEE_REWARDS_TABLE")),
             QStringLiteral("4"));
}

void TestQZQuery::keyCondition() {
    Fixture fx;
    fx.db->Execute(QStringLiteral(
        "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, EDIT_DATE, NOTE) VALUES "
        "('001', 'G001', 3, '2026-01-05', 'O''Neil')"));
    // The update object has no SetForTable here, so each case supplies its own ModifySQL and
    // BuildKeyCondition reads the key from its WHERE line.
    TQZQuery q;
    q.DatabaseName = kProgramDatabaseName;
    q.SetTableName(QStringLiteral("SYS_COMPANY_TABLE"));
    TUpdateSQL u;
    q.UpdateObject = &u;
    q.SetCachedUpdates(true);
    q.Open();
    struct Case {
        const char* where;
        const char* key;
    };
    // Each :OLD_ column of the WHERE yields that column with its old value, joined by AND even
    // where the WHERE said or; text is quoted with inner quotes doubled, a number stays bare, and
    // an empty second line gives no key.
    const Case cases[] = {
        {"where COMPANY_ID = :OLD_COMPANY_ID", "COMPANY_ID ='001'"},
        {"WHERE COMPANY_ID = :OLD_COMPANY_ID or PRIOR_ID = :OLD_PRIOR_ID",
         "COMPANY_ID ='001' AND PRIOR_ID ='G001'"},
        {"WHERE ORDER_ID = :OLD_ORDER_ID AND EDIT_DATE = :OLD_EDIT_DATE",
         "ORDER_ID =3 AND EDIT_DATE ='2026-01-05'"},
        {"WHERE NOTE = :OLD_NOTE", "NOTE ='O''Neil'"},
        {"", ""}, // no WHERE: no key, the cache is applied instead
    };
    for (const Case& c : cases) {
        u.ModifySQL = QStringList{QStringLiteral("update SYS_COMPANY_TABLE set COMPANY_ID = :COMPANY_ID"),
                                  QString::fromUtf8(c.where)};
        // Edit is entered per case so the old values are those of the stored row.
        q.Edit();
        // A changed key column is still found by its old value.
        q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("999"));
        QCOMPARE(q.BuildKeyCondition(), QString::fromUtf8(c.key));
        q.Cancel();
    }
    QCOMPARE(q.SelectPrefix(), QStringLiteral("SELECT * FROM "));
    // The window's statements are copied, with the table put in when asked.
    u.InsertSQL = QStringList{QStringLiteral("insert into OTHER_TABLE (NOTE) VALUES (:NOTE)")};
    u.ModifySQL = QStringList{QStringLiteral("update OTHER_TABLE set NOTE = :NOTE"),
                              QStringLiteral("where NOTE = :OLD_NOTE")};
    // With UpDateTable false the window's modify statement is kept as written, naming OTHER_TABLE;
    // with it true both statements start over for the query's own table.
    q.UpDateTable = false;
    q.BuildKeyCondition();
    QCOMPARE(q.SaveUpdateSql().ModifySQL.first(), QStringLiteral("update OTHER_TABLE set NOTE = :NOTE"));
    q.UpDateTable = true;
    q.BuildKeyCondition();
    QCOMPARE(q.SaveUpdateSql().InsertSQL.first(), QStringLiteral("insert into SYS_COMPANY_TABLE "));
    QCOMPARE(q.SaveUpdateSql().ModifySQL.first(), QStringLiteral("update SYS_COMPANY_TABLE "));
}

void TestQZQuery::postWritesByKeyAndRefusesTakenKey() {
    Fixture fx;
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")});
    w.q.Open();
    // The new record carries full key, parent and name; Post writes it and sets PostDone.
    w.q.Append();
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("001"));
    w.q.FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(QStringLiteral("G001"));
    w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("办公室"));
    w.q.Post();
    QVERIFY(w.q.PostDone);
    QCOMPARE(fx.scalar(QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '001'")),
             QStringLiteral("办公室"));
    // Edit changes the key too: the row is found by its old key.
    w.q.Edit();
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("002"));
    w.q.Post();
    QCOMPARE(fx.scalar(QStringLiteral("SELECT group_concat(COMPANY_ID) FROM SYS_COMPANY_TABLE")),
             QStringLiteral("002"));
    // A new record whose key is stored already overwrites nothing.
    act([&] {
        w.q.Append();
        w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("002"));
        w.q.FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(QStringLiteral("G001"));
        w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("另一个"));
        w.q.Post();
    });
    // The duplicate key is reported, the record stays in insert for correction, and the stored
    // name is untouched.
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 数据库主键重复"});
    QCOMPARE(w.q.State(), dsInsert);
    QVERIFY(!w.q.PostDone);
    QCOMPARE(fx.scalar(QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE")),
             QStringLiteral("办公室"));
    // Cancel drops the refused record, so the delete that follows acts on the stored row.
    w.q.Cancel();
    // Delete by key.
    w.q.SkipDeleteConfirm = true;
    w.q.Delete();
    QVERIFY(w.q.PostDone);
    QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM SYS_COMPANY_TABLE")), QStringLiteral("0"));
    // Delete removes the row both from the table and from the data set.
    QCOMPARE(w.q.RecordCount(), 0);
}

void TestQZQuery::rowDeletedByAnotherUser() {
    Fixture fx;
    fx.db->Execute(QStringLiteral(
        "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES ('001', 'G001', 'a')"));
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")});
    w.q.Open();
    w.q.Edit();
    w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("b"));
    // The row is deleted behind the query after Edit, so the write by key finds nothing; the query
    // reports it and keeps the edit with PostDone false.
    fx.db->Execute(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE"));
    act([&] { w.q.Post(); });
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 该记录已被其它用户删除或在其它窗口被删除"});
    QCOMPARE(w.q.State(), dsEdit);
    QVERIFY(!w.q.PostDone);
}

void TestQZQuery::typedTextIsSavedAndFailedWritesAreCancelled() {
    Fixture fx;
    fx.db->Execute(QStringLiteral(
        "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES ('001', 'G001', 'a'), "
        "('002', 'G001', 'x')"));
    // Text still in a control reaches the table with the save.
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")},
                  QStringLiteral("1 ORDER BY COMPANY_ID"));
    w.q.Open();
    // The field data link stands for a control on COMPANY_NAME: Modified marks it as holding
    // unsaved text, and the stored "typed" after Post shows OnUpdateData ran during the save.
    TDataSource source(&w.q);
    TFieldDataLink link;
    link.SetDataSource(&source);
    link.SetFieldName(QStringLiteral("COMPANY_NAME"));
    link.OnUpdateData = [&] { link.Field()->SetAsString(QStringLiteral("typed")); };
    w.q.Edit();
    link.Modified();
    w.q.Post();
    QVERIFY(w.q.PostDone);
    QCOMPARE(fx.scalar(QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '001'")),
             QStringLiteral("typed"));

    // Without a key condition the cache is applied; a failed write is cancelled
    // with the record and never stored by a later save.
    for (TSqlType dialect : {urStandard, urSql_Server}) {
        // Each dialect pass restores the two rows first, so passes don't see each other's writes.
        fx.db->Execute(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE; INSERT INTO SYS_COMPANY_TABLE "
                                      "(COMPANY_ID, PRIOR_ID, COMPANY_NAME) "
                                      "VALUES ('001', 'G001', 'a'), ('002', 'G001', 'x')"));
        TUpdateSQL update;
        update.ModifySQL =
            QStringList{QStringLiteral("UPDATE SYS_COMPANY_TABLE SET COMPANY_NAME = :COMPANY_NAME"),
                        QStringLiteral("WHERE COMPANY_ID = :OLD_COMPANY_ID")};
        TQZQuery q;
        q.DatabaseName = kProgramDatabaseName;
        q.SQL = QStringList{QStringLiteral("SELECT * FROM SYS_COMPANY_TABLE ORDER BY COMPANY_ID")};
        q.SqlType = dialect;
        q.SetCachedUpdates(true);
        q.UpdateObject = &update;
        q.Open();
        q.Edit();
        q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("b"));
        // Row 001 vanishes after the edit, so its cached change hits no row and the first message
        // is the changed-by-another-user text.
        fx.db->Execute(
            QStringLiteral("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '001'")); // someone else
        fx.ui.Clear();
        GuardedCall([&] { q.Post(); });
        QVERIFY(!q.PostDone);
        QCOMPARE(fx.ui.Texts().value(0),
                 QStringLiteral("info: 数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"));
        // Cancel restores 'a'. After 001 is put back, editing and posting 002 must store only 'y'
        // for it, so the failed change to 001 was not kept for a later save.
        q.Cancel();
        QCOMPARE(q.FieldByName(QStringLiteral("COMPANY_NAME"))->AsString(), QStringLiteral("a"));
        fx.db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) "
                                      "VALUES ('001', 'G001', 'a')"));
        q.Next();
        q.Edit();
        q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("y"));
        q.Post();
        QVERIFY(q.PostDone);
        QCOMPARE(fx.scalar(QStringLiteral("SELECT group_concat(COMPANY_ID || COMPANY_NAME) FROM (SELECT * "
                                          "FROM SYS_COMPANY_TABLE ORDER BY COMPANY_ID)")),
                 QStringLiteral("001a,002y"));
    }
}

void TestQZQuery::failingDetailDeleteKeepsMaster() {
    {
        // A live result (no cache): the row stays shown and stored too.
        Fixture fx;
        fx.db->Execute(QStringLiteral(
            "INSERT INTO QZ_EMPLOYEE_REWARDS_TABLE (REWARDS_RECORD_ID) VALUES ('S1'), ('S2');"));
        TQZQuery live;
        live.DatabaseName = kProgramDatabaseName;
        live.SQL =
            QStringList{QStringLiteral("SELECT * FROM QZ_EMPLOYEE_REWARDS_TABLE ORDER BY REWARDS_RECORD_ID")};
        live.RequestLive = true;
        // KeyValue names the master key and DetailTable the table whose rows go with the master; a
        // missing table makes that delete fail, and DetailDError is the word put before the
        // failure message.
        live.KeyValue = QStringLiteral("REWARDS_RECORD_ID");
        live.DetailTable = QStringLiteral("NO_SUCH_TABLE");
        live.DetailDError = QStringLiteral("附件");
        live.SkipDeleteConfirm = true;
        live.Open();
        act([&] { live.Delete(); });
        QCOMPARE(fx.ui.Texts(), QStringList{"info: 附件删除过程发生错误"});
        // Both rows stay stored and shown, with the cursor back on S1.
        QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM QZ_EMPLOYEE_REWARDS_TABLE")),
                 QStringLiteral("2"));
        QCOMPARE(live.RecordCount(), 2);
        QCOMPARE(live.FieldByName(QStringLiteral("REWARDS_RECORD_ID"))->AsString(), QStringLiteral("S1"));
        QVERIFY(!live.PostDone);
    }
    Fixture fx;
    fx.db->Execute(QStringLiteral(
        "INSERT INTO QZ_EMPLOYEE_REWARDS_TABLE (REWARDS_RECORD_ID) VALUES ('S1'), ('S2');"
        "INSERT INTO QZ_REWARDS_MASTER_FILE_TABLE (FILE_RECORD_ID, REWARDS_RECORD_ID) VALUES ('C1', 'S1')"));
    WindowQuery w(QStringLiteral("QZ_EMPLOYEE_REWARDS_TABLE"), {QStringLiteral("REWARDS_RECORD_ID")},
                  QStringLiteral("1 ORDER BY REWARDS_RECORD_ID"));
    w.q.KeyValue = QStringLiteral("REWARDS_RECORD_ID");
    w.q.DetailTable = QStringLiteral("NO_SUCH_TABLE"); // the detail delete fails
    w.q.DetailDError = QStringLiteral("附件");
    w.q.SkipDeleteConfirm = true;
    w.q.Open();
    act([&] { w.q.Delete(); });
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 附件删除过程发生错误"});
    QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM QZ_EMPLOYEE_REWARDS_TABLE")),
             QStringLiteral("2"));
    QCOMPARE(w.q.RecordCount(), 2); // the data set shows the record again
    QVERIFY(!w.q.PostDone);
    // With the right table both go.
    fx.ui.Clear();
    // With the real detail table the detail row C1 and master S1 both go, leaving S2.
    w.q.DetailTable = QStringLiteral("QZ_REWARDS_MASTER_FILE_TABLE");
    w.q.First();
    w.q.SkipDeleteConfirm = true;
    w.q.Delete();
    QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM QZ_REWARDS_MASTER_FILE_TABLE")),
             QStringLiteral("0"));
    QCOMPARE(
        fx.scalar(QStringLiteral("SELECT group_concat(REWARDS_RECORD_ID) FROM QZ_EMPLOYEE_REWARDS_TABLE")),
        QStringLiteral("S2"));
    // Deleting asks first; No stops.
    fx.ui.Answers = {false};
    act([&] { w.q.Delete(); });
    QCOMPARE(fx.ui.Texts(), QStringList{"ask: 请确认是否删除 ?"});
    QCOMPARE(w.q.RecordCount(), 1);
}

void TestQZQuery::fieldChecks() {
    Fixture fx;
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")});
    // Kind "N" makes a field's text be checked as a number and "D" as a date, as the steps below
    // show.
    TFieldsDataArray fields{fd(QStringLiteral("COMPANY_ID"), QStringLiteral("部门编号")),
                            fd(QStringLiteral("ORDER_ID"), QStringLiteral("序号"), QStringLiteral("N")),
                            fd(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"))};
    fields[0].Required = true;
    QLineEdit typed;
    w.q.SetFieldsData(&fields);
    w.q.Open();
    w.q.Append();
    // An empty new record is refused with the required message, which names the field by its
    // caption.
    act([&] { w.q.Post(); });
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 部门编号必须有一个值"});
    // A control that shows text passes the required check while the field is empty.
    fields[0].Control = &typed;
    typed.setText(QStringLiteral("x"));
    fx.ui.Clear();
    QVERIFY(w.q.Validate());
    // Control is cleared again so the field's own value is checked from here on.
    fields[0].Control = nullptr;
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("001"));
    w.q.FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(QStringLiteral("G001"));
    // A date with one-digit month and day is written back as YYYY-MM-DD.
    w.q.FieldByName(QStringLiteral("EDIT_DATE"))->SetAsString(QStringLiteral("2026/1/5"));
    QVERIFY(w.q.Validate());
    QCOMPARE(w.q.FieldByName(QStringLiteral("EDIT_DATE"))->AsString(), QStringLiteral("2026-01-05"));
    // A number column given as text must read as a number.
    fields.push_back(fd(QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("N")));
    w.q.FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("12a"));
    fx.ui.Clear();
    QVERIFY(!w.q.Validate());
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 备注是错误的数据"});
    // 12.5 reads as a number, so Post goes through and the rewritten date is what reaches the
    // table.
    w.q.FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("12.5"));
    w.q.Post();
    QCOMPARE(fx.scalar(QStringLiteral("SELECT EDIT_DATE FROM SYS_COMPANY_TABLE")),
             QStringLiteral("2026-01-05"));
    // Opening an open query still calls the window's after-scroll handler once.
    int scrolls = 0;
    TQZQuery other;
    other.DatabaseName = kProgramDatabaseName;
    other.SetTableName(QStringLiteral("SYS_COMPANY_TABLE"));
    other.AfterScroll = [&](TDataSet*) { ++scrolls; };
    other.Open();
    QCOMPARE(scrolls, 1);
    other.Open();
    QCOMPARE(scrolls, 2);
}

void TestQZQuery::checkRules() {
    Fixture fx;
    fx.db->Execute(
        QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES "
                       "('001', '办公室', 'G001', 1), ('002', '财务部', 'G001', 3)"));
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")},
                  QStringLiteral("1 ORDER BY COMPANY_ID"));
    // A Fields entry gives the query field, the column in SqlPrefix's table and a kind; KeyField
    // names the field the rule is about, and MustBeUnique refuses a value another row already
    // holds.
    TCheckDataArray rules(2);
    // rule 1: the order number is unique among siblings (department window)
    rules[0].Fields[0] = {
        QStringLiteral("PRIOR_ID"), QStringLiteral("PRIOR_ID"), {}, {}, QStringLiteral("C")};
    rules[0].Fields[1] = {
        QStringLiteral("ORDER_ID"), QStringLiteral("ORDER_ID"), {}, {}, QStringLiteral("C")};
    rules[0].SqlPrefix = QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE ");
    rules[0].KeyField = QStringLiteral("ORDER_ID");
    rules[0].Message = QStringLiteral("序号重复");
    rules[0].MustBeUnique = true;
    // rule 2: the id is unique
    rules[1].Fields[0] = {
        QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_ID"), {}, {}, QStringLiteral("c")};
    rules[1].SqlPrefix = rules[0].SqlPrefix;
    rules[1].KeyField = QStringLiteral("COMPANY_ID");
    rules[1].Message = QStringLiteral("纪录编号重复");
    rules[1].MustBeUnique = true;
    w.q.SetCheckData(&rules);
    w.q.Open();
    bool changed = false;
    TCheckSql sql;
    w.q.Edit();
    // BuildCheckSql makes rule 0's statement with one numbered parameter per field and their
    // current values; changed reports whether a tested value differs from the stored one.
    w.q.BuildCheckSql(0, changed, sql);
    QCOMPARE(sql.Text, QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE "
                                      "PRIOR_ID=:CHECK_VALUE1 and ORDER_ID=:CHECK_VALUE2"));
    QCOMPARE(sql.Values, (QVariantList{QStringLiteral("G001"), QStringLiteral("1")}));
    QVERIFY(!changed); // unchanged values: the uniqueness rule is not run
    QVERIFY(w.q.Validate());
    // A taken order number is refused with the rule's message...
    w.q.FieldByName(QStringLiteral("ORDER_ID"))->SetAsInteger(3);
    QVERIFY(!w.q.Validate());
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 序号重复"});
    // ...or renumbered silently when the window gives it a counter rule.
    TInsertDataArray counters(1);
    counters[0].FieldName = QStringLiteral("ORDER_ID");
    counters[0].Rule = QStringLiteral("C");
    counters[0].Condition = QStringLiteral("PRIOR_ID = 'G001'");
    w.q.SetInsertData(&counters);
    fx.ui.Clear();
    QVERIFY(w.q.Validate());
    QCOMPARE(w.q.FieldByName(QStringLiteral("ORDER_ID"))->AsString(), QStringLiteral("4"));
    QVERIFY(fx.ui.Shown.isEmpty());
    w.q.Cancel();
    // Removing the counter rule makes later duplicates refused again.
    w.q.SetInsertData(nullptr);

    // Collected messages: each text once.
    w.q.CollectMessages = true;
    w.q.Append();
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("001"));
    w.q.FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(QStringLiteral("G001"));
    w.q.FieldByName(QStringLiteral("ORDER_ID"))->SetAsInteger(1);
    QVERIFY(!w.q.Validate());
    QVERIFY(!w.q.Validate());
    rules[0].Message = QStringLiteral("纪录编号重复");
    QVERIFY(!w.q.Validate());
    QCOMPARE(w.q.CollectedMessages, QStringLiteral("序号重复\n\r纪录编号重复"));
    QVERIFY(fx.ui.Shown.isEmpty());
    w.q.CollectMessages = false;
    w.q.Cancel();

    // An existence rule fills fields from the found row; a warning asks once per statement.
    TCheckDataArray exists(1);
    exists[0].Fields[0] = {
        QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_ID"), {}, {}, QStringLiteral("C")};
    exists[0].SqlPrefix = QStringLiteral("SELECT COMPANY_NAME, ORDER_ID FROM SYS_COMPANY_TABLE WHERE ");
    exists[0].KeyField = QStringLiteral("COMPANY_ID");
    // FillFields names the query fields that take the found row's columns in order: COMPANY_NAME
    // into NOTE and ORDER_ID into COMPANY_BANK, so 002 yields its name and "3".
    exists[0].FillFields = QStringLiteral("NOTE, COMPANY_BANK");
    exists[0].Message = QStringLiteral("没有这个部门");
    // WarnOnly turns the refusal into a question, and Yes lets Validate pass.
    exists[0].WarnOnly = true;
    w.q.SetCheckData(&exists);
    w.q.Append();
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("002"));
    QVERIFY(w.q.Validate());
    QCOMPARE(w.q.FieldByName(QStringLiteral("NOTE"))->AsString(), QStringLiteral("财务部"));
    QCOMPARE(w.q.FieldByName(QStringLiteral("COMPANY_BANK"))->AsString(), QStringLiteral("3"));
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("009"));
    fx.ui.Answers = {true};
    QVERIFY(w.q.Validate()); // asked, answered Yes
    QVERIFY(w.q.Validate()); // the same statement is not asked again
    QCOMPARE(fx.ui.Texts(), QStringList{"ask: 没有这个部门 ?"});
    QVERIFY(w.q.FieldByName(QStringLiteral("NOTE"))->IsNull()); // nothing found: emptied
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("008"));
    fx.ui.Answers = {false};
    // A different value builds a different statement, so the question comes again; No refuses and
    // leaves LastConfirmedSql empty.
    QVERIFY(!w.q.Validate());
    QVERIFY(w.q.LastConfirmedSql.isEmpty());
    // Skipped when the tested field is empty.
    exists[0].SkipWhenEmpty = true;
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->Clear();
    fx.ui.Clear();
    QVERIFY(w.q.Validate());
    QVERIFY(fx.ui.Shown.isEmpty());
    w.q.Cancel();
}

// A rule compares the typed value as it is, whatever characters it holds:
// a quote or a NUL character neither breaks the statement nor ends the value.
void TestQZQuery::checkRuleValues_data() {
    // The stored name is an apostrophe, a NUL and "B"; only an exact match is refused, while
    // another last character, the text cut at the NUL, or quotes that would add an OR clause if
    // pasted into SQL text all match nothing.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("quote and NUL, taken") << QStringLiteral("O'") + QChar(0) + QStringLiteral("B") << true;
    QTest::newRow("quote and NUL, free") << QStringLiteral("O'") + QChar(0) + QStringLiteral("C") << false;
    QTest::newRow("the taken value up to its NUL") << QStringLiteral("O'") << false;
    QTest::newRow("quotes around an OR") << QStringLiteral("x' OR '1'='1") << false;
}

void TestQZQuery::checkRuleValues() {
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    Fixture fx;
    fx.db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID) VALUES "
                                  "('001', 'O''' || char(0) || 'B', 'G001')"));
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")});
    TCheckDataArray rules(1);
    rules[0].Fields[0] = {
        QStringLiteral("COMPANY_NAME"), QStringLiteral("COMPANY_NAME"), {}, {}, QStringLiteral("C")};
    rules[0].SqlPrefix = QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE ");
    rules[0].KeyField = QStringLiteral("COMPANY_NAME");
    rules[0].Message = QStringLiteral("名称重复");
    rules[0].MustBeUnique = true;
    w.q.SetCheckData(&rules);
    w.q.Open();
    w.q.Append();
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("002"));
    w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(typed);
    // The record editor's check and the one verification runs.
    QCOMPARE(w.q.Validate(), !refused);
    QCOMPARE(fx.ui.Texts(), refused ? QStringList{"info: 名称重复"} : QStringList());
    QString message;
    // BreaksCheckRule runs the same rules straight on the database, reading field values through
    // the lambda, and fills message with the rule's text only when a rule is broken.
    QCOMPARE(
        BreaksCheckRule(
            *fx.db, rules, [&](const QString& name) { return w.q.FieldByName(name)->AsString(); }, message),
        refused);
    QCOMPARE(message, refused ? QStringLiteral("名称重复") : QString());
    w.q.Cancel();
}

void TestQZQuery::savedLayoutAndFieldSettings() {
    Fixture fx;
    fx.db->Execute(
        QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID) VALUES ('001', 'G001')"));
    TQZQuery q;
    q.DatabaseName = kProgramDatabaseName;
    q.SQL = QStringList{
        QStringLiteral("SELECT COMPANY_ID, COMPANY_NAME, ORDER_ID, EDIT_DATE, NOTE FROM SYS_COMPANY_TABLE")};
    FakeGrid grid;
    // DBNGride is the grid whose saved fields, widths and orders Open applies, and whose deleted
    // list records the columns dropped from it.
    q.DBNGride = &grid;
    TFieldsDataArray fields{fd(QStringLiteral("COMPANY_ID"), QStringLiteral("编号")),
                            fd(QStringLiteral("COMPANY_NAME"), QStringLiteral("名称")),
                            fd(QStringLiteral("ORDER_ID"), QStringLiteral("序号"), QStringLiteral("N")),
                            fd(QStringLiteral("EDIT_DATE"), QStringLiteral("日期"), QStringLiteral("D"), -1)};
    fields[2].Footer = QStringLiteral("@Sum");
    q.SetFieldsData(&fields);
    // Orders 3, 1, 2: name first, then order, then id; 9 pixels hide a column
    // without a footer; 78 and 81 pixels give 12 and 13 characters; the date
    // entry with width -1 is left alone.
    grid.savedFields = QStringList{"COMPANY_ID", "COMPANY_NAME", "ORDER_ID", "EDIT_DATE"};
    grid.savedWidths = QStringList{"78", "9", "81", "5"};
    grid.savedOrders = QStringList{"3", "1", "2", "4"};
    q.Open();
    QStringList order;
    for (int i = 0; i < q.FieldCount(); ++i)
        order << q.Fields(i)->FieldName();
    // NOTE, named by no saved entry, comes last.
    QCOMPARE(order, (QStringList{"COMPANY_NAME", "ORDER_ID", "COMPANY_ID", "EDIT_DATE", "NOTE"}));
    QCOMPARE(fields[0].DisplayWidth, 12);
    QCOMPARE(fields[2].DisplayWidth, 13);
    // The 9-pixel column gets width 0, is hidden in both its entry and its field, and is deleted
    // from the grid.
    QCOMPARE(fields[1].DisplayWidth, 0);
    QVERIFY(!fields[1].Visible);
    QCOMPARE(grid.deleted, QStringList{"COMPANY_NAME"});
    QCOMPARE(fields[3].DisplayWidth, -1);
    QCOMPARE(q.FieldByName(QStringLiteral("COMPANY_ID"))->DisplayWidth(), 12);
    QCOMPARE(q.FieldByName(QStringLiteral("COMPANY_ID"))->DisplayLabel(), QStringLiteral("编号"));
    QVERIFY(!q.FieldByName(QStringLiteral("COMPANY_NAME"))->Visible());
    QVERIFY(!q.FieldByName(QStringLiteral("NOTE"))->Visible()); // named by no entry
    QVERIFY(q.FieldByName(QStringLiteral("EDIT_DATE"))->Visible());
    // EDIT_DATE's entry keeps -1 while its field gets width 0 and stays visible.
    QCOMPARE(q.FieldByName(QStringLiteral("EDIT_DATE"))->DisplayWidth(), 0);
    // A narrow column with a sum footer stays visible; a column the layout omits is hidden.
    q.Close();
    grid.deleted.clear();
    // ORDER_ID's width is reset so this Open starts without it; nothing is deleted from the grid
    // this time.
    fields[2].DisplayWidth = 0;
    grid.savedFields = QStringList{"ORDER_ID"};
    grid.savedWidths = QStringList{"6"};
    grid.savedOrders = QStringList{"1"};
    q.Open();
    QVERIFY(fields[2].Visible);
    QVERIFY(grid.deleted.isEmpty());
    QVERIFY(!fields[0].Visible);
    // Field kinds give their widths unless the field carries a Tag.
    q.Close();
    grid.savedFields.clear();
    fields = {fd(QStringLiteral("ORDER_ID"), QStringLiteral("序号"), QStringLiteral("N")),
              fd(QStringLiteral("EDIT_DATE"), QStringLiteral("日期"), QStringLiteral("D"))};
    q.Open();
    // With no saved layout, kind "N" gives 13 characters and "D" gives 10.
    QCOMPARE(q.FieldByName(QStringLiteral("ORDER_ID"))->DisplayWidth(), 13);
    QCOMPARE(q.FieldByName(QStringLiteral("EDIT_DATE"))->DisplayWidth(), 10);
    // A one-field query is left alone.
    TQZQuery one;
    one.DatabaseName = kProgramDatabaseName;
    one.SQL = QStringList{QStringLiteral("SELECT NOTE FROM SYS_COMPANY_TABLE")};
    // one shares the fields array but selects only NOTE, which no entry names, yet stays visible
    // with its column name as label.
    one.SetFieldsData(&fields);
    one.Open();
    QVERIFY(one.Fields(0)->Visible());
    QCOMPARE(one.Fields(0)->DisplayLabel(), QStringLiteral("NOTE"));
}

void TestQZQuery::cursorMovesPostThroughTheQuery_data() {
    QTest::addColumn<QString>("move");
    for (const char* m : {"Next", "First", "Locate", "grid click"})
        QTest::newRow(m) << QString::fromLatin1(m);
}

// A record left by a cursor move is written by the query's own rules (checks,
// the key write), not only kept in the cache; a refused check keeps the cursor.
void TestQZQuery::cursorMovesPostThroughTheQuery() {
    QFETCH(QString, move);
    Fixture fx;
    fx.departments();
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")},
                  QStringLiteral("1 ORDER BY COMPANY_ID"));
    // COMPANY_NAME is required, so clearing it gives a record that fails the check.
    TFieldsDataArray fields{fd(QStringLiteral("COMPANY_NAME"), QStringLiteral("名称"))};
    fields[0].Required = true;
    w.q.SetFieldsData(&fields);
    ShownGrid grid(&w.q);
    w.q.Open();
    // Row 1 is at the cursor's far end for "First": start from row 2 then.
    const bool fromSecond = move == QLatin1String("First");
    // Only First starts on row 2 via Last; the other moves go from row 1 to row 2, and Locate and
    // the click aim at whichever row the cursor is not on.
    if (fromSecond)
        w.q.Last();
    auto leave = [&] {
        if (move == QLatin1String("Next"))
            w.q.Next();
        else if (move == QLatin1String("First"))
            w.q.First();
        else if (move == QLatin1String("Locate"))
            w.q.Locate(QStringLiteral("COMPANY_ID"),
                       fromSecond ? QStringLiteral("001") : QStringLiteral("002"));
        else
            grid.view.setCurrentIndex(grid.model.index(fromSecond ? 0 : 1, 0));
    };
    // startRow is the row edited; the move lands on the other row.
    const int startRow = w.q.RecNo();
    // A failing check refuses the move: the record stays, in edit, at the cursor.
    w.q.Edit();
    w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QString());
    act(leave);
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 名称必须有一个值"});
    QCOMPARE(w.q.RecNo(), startRow);
    QCOMPARE(w.q.State(), dsEdit);
    // A passing record is written when the cursor leaves it.
    w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("b"));
    act(leave);
    QVERIFY(w.q.RecNo() != startRow);
    QCOMPARE(w.q.State(), dsBrowse);
    w.q.Edit();
    w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("y"));
    // The row reached by the move is edited and posted directly; PostDone and no pending updates
    // show both writes reached the table, not only the cache.
    w.q.Post();
    QVERIFY(w.q.PostDone);
    QVERIFY(!w.q.UpdatesPending());
    // From row 1, 001 gets "b" on the move and 002 gets "y"; starting on row 2 the names swap.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT group_concat(COMPANY_ID || COMPANY_NAME) FROM (SELECT * FROM "
                                      "SYS_COMPANY_TABLE ORDER BY COMPANY_ID)")),
             fromSecond ? QStringLiteral("001y,002b") : QStringLiteral("001b,002y"));
}

void TestQZQuery::emptyKeyIsRefusedBeforeWriting() {
    Fixture fx;
    // nullKeys counts rows whose COMPANY_ID is NULL or blank; it must stay 0 after the refused
    // saves.
    const QString nullKeys = QStringLiteral(
        "SELECT count(*) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID IS NULL OR trim(COMPANY_ID) = ''");
    // A window's query writing by key: the field's caption names it, its control takes the focus.
    QWidget window;
    auto* idEdit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    // The window is shown and exposed so focus changes take effect, and focus starts on the other
    // edit so a move to idEdit can be seen.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")});
    TFieldsDataArray fields{fd(QStringLiteral("COMPANY_ID"), QStringLiteral("部门编号"))};
    fields[0].Control = idEdit;
    w.q.SetFieldsData(&fields);
    w.q.Open();
    // Both a null key and a key of spaces are refused.
    for (const QString& key : {QString(), QStringLiteral("   ")}) {
        fx.ui.Clear();
        w.q.Append();
        w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(key);
        w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("办公室"));
        act([&] { w.q.Post(); });
        QCOMPARE(fx.ui.Texts(), QStringList{"info: 部门编号必须有一个值"});
        QCOMPARE(w.q.State(), dsInsert);
        QVERIFY(!w.q.PostDone);
        // The refusal puts focus on the field's Control.
        QCOMPARE(QApplication::focusWidget(), idEdit);
        other->setFocus();
        // Saving again still refuses: no second row appears.
        act([&] { w.q.Post(); });
        QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM SYS_COMPANY_TABLE")), QStringLiteral("0"));
        w.q.Cancel();
    }
    // A live result names the field by its own name when it has no caption.
    TQZQuery live;
    live.DatabaseName = kProgramDatabaseName;
    live.SQL = QStringList{QStringLiteral("SELECT * FROM SYS_COMPANY_TABLE")};
    live.RequestLive = true;
    live.Open();
    fx.ui.Clear();
    live.Append();
    live.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("001"));
    act([&] { live.Post(); });
    QCOMPARE(fx.ui.Texts(), QStringList{"info: PRIOR_ID必须有一个值"});
    QCOMPARE(live.State(), dsInsert);
    QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM SYS_COMPANY_TABLE")), QStringLiteral("0"));
    QCOMPARE(fx.scalar(nullKeys), QStringLiteral("0"));
    live.FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(QStringLiteral("G001"));
    live.Post();
    QVERIFY(live.PostDone);
    QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM SYS_COMPANY_TABLE")), QStringLiteral("1"));
}

// A warning answered Yes holds while the record is still being saved: a later
// refusal of the same save does not make the question come again.
void TestQZQuery::answeredWarningIsNotAskedAgain() {
    Fixture fx;
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")});
    TCheckDataArray rules(1);
    rules[0].KeyField = QStringLiteral("COMPANY_NAME");
    rules[0].Fields[0] = {
        QStringLiteral("COMPANY_NAME"), QStringLiteral("COMPANY_NAME"), {}, {}, QStringLiteral("C")};
    // The rule looks COMPANY_NAME up in the user table's USE_NAME column, set by overwriting
    // ColumnName; no such user is stored, so Post asks.
    rules[0].SqlPrefix = QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE ");
    rules[0].Fields[0].ColumnName = QStringLiteral("USE_NAME");
    rules[0].Message = QStringLiteral("没有这个用户");
    rules[0].WarnOnly = true;
    w.q.SetCheckData(&rules);
    w.q.Open();
    w.q.Append();
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("001"));
    w.q.FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(QString()); // refused after the warning
    w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("王五"));
    fx.ui.Answers = {true};
    act([&] { w.q.Post(); });
    // The question comes first, then the empty PRIOR_ID refuses the save.
    QCOMPARE(fx.ui.Texts(), (QStringList{"ask: 没有这个用户 ?", "info: PRIOR_ID必须有一个值"}));
    fx.ui.Clear();
    w.q.FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(QStringLiteral("G001"));
    // No answer is queued for this Post and nothing must be shown: the Yes given above still
    // covers this record, and the write goes through.
    w.q.Post();
    QVERIFY(w.q.PostDone);
    QVERIFY(fx.ui.Texts().isEmpty());
    QVERIFY(w.q.LastConfirmedSql.isEmpty()); // a written record forgets the answer
}

// A joined column too long for its own column is refused before the record
// is written, so no error follows a completed save.
void TestQZQuery::oversizedJoinedColumnRefusedBeforeWriting() {
    Fixture fx;
    fx.departments(false);
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")});
    // USE_NAME comes from the joined user table; 30 characters exceed its column, so Post refuses
    // before writing and the stored name stays "a".
    w.q.SQL = QStringList{QStringLiteral("SELECT C.*, U.USE_NAME FROM SYS_COMPANY_TABLE C LEFT JOIN "
                                         "SYS_USER_TABLE U ON U.USE_ID = C.EDIT_NAME")};
    w.q.Open();
    w.q.Edit();
    w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("b"));
    w.q.FieldByName(QStringLiteral("USE_NAME"))->SetAsString(QString(30, QLatin1Char('x')));
    act([&] { w.q.Post(); });
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 数据太大,不能保存数据"});
    QCOMPARE(w.q.State(), dsEdit);
    QVERIFY(!w.q.PostDone);
    QCOMPARE(fx.scalar(QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE")), QStringLiteral("a"));
    // Also when the window's own before-post handler fills it.
    WindowQuery w2(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")});
    w2.q.SQL = w.q.SQL;
    // BeforePost fills the oversized value itself, so the size check must run after the window's
    // handler.
    w2.q.BeforePost = [](TDataSet* ds) {
        ds->FieldByName(QStringLiteral("USE_NAME"))->SetAsString(QString(30, QLatin1Char('x')));
    };
    fx.ui.Clear();
    w2.q.Open();
    w2.q.Edit();
    w2.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("c"));
    act([&] { w2.q.Post(); });
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 数据太大,不能保存数据"});
    QVERIFY(!w2.q.PostDone);
    QCOMPARE(fx.scalar(QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE")), QStringLiteral("a"));
}

void TestQZQuery::deleteOfAVanishedRowIsNotDone() {
    Fixture fx;
    fx.departments(false);
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")});
    w.q.Open();
    // The row vanishes after Open; Delete reports it and keeps the record shown, with PostDone
    // false.
    fx.db->Execute(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE")); // someone else
    w.q.SkipDeleteConfirm = true;
    act([&] { w.q.Delete(); });
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 该记录已被其它用户删除或在其它窗口被删除"});
    QVERIFY(!w.q.PostDone);
    QCOMPARE(w.q.RecordCount(), 1);
    // Deleting a new record not yet saved drops it without a question or a write.
    fx.ui.Clear();
    // An appended record never posted is dropped by Delete without a question, even with
    // SkipDeleteConfirm off, and the count stays at the one stored row.
    w.q.Append();
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("001"));
    w.q.SkipDeleteConfirm = false;
    act([&] { w.q.Delete(); });
    QVERIFY(fx.ui.Texts().isEmpty());
    QVERIFY(w.q.PostDone);
    QCOMPARE(w.q.State(), dsBrowse);
    QCOMPARE(w.q.RecordCount(), 1);
}

void TestQZQuery::moveAfterARefusedWriteStays_data() {
    QTest::addColumn<QString>("move");
    for (const char* m : {"Next", "Locate", "grid click"})
        QTest::newRow(m) << QString::fromLatin1(m);
}

// A record whose write is refused after its message (its row gone) keeps the
// cursor: the move stops, and no other record takes its edit.
void TestQZQuery::moveAfterARefusedWriteStays() {
    QFETCH(QString, move);
    Fixture fx;
    fx.departments();
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")},
                  QStringLiteral("1 ORDER BY COMPANY_ID"));
    ShownGrid grid(&w.q);
    w.q.Open();
    w.q.Edit();
    w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("b"));
    // Row 001 is deleted after the edit, so the write on leaving it fails with the vanished-row
    // message.
    fx.db->Execute(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '001'")); // someone else
    act([&] {
        if (move == QLatin1String("Next"))
            w.q.Next();
        else if (move == QLatin1String("Locate"))
            w.q.Locate(QStringLiteral("COMPANY_ID"), QStringLiteral("002"));
        else
            grid.view.setCurrentIndex(grid.model.index(1, 0));
    });
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 该记录已被其它用户删除或在其它窗口被删除"});
    // The cursor stays on row 1, still in edit with the 001 record.
    QCOMPARE(w.q.RecNo(), 1);
    QCOMPARE(w.q.State(), dsEdit);
    QCOMPARE(w.q.FieldByName(QStringLiteral("COMPANY_ID"))->AsString(), QStringLiteral("001"));
    w.q.Cancel();
    // After Cancel the other row still holds its stored name "x", so the edit never moved onto it.
    QCOMPARE(w.q.ReadRow(1, [&] { return w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->AsString(); }),
             QStringLiteral("x"));
}

// Append while a record is edited settles that record first; a refusal keeps
// the edit as it was typed.
void TestQZQuery::appendWhileEditingKeepsARefusedEdit() {
    Fixture fx;
    fx.departments(false);
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")});
    TFieldsDataArray fields{fd(QStringLiteral("COMPANY_NAME"), QStringLiteral("名称"))};
    fields[0].Required = true;
    w.q.SetFieldsData(&fields);
    w.q.Open();
    w.q.Edit();
    // COMPANY_PHONE is typed beside the cleared required name to show the whole typed edit
    // survives the refused Append.
    w.q.FieldByName(QStringLiteral("COMPANY_PHONE"))->SetAsString(QStringLiteral("12345"));
    w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QString());
    act([&] { w.q.Append(); });
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 名称必须有一个值"});
    QCOMPARE(w.q.State(), dsEdit);
    // No new record was added: one row, still in edit.
    QCOMPARE(w.q.RecordCount(), 1);
    QCOMPARE(w.q.FieldByName(QStringLiteral("COMPANY_PHONE"))->AsString(), QStringLiteral("12345"));
}

// Deleting the record being edited deletes the stored row, found by its
// stored key, never a row named by an edited key.
void TestQZQuery::deleteWhileEditingUsesTheStoredKey() {
    Fixture fx;
    fx.departments();
    // The key is COMPANY_ID with PRIOR_ID; the edit turns row 001's COMPANY_ID into 002, which
    // names the other stored row.
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"),
                  {QStringLiteral("COMPANY_ID"), QStringLiteral("PRIOR_ID")},
                  QStringLiteral("1 ORDER BY COMPANY_ID"));
    w.q.Open();
    w.q.Edit();
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("002"));
    w.q.SkipDeleteConfirm = true;
    act([&] { w.q.Delete(); });
    QVERIFY(w.q.PostDone);
    // Only 002 is left, so the delete used the stored key 001; the data set's remaining record is
    // 002 with its name "x".
    QCOMPARE(fx.scalar(QStringLiteral("SELECT group_concat(COMPANY_ID) FROM SYS_COMPANY_TABLE")),
             QStringLiteral("002"));
    QCOMPARE(w.q.RecordCount(), 1);
    QCOMPARE(w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->AsString(), QStringLiteral("x"));
}

// An answered warning belongs to its record: cancelling the record forgets it.
void TestQZQuery::warningAnswerEndsWithItsRecord() {
    Fixture fx;
    WindowQuery w(QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")});
    TCheckDataArray rules(1);
    rules[0].KeyField = QStringLiteral("COMPANY_NAME");
    // Here the Fields entry's second member sets USE_NAME directly.
    rules[0].Fields[0] = {
        QStringLiteral("COMPANY_NAME"), QStringLiteral("USE_NAME"), {}, {}, QStringLiteral("C")};
    rules[0].SqlPrefix = QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE ");
    rules[0].Message = QStringLiteral("没有这个用户");
    rules[0].WarnOnly = true;
    w.q.SetCheckData(&rules);
    w.q.Open();
    w.q.Append();
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("001"));
    w.q.FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(QString()); // refused after the warning
    w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("王五"));
    fx.ui.Answers = {true};
    act([&] { w.q.Post(); });
    // Cancel ends the record the Yes was given for.
    w.q.Cancel();
    fx.ui.Clear();
    w.q.Append();
    w.q.FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QStringLiteral("002"));
    w.q.FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(QStringLiteral("王五"));
    // The new record has the same name and so the same lookup, yet must ask again; No refuses it.
    fx.ui.Answers = {false};
    act([&] { w.q.Post(); });
    QCOMPARE(fx.ui.Texts(), QStringList{"ask: 没有这个用户 ?"});
    QVERIFY(!w.q.PostDone);
}

QTEST_MAIN(TestQZQuery)
#include "tst_qzquery.moc"

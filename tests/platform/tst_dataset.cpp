/*
 * Tests the data-set layer built on TQuery: parameters, field objects and their settings,
 * navigation, Locate and bookmarks, lookup and calculated fields, event order, data-source and
 * field links, display formats, live and cached editing, and the engine error kinds. A Fixture
 * gives each test a fresh database with three users, A01 to A03, and makes unopened queries on it.
 * The live flag sets RequestLive, which lets a single-table select post its edits straight to the
 * table, while cached updates hold edits until ApplyUpdates runs them through a TUpdateSQL. What
 * was written is checked with separate scalar queries that read the table, not the data set's
 * buffer. EngineCode turns a thrown engine error into its list of codes.
 */
#include "DbTestUtil.h"
#include "TestEnv.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Query.h"

#include <QTest>
#include <sqlite3.h>

namespace {

// A test database with a few users.
struct Fixture {
    // env is declared before db, so it is constructed first and destroyed last; db is opened from
    // it in its initializer and closed before env goes away.
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();

    // A03 is the one user marked 停用 and the one with a NULL CREATE_DATE, which the filter, Locate
    // and date tests rely on.
    Fixture() {
        db->Execute(QStringLiteral(
            "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, CREATE_DATE) VALUES "
            "('A01', '张三', '是', '有效', '2020-01-05'), ('A02', '李四', '否', '有效', '2021-06-30'), "
            "('A03', '王五', '否', '停用', NULL)"));
    }

    // Returns the query unopened, so the caller can set ParamCheck, cached updates or an update
    // object before Open.
    std::unique_ptr<TQuery> query(const QString& sql, bool live = false) const {
        auto q = std::make_unique<TQuery>();
        q->Database = db.get();
        q->SQL = QStringList{sql};
        q->RequestLive = live;
        return q;
    }

    QString scalar(const QString& sql) const {
        auto q = query(sql);
        q->Open();
        return q->IsEmpty() ? QStringLiteral("<none>") : q->Fields(0)->AsString();
    }
};

// Records the events of a data set as names, in order.
struct EventLog {
    // Event names in the order the handlers fired; take hands them over and clears the list, so
    // each check sees only the events since the previous take.
    QStringList names;
    // Every handler captures this, so the log must outlive any use of the data set's events.
    // Attaching replaces whatever handlers the data set had, and the name pointers are string
    // literals that live for the whole program.
    void attach(TDataSet& ds) {
        auto on = [this](const char* name) {
            return [this, name](TDataSet*) { names << QLatin1String(name); };
        };
        ds.BeforeOpen = on("BeforeOpen");
        ds.AfterOpen = on("AfterOpen");
        ds.BeforeClose = on("BeforeClose");
        ds.AfterClose = on("AfterClose");
        ds.BeforeInsert = on("BeforeInsert");
        ds.OnNewRecord = on("OnNewRecord");
        ds.AfterInsert = on("AfterInsert");
        ds.BeforeEdit = on("BeforeEdit");
        ds.AfterEdit = on("AfterEdit");
        ds.BeforePost = on("BeforePost");
        ds.AfterPost = on("AfterPost");
        ds.BeforeCancel = on("BeforeCancel");
        ds.AfterCancel = on("AfterCancel");
        ds.BeforeDelete = on("BeforeDelete");
        ds.AfterDelete = on("AfterDelete");
        ds.BeforeScroll = on("BeforeScroll");
        ds.AfterScroll = on("AfterScroll");
    }
    QStringList take() { return std::exchange(names, {}); }
};

} // namespace

class TestDataSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parameters_data();
    void parameters();
    void fieldKindsFromSchema();
    void reorderAndHideFields();
    void navigationAtBothEnds();
    void recordCountEmptyAndLarge();
    void locateAndBookmarks();
    void lookupAndCalculatedFields();
    void eventOrder();
    void dataSourceFollowsState();
    void linksFindTheirFieldsAgain();
    void displayFormat_data();
    void displayFormat();
    void livePostAndDelete();
    void cachedEditThroughUpdateObject();
    void updateOfVanishedRowIsChangedByAnotherUser();
    void sixEngineErrorKinds();
    void overWideTextRefused_data();
    void overWideTextRefused();
};

// Each row gives a statement, whether ParamCheck is on, the parameter names expected and the first
// field of the single result row. With checking on, :ID used twice is one parameter and colons
// inside quotes stay text; with checking off the text is not scanned, so 'a:b' keeps its colon and
// there are no parameters.
void TestDataSet::parameters_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("paramCheck");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("result");
    QTest::newRow("bound") << "SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = :ID" << true
                           << QStringList{"ID"} << "李四";
    // Both conditions bind A02; only A02 matches, so one row, 李四, is returned.
    QTest::newRow("twice, one parameter")
        << "SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = :ID OR USE_NAME = :ID" << true
        << QStringList{"ID"} << "李四";
    QTest::newRow("colons in quotes are text")
        << "SELECT '12:30 :ID' || USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = :ID" << true
        << QStringList{"ID"} << "12:30 :ID李四";
    QTest::newRow("checking off: colons literal, no parameters")
        << "SELECT 'a:b' FROM SYS_USER_TABLE WHERE USE_ID = 'A02'" << false << QStringList{} << "a:b";
}

// ParamCheck is set after query() assigned the SQL, yet the parameter list matches the setting, so
// the list is read according to ParamCheck at the time Params is called.
void TestDataSet::parameters() {
    QFETCH(QString, sql);
    QFETCH(bool, paramCheck);
    QFETCH(QStringList, params);
    QFETCH(QString, result);
    Fixture fx;
    auto q = fx.query(sql);
    q->ParamCheck = paramCheck;
    QStringList names;
    for (int i = 0; i < q->Params().Count(); ++i)
        names << q->Params().Items(i).Name();
    QCOMPARE(names, params);
    if (!params.isEmpty())
        q->ParamByName(QStringLiteral("id")).SetAsString(QStringLiteral("A02"));
    q->Open();
    QCOMPARE(q->RecordCount(), 1);
    QCOMPARE(q->Fields(0)->AsString(), result);
    // A changed text keeps the values of parameters that stay.
    q->Close();
    // The trailing space gives a new SQL text; ID is still in it, so its value A02 is kept. An
    // unknown name then throws EDatabaseError rather than returning an empty parameter.
    q->SQL = QStringList{sql + QStringLiteral(" ")};
    if (!params.isEmpty())
        QCOMPARE(q->ParamByName(QStringLiteral("ID")).AsString(), QStringLiteral("A02"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->ParamByName(QStringLiteral("NOPE")));
}

// Columns taken from a table get their declared type and width, such as USE_ID as a 6-byte string
// and CREATE_DATE as a date. Computed columns get only a kind and size 0: COUNT is an integer, 'x'
// a string, 1.5 a float. The second USE_ID is renamed USE_ID_1 to keep names unique. No user has
// rights, so the LEFT JOIN gives a NULL COMPOSE_ID and N of 1.
void TestDataSet::fieldKindsFromSchema() {
    Fixture fx;
    auto q = fx.query(QStringLiteral(
        "SELECT U.USE_ID, U.CREATE_DATE, R.COMPOSE_ID, R.USE_ID, COUNT(*) AS N, 'x' AS T, 1.5 AS F "
        "FROM SYS_USER_TABLE U LEFT JOIN SYS_RIGHT_TABLE R ON R.USE_ID = U.USE_ID GROUP BY U.USE_ID"));
    q->Open();
    struct Want {
        const char* name;
        TFieldType type;
        int size;
    };
    const Want want[] = {{"USE_ID", ftString, 6},   {"CREATE_DATE", ftDate, 0}, {"COMPOSE_ID", ftInteger, 0},
                         {"USE_ID_1", ftString, 6}, {"N", ftInteger, 0},        {"T", ftString, 0},
                         {"F", ftFloat, 0}};
    QCOMPARE(q->FieldCount(), int(std::size(want)));
    for (int i = 0; i < q->FieldCount(); ++i) {
        QCOMPARE(q->Fields(i)->FieldName(), QLatin1String(want[i].name));
        QCOMPARE(q->Fields(i)->DataType(), want[i].type);
        QCOMPARE(q->Fields(i)->Size(), want[i].size);
    }
    QCOMPARE(q->FieldByName(QStringLiteral("CREATE_DATE"))->Value().toDate(), QDate(2020, 1, 5));
    QCOMPARE(q->FieldByName(QStringLiteral("N"))->AsInteger(), 1);
    QVERIFY(q->FieldByName(QStringLiteral("COMPOSE_ID"))->IsNull());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->FieldByName(QStringLiteral("NOPE")));
}

// SetIndex moves a field within Fields and shifts the others; a hidden field stays in the list and
// still reads its value. After Close and Open the same TField objects come back with their
// settings, but in the result's order.
void TestDataSet::reorderAndHideFields() {
    Fixture fx;
    auto q = fx.query(QStringLiteral("SELECT USE_ID, USE_NAME, NOTE FROM SYS_USER_TABLE"));
    q->Open();
    TField* note = q->FieldByName(QStringLiteral("NOTE"));
    note->SetIndex(0);
    q->FieldByName(QStringLiteral("USE_NAME"))->SetVisible(false);
    QStringList order;
    for (int i = 0; i < q->FieldCount(); ++i)
        order << q->Fields(i)->FieldName() +
                     (q->Fields(i)->Visible() ? QString() : QStringLiteral("(hidden)"));
    QCOMPARE(order, (QStringList{"NOTE", "USE_ID", "USE_NAME(hidden)"}));
    QCOMPARE(note->Index(), 0);
    // Moving a field changes its place, not the values it reads.
    QCOMPARE(q->FieldByName(QStringLiteral("USE_ID"))->AsString(), QStringLiteral("A01"));
    // Reopening keeps the field objects in the result's order, and their
    // settings, as a window gave them (every find reopens its list).
    TField* name = q->FieldByName(QStringLiteral("USE_NAME"));
    name->SetDisplayLabel(QStringLiteral("姓名"));
    name->Tag = 7;
    name->DisplayFormat = QStringLiteral("0.00");
    name->ReadOnly = true;
    name->Alignment = Qt::AlignRight;
    q->Close();
    q->Open();
    QCOMPARE(q->FieldByName(QStringLiteral("NOTE")), note);
    QCOMPARE(note->Index(), 2);
    QCOMPARE(q->FieldByName(QStringLiteral("USE_NAME")), name);
    QVERIFY(!name->Visible());
    QCOMPARE(name->DisplayLabel(), QStringLiteral("姓名"));
    QCOMPARE(name->Tag, 7);
    QCOMPARE(name->DisplayFormat, QStringLiteral("0.00"));
    QVERIFY(name->ReadOnly);
    QCOMPARE(name->Alignment, Qt::Alignment(Qt::AlignRight));

    // Persistent fields: declared and arranged while closed, bound by name at
    // the opening, their order kept across reopens; a result column without a
    // field comes after them, a declared field the result lacks is dropped.
    auto p = fx.query(
        QStringLiteral("SELECT USE_ID, USE_NAME, NOTE, SYS_USER FROM SYS_USER_TABLE ORDER BY USE_ID"));
    // Declaring fields on the closed query fixes their names and order before any result exists;
    // GONE names no column of the select.
    for (const char* field : {"USE_ID", "USE_NAME", "NOTE", "GONE"})
        p->DeclareDataField(QLatin1String(field), ftString, 20);
    TField* calc = p->AddCalculatedField(QStringLiteral("EXTRA"), ftString, 10);
    p->MoveField(calc, 1);
    // After the moves the declared order is NOTE, USE_ID, EXTRA, USE_NAME, GONE. At Open GONE is
    // dropped and the undeclared column SYS_USER is added at the end.
    p->MoveField(p->FieldByName(QStringLiteral("NOTE")), 0);
    TField* declaredName = p->FieldByName(QStringLiteral("USE_NAME"));
    declaredName->SetVisible(false);
    // Without KeepFieldOrder a reopen puts fields back in result order, as the first part of this
    // test shows; with it the declared order holds.
    p->KeepFieldOrder = true;
    auto fieldOrder = [&] {
        QStringList names;
        for (int i = 0; i < p->FieldCount(); ++i)
            names << p->Fields(i)->FieldName();
        return names;
    };
    // Opening twice proves the order and the hidden field survive a reopen, not just the first
    // binding.
    for (int opening = 0; opening < 2; ++opening) {
        p->Open();
        QCOMPARE(fieldOrder(), (QStringList{"NOTE", "USE_ID", "EXTRA", "USE_NAME", "SYS_USER"}));
        QCOMPARE(p->FieldByName(QStringLiteral("USE_NAME")), declaredName);
        QVERIFY(!declaredName->Visible());
        QCOMPARE(declaredName->AsString(), QStringLiteral("张三"));
        p->Close();
    }
    // A name that is already declared cannot be declared again.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, p->DeclareDataField(QStringLiteral("NOTE"), ftString, 20));
}

// MoveBy stops at either end and returns the rows actually moved: +5 from row 2 moves 1, −10 from
// row 3 moves −2. Eof becomes true when a move reaches or tries to pass the end, and Last sets it
// too. Bof behaves the same at the start. A plain Next onto the last row leaves Eof false, which
// is why the walk still reads A03.
void TestDataSet::navigationAtBothEnds() {
    Fixture fx;
    auto q = fx.query(QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE ORDER BY USE_ID"));
    q->Open();
    auto at = [&] {
        return QStringLiteral("%1 %2 bof=%3 eof=%4")
            .arg(q->Fields(0)->AsString())
            .arg(q->RecNo())
            .arg(q->Bof())
            .arg(q->Eof());
    };
    QCOMPARE(at(), QStringLiteral("A01 1 bof=1 eof=0"));
    q->Prior();
    QCOMPARE(at(), QStringLiteral("A01 1 bof=1 eof=0"));
    q->Next();
    QCOMPARE(at(), QStringLiteral("A02 2 bof=0 eof=0"));
    QCOMPARE(q->MoveBy(5), 1);
    QCOMPARE(at(), QStringLiteral("A03 3 bof=0 eof=1"));
    q->Next();
    QCOMPARE(at(), QStringLiteral("A03 3 bof=0 eof=1"));
    QCOMPARE(q->MoveBy(-10), -2);
    QCOMPARE(at(), QStringLiteral("A01 1 bof=1 eof=0"));
    q->Last();
    QCOMPARE(at(), QStringLiteral("A03 3 bof=0 eof=1"));
    q->SetRecNo(2);
    QCOMPARE(at(), QStringLiteral("A02 2 bof=0 eof=0"));
    // The usual walk visits every row once.
    QStringList seen;
    for (q->First(); !q->Eof(); q->Next())
        seen << q->Fields(0)->AsString();
    QCOMPARE(seen, (QStringList{"A01", "A02", "A03"}));
}

// An empty result still has its fields, which read as NULL, with RecNo 0 and both Bof and Eof
// true, so code can read Fields(0) without testing IsEmpty first.
void TestDataSet::recordCountEmptyAndLarge() {
    Fixture fx;
    auto empty = fx.query(QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE USE_ID = 'none'"));
    empty->Open();
    QCOMPARE(empty->RecordCount(), 0);
    QVERIFY(empty->IsEmpty() && empty->Bof() && empty->Eof());
    QCOMPARE(empty->RecNo(), 0);
    QVERIFY(empty->Fields(0)->IsNull());

    {
        // One statement is reused for twenty thousand inserts, its parameters reset before each
        // ExecSQL, inside one transaction so SQLite commits once instead of once per statement.
        TTransaction t(*fx.db);
        auto ins = fx.query(QStringLiteral(
            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID) VALUES (:U, :C, :P)"));
        for (int i = 0; i < 20000; ++i) {
            // i / 100 and i % 100 give 200 users with 100 programs each, e.g. i = 12345 gives U123
            // and program 45.
            ins->ParamByName(QStringLiteral("U")).SetAsString(QStringLiteral("U%1").arg(i / 100));
            ins->ParamByName(QStringLiteral("C")).SetAsInteger(1);
            ins->ParamByName(QStringLiteral("P")).SetAsInteger(i % 100);
            ins->ExecSQL();
        }
        t.Commit();
    }
    // Sorted as text, U99 comes after U199, so the last row is U99 with program 99.
    auto big = fx.query(QStringLiteral("SELECT * FROM SYS_RIGHT_TABLE ORDER BY USE_ID, PROGRAM_ID"));
    big->Open();
    QCOMPARE(big->RecordCount(), 20000);
    big->Last();
    QCOMPARE(big->RecNo(), 20000);
    QCOMPARE(big->FieldByName(QStringLiteral("PROGRAM_ID"))->AsInteger(), 99);
}

// Locate matches the whole value by default and moves to the first match. A miss leaves the
// position unchanged. loPartialKey matches a prefix. Several fields are separated by ';' with a
// list of values, and loCaseInsensitive lets 'a02' match A02. A QDate matches a date field, and a
// null QVariant matches the NULL date of A03.
void TestDataSet::locateAndBookmarks() {
    Fixture fx;
    auto q = fx.query(QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID"));
    q->Open();
    QVERIFY(q->Locate(QStringLiteral("USE_NAME"), QStringLiteral("王五")));
    QCOMPARE(q->RecNo(), 3);
    QVERIFY(!q->Locate(QStringLiteral("USE_NAME"), QStringLiteral("王")));
    QCOMPARE(q->RecNo(), 3); // a miss does not move
    QVERIFY(q->Locate(QStringLiteral("USE_NAME"), QStringLiteral("王"), loPartialKey));
    QVERIFY(q->Locate(QStringLiteral("use_id;STOP_RIGHT"),
                      QVariantList{QStringLiteral("a02"), QStringLiteral("有效")}, loCaseInsensitive));
    QCOMPARE(q->RecNo(), 2);
    QVERIFY(q->Locate(QStringLiteral("CREATE_DATE"), QDate(2020, 1, 5)));
    QCOMPARE(q->RecNo(), 1);
    QVERIFY(q->Locate(QStringLiteral("CREATE_DATE"), QVariant()));
    QCOMPARE(q->RecNo(), 3);

    // A bookmark taken on row 2 brings the data set back to A02 after moving to the first row.
    q->SetRecNo(2);
    TBookmark mark = q->GetBookmark();
    q->First();
    q->GotoBookmark(mark);
    QCOMPARE(q->FieldByName(QStringLiteral("USE_ID"))->AsString(), QStringLiteral("A02"));
    // A bookmark follows its row when rows before it go, and fails once its row is gone.
    auto live = fx.query(QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID"), true);
    live->Open();
    live->Last();
    // The bookmark is taken on A03; deleting A01 shifts the rows before it, yet it still reaches
    // A03, and once A03 is deleted it is invalid and GotoBookmark throws.
    const TBookmark last = live->GetBookmark();
    live->First();
    live->Delete();
    QVERIFY(live->BookmarkValid(last));
    live->GotoBookmark(last);
    QCOMPARE(live->FieldByName(QStringLiteral("USE_ID"))->AsString(), QStringLiteral("A03"));
    live->Delete();
    QVERIFY(!live->BookmarkValid(last));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, live->GotoBookmark(last));
}

void TestDataSet::lookupAndCalculatedFields() {
    Fixture fx;
    fx.db->Execute(
        QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) VALUES "
                       "('A02', 1, 2, '是'), ('A09', 1, 1, '否')"));
    auto users = fx.query(QStringLiteral("SELECT * FROM SYS_USER_TABLE"));
    users->Open();
    auto rights = fx.query(QStringLiteral("SELECT * FROM SYS_RIGHT_TABLE ORDER BY USE_ID"));
    // The lookup matches the rights row's USE_ID against users' USE_ID and shows that user's
    // USE_NAME.
    TField* name = rights->AddLookupField(QStringLiteral("USER_NAME"), ftString, 20, QStringLiteral("USE_ID"),
                                          users.get(), QStringLiteral("USE_ID"), QStringLiteral("USE_NAME"));
    TField* label = rights->AddCalculatedField(QStringLiteral("LABEL"), ftString, 40);
    int calcRuns = 0;
    rights->OnCalcFields = [&](TDataSet* ds) {
        ++calcRuns;
        ds->FieldByName(QStringLiteral("LABEL"))
            ->SetAsString(ds->FieldByName(QStringLiteral("USE_ID"))->AsString() + QLatin1Char('/') +
                          ds->FieldByName(QStringLiteral("PROGRAM_ID"))->AsString());
    };
    rights->Open();
    // Twelve fields less the two added ones leaves ten data fields, so the lookup field sits at
    // index 10 after them and the calculated one at 11.
    QCOMPARE(rights->FieldCount(), 12);
    QCOMPARE(name->Index(), 10); // after the data fields
    QCOMPARE(name->AsString(), QStringLiteral("李四"));
    QCOMPARE(label->AsString(), QStringLiteral("A02/2"));
    // Reading LABEL twice runs OnCalcFields once: the values are computed when a record becomes
    // current, not on each read.
    QCOMPARE(label->AsString(), QStringLiteral("A02/2"));
    QCOMPARE(calcRuns, 1); // computed once per record
    rights->Next();
    // No user A09 exists, so the lookup is NULL while the calculated label is still computed.
    QVERIFY(name->IsNull()); // no user A09
    QCOMPARE(label->AsString(), QStringLiteral("A09/1"));
    // Other rows can be read without moving, calculated fields included.
    QCOMPARE(rights->ReadRow(0, [&] { return label->AsString() + name->AsString(); }),
             QStringLiteral("A02/2李四"));
    QCOMPARE(rights->RecNo(), 2);
    // Calculated fields follow an edit.
    auto live = fx.query(QStringLiteral("SELECT * FROM SYS_RIGHT_TABLE ORDER BY USE_ID"), true);
    live->AddCalculatedField(QStringLiteral("LABEL"), ftString, 40);
    live->OnCalcFields = rights->OnCalcFields;
    live->Open();
    // Setting PROGRAM_ID while editing recalculates LABEL at once, before any Post.
    live->Edit();
    live->FieldByName(QStringLiteral("PROGRAM_ID"))->SetAsInteger(7);
    QCOMPARE(live->FieldByName(QStringLiteral("LABEL"))->AsString(), QStringLiteral("A02/7"));
    // label belongs to rights, which is browsing; writing a calculated field outside OnCalcFields
    // then throws.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, label->SetAsString(QStringLiteral("not editing")));
}

void TestDataSet::eventOrder() {
    Fixture fx;
    auto q = fx.query(QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID"), true);
    EventLog log;
    log.attach(*q);
    q->Open();
    // Opening on a row ends with AfterScroll; the empty result at the end gets no scroll events.
    QCOMPARE(log.take(), (QStringList{"BeforeOpen", "AfterOpen", "AfterScroll"}));
    q->Next();
    q->First();
    QCOMPARE(log.take(), (QStringList{"BeforeScroll", "AfterScroll", "BeforeScroll", "AfterScroll"}));
    // Append leaves the current row, so the scroll events come between BeforeInsert and
    // AfterInsert, and OnNewRecord fires once the new record exists.
    q->Append();
    QCOMPARE(log.take(),
             (QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    q->FieldByName(QStringLiteral("USE_ID"))->SetAsString(QStringLiteral("A04"));
    q->Post();
    QCOMPARE(log.take(), (QStringList{"BeforePost", "AfterPost"}));
    q->Edit();
    q->Cancel();
    // Cancelling an edit stays on the row and fires no scroll events; cancelling an append does,
    // as the next check shows.
    QCOMPARE(log.take(), (QStringList{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));
    q->Append();
    // Discards the Append events, already checked above.
    log.take();
    q->Cancel();
    QCOMPARE(log.take(), (QStringList{"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}));
    q->Delete();
    QCOMPARE(log.take(), (QStringList{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    // Scrolling away from a modified record posts it first.
    q->Edit();
    q->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("n"));
    log.take();
    q->Next();
    QCOMPARE(log.take(), (QStringList{"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));
    q->Close();
    QCOMPARE(log.take(), (QStringList{"BeforeClose", "AfterClose"}));
    // Open on an empty result does not scroll.
    auto e = fx.query(QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE 0"));
    log.attach(*e);
    e->Open();
    QCOMPARE(log.take(), (QStringList{"BeforeOpen", "AfterOpen"}));
}

void TestDataSet::dataSourceFollowsState() {
    Fixture fx;
    auto q = fx.query(QStringLiteral("SELECT * FROM SYS_USER_TABLE"), true);
    TDataSource ds(q.get());
    QList<TDataSetState> states;
    int recordChanges = 0;
    ds.OnStateChange = [&](TDataSource* s) { states << s->State(); };
    ds.OnDataChange = [&](TDataSource*, TField* f) { recordChanges += f ? 0 : 1; };
    TFieldDataLink link;
    QString shown;
    QString typed;
    link.OnDataChange = [&] { shown = link.Field() ? link.Field()->AsString() : QStringLiteral("<none>"); };
    // Reaches the field only when the data set asks the link for its pending data; Modified marks
    // the typed text as pending, and Post then writes it into USE_NAME before storing the row.
    link.OnUpdateData = [&] { link.Field()->SetAsString(typed); };
    link.SetDataSource(&ds);
    link.SetFieldName(QStringLiteral("USE_NAME"));
    QCOMPARE(shown, QStringLiteral("<none>"));
    q->Open();
    QCOMPARE(shown, QStringLiteral("张三"));
    q->Next();
    QCOMPARE(shown, QStringLiteral("李四"));
    // A control's pending text reaches the field when the record is posted.
    QVERIFY(link.Edit());
    typed = QStringLiteral("李四四");
    link.Modified();
    q->Post();
    QCOMPARE(fx.scalar(QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = 'A02'")), typed);
    // Opening gives browse, link.Edit gives edit, and the Post returns to browse.
    QCOMPARE(states, (QList<TDataSetState>{dsBrowse, dsEdit, dsBrowse}));
    // While controls are disabled nothing reaches them; enabling tells them once.
    const int before = recordChanges;
    // While controls are disabled the moves notify nothing; EnableControls then sends one record
    // change, and the link shows the current row, A02 with its new name.
    q->DisableControls();
    q->First();
    q->Next();
    QCOMPARE(recordChanges, before);
    q->EnableControls();
    QCOMPARE(recordChanges, before + 1);
    QCOMPARE(shown, QStringLiteral("李四四"));
}

// A field link holds a field name and binds to the field of that name whenever its data set opens.
void TestDataSet::linksFindTheirFieldsAgain() {
    Fixture fx;
    auto q = fx.query(QStringLiteral("SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE ORDER BY USE_ID"));
    auto source = std::make_unique<TDataSource>(q.get());
    TFieldDataLink link;
    int activeChanges = 0;
    link.OnActiveChange = [&] { ++activeChanges; };
    link.SetDataSource(source.get());
    link.SetFieldName(QStringLiteral("USE_NAME"));
    q->Open();
    QVERIFY(link.Field());
    // Reopened with other columns while controls are disabled: the link lets go
    // of the field that is gone.
    q->DisableControls();
    q->Close();
    q->SQL = QStringList{QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE")};
    q->Open();
    q->EnableControls();
    QCOMPARE(link.Field(), nullptr);
    q->Close();
    q->SQL = QStringList{QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE ORDER BY USE_ID")};
    q->Open();
    QCOMPARE(link.Field()->AsString(), QStringLiteral("张三"));
    // A data source that goes tells its links.
    const int before = activeChanges;
    // Destroying the data source clears the link's source and field and fires OnActiveChange, so
    // the link is never left pointing at a destroyed source.
    source.reset();
    QCOMPARE(link.Field(), nullptr);
    QCOMPARE(link.DataSource(), nullptr);
    QVERIFY(activeChanges > before);
}

// In the format 0 is a required digit, # an optional one and ',' groups thousands; "#,##0" rounds
// 999.6 to 1,000. An empty format shows the plain number.
void TestDataSet::displayFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << "" << 1234.5 << "1234.5";
    QTest::newRow("two decimals") << "0.00" << 1234.5 << "1234.50";
    QTest::newRow("thousands") << "#,##0.00" << 1234567.5 << "1,234,567.50";
    QTest::newRow("whole") << "#,##0" << 999.6 << "1,000";
}

void TestDataSet::displayFormat() {
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, shown);
    Fixture fx;
    // Up to 15 significant digits are written, so 1234567.5 appears in full rather than in
    // exponent form; a select without FROM gives one row.
    auto q = fx.query(QStringLiteral("SELECT %1 AS AMOUNT").arg(value, 0, 'g', 15));
    q->Open();
    q->Fields(0)->DisplayFormat = format;
    QCOMPARE(q->Fields(0)->DisplayText(), shown);
}

// A live query posts an edit as an update of its table row; the result shows EDIT_DATE stored as
// the date alone, with no time of day.
void TestDataSet::livePostAndDelete() {
    Fixture fx;
    auto q = fx.query(
        QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE STOP_RIGHT = '有效' ORDER BY USE_ID"), true);
    q->Open();
    QVERIFY(q->IsLive());
    q->Edit();
    q->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("备注"));
    q->FieldByName(QStringLiteral("EDIT_DATE"))->SetAsDateTime(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    q->Post();
    QCOMPARE(fx.scalar(QStringLiteral("SELECT NOTE || EDIT_DATE FROM SYS_USER_TABLE WHERE USE_ID = 'A01'")),
             QStringLiteral("备注2026-12-12"));
    q->Append();
    q->FieldByName(QStringLiteral("USE_ID"))->SetAsString(QStringLiteral("A09"));
    q->FieldByName(QStringLiteral("USE_NAME"))->SetAsString(QStringLiteral("新"));
    q->Post();
    // The new row can be edited and deleted at once: it was found again by its row id.
    q->Edit();
    q->FieldByName(QStringLiteral("NOTE"))->SetAsString(QString()); // an empty text is stored as no value
    q->Post();
    QCOMPARE(fx.scalar(
                 QStringLiteral("SELECT count(*) FROM SYS_USER_TABLE WHERE USE_ID = 'A09' AND NOTE IS NULL")),
             QStringLiteral("1"));
    // Deletes the new A09 row, then A01; A03 is 停用 and never was in the result, so the table keeps
    // A02 and A03 while the query holds only A02.
    q->Delete();
    q->First();
    q->Delete();
    QCOMPARE(fx.scalar(QStringLiteral("SELECT group_concat(USE_ID) FROM SYS_USER_TABLE")),
             QStringLiteral("A02,A03"));
    QCOMPARE(q->RecordCount(), 1);
    // A join is read-only.
    auto join = fx.query(
        QStringLiteral("SELECT * FROM SYS_USER_TABLE U JOIN SYS_RIGHT_TABLE R ON R.USE_ID = U.USE_ID"), true);
    join->Open();
    // RequestLive is set, but a join does not become live, and Append on it throws.
    QVERIFY(!join->IsLive());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, join->Append());
}

// Parameters named after fields take the new values; those with OLD_ take the values as read, so
// the row is still found after its key changes.
void TestDataSet::cachedEditThroughUpdateObject() {
    Fixture fx;
    TUpdateSQL update;
    update.ModifySQL =
        QStringList{QStringLiteral("UPDATE SYS_USER_TABLE SET USE_ID = :USE_ID, USE_NAME = :USE_NAME"),
                    QStringLiteral("WHERE USE_ID = :OLD_USE_ID")};
    update.InsertSQL = QStringList{
        QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES (:USE_ID, :USE_NAME)")};
    update.DeleteSQL = QStringList{QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = :OLD_USE_ID")};
    // The subquery column keeps the result from being live, so with cached updates every change
    // waits in the cache for the update object.
    auto q =
        fx.query(QStringLiteral("SELECT U.USE_ID, U.USE_NAME, (SELECT count(*) FROM SYS_RIGHT_TABLE) AS N "
                                "FROM SYS_USER_TABLE U ORDER BY U.USE_ID"));
    q->SetCachedUpdates(true);
    q->UpdateObject = &update;
    q->Open();
    QVERIFY(!q->IsLive());
    q->Edit();
    q->FieldByName(QStringLiteral("USE_ID"))->SetAsString(QStringLiteral("B01")); // the key itself changes
    q->FieldByName(QStringLiteral("USE_NAME"))->SetAsString(QStringLiteral("张三丰"));
    q->Post();
    QCOMPARE(q->UpdateStatus(), usModified);
    // The cache now holds a modify of A01 into B01, a delete of A02 and an insert of C01; applying
    // them leaves A03, B01 and C01 in the table.
    q->Next();
    q->Delete();
    q->Append();
    q->FieldByName(QStringLiteral("USE_ID"))->SetAsString(QStringLiteral("C01"));
    q->FieldByName(QStringLiteral("USE_NAME"))->SetAsString(QStringLiteral("赵六"));
    q->Post();
    // Nothing is written before the updates are applied.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT group_concat(USE_ID) FROM SYS_USER_TABLE")),
             QStringLiteral("A01,A02,A03"));
    q->ApplyUpdates();
    // CommitUpdates clears the applied changes from the cache, after which nothing is pending.
    q->CommitUpdates();
    QVERIFY(!q->UpdatesPending());
    QCOMPARE(
        fx.scalar(QStringLiteral(
            "SELECT group_concat(USE_ID || USE_NAME) FROM (SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID)")),
        QStringLiteral("A03王五,B01张三丰,C01赵六"));

    // Cancelling the cache puts every row back as it was read.
    q->First();
    q->Edit();
    q->FieldByName(QStringLiteral("USE_NAME"))->SetAsString(QStringLiteral("改"));
    q->Post();
    q->Last();
    q->Delete();
    // The cache now reads B01, A03 and C01; cancelling drops the edit and the delete, so all three
    // rows return and B01 keeps the name it was read with.
    q->CancelUpdates();
    QCOMPARE(q->RecordCount(), 3);
    q->First();
    QCOMPARE(q->FieldByName(QStringLiteral("USE_NAME"))->AsString(), QStringLiteral("张三丰"));
}

// Another connection's delete of A01 makes the cached update change no rows, which is reported
// with kChangedCode while the change stays pending.
void TestDataSet::updateOfVanishedRowIsChangedByAnotherUser() {
    Fixture fx;
    TUpdateSQL update;
    update.ModifySQL =
        QStringList{QStringLiteral("UPDATE SYS_USER_TABLE SET NOTE = :NOTE WHERE USE_ID = :OLD_USE_ID")};
    auto q = fx.query(QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID"));
    q->SetCachedUpdates(true);
    q->UpdateObject = &update;
    q->Open();
    q->Edit();
    q->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("x"));
    q->Post();
    fx.db->Execute(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = 'A01'")); // another user
    QCOMPARE(EngineCode([&] { q->ApplyUpdates(); }), kChangedCode);
    QVERIFY(q->UpdatesPending());
    // The update-error handler decides: skipping leaves the change pending and goes on.
    TUpdateKind seenKind = ukInsert;
    q->OnUpdateError = [&](TDataSet*, const EDatabaseError&, TUpdateKind kind, TUpdateAction& action) {
        seenKind = kind;
        action = uaSkip;
    };
    q->ApplyUpdates();
    QCOMPARE(seenKind, ukModify);
    // The same through a live result.
    auto live = fx.query(QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID"), true);
    // After A01's deletion the first row is A02, which is then deleted behind the live query's
    // edit.
    live->Open();
    live->Edit();
    live->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("y"));
    fx.db->Execute(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = 'A02'"));
    QCOMPARE(EngineCode([&] { live->Post(); }), kChangedCode);
    // A refused Post keeps the record in edit, so it can be corrected or cancelled.
    QCOMPARE(live->State(), dsEdit); // the record stays in edit
}

// Each failure kind must produce its own code list.
void TestDataSet::sixEngineErrorKinds() {
    Fixture fx;
    // duplicate key through a live post
    auto q = fx.query(QStringLiteral("SELECT * FROM SYS_USER_TABLE"), true);
    q->Open();
    q->Append();
    q->FieldByName(QStringLiteral("USE_ID"))->SetAsString(QStringLiteral("A01"));
    QCOMPARE(EngineCode([&] { q->Post(); }), kKeyViolationCode);
    // Cancel returns the data set to browse, so the later Edit can start.
    q->Cancel();
    // a row referenced by another table
    fx.db->Execute(QStringLiteral(
        "CREATE TABLE P (ID INTEGER PRIMARY KEY); CREATE TABLE C (P_ID INTEGER REFERENCES P(ID));"
        "INSERT INTO P VALUES (1); INSERT INTO C VALUES (1);"));
    // The delete fails only because the engine checks the reference from C to P on this
    // connection.
    QCOMPARE(EngineCode([&] { fx.db->Execute(QStringLiteral("DELETE FROM P")); }), kReferencedCode);
    // too large: refused by the data set before it writes
    q->Edit();
    // ABCDEFG is seven bytes against USE_ID's six.
    q->FieldByName(QStringLiteral("USE_ID"))->SetAsString(QStringLiteral("ABCDEFG"));
    QCOMPARE(EngineCode([&] { q->Post(); }), kTooLargeCode);
    q->Cancel();
    // a table still open: dropping it while a statement reads it
    sqlite3_stmt* reading = nullptr;
    QCOMPARE(sqlite3_prepare_v2(fx.db->Handle(), "SELECT * FROM C", -1, &reading, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(reading), SQLITE_ROW);
    // The stepped statement still reads C, so dropping C fails; the statement is finalized
    // afterwards to release the table.
    QCOMPARE(EngineCode([&] { fx.db->Execute(QStringLiteral("DROP TABLE C")); }), kTablesOpenCode);
    sqlite3_finalize(reading);
    // another connection holding the write lock
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(fx.db->FileName().toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The busy timeout is how long SQLite retries a locked database before giving up; 50 ms keeps
    // the test short. A lock held by another connection is reported with the same code as a table
    // in use.
    sqlite3_busy_timeout(fx.db->Handle(), 50);
    QCOMPARE(EngineCode([&] { fx.db->Execute(QStringLiteral("DELETE FROM SYS_USER_TABLE")); }),
             kTablesOpenCode);
    // Ends the other connection's exclusive transaction and closes it, releasing the lock before
    // the fixture closes the database.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // changed by another user and open failure: see the tests above and tst_database
}

// Both live and cached writes, for both an edited and an appended row.
void TestDataSet::overWideTextRefused_data() {
    QTest::addColumn<bool>("cached");
    QTest::addColumn<bool>("append");
    QTest::newRow("live edit") << false << false;
    QTest::newRow("live append") << false << true;
    QTest::newRow("cached edit through the update object") << true << false;
    QTest::newRow("cached append through the update object") << true << true;
}

// The data set is the one that keeps the column widths (the schema declares no
// checks): a text longer than its column never reaches the table, whether the
// row is written at once or later through the update object.
void TestDataSet::overWideTextRefused() {
    QFETCH(bool, cached);
    QFETCH(bool, append);
    Fixture fx;
    TUpdateSQL update;
    update.ModifySQL = QStringList{
        QStringLiteral("UPDATE SYS_USER_TABLE SET USE_ID = :USE_ID, USE_NAME = :USE_NAME WHERE USE_ID = "
                       ":OLD_USE_ID")};
    update.InsertSQL = QStringList{
        QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES (:USE_ID, :USE_NAME)")};
    auto q = fx.query(QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID"), !cached);
    if (cached) {
        q->SetCachedUpdates(true);
        q->UpdateObject = &update;
    }
    q->Open();
    if (append) {
        q->Append();
    } else {
        q->First();
        q->Edit();
    }
    const TDataSetState editing = append ? dsInsert : dsEdit;
    TField* id = q->FieldByName(QStringLiteral("USE_ID"));
    TField* name = q->FieldByName(QStringLiteral("USE_NAME"));
    // USE_ID holds 6 bytes, USE_NAME 20: three and ten Chinese characters fit, four and eleven do not.
    id->SetAsString(QStringLiteral("张三丰丰"));
    name->SetAsString(QString(10, QChar(0x4EBA)));
    QCOMPARE(EngineCode([&] { q->Post(); }), kTooLargeCode);
    QCOMPARE(q->State(), editing);
    id->SetAsString(QStringLiteral("张三丰"));
    // Eleven characters need 22 bytes against 20, so the Post is refused again even though the id
    // now fits.
    name->SetAsString(QString(11, QChar(0x4EBA)));
    QCOMPARE(EngineCode([&] { q->Post(); }), kTooLargeCode);
    QCOMPARE(q->State(), editing);
    // Three and ten characters, 6 and 20 bytes, are both within their widths, so this Post
    // succeeds.
    name->SetAsString(QString(10, QChar(0x4EBA)));
    q->Post();
    if (cached) {
        q->ApplyUpdates();
        q->CommitUpdates();
    }
    QCOMPARE(fx.scalar(QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = '张三丰'")),
             QString(10, QChar(0x4EBA)));
    // Editing renames A01, so the count stays 3; appending adds a row, giving 4.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM SYS_USER_TABLE")),
             QLatin1String(append ? "4" : "3"));
    // SQLite's length counts characters, and no stored id is longer than three, so the refused
    // four-character id never reached the table.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT max(length(USE_ID)) FROM SYS_USER_TABLE")),
             QStringLiteral("3"));
}

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"

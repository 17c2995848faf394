/*
 * Checks that a table model over a live query keeps its columns, rows, cells and current row in
 * step with the data set, and that moves made in a table view move the data set. Fixture fills a
 * database with three users, opens a live query, binds it through a data source to the model and
 * wraps the model in a QAbstractItemModelTester. Data-driven tests feed "verb argument" strings to
 * run(), which turns each verb into a data set call. Helpers then read back headers and rows,
 * record inserts, removes and resets, and count cursor moves. View-side tests drive a shown
 * QTableView with keys, clicks or setCurrentIndex and compare RecNo, the current row and the
 * selection.
 */
#include "TestEnv.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Query.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// ORDER BY USE_ID fixes the rows as A01, A02, A03, so every expected row index below relies on
// this order.
const QString kUsers =
    QStringLiteral("SELECT USE_ID, USE_NAME, SYS_USER, NOTE FROM SYS_USER_TABLE ORDER BY USE_ID");
// With two columns each row reads as "id|name", for example "A01|张三", which is the form the row
// expectations use.
const QString kIdsAndNames = QStringLiteral("SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE ORDER BY USE_ID");

// A live query over three users, a data source and a model that shows it; the
// model tester checks every change the model announces.
struct Fixture {
    TestEnv env;
    // Members are built in declaration order, so env exists before the database is opened from it,
    // and the database before the query points at it.
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    TQuery q;
    TDataSource source;
    TDataSetModel model;
    // Built after the model, and so destroyed before it; with QtTest reporting, any inconsistent
    // signal or index the model emits fails the running test function.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};

    // The rows are inserted before Open, so the query starts with three records. The data set is
    // bound to the source before the source is given to the model, so the model sees an open data
    // set from the start.
    explicit Fixture(const QString& sql) {
        // A02 has a NULL NOTE and A03 a NULL CREATE_DATE; the display test expects the empty date
        // cell "A03||1234.50" from the latter.
        db->Execute(QStringLiteral(
            "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, NOTE, CREATE_DATE) VALUES "
            "('A01', '张三', '是', '组长', '2020-01-05'), ('A02', '李四', '否', NULL, '2021-06-30'), "
            "('A03', '王五', '否', '出差', NULL)"));
        q.Database = db.get();
        q.SQL = QStringList{sql};
        q.RequestLive = true;
        q.Open();
        source.SetDataSet(&q);
        model.SetDataSource(&source);
    }
};

// Runs one step written as "verb [argument...]" on the data set.
void run(TQuery& q, const QString& step) {
    // Splitting on single spaces means arguments cannot contain spaces: "set USE_NAME 王小五" gives
    // {"set", "USE_NAME", "王小五"}.
    const QStringList w = step.split(QLatin1Char(' '));
    const QString& verb = w[0];
    // Looks the field up by name at call time, so "hide", "move", "set" and the others always act
    // on the field of the current field list.
    auto field = [&](int i) { return q.FieldByName(w[i]); };
    if (verb == QLatin1String("open"))
        q.Open();
    else if (verb == QLatin1String("close"))
        q.Close();
    else if (verb == QLatin1String("first"))
        q.First();
    else if (verb == QLatin1String("last"))
        q.Last();
    else if (verb == QLatin1String("recno"))
        q.SetRecNo(w[1].toInt());
    else if (verb == QLatin1String("locate"))
        QVERIFY(q.Locate(QStringLiteral("USE_ID"), w[1]));
    else if (verb == QLatin1String("append"))
        q.Append();
    else if (verb == QLatin1String("insert"))
        q.Insert();
    else if (verb == QLatin1String("edit"))
        q.Edit();
    else if (verb == QLatin1String("set")) // set FIELD VALUE
        field(1)->SetAsString(w[2]);
    else if (verb == QLatin1String("post"))
        q.Post();
    else if (verb == QLatin1String("cancel"))
        q.Cancel();
    else if (verb == QLatin1String("delete"))
        q.Delete();
    else if (verb == QLatin1String("refusedelete")) { // a delete its handler refuses
        // The throwing handler makes the delete refused; the macro checks that EAbort escapes
        // Delete, and clearing the handler afterwards lets later deletes go through.
        q.BeforeDelete = [](TDataSet*) { throw EAbort(); };
        QVERIFY_THROWS_EXCEPTION(EAbort, q.Delete());
        q.BeforeDelete = nullptr;
    } else if (verb == QLatin1String("disable"))
        q.DisableControls();
    else if (verb == QLatin1String("enable"))
        q.EnableControls();
    else if (verb == QLatin1String("cached"))
        q.SetCachedUpdates(true);
    else if (verb == QLatin1String("cancelupdates"))
        q.CancelUpdates();
    else if (verb == QLatin1String("hide"))
        field(1)->SetVisible(false);
    else if (verb == QLatin1String("show"))
        field(1)->SetVisible(true);
    else if (verb == QLatin1String("move"))
        field(1)->SetIndex(w[2].toInt());
    else if (verb == QLatin1String("label"))
        field(1)->SetDisplayLabel(w[2]);
    else if (verb == QLatin1String("calc")) { // a calculated field joining id and name
        // Builds TAG from the record's own fields; for A01 and 张三 it gives "A01/张三", the fifth
        // cell expected by the "calculated field added" row.
        q.OnCalcFields = [](TDataSet* ds) {
            ds->FieldByName(QStringLiteral("TAG"))
                ->SetAsString(ds->FieldByName(QStringLiteral("USE_ID"))->AsString() + QLatin1Char('/') +
                              ds->FieldByName(QStringLiteral("USE_NAME"))->AsString());
        };
        q.AddCalculatedField(QStringLiteral("TAG"), ftString, 30);
    } else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

QStringList headers(const QAbstractItemModel& m) {
    // Reads the display text of each horizontal header, so a relabelled field shows its new label
    // here.
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.headerData(c, Qt::Horizontal).toString();
    return out;
}

// Every row as its cells joined by "|".
QStringList rows(const QAbstractItemModel& m) {
    QStringList out;
    // A row whose two cells are empty becomes "|", which is how a freshly appended blank record
    // shows.
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A table view that shows the model on the offscreen screen, whole rows selected.
struct ShownView {
    QTableView view;
    explicit ShownView(TDataSetModel& model) {
        // With whole rows selected and single selection, selectedRows() returns at most one row,
        // so it can be compared with a one-element list.
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        // Attached before show, so the view already has the model and its current row when it is
        // first laid out.
        model.AttachView(&view);
        view.resize(640, 400);
        view.show();
    }
    // -1 stands for no current index, which is what a closed or emptied data set should leave.
    int currentRow() const { return view.currentIndex().isValid() ? view.currentIndex().row() : -1; }
    QList<int> selectedRows() const {
        QList<int> out;
        for (const QModelIndex& i : view.selectionModel()->selectedRows())
            out << i.row();
        return out;
    }
};

// What a model announced to its views, in order: "insert R", "remove R", "reset".
struct Announcements {
    QStringList seen;
    explicit Announcements(QAbstractItemModel& m) {
        // Each connection uses the model as context, so it ends with the model. A range is written
        // "insert 2-4"; a single row, as in first == last == 3, gives "insert 3".
        QObject::connect(&m, &QAbstractItemModel::rowsInserted, &m,
                         [this](const QModelIndex&, int first, int last) {
                             seen << QStringLiteral("insert %1").arg(first) +
                                         (last != first ? QStringLiteral("-%1").arg(last) : QString());
                         });
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved, &m,
                         [this](const QModelIndex&, int first, int last) {
                             seen << QStringLiteral("remove %1").arg(first) +
                                         (last != first ? QStringLiteral("-%1").arg(last) : QString());
                         });
        QObject::connect(&m, &QAbstractItemModel::modelReset, &m,
                         [this] { seen << QStringLiteral("reset"); });
    }
};

// Counts the cursor moves of a data set.
struct ScrollCounter {
    int moves = 0;
    explicit ScrollCounter(TDataSet& ds) {
        // Replaces any AfterScroll handler the data set had, so only this counter hears the moves.
        ds.AfterScroll = [this](TDataSet*) { ++moves; };
    }
};

} // namespace

// QtTest runs each test slot once for every row its matching _data slot adds.
class TestDataSetModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnsFollowVisibleFields_data();
    void columnsFollowVisibleFields();
    void rowsFollowDataSet_data();
    void rowsFollowDataSet();
    void valueChangesReachViews_data();
    void valueChangesReachViews();
    void cellsShowDisplayTextAndAlignment();
    void dataSetFollowsView_data();
    void dataSetFollowsView();
    void refusedMoveKeepsViewOnRecord();
    void clickBelowAnUnchangedNewRecordLandsOnTheClickedRecord();
    void twoViewsFollowOneDataSet();
    void largeDataSetReadsOnlyVisibleRows();
};

void TestDataSetModel::columnsFollowVisibleFields_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QString>("firstRow");
    // Example: "order back, hidden kept after reopening" resets on hide, move, close and open,
    // giving 4; a relabel alone gives 0.
    QTest::addColumn<int>("resets"); // a new set of columns resets the views; a new label does not
    const QStringList all{"USE_ID", "USE_NAME", "SYS_USER", "NOTE"};
    QTest::newRow("as opened") << QStringList{} << all << "A01|张三|是|组长" << 0;
    QTest::newRow("one hidden") << QStringList{"hide USE_NAME"} << QStringList{"USE_ID", "SYS_USER", "NOTE"}
                                << "A01|是|组长" << 1;
    QTest::newRow("moved to the front")
        << QStringList{"move NOTE 0"} << QStringList{"NOTE", "USE_ID", "USE_NAME", "SYS_USER"}
        << "组长|A01|张三|是" << 1;
    QTest::newRow("moved, then another hidden")
        << QStringList{"move SYS_USER 0", "hide USE_ID"} << QStringList{"SYS_USER", "USE_NAME", "NOTE"}
        << "是|张三|组长" << 2;
    QTest::newRow("hidden and shown again")
        << QStringList{"hide USE_NAME", "show USE_NAME"} << all << "A01|张三|是|组长" << 2;
    QTest::newRow("relabelled") << QStringList{"label USE_NAME 姓名"}
                                << QStringList{"USE_ID", "姓名", "SYS_USER", "NOTE"} << "A01|张三|是|组长"
                                << 0;
    QTest::newRow("calculated field added")
        << QStringList{"calc"} << all + QStringList{"TAG"} << "A01|张三|是|组长|A01/张三" << 1;
    // After reopening, the columns return to select order but USE_NAME stays hidden.
    QTest::newRow("order back, hidden kept after reopening")
        << QStringList{"hide USE_NAME", "move NOTE 0", "close", "open"}
        << QStringList{"USE_ID", "SYS_USER", "NOTE"} << "A01|是|组长" << 4;
    QTest::newRow("all hidden") << QStringList{"hide USE_ID", "hide USE_NAME", "hide SYS_USER", "hide NOTE"}
                                << QStringList{} << "" << 4;
    // A closed data set shows no columns and no rows, so the expected first row is empty.
    QTest::newRow("closed") << QStringList{"close"} << QStringList{} << "" << 1;
}

void TestDataSetModel::columnsFollowVisibleFields() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, headers);
    QFETCH(QString, firstRow);
    QFETCH(int, resets);
    Fixture fx(kUsers);
    // The view is attached before the spy exists, so attaching is never counted as a reset.
    ShownView shown(fx.model);
    QSignalSpy reset(&fx.model, &QAbstractItemModel::modelReset);
    for (const QString& step : steps)
        run(fx.q, step);
    QCOMPARE(::headers(fx.model), headers);
    QCOMPARE(reset.size(), resets);
    QCOMPARE(fx.model.rowCount(), fx.q.RecordCount());
    // rows() of an empty model is an empty list, so first() is only taken when a row exists.
    QCOMPARE(fx.model.rowCount() > 0 ? rows(fx.model).first() : QString(), firstRow);
    // Each column maps to a field and back to the same column index.
    for (int c = 0; c < fx.model.columnCount(); ++c)
        QCOMPARE(fx.model.ColumnOf(fx.model.ColumnField(c)), c);
    // Whatever the columns became, the view still stands on the cursor's record.
    QCOMPARE(shown.currentRow(), headers.isEmpty() ? -1 : fx.q.RecNo() - 1);
}

void TestDataSetModel::rowsFollowDataSet_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");
    // Zero-based current row, that is RecNo() - 1, with -1 when no record is left.
    QTest::addColumn<int>("cursor");
    // A record added or taken away is a row inserted or removed where it
    // stands, so views keep their place; only what cannot be told resets.
    QTest::addColumn<QStringList>("announced");
    const QStringList three{"A01|张三", "A02|李四", "A03|王五"};
    const QStringList none;
    QTest::newRow("opened") << QStringList{} << three << 0 << none;
    QTest::newRow("closed") << QStringList{"close"} << QStringList{} << -1 << QStringList{"reset"};
    QTest::newRow("closed and opened")
        << QStringList{"last", "close", "open"} << three << 0 << QStringList{"reset", "reset"};
    QTest::newRow("moved") << QStringList{"recno 3"} << three << 2 << none;
    QTest::newRow("located") << QStringList{"last", "locate A02"} << three << 1 << none;
    // The new blank record is already a row, shown as "|", and the cursor is on it at row 3.
    QTest::newRow("appended row shows before posting")
        << QStringList{"append"} << three + QStringList{"|"} << 3 << QStringList{"insert 3"};
    QTest::newRow("appended and posted")
        << QStringList{"append", "set USE_ID A04", "set USE_NAME 赵六", "post"}
        << three + QStringList{"A04|赵六"} << 3 << QStringList{"insert 3"};
    QTest::newRow("inserted at the cursor")
        << QStringList{"recno 2", "insert", "set USE_NAME 新人"}
        << QStringList{"A01|张三", "|新人", "A02|李四", "A03|王五"} << 1 << QStringList{"insert 1"};
    // The record inserted at row 1 is announced and then removed again; the cursor stays on A02 at
    // row 1.
    QTest::newRow("insert cancelled")
        << QStringList{"recno 2", "insert", "cancel"} << three << 1 << QStringList{"insert 1", "remove 1"};
    // Cancelling the appended record at row 3 leaves the cursor on the last real record, row 2.
    QTest::newRow("append cancelled")
        << QStringList{"append", "cancel"} << three << 2 << QStringList{"insert 3", "remove 3"};
    QTest::newRow("edit shows typed value") << QStringList{"recno 3", "edit", "set USE_NAME 王小五"}
                                            << QStringList{"A01|张三", "A02|李四", "A03|王小五"} << 2 << none;
    QTest::newRow("edit cancelled") << QStringList{"recno 3", "edit", "set USE_NAME 王小五", "cancel"}
                                    << three << 2 << none;
    QTest::newRow("middle deleted") << QStringList{"recno 2", "delete"} << QStringList{"A01|张三", "A03|王五"}
                                    << 1 << QStringList{"remove 1"};
    QTest::newRow("last deleted") << QStringList{"last", "delete"} << QStringList{"A01|张三", "A02|李四"} << 1
                                  << QStringList{"remove 2"};
    QTest::newRow("deleted while editing")
        << QStringList{"recno 2", "edit", "set USE_NAME x", "delete"} << QStringList{"A01|张三", "A03|王五"}
        << 1 << QStringList{"remove 1"};
    QTest::newRow("all deleted") << QStringList{"delete", "delete", "delete"} << QStringList{} << -1
                                 << QStringList{"remove 0", "remove 0", "remove 0"};
    QTest::newRow("posted row takes its place on reopening")
        << QStringList{"append", "set USE_ID A00", "set USE_NAME 甲", "post", "close", "open"}
        << QStringList{"A00|甲"} + three << 0 << QStringList{"insert 3", "reset", "reset"};
    // One delete and one append leave 3 rows, as before, and no announcement is expected.
    QTest::newRow("changes while controls were disabled")
        << QStringList{"disable", "delete", "append", "set USE_ID A09", "set USE_NAME 癸", "post", "enable"}
        << QStringList{"A02|李四", "A03|王五", "A09|癸"} << 2 << none;
    // Two deletes and one append leave 2 rows instead of 3, and this time a single reset is
    // expected.
    QTest::newRow("rows gone while controls were disabled")
        << QStringList{"disable",        "delete",          "delete", "append",
                       "set USE_ID A09", "set USE_NAME 癸", "post",   "enable"}
        << QStringList{"A03|王五", "A09|癸"} << 1 << QStringList{"reset"};
    // The cached delete is announced as removing row 1; undoing it brings A02 back with a reset.
    QTest::newRow("cached delete undone") << QStringList{"cached", "recno 2", "delete", "cancelupdates"}
                                          << three << 1 << QStringList{"remove 1", "reset"};
    // The append posts A04 as row 3 and the refused delete announces nothing. Cancelling the
    // cached updates drops A04 with a reset, leaving three rows with the cursor on row 1.
    QTest::newRow("refused delete, then another row goes")
        << QStringList{"cached",  "append",       "set USE_ID A04", "post",
                       "recno 2", "refusedelete", "cancelupdates"}
        << three << 1 << QStringList{"insert 3", "reset"};
}

void TestDataSetModel::rowsFollowDataSet() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);
    QFETCH(int, cursor);
    QFETCH(QStringList, announced);
    Fixture fx(kIdsAndNames);
    ShownView shown(fx.model);
    // The recorders start after the view is attached, so only signals from the steps are seen.
    Announcements changes(fx.model);
    QSignalSpy cursorRows(&fx.model, &TDataSetModel::currentRowChanged);
    for (const QString& step : steps)
        run(fx.q, step);
    QCOMPARE(::rows(fx.model), rows);
    QCOMPARE(changes.seen, announced);
    QCOMPARE(fx.model.rowCount(), fx.q.RecordCount());
    QCOMPARE(fx.q.RecNo() - 1, cursor);
    QCOMPARE(shown.currentRow(), cursor);
    QCOMPARE(shown.selectedRows(), cursor < 0 ? QList<int>{} : QList<int>{cursor});
    // The last currentRowChanged signal must carry the final cursor row; if none came, the cursor
    // must still be on the first record.
    if (!cursorRows.isEmpty())
        QCOMPARE(cursorRows.last().at(0).toInt(), cursor);
    else
        QCOMPARE(cursor, 0); // never moved
}

void TestDataSetModel::valueChangesReachViews_data() {
    // Column 1 of the two-column query is USE_NAME, the cell each row watches.
    QTest::addColumn<QStringList>("steps"); // the last step is the one watched
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown"); // the name the row shows afterwards
    QTest::newRow("typed") << QStringList{"recno 3", "edit", "set USE_NAME 王小五"} << 2 << "王小五";
    QTest::newRow("posted") << QStringList{"recno 3", "edit", "set USE_NAME 王小五", "post"} << 2 << "王小五";
    QTest::newRow("edit cancelled") << QStringList{"edit", "set USE_NAME 某某", "cancel"} << 0 << "张三";
    QTest::newRow("made while controls were disabled")
        << QStringList{"disable", "recno 2", "edit", "set USE_NAME 某某", "post", "enable"} << 1 << "某某";
    QTest::newRow("cached change undone")
        << QStringList{"cached", "edit", "set USE_NAME 某某", "post", "cancelupdates"} << 0 << "张三";
}

void TestDataSetModel::valueChangesReachViews() {
    QFETCH(QStringList, steps);
    QFETCH(int, row);
    QFETCH(QString, shown);
    Fixture fx(kIdsAndNames);
    // Every step but the last runs before the spies exist, so only the signals of the watched step
    // are counted; in "posted" that is just the post.
    for (int i = 0; i + 1 < steps.size(); ++i)
        run(fx.q, steps[i]);
    QSignalSpy changed(&fx.model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&fx.model, &QAbstractItemModel::modelReset);
    run(fx.q, steps.last());
    // The views hear of the cell whose value changed, or are reset.
    const QModelIndex cell = fx.model.index(row, 1);
    // A reset counts as covering every cell.
    bool covered = !reset.isEmpty();
    for (const QList<QVariant>& args : std::as_const(changed)) {
        const auto from = args[0].value<QModelIndex>();
        const auto to = args[1].value<QModelIndex>();
        // Example: dataChanged(index(2,0), index(2,1)) covers row 2, since 2 <= 2 <= 2 and 0 <= 1
        // <= 1.
        covered |= from.row() <= row && row <= to.row() && from.column() <= 1 && 1 <= to.column();
    }
    QVERIFY(covered);
    QCOMPARE(cell.data().toString(), shown);
}

void TestDataSetModel::cellsShowDisplayTextAndAlignment() {
    Fixture fx(
        QStringLiteral("SELECT USE_ID, CREATE_DATE, 1234.5 AS AMOUNT FROM SYS_USER_TABLE ORDER BY USE_ID"));
    TField* amount = fx.q.FieldByName(QStringLiteral("AMOUNT"));
    // With the "0.00" format the constant 1234.5 shows as "1234.50" in every row.
    amount->DisplayFormat = QStringLiteral("0.00");
    amount->Alignment = Qt::AlignRight;
    fx.q.FieldByName(QStringLiteral("CREATE_DATE"))->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    QCOMPARE(rows(fx.model),
             (QStringList{"A01|2020-01-05|1234.50", "A02|2021-06-30|1234.50", "A03||1234.50"}));
    auto alignment = [&](int column) {
        return qvariant_cast<Qt::Alignment>(fx.model.index(0, column).data(Qt::TextAlignmentRole));
    };
    // A field with no alignment set is expected as left and vertically centred. AlignRight alone
    // comes back with AlignVCenter added, while an explicit AlignTop is kept.
    QCOMPARE(alignment(0), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(alignment(1), Qt::AlignHCenter | Qt::AlignTop);
    QCOMPARE(alignment(2), Qt::AlignRight | Qt::AlignVCenter);
    // The edit role of row 2 reads A03 without the cursor moving off record 1, as the next check
    // expects.
    QCOMPARE(fx.model.index(2, 0).data(Qt::EditRole).toString(), QStringLiteral("A03"));
    // Reading other rows leaves the cursor where it was.
    QCOMPARE(fx.q.RecNo(), 1);
}

void TestDataSetModel::dataSetFollowsView_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("recNo");
    // Moves counts AfterScroll calls. "down twice, up" goes 1, 2, 3, 2, three moves; "to the end
    // and back" goes 3 then 1, two moves.
    QTest::addColumn<int>("moves");
    QTest::newRow("down") << QStringList{"key Down"} << 2 << 1;
    QTest::newRow("down twice, up") << QStringList{"key Down", "key Down", "key Up"} << 2 << 3;
    QTest::newRow("to the end and back") << QStringList{"ctrl End", "ctrl Home"} << 1 << 2;
    QTest::newRow("other column, same row") << QStringList{"key Right"} << 1 << 0;
    QTest::newRow("click a row") << QStringList{"click 2"} << 3 << 1;
    QTest::newRow("click the current row") << QStringList{"click 0"} << 1 << 0;
    QTest::newRow("current index set") << QStringList{"current 1"} << 2 << 1;
}

void TestDataSetModel::dataSetFollowsView() {
    QFETCH(QStringList, actions);
    QFETCH(int, recNo);
    QFETCH(int, moves);
    Fixture fx(kUsers);
    ShownView shown(fx.model);
    // The view must be exposed so that key events reach it and visualRect gives real cell
    // positions for clicks.
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    shown.view.setFocus();
    // Counting starts after setup, so the view's first positioning is not counted as a move.
    ScrollCounter counter(fx.q);
    for (const QString& action : actions) {
        const QStringList w = action.split(QLatin1Char(' '));
        // For key actions w[1] is a key name and toInt gives 0, which is not used.
        const int arg = w[1].toInt();
        if (w[0] == QLatin1String("key") || w[0] == QLatin1String("ctrl")) {
            const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
            // Builds an enum name such as "Key_Down" and looks it up by name in Qt::Key.
            const auto key = Qt::Key(keys.keyToValue(qPrintable(QStringLiteral("Key_") + w[1])));
            QTest::keyClick(&shown.view, key,
                            w[0] == QLatin1String("ctrl") ? Qt::ControlModifier : Qt::NoModifier);
        } else if (w[0] == QLatin1String("click")) {
            // Clicks the centre of column 1 in the target row; "click 0" hits the current row, so
            // no move is expected.
            const QRect cell = shown.view.visualRect(fx.model.index(arg, 1));
            QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            shown.view.setCurrentIndex(fx.model.index(arg, 0));
        }
    }
    QCOMPARE(fx.q.RecNo(), recNo);
    // One move of the view is one move of the data set: nothing echoes back.
    QCOMPARE(counter.moves, moves);
    QCOMPARE(shown.currentRow(), recNo - 1);
    QCOMPARE(shown.selectedRows(), QList<int>{recNo - 1});
}

void TestDataSetModel::refusedMoveKeepsViewOnRecord() {
    Fixture fx(kUsers);
    ShownView shown(fx.model);
    QList<QString> errors;
    // Rethrowing the stored exception lets the handler pick a type; EDBEngineError is tried first
    // and recorded with its first error code, anything else as a bare class name.
    fx.model.OnError = [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const EDBEngineError& x) {
            errors << x.ClassName() + QLatin1Char(':') + QString::number(x.Errors(0).ErrorCode);
        } catch (const Exception& x) {
            errors << x.ClassName();
        }
    };
    // A record that cannot be posted keeps the cursor, and the view, where it is.
    fx.q.Edit();
    fx.q.FieldByName(QStringLiteral("USE_NAME"))
        ->SetAsString(QString(11, QChar(0x540D))); // 22 GBK bytes of 20
    // Leaving the record needs the edit posted. The post fails, so RecNo stays 1, the state stays
    // dsEdit and the view goes back to row 0 with one error recorded.
    shown.view.setCurrentIndex(fx.model.index(2, 0));
    QCOMPARE(fx.q.RecNo(), 1);
    QCOMPARE(fx.q.State(), dsEdit);
    QCOMPARE(shown.currentRow(), 0);
    QCOMPARE(errors, QList<QString>{QStringLiteral("EDBEngineError:10029")});
    // Leaves edit state so the next moves have nothing to post.
    fx.q.Cancel();
    // A silent refusal goes back the same way and reports nothing.
    fx.q.BeforeScroll = [](TDataSet*) { throw EAbort(); };
    // The EAbort from BeforeScroll keeps RecNo at 1 and adds no error, so errors stays at one
    // entry.
    shown.view.setCurrentIndex(fx.model.index(1, 0));
    QCOMPARE(fx.q.RecNo(), 1);
    QCOMPARE(shown.currentRow(), 0);
    QCOMPARE(errors.size(), 1);
    // A handler that moves the cursor on takes the view along.
    fx.q.BeforeScroll = nullptr;
    // Landing on record 2 moves straight on to record 3, so a request for row 1 ends with the view
    // on row 2.
    fx.q.AfterScroll = [](TDataSet* ds) {
        if (ds->RecNo() == 2)
            ds->Next();
    };
    shown.view.setCurrentIndex(fx.model.index(1, 0));
    QCOMPARE(fx.q.RecNo(), 3);
    QCOMPARE(shown.currentRow(), 2);
}

void TestDataSetModel::twoViewsFollowOneDataSet() {
    Fixture fx(kUsers);
    ShownView list(fx.model);
    ShownView other(fx.model);
    // Setting the current cell in one view moves the data set to record 3, and the second view
    // follows to row 2.
    list.view.setCurrentIndex(fx.model.index(2, 1));
    QCOMPARE(fx.q.RecNo(), 3);
    QCOMPARE(other.currentRow(), 2);
    fx.q.First();
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(other.currentRow(), 0);
    // A detached view moves on its own.
    fx.model.DetachView(&other.view);
    fx.q.Last();
    QCOMPARE(list.currentRow(), 2);
    QCOMPARE(other.currentRow(), 0);
    other.view.setCurrentIndex(fx.model.index(1, 0));
    QCOMPARE(fx.q.RecNo(), 3);
}

void TestDataSetModel::largeDataSetReadsOnlyVisibleRows() {
    TestEnv env;
    auto db = env.OpenDatabase();
    TQuery q;
    q.Database = db.get();
    // The recursive query yields 100000 records numbered N = 1..100000, so record N sits at row N
    // - 1.
    q.SQL = QStringList{
        QStringLiteral("WITH RECURSIVE c(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM c WHERE N < 100000) "
                       "SELECT N, '姓名' || N AS NAME FROM c")};
    // A calculated field notes every record a paint reads.
    q.AddCalculatedField(QStringLiteral("SEEN"), ftString, 10);
    QSet<int> read;
    q.OnCalcFields = [&](TDataSet* ds) { read.insert(ds->FieldByName(QStringLiteral("N"))->AsInteger()); };
    // The field and handler are set before Open, so every record read afterwards is noted.
    q.Open();
    TDataSource source(&q);
    TDataSetModel model(&source);
    QCOMPARE(model.rowCount(), 100000);

    QTableView view;
    model.AttachView(&view);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Cleared after exposure, so only the reads of the grab's paint are counted. Fewer than 100
    // records, all with N below 100, means only the rows near the top were read.
    read.clear();
    view.viewport()->grab();
    QVERIFY2(!read.isEmpty() && read.size() < 100, qPrintable(QString::number(read.size())));
    QVERIFY(*std::max_element(read.cbegin(), read.cend()) < 100);

    // The view goes to the cursor's record and reads only what it then shows.
    q.SetRecNo(50000);
    QCOMPARE(view.currentIndex().row(), 49999);
    read.clear();
    view.viewport()->grab();
    QVERIFY2(!read.isEmpty() && read.size() < 100, qPrintable(QString::number(read.size())));
    // The reads must include record 50000 and stay within 49901..50099, and painting must leave
    // RecNo at 50000.
    QVERIFY(read.contains(50000));
    QVERIFY(*std::min_element(read.cbegin(), read.cend()) > 49900);
    QVERIFY(*std::max_element(read.cbegin(), read.cend()) < 50100);
    QCOMPARE(q.RecNo(), 50000);
}

// Clicking a row while a new, untouched record stands above it cancels that
// record first; the cursor lands on the record that was clicked, not the next.
void TestDataSetModel::clickBelowAnUnchangedNewRecordLandsOnTheClickedRecord() {
    Fixture fx(kIdsAndNames);
    ShownView shown(fx.model);
    fx.q.First();
    // Insert at the first record opens the blank row at index 0.
    fx.q.Insert(); // a blank row 0; A01..A03 move to rows 1..3
    QCOMPARE(fx.model.index(3, 0).data().toString(), QStringLiteral("A03"));
    // Clicking row 3 cancels the untouched blank row first, so A03 moves back to row 2. The cursor
    // must land on A03 and the view's current row must show it.
    shown.view.setCurrentIndex(fx.model.index(3, 0));
    // Back in browse state shows the blank record was cancelled and not posted.
    QCOMPARE(fx.q.State(), dsBrowse);
    QCOMPARE(fx.q.FieldByName(QStringLiteral("USE_ID"))->AsString(), QStringLiteral("A03"));
    QCOMPARE(fx.model.index(shown.currentRow(), 0).data().toString(), QStringLiteral("A03"));
}

// QTEST_MAIN supplies main() for this test class; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"

// The department tree control: a level is read when its node is first opened
// (one children query and one count query per child, nothing the second
// time), the shown names, the nodes a window adds and deletes, the swallowed
// selection change and the colour of the selected node.

#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZTreeViewUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "platform/Colors.h"
#include "platform/db/Installer.h"

#include <QStyleOptionViewItem>
#include <QTest>
#include <cstring>
#include <sqlite3.h>

namespace {

// Counts the statements the connection runs while it lives.
class StatementCounter {
public:
    explicit StatementCounter(TDatabase& db) : m_db(db.Handle()) {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementCounter::onTrace, this);
    }
    ~StatementCounter() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;

    QStringList Statements;

private:
    static int onTrace(unsigned, void* context, void*, void* text) {
        const char* sql = static_cast<const char*>(text);
        // Statements inside triggers come as comments; none are expected.
        if (sql && std::strncmp(sql, "--", 2) != 0)
            static_cast<StatementCounter*>(context)->Statements << QString::fromUtf8(sql);
        return 0;
    }
    sqlite3* m_db;
};

// The company G001 with a tree four levels deep under it, and a department
// without sub-departments.
void addDepartments(TDatabase& db) {
    db.Execute(QStringLiteral(
        "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES "
        "('001', '销售部', 'G001', 1), ('002', '生产部', 'G001', 2), ('003', '财务部', 'G001', 3), "
        "('001001', '华东区', '001', 1), ('001002', '华南区', '001', 2), "
        "('001001001', '上海', '001001', 2), ('001001002', '杭州', '001001', 1), "
        "('001001001001', '浦东', '001001001', 1), ('002001', '一车间', '002', 1)"));
}

QStringList childTexts(const QTreeWidgetItem* node) {
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

QTreeWidgetItem* childNamed(QTreeWidgetItem* node, const QString& text) {
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// A window's tree: the department queries set by its expanding handler, its
// change handler counting the changes it is told of.
struct TreeFixture : WindowFixture {
    TQZTreeView tree;
    QList<QTreeWidgetItem*> changes;
    int draws = 0;
    TreeFixture() {
        addDepartments(*db);
        tree.OnExpanding = [this](QTreeWidgetItem* node, bool&) { SetDeptLevelQueries(&tree, node, "G001"); };
        tree.OnChange = [this](QTreeWidgetItem* node) { changes << node; };
        tree.OnCustomDrawItem = [this](QTreeWidgetItem*, QStyleOptionViewItem&, bool&) { ++draws; };
        tree.HookEvents();
        tree.DataBaseName = kProgramDatabaseName;
        tree.RootId = QStringLiteral("G001");
        tree.RootName = QStringLiteral("青竹公司");
        tree.LevelSql[TQZTreeView::CountQuery].KeyType = QStringLiteral("A");
    }
    // Opens the nodes named along the path from the root; the last one opened.
    QTreeWidgetItem* open(const QStringList& path) {
        QTreeWidgetItem* node = tree.RootNode();
        for (const QString& name : path) {
            node = node ? childNamed(node, name) : nullptr;
            if (!node)
                return nullptr;
            node->setExpanded(true);
        }
        return node;
    }
};

} // namespace

class TestTreeView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneLevelPerExpansion_data();
    void oneLevelPerExpansion();
    void imagesAndExpandButtons();
    void shownNames_data();
    void shownNames();
    void queryTexts_data();
    void queryTexts();
    void staticNodes();
    void addChildNode();
    void deleteNode();
    void clearAndRebuild();
    void setColorSwallowsOneChange();
    void nodeRecords();
    void selectedNodeColour();
};

// Opening a node reads its children and counts each child's own children:
// n + 1 statements for n children; opening it again reads nothing.
void TestTreeView::oneLevelPerExpansion_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("children");
    QTest::newRow("root") << QStringList() << QStringList{"销售部", "生产部", "财务部"};
    QTest::newRow("level 1") << QStringList{"销售部"} << QStringList{"华东区", "华南区"};
    QTest::newRow("level 2") << QStringList{"销售部", "华东区"} << QStringList{"杭州", "上海"};
    QTest::newRow("level 3") << QStringList{"销售部", "华东区", "上海"} << QStringList{"浦东"};
}

void TestTreeView::oneLevelPerExpansion() {
    QFETCH(QStringList, path);
    QFETCH(QStringList, children);
    TreeFixture fx;
    StatementCounter counter(*fx.db);
    fx.tree.CreateRootNode();
    QTreeWidgetItem* node = fx.tree.RootNode();
    if (!path.isEmpty()) {
        node = fx.open(path.mid(0, path.size() - 1));
        QVERIFY(node);
        node = childNamed(node, path.last());
        QVERIFY(node);
        counter.Statements.clear();
        node->setExpanded(true);
    }
    const QStringList statements = counter.Statements;
    QVERIFY(node);
    QCOMPARE(childTexts(node), children);
    QCOMPARE(statements.size(), children.size() + 1);
    QVERIFY(statements.first().contains(QLatin1String("SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID")));
    // Only the opened levels are there: no child of this level is loaded yet.
    for (int i = 0; i < node->childCount(); ++i)
        for (int k = 0; k < node->child(i)->childCount(); ++k)
            QVERIFY(TQZTreeView::IsPlaceholder(node->child(i)->child(k)));

    counter.Statements.clear();
    node->setExpanded(false);
    node->setExpanded(true);
    QCOMPARE(counter.Statements, QStringList());
    QCOMPARE(childTexts(node), children);
}

// A node whose count is 0 shows no expand button and image 2; one with
// children has the placeholder and image 0; an opened node image 1.
void TestTreeView::imagesAndExpandButtons() {
    TreeFixture fx;
    fx.tree.CreateRootNode();
    QTreeWidgetItem* root = fx.tree.RootNode();
    QCOMPARE(TQZTreeView::ImageIndex(root), 1);
    QTreeWidgetItem* sales = childNamed(root, "销售部");
    QTreeWidgetItem* finance = childNamed(root, "财务部");
    QCOMPARE(sales->childCount(), 1);
    QVERIFY(TQZTreeView::IsPlaceholder(sales->child(0)));
    QCOMPARE(TQZTreeView::ImageIndex(sales), 0);
    QCOMPARE(finance->childCount(), 0);
    QCOMPARE(TQZTreeView::ImageIndex(finance), 2);
    sales->setExpanded(true);
    QCOMPARE(TQZTreeView::ImageIndex(sales), 1);

    // By level.
    TreeFixture byLevel;
    byLevel.tree.LevelImages = true;
    byLevel.tree.CreateRootNode();
    QTreeWidgetItem* east = byLevel.open({"销售部", "华东区"});
    QCOMPARE(TQZTreeView::ImageIndex(byLevel.tree.RootNode()), 0);
    QCOMPARE(TQZTreeView::ImageIndex(east), 2);
    QCOMPARE(TQZTreeView::ImageIndex(east->child(0)), 3);
}

// Digits shows a name as its last digits, padded with zeros; Suffix follows.
// The node's record keeps the name as read.
void TestTreeView::shownNames_data() {
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("three digits") << 3 << QString() << QStringList{"007", "567"};
    QTest::newRow("as read") << 0 << QString() << QStringList{"7", "4567"};
    QTest::newRow("with suffix") << 3 << QStringLiteral("号") << QStringList{"007号", "567号"};
}

void TestTreeView::shownNames() {
    QFETCH(int, digits);
    QFETCH(QString, suffix);
    QFETCH(QStringList, shown);
    WindowFixture fx;
    fx.db->Execute(
        QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) "
                       "VALUES ('101', '7', 'G001', 1), ('102', '4567', 'G001', 2)"));
    TQZTreeView tree;
    tree.OnExpanding = [&](QTreeWidgetItem*, bool&) {
        tree.SetNodeQuery(TQZTreeView::ChildrenQuery,
                          {.Sql = "SELECT COMPANY_ID, COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ",
                           .OrderBy = "ORDER BY ORDER_ID",
                           .KeyType = "C",
                           .Suffix = suffix,
                           .Digits = digits});
        tree.SetNodeQuery(TQZTreeView::CountQuery, {});
    };
    tree.HookEvents();
    tree.DataBaseName = kProgramDatabaseName;
    tree.RootId = QStringLiteral("G001");
    tree.RootName = QStringLiteral("青竹公司");
    tree.LevelSql[TQZTreeView::CountQuery].KeyType = QStringLiteral("A");
    tree.CreateRootNode();
    QTreeWidgetItem* root = tree.RootNode();
    QCOMPARE(childTexts(root), shown);
    QCOMPARE(tree.GetNodeName(root->child(0)), QStringLiteral("7"));
    QCOMPARE(tree.GetNodeId(root->child(1)), QStringLiteral("102"));
}

// The node id enters a query quoted for KeyType "C", bare only as a number
// for another KeyType, and not at all without one.
void TestTreeView::queryTexts_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("keyType");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("C") << 0 << "C"
                       << "001"
                       << "SELECT X WHERE P = '001' ORDER BY X";
    QTest::newRow("C quote") << 0 << "C"
                             << "a'b"
                             << "SELECT X WHERE P = 'a''b' ORDER BY X";
    QTest::newRow("number") << 1 << "N"
                            << "12"
                            << "SELECT X WHERE P = 12 ORDER BY X";
    QTest::newRow("no number") << 1 << "N"
                               << "1 OR 1=1"
                               << "SELECT X WHERE P = '1 OR 1=1' ORDER BY X";
    QTest::newRow("children, no key") << 0 << ""
                                      << "001"
                                      << "SELECT X WHERE P =  ORDER BY X";
    QTest::newRow("count, no key") << 1 << ""
                                   << "001"
                                   << "SELECT X WHERE P = ";
}

void TestTreeView::queryTexts() {
    QFETCH(int, kind);
    QFETCH(QString, keyType);
    QFETCH(QString, id);
    QFETCH(QString, text);
    TQZTreeView tree;
    tree.SetNodeQuery(kind, {.Sql = "SELECT X WHERE P = ", .OrderBy = "ORDER BY X", .KeyType = keyType});
    tree.SetNodeQuery(7, {.Sql = "ignored"});
    QCOMPARE(tree.NodeQueryText(kind, id), text);
    QCOMPARE(tree.LevelSql[size_t(1 - kind)].Sql, QString());
}

// Sql "A": the static nodes under every node, each with the placeholder
// while the count query's KeyType is "A"; no statement runs.
void TestTreeView::staticNodes() {
    WindowFixture fx;
    TQZTreeView tree;
    tree.HookEvents();
    tree.DataBaseName = kProgramDatabaseName;
    tree.RootId = QStringLiteral("R");
    tree.RootName = QStringLiteral("全部");
    tree.StaticNodes = {{"男", "1"}, {"女", "2"}};
    tree.SetNodeQuery(TQZTreeView::ChildrenQuery, {.Sql = "A"});
    tree.SetNodeQuery(TQZTreeView::CountQuery, {.KeyType = "A"});
    StatementCounter counter(*fx.db);
    tree.CreateRootNode();
    QTreeWidgetItem* root = tree.RootNode();
    QCOMPARE(childTexts(root), (QStringList{"男", "女"}));
    QCOMPARE(tree.GetNodeId(root->child(1)), QStringLiteral("2"));
    root->child(0)->setExpanded(true);
    QCOMPARE(childTexts(root->child(0)), (QStringList{"男", "女"}));
    QCOMPARE(counter.Statements, QStringList());
}

// A row the window adds: not under a node that is not loaded yet (it shows
// when the node is opened); under a loaded one at once, which opens.
void TestTreeView::addChildNode() {
    TreeFixture fx;
    fx.tree.CreateRootNode();
    QTreeWidgetItem* root = fx.tree.RootNode();
    QTreeWidgetItem* sales = childNamed(root, "销售部");
    fx.db->Execute(
        QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) "
                       "VALUES ('001003', '华北区', '001', 3)"));
    QCOMPARE(fx.tree.AddChildNode(sales, "华北区", "001003"), nullptr);
    QCOMPARE(sales->childCount(), 1);
    sales->setExpanded(true);
    QCOMPARE(childTexts(sales), (QStringList{"华东区", "华南区", "华北区"}));

    QTreeWidgetItem* finance = childNamed(root, "财务部");
    QVERIFY(!finance->isExpanded());
    QTreeWidgetItem* added = fx.tree.AddChildNode(finance, "会计科", "003001");
    QVERIFY(added);
    QCOMPARE(childTexts(finance), QStringList{"会计科"});
    QVERIFY(finance->isExpanded());
    QCOMPARE(fx.tree.GetNodeId(added), QStringLiteral("003001"));
    QCOMPARE(TQZTreeView::ImageIndex(finance), 0);
    QCOMPARE(TQZTreeView::ImageIndex(added), 2);
}

// A node with children, loaded or not, is kept unless its children go too.
void TestTreeView::deleteNode() {
    TreeFixture fx;
    fx.tree.CreateRootNode();
    QTreeWidgetItem* root = fx.tree.RootNode();
    QVERIFY(!fx.tree.DeleteNode(nullptr, true));

    QTreeWidgetItem* production = childNamed(root, "生产部"); // children not loaded
    QVERIFY(!fx.tree.DeleteNode(production, false));
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 请先删除该节点的子节点"});
    QTreeWidgetItem* east = fx.open({"销售部", "华东区"});
    QTreeWidgetItem* sales = east->parent();
    fx.ui.Clear();
    QVERIFY(!fx.tree.DeleteNode(sales, false));
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 请先删除该节点的子节点"});
    QCOMPARE(root->childCount(), 3);

    QTreeWidgetItem* south = childNamed(sales, "华南区");
    fx.tree.setCurrentItem(south);
    QVERIFY(fx.tree.DeleteNode(south, false)); // no children
    QCOMPARE(childTexts(sales), QStringList{"华东区"});
    QVERIFY(fx.tree.CurrentNode != south);
    QVERIFY(fx.tree.DeleteNode(sales, true));
    QCOMPARE(childTexts(root), (QStringList{"生产部", "财务部"}));
    QCOMPARE(fx.tree.NodeCount(), 4); // the root, two departments and a placeholder
}

// Clearing empties the tree; a new root reads the first level again.
void TestTreeView::clearAndRebuild() {
    TreeFixture fx;
    fx.tree.CreateRootNode();
    fx.open({"销售部", "华东区"});
    fx.tree.setCurrentItem(fx.tree.RootNode());
    QVERIFY(fx.tree.ClearTree());
    QCOMPARE(fx.tree.NodeCount(), 0);
    QCOMPARE(fx.tree.CurrentNode, nullptr);
    QCOMPARE(fx.tree.GetNodeId(nullptr), QString());

    fx.tree.RootName.clear();
    fx.tree.CreateRootNode();
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 没有节点ID或没有节点名称，不能建立节点"});
    QCOMPARE(fx.tree.NodeCount(), 0);
    fx.tree.RootName = QStringLiteral("青竹公司");
    fx.tree.CreateRootNode();
    QCOMPARE(childTexts(fx.tree.RootNode()), (QStringList{"销售部", "生产部", "财务部"}));
}

// SetColor swallows exactly one change; CurrentNode follows every change.
void TestTreeView::setColorSwallowsOneChange() {
    TreeFixture fx;
    fx.tree.CreateRootNode();
    QTreeWidgetItem* root = fx.tree.RootNode();
    fx.changes.clear();
    fx.tree.SetColor = true;
    fx.tree.setCurrentItem(root->child(0));
    QCOMPARE(fx.changes.size(), 0);
    QVERIFY(!fx.tree.SetColor);
    QCOMPARE(fx.tree.CurrentNode, root->child(0));
    fx.tree.setCurrentItem(root->child(1));
    fx.tree.setCurrentItem(root->child(2));
    QCOMPARE(fx.changes, (QList<QTreeWidgetItem*>{root->child(1), root->child(2)}));
    QCOMPARE(fx.tree.CurrentNode, root->child(2));
}

// A record's name can change without its shown text; the text can change by id.
void TestTreeView::nodeRecords() {
    TreeFixture fx;
    fx.tree.CreateRootNode();
    QTreeWidgetItem* sales = childNamed(fx.tree.RootNode(), "销售部");
    fx.tree.SetNodeName(sales, "市场部");
    QCOMPARE(fx.tree.GetNodeName(sales), QStringLiteral("市场部"));
    QCOMPARE(sales->text(0), QStringLiteral("销售部"));
    fx.tree.SetNodeTextById("001", "市场部");
    QCOMPARE(sales->text(0), QStringLiteral("市场部"));
    QCOMPARE(fx.tree.GetNodeId(sales->child(0)), QString()); // the placeholder has no record
    QCOMPARE(fx.tree.GetNodeId(fx.tree.RootNode()), QStringLiteral("G001"));
}

// The selected node is drawn on SelectColor (0xC08000, red in the low byte);
// the window's draw handler is still called.
void TestTreeView::selectedNodeColour() {
    TreeFixture fx;
    fx.tree.resize(300, 200);
    fx.tree.CreateRootNode();
    QCOMPARE(fx.tree.SelectColor, QColor(0x00, 0x80, 0xC0));
    QCOMPARE(fx.tree.SelectColor, ColorFromBgr(0xC08000));
    QTreeWidgetItem* sales = childNamed(fx.tree.RootNode(), "销售部");
    fx.tree.setCurrentItem(sales);
    showAndFocus(&fx.tree);
    const QRect rect = fx.tree.visualItemRect(sales);
    const QImage image = fx.tree.viewport()->grab(rect).toImage();
    // The style shades the colour a little from top to bottom.
    const QColor want = fx.tree.SelectColor;
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            if (qAbs(c.red() - want.red()) < 8 && qAbs(c.green() - want.green()) < 12 &&
                qAbs(c.blue() - want.blue()) < 16)
                ++painted;
        }
    QVERIFY2(painted > image.width() * image.height() / 2, qPrintable(QString::number(painted)));
    QVERIFY(fx.draws > 0);
}

QTEST_MAIN(TestTreeView)
#include "tst_treeview.moc"

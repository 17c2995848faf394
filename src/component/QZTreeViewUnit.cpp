/*
 * Shows a table-backed hierarchy in a QTreeWidget and reads each level only when a node is opened.
 * AddNode wraps each record in a Node item, runs the count query for it and, when children exist,
 * gives it a plain "temp" child so that it shows an expand button. Expanding a node runs
 * onExpanded, then ExpandingHook, then LoadChildren, which swaps that child for rows from the
 * children query. HookEvents moves the window's three handlers behind ExpandingHook, ChangeHook
 * and DrawItemHook. CurrentNode is cleared before any clear or delete that could free the item it
 * points at.
 */
#include "component/QZTreeViewUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "platform/Colors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

namespace {

// A placeholder is identified by this text and also by not being a Node, so a real node named
// "temp" is never taken for one.
const QString kPlaceholder = QStringLiteral("temp");
// Placeholders are plain items of the default type, so this type is the only mark that an item is
// a Node and carries a record.
constexpr int kNodeType = QTreeWidgetItem::UserType + 1;
// The image index is stored beside the icon so that ImageIndex can read it back; a node that was
// never given one reads 0.
constexpr int kImageRole = Qt::UserRole + 1;

// An id put into a query without quotes must be a number; anything else is quoted.
QString bareOrQuoted(const QString& id) {
    // Only a plain decimal number goes in bare ("inf", "1e5" or " 7" do not).
    static const QRegularExpression plainNumber(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    // For example "12" and "-3.5" go in bare, while "12a" is quoted.
    return plainNumber.match(id).hasMatch() ? id : QuotedStr(id);
}

// Runs `sql` in `query` on the tree's database and hands the open result to
// `read`; the query is closed on every way out.
template <typename F> void runQuery(TQuery& query, const QString& database, const QString& sql, F read) {
    // Closing first lets a query left open by the previous run take new text.
    query.Close();
    query.DatabaseName = database;
    query.ParamCheck = false;
    query.SQL = QStringList{sql};
    // Closer closes the query when Open or read throws, as well as on a normal return. It swallows
    // close errors so that a destructor never throws.
    struct Closer {
        TQuery& q;
        ~Closer() {
            try {
                q.Close();
            } catch (...) {
            }
        }
    } closer{query};
    query.Open();
    read(query);
}

} // namespace

// A node with its record.
class TQZTreeView::Node : public QTreeWidgetItem {
public:
    // The node owns its record, so deleting the item (by delete, takeChild plus delete, or clear)
    // frees the record too.
    explicit Node(std::unique_ptr<TTreeData> data) : QTreeWidgetItem(kNodeType), Data(std::move(data)) {}
    std::unique_ptr<TTreeData> Data;
};

// Draws each node through the draw handler in force (the tree's hook in front
// of the window's), which may change the colours or take the drawing over.
class TQZTreeView::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TQZTreeView* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The handler edits a copy, so its palette changes reach only this node.
        QStyleOptionViewItem opt = option;
        bool defaultDraw = true;
        if (m_tree->OnCustomDrawItem)
            GuardedCall([&] { m_tree->OnCustomDrawItem(m_tree->itemFromIndex(index), opt, defaultDraw); });
        if (defaultDraw)
            QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    TQZTreeView* m_tree;
};

TQZTreeView::TQZTreeView(QWidget* parent)
    : QTreeWidget(parent), SelectColor(ColorFromBgr(0xC08000)), m_childrenQuery(std::make_unique<TQuery>()),
      m_countQuery(std::make_unique<TQuery>()) {
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate's parent is the tree, so Qt deletes the delegate with the tree.
    setItemDelegate(new Delegate(this));
    m_childrenQuery->Name = QStringLiteral("QueryChildren");
    m_countQuery->Name = QStringLiteral("QueryCount");
    // itemExpanded arrives after the node has already opened, so onExpanded refuses an expansion
    // by closing the node again.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { onExpanded(node); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        GuardedCall([&] {
            if (OnChange)
                OnChange(current);
        });
    });
}

TQZTreeView::~TQZTreeView() {
    // The nodes go while the tree is whole, telling no handler.
    const QSignalBlocker blocker(this);
    disconnect(this, nullptr, this, nullptr);
    // Close errors are dropped so that the destructor cannot throw.
    try {
        m_childrenQuery->Close();
        m_countQuery->Close();
    } catch (...) {
    }
    CurrentNode = nullptr;
    clear();
}

// ---------------------------------------------------------------- settings

void TQZTreeView::SetNodeQuery(int kind, const TNodeQuery& query) {
    // Any other kind, such as 2, is ignored without a message.
    if (kind == ChildrenQuery || kind == CountQuery)
        LevelSql[size_t(kind)] = query;
}

// For a kind other than 0 or 1, at() throws std::out_of_range. Example: KeyType "N", Sql "...
// where PID=", id "7" and OrderBy "order by NO" give "... where PID=7 order by NO".
QString TQZTreeView::NodeQueryText(int kind, const QString& id) const {
    const TNodeQuery& q = LevelSql.at(size_t(kind));
    const QString keyType = q.KeyType.toUpper();
    // KeyType is compared in upper case, so "c" also quotes the id.
    if (keyType == QLatin1String("C"))
        return q.Sql + QuotedStr(id) + QLatin1Char(' ') + q.OrderBy;
    if (!keyType.isEmpty())
        return q.Sql + bareOrQuoted(id) + QLatin1Char(' ') + q.OrderBy;
    return kind == ChildrenQuery ? q.Sql + QLatin1Char(' ') + q.OrderBy : q.Sql;
}

void TQZTreeView::HookEvents() {
    // m_hooked stops a second call from moving the hooks themselves into the window slots, where
    // each hook would then call itself. A handler assigned after this call replaces the hook.
    if (!m_hooked) {
        m_windowExpanding = std::move(OnExpanding);
        m_windowChange = std::move(OnChange);
        m_windowDrawItem = std::move(OnCustomDrawItem);
        OnExpanding = [this](QTreeWidgetItem* node, bool& allow) { ExpandingHook(node, allow); };
        OnChange = [this](QTreeWidgetItem* node) { ChangeHook(node); };
        OnCustomDrawItem = [this](QTreeWidgetItem* node, QStyleOptionViewItem& option, bool& defaultDraw) {
            DrawItemHook(node, option, defaultDraw);
        };
        m_hooked = true;
    }
    CurrentNode = nullptr;
}

// ---------------------------------------------------------------- nodes

int TQZTreeView::NodeLevel(const QTreeWidgetItem* node) {
    int level = 0;
    // Counts parents only, so a top-level node and a null node are both level 0.
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

bool TQZTreeView::IsPlaceholder(const QTreeWidgetItem* node) {
    return node && node->type() != kNodeType && node->text(0) == kPlaceholder;
}

int TQZTreeView::ImageIndex(const QTreeWidgetItem* node) {
    return node ? node->data(0, kImageRole).toInt() : -1;
}

int TQZTreeView::NodeCount() const {
    int n = 0;
    // The const_cast is needed only because the iterator takes a non-const tree; this loop only
    // reads.
    for (QTreeWidgetItemIterator it(const_cast<TQZTreeView*>(this)); *it; ++it)
        ++n;
    return n;
}

TTreeData* TQZTreeView::dataOf(const QTreeWidgetItem* node) {
    // The type check comes before static_cast; a placeholder or a null node gives null.
    return node && node->type() == kNodeType ? static_cast<const Node*>(node)->Data.get() : nullptr;
}

QString TQZTreeView::GetNodeId(const QTreeWidgetItem* node) const {
    const TTreeData* d = dataOf(node);
    return d ? d->Id : QString();
}

QString TQZTreeView::GetNodeName(const QTreeWidgetItem* node) const {
    const TTreeData* d = dataOf(node);
    return d ? d->Name : QString();
}

void TQZTreeView::SetNodeName(QTreeWidgetItem* node, const QString& name) {
    if (TTreeData* d = dataOf(node))
        d->Name = name;
}

void TQZTreeView::SetNodeTextById(const QString& id, const QString& text) {
    // Changes every node with a matching id, not just the first.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (const TTreeData* d = dataOf(*it); d && d->Id == id)
            (*it)->setText(0, text);
}

void TQZTreeView::SetImageIndex(QTreeWidgetItem* node, int index) {
    node->setData(0, kImageRole, index);
    // The index is stored even when no icon matches it. With three Images, index 3 shows no icon,
    // yet ImageIndex returns 3.
    node->setIcon(0, index >= 0 && index < Images.size() ? Images.at(index) : QIcon());
}

int TQZTreeView::childImageIndex(const QTreeWidgetItem* node) const {
    if (LevelImages)
        return NodeLevel(node);
    // A placeholder counts as a child here, so an unloaded node that has children gets 0 and a
    // node without children gets 2.
    return node->childCount() == 0 ? 2 : 0;
}

int TQZTreeView::parentImageIndex(const QTreeWidgetItem* node) const {
    return LevelImages ? NodeLevel(node) : 0;
}

void TQZTreeView::addPlaceholder(QTreeWidgetItem* node) {
    node->addChild(new QTreeWidgetItem(QStringList{kPlaceholder}));
}

bool TQZTreeView::holds(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* node) const {
    for (const QTreeWidgetItem* p = node; p; p = p->parent())
        if (p == ancestor)
            return true;
    return false;
}

QTreeWidgetItem* TQZTreeView::AddNode(QTreeWidgetItem* parent, std::unique_ptr<TTreeData> data,
                                      const QString& id, const QString& text) {
    if (!data) {
        ShowInfoBox(QStringLiteral("必须有头节点数据及未节点数据"));
        return nullptr;
    }
    auto* node = new Node(std::move(data));
    node->setText(0, text);
    if (parent) {
        parent->addChild(node);
        // If the parent was closed, this emits itemExpanded and the expansion hooks run.
        // LoadChildren then returns at once, because the only child is a Node, not the
        // placeholder.
        if (parent->childCount() == 1)
            parent->setExpanded(true);
    } else {
        addTopLevelItem(node);
    }
    // A node whose parent carries no record gets no count query and no placeholder; a top-level
    // node is always counted.
    if ((!parent || !dataOf(parent)) && NodeLevel(node) != 0)
        return node;
    const TNodeQuery& count = LevelSql[CountQuery];
    // "A": every node may have children; it is counted when it is opened.
    if (count.KeyType.toUpper() == QLatin1String("A")) {
        addPlaceholder(node);
        return node;
    }
    // With no count Sql or no database, the node gets no placeholder and shows no expand button.
    if (count.Sql.isEmpty() || DataBaseName.isEmpty())
        return node;
    runQuery(*m_countQuery, DataBaseName, NodeQueryText(CountQuery, id), [&](TQuery& q) {
        if (!q.IsEmpty() && q.FieldCount() > 0 && q.Fields(0)->AsString().trimmed().toDouble() > 0)
            addPlaceholder(node);
    });
    return node;
}

void TQZTreeView::CreateRootNode() {
    // Each new root resets the selection colour to the default.
    SelectColor = ColorFromBgr(0xC08000);
    if (RootId.isEmpty() || RootName.isEmpty()) {
        ShowInfoBox(QStringLiteral("没有节点ID或没有节点名称，不能建立节点"));
        return;
    }
    if (RootNode())
        FreeNodeData();
    CurrentNode = nullptr;
    clear();
    QTreeWidgetItem* root =
        AddNode(nullptr, std::make_unique<TTreeData>(TTreeData{RootId, RootName}), RootId, RootName);
    if (!root)
        return;
    SetImageIndex(root, LevelImages ? NodeLevel(root) : 0);
    // Opening the root loads the first level.
    root->setExpanded(true);
}

void TQZTreeView::LoadChildren(QTreeWidgetItem* node) {
    if (node) {
        // A node with no children at all, or with real children, is not read again.
        if (node->childCount() != 1 || !IsPlaceholder(node->child(0)))
            return; // loaded already
        // The placeholder is removed before the query runs, so if the query fails the node is left
        // empty and is never read again.
        delete node->takeChild(0);
    }
    const TNodeQuery& children = LevelSql[ChildrenQuery];
    if (children.Sql.isEmpty())
        return;
    // Each child that lands sets its parent's image again and then its own; a null from AddNode is
    // skipped.
    auto placed = [&](QTreeWidgetItem* child) {
        if (!child)
            return;
        if (node)
            SetImageIndex(node, parentImageIndex(node));
        SetImageIndex(child, childImageIndex(child));
    };
    // Unlike the KeyType tests, this check is case-sensitive. StaticNodes pairs are (name, id).
    if (children.Sql == QLatin1String("A")) {
        for (const auto& [name, id] : std::as_const(StaticNodes))
            placed(AddNode(node, std::make_unique<TTreeData>(TTreeData{id, name}), id, name));
        return;
    }
    // A query keyed by id needs the opened node's record; a null node or a placeholder has none.
    if (!children.KeyType.isEmpty() && !dataOf(node)) {
        ShowInfoBox(QStringLiteral("节点空"));
        return;
    }
    // Without a database the level has no children.
    if (DataBaseName.isEmpty())
        return;
    // Field 0 is the id and field 1 the name. The record keeps the raw name, and only the shown
    // text gets the padding and Suffix.
    runQuery(*m_childrenQuery, DataBaseName, NodeQueryText(ChildrenQuery, GetNodeId(node)), [&](TQuery& q) {
        for (q.First(); !q.Eof(); q.Next()) {
            const QString id = q.Fields(0)->AsString();
            const QString name = q.Fields(1)->AsString();
            const QString text =
                (children.Digits != 0 ? ZeroPadLeft(name, children.Digits) : name) + children.Suffix;
            placed(AddNode(node, std::make_unique<TTreeData>(TTreeData{id, name}), id, text));
        }
    });
}

QTreeWidgetItem* TQZTreeView::AddChildNode(QTreeWidgetItem* parent, const QString& name, const QString& id) {
    // A parent that is not loaded yet is refused; its query will bring the new row when it is
    // opened.
    if (parent && parent->childCount() == 1 && IsPlaceholder(parent->child(0)))
        return nullptr;
    QTreeWidgetItem* node = AddNode(parent, std::make_unique<TTreeData>(TTreeData{id, name}), id, name);
    if (!node)
        return nullptr;
    if (parent)
        SetImageIndex(parent, parentImageIndex(parent));
    SetImageIndex(node, childImageIndex(node));
    return node;
}

bool TQZTreeView::DeleteNode(QTreeWidgetItem* node, bool withChildren) {
    if (!node)
        return false;
    if (node->childCount() > 0 && !withChildren) {
        ShowInfoBox(QStringLiteral("请先删除该节点的子节点"));
        return false;
    }
    while (node->childCount() > 0)
        DeleteNode(node->child(node->childCount() - 1), true);
    // holds counts the node itself, so CurrentNode is cleared when it is the node or any node
    // below it.
    if (holds(node, CurrentNode))
        CurrentNode = nullptr;
    delete node;
    // The current item may have just lost its last child, so its image is worked out again.
    if (QTreeWidgetItem* selected = currentItem())
        SetImageIndex(selected, childImageIndex(selected));
    return true;
}

bool TQZTreeView::FreeNodeData() {
    try {
        CurrentNode = nullptr;
        clear(); // each node frees its record
    } catch (...) {
        return false;
    }
    return true;
}

bool TQZTreeView::ClearTree() {
    try {
        // FreeNodeData already clears the tree; the clear below also covers a tree without a root.
        if (RootNode())
            FreeNodeData();
        CurrentNode = nullptr;
        clear();
    } catch (...) {
        ShowInfoBox(QStringLiteral("节点数据清除过程发生错误"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the hooks

void TQZTreeView::onExpanded(QTreeWidgetItem* node) {
    // While the tree closes a refused node itself, no expansion is passed to the handlers.
    if (m_collapsing)
        return;
    bool allow = true;
    GuardedCall([&] {
        if (OnExpanding)
            OnExpanding(node, allow);
    });
    // The node is already open at this point, so a refusal closes it again.
    if (!allow) {
        m_collapsing = true;
        node->setExpanded(false);
        m_collapsing = false;
    }
}

void TQZTreeView::ExpandingHook(QTreeWidgetItem* node, bool& allowExpansion) {
    // The window sets the two queries for the node's level before it loads.
    if (m_windowExpanding && node->childCount() > 0 && IsPlaceholder(node->child(0)))
        m_windowExpanding(node, allowExpansion);
    // LoadChildren runs whatever the window answered, so a refused node is loaded and then closed.
    // The window's handler sees a node only while that node still holds its placeholder.
    LoadChildren(node);
    // An opened node shows image 1 unless images follow the level.
    SetImageIndex(node, LevelImages ? NodeLevel(node) : 1);
}

void TQZTreeView::ChangeHook(QTreeWidgetItem* node) {
    // CurrentNode is updated even when the change is swallowed below.
    CurrentNode = node;
    if (SetColor) {
        SetColor = false;
        return;
    }
    if (m_windowChange)
        m_windowChange(node);
}

void TQZTreeView::DrawItemHook(QTreeWidgetItem* node, QStyleOptionViewItem& option, bool& defaultDraw) {
    if (option.state & QStyle::State_Selected)
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            option.palette.setColor(group, QPalette::Highlight, SelectColor);
            option.palette.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
        }
    if (m_windowDrawItem)
        m_windowDrawItem(node, option, defaultDraw);
}

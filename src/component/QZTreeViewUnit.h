#pragma once
// TQZTreeView: the tree control for a hierarchy kept in a table, above all the
// department tree of SYS_COMPANY_TABLE. It makes a root node from RootId and
// RootName and reads each level only when the user opens a node: a node that
// has children gets a placeholder child "temp", so that it shows its expand
// button before its children are read. Two queries drive the loading: the
// children query of the node being opened and the count query of each new
// node (LevelSql, set with SetNodeQuery). Every node but the placeholder
// carries a TTreeData record (id, name), freed with the node.
//
// A window sets DataBaseName and calls HookEvents in its creation handler;
// its own OnExpanding handler (which sets the two queries by the node's
// level before the node loads), OnChange and OnCustomDrawItem handlers stay
// in force behind the tree's own steps. Then it sets RootId and RootName and
// calls CreateRootNode.

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QString>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <memory>

class QStyleOptionViewItem;
class TQuery;

// The record a node carries: its row's id and name.
struct TTreeData {
    QString Id;
    QString Name;
};

// The settings of one of the tree's two queries. The text run for a node:
//   KeyType "C":        Sql + the node's id quoted + " " + OrderBy;
//   another KeyType:    Sql + the node's id + " " + OrderBy (an id that is no
//                       number is quoted);
//   KeyType empty:      Sql + " " + OrderBy for the children query, Sql alone
//                       for the count query; the id is not used.
// A children query whose Sql is "A" shows StaticNodes under every node; a
// count query whose KeyType is "A" gives every new node the placeholder.
struct TNodeQuery {
    QString Sql{};
    QString OrderBy{};
    QString KeyType{};
    QString Suffix{}; // follows every shown name of the children query
    int Digits = 0;   // not 0: names are shown as ZeroPadLeft(name, Digits)
};

class TQZTreeView : public QTreeWidget {
    Q_OBJECT
public:
    // The kinds of SetNodeQuery.
    enum TNodeQueryKind { ChildrenQuery = 0, CountQuery = 1 };

    explicit TQZTreeView(QWidget* parent = nullptr);
    ~TQZTreeView() override;

    // ---- properties
    QString DataBaseName; // the database of the two queries
    // While true, the next selection change is swallowed (the window's OnChange
    // is not called) and the flag is cleared.
    bool SetColor = false;
    // The background of the selected node (0xC08000, red in the low byte).
    QColor SelectColor;
    QString RootId;
    QString RootName;
    // The children query [ChildrenQuery] and the count query [CountQuery].
    std::array<TNodeQuery, 2> LevelSql;
    // The children of every node when the children query's Sql is "A": (name, id) pairs.
    QList<QPair<QString, QString>> StaticNodes;
    // Image indexes by node level; otherwise the root 0, an opened node 1, a
    // node with children 0 and one without 2.
    bool LevelImages = false;
    // The icons the image indexes stand for (none: no icons are shown).
    QList<QIcon> Images;
    // The node of the last selection change.
    QTreeWidgetItem* CurrentNode = nullptr;

    // ---- the window's handlers, kept behind the tree's own steps by HookEvents
    using TExpandingEvent = std::function<void(QTreeWidgetItem* node, bool& allowExpansion)>;
    using TChangeEvent = std::function<void(QTreeWidgetItem* node)>;
    // The option's palette and font are what the node is drawn with;
    // clearing defaultDraw leaves the drawing to the handler.
    using TCustomDrawItemEvent =
        std::function<void(QTreeWidgetItem* node, QStyleOptionViewItem& option, bool& defaultDraw)>;
    TExpandingEvent OnExpanding;
    TChangeEvent OnChange;
    TCustomDrawItemEvent OnCustomDrawItem;

    // Kind ChildrenQuery or CountQuery; any other kind stores nothing.
    void SetNodeQuery(int kind, const TNodeQuery& query);
    // The text of a query for a node id (see TNodeQuery).
    QString NodeQueryText(int kind, const QString& id) const;
    // Puts the tree's steps in front of the window's three handlers (once)
    // and forgets CurrentNode.
    void HookEvents();
    // Makes the root node (RootId, RootName) and opens it, which loads the
    // first level. Without an id or a name: "没有节点ID或没有节点名称，不能建立节点".
    void CreateRootNode();
    // The node for a record the window has just added under `parent`; null,
    // and nothing added, while `parent` is not loaded yet (its row shows when
    // it is opened).
    QTreeWidgetItem* AddChildNode(QTreeWidgetItem* parent, const QString& name, const QString& id);
    // Deletes a node with its children; a node with children is kept unless
    // withChildren ("请先删除该节点的子节点"). False when nothing was deleted.
    bool DeleteNode(QTreeWidgetItem* node, bool withChildren);
    // Deletes every node; false (after "节点数据清除过程发生错误") when that failed.
    bool ClearTree();
    // Every node whose record has this id shows `text`.
    void SetNodeTextById(const QString& id, const QString& text);
    // The id and name of a node's record; empty for no node or the placeholder.
    QString GetNodeId(const QTreeWidgetItem* node) const;
    QString GetNodeName(const QTreeWidgetItem* node) const;
    // Replaces the name in the node's record; the shown text stays.
    void SetNodeName(QTreeWidgetItem* node, const QString& name);

    QTreeWidgetItem* RootNode() const { return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr; }
    // 0 for a top-level node, one more per parent.
    static int NodeLevel(const QTreeWidgetItem* node);
    // Whether the node is the placeholder "temp" of a node not loaded yet.
    static bool IsPlaceholder(const QTreeWidgetItem* node);
    // The node's image index (also its selected image).
    static int ImageIndex(const QTreeWidgetItem* node);
    void SetImageIndex(QTreeWidgetItem* node, int index);
    // How many nodes the tree holds, placeholders included.
    int NodeCount() const;

private:
    class Node;
    class Delegate;
    friend class Delegate;

    void ExpandingHook(QTreeWidgetItem* node, bool& allowExpansion);
    void ChangeHook(QTreeWidgetItem* node);
    void DrawItemHook(QTreeWidgetItem* node, QStyleOptionViewItem& option, bool& defaultDraw);

    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, std::unique_ptr<TTreeData> data, const QString& id,
                             const QString& text);
    void LoadChildren(QTreeWidgetItem* node);
    bool FreeNodeData();
    void addPlaceholder(QTreeWidgetItem* node);
    // The index of a node just given or having lost children: by level, else
    // 2 without children and 0 with.
    int childImageIndex(const QTreeWidgetItem* node) const;
    int parentImageIndex(const QTreeWidgetItem* node) const;
    static TTreeData* dataOf(const QTreeWidgetItem* node);
    bool holds(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* node) const;
    void onExpanded(QTreeWidgetItem* node);

    std::unique_ptr<TQuery> m_childrenQuery;
    std::unique_ptr<TQuery> m_countQuery;
    bool m_hooked = false;
    bool m_collapsing = false;
    TExpandingEvent m_windowExpanding;
    TChangeEvent m_windowChange;
    TCustomDrawItemEvent m_windowDrawItem;
};

#pragma once
// The slot dialog of the layout designers ("字段选择窗口"): binds one slot of a
// record layout to one physical column with its caption, input kind and sort
// flag, and writes or removes that slot's row of the layout table. A dialog is
// described by a table: its column items (the list's texts with each column's
// stored type, widths and default find kind, and how the input-kind list
// stands for it), the input-kind locks of a changed choice, the columns bound
// to fixed slots, and the layout table. The employee, attendance and rewards
// dialogs differ only in that table.
//
// The opener sets ColumnName, FieldCaption, FindKind, SlotText and CheckBox1,
// shows the dialog modally and, on OK, reads ColumnName, FieldCaption and
// FindKind back: the slot's row was written, or removed (the caption then
// reads "未定义" and column and kind are empty). Any other result wrote nothing.
//
// The rules: a fixed column only in its slot, any other column in the slot the
// dialog was opened for; a column stands in one slot at most; no two columns
// share a caption. Every check runs before the table is touched, and the write
// (the slot's former row removed, the new row appended or edited) is one
// transaction, so a refusal or a failed write leaves the slot as it was.

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class TQZComboBox;
class TQZEdit;
class TQuery;

// How the input-kind list stands.
enum class TKindLock {
    Free,   // enabled, keeping its choice
    Locked, // locked, keeping its choice
    Direct, // "直接输入", locked
    Pick,   // "选择输入", locked
};

// One item of the column list.
struct TSlotColumnItem {
    QString Item;   // the list's text ("1字符字段")
    QString Column; // the physical column
    QString FieldType;
    int FieldWidth = 0;
    int DisplayWidth = 0;
    QString FindKind;                     // the default find kind
    bool PickList = false;                // stored "DT" under "选择输入", else with its default kind
    TKindLock OpenLock = TKindLock::Free; // the input-kind list when the dialog opens on this column
    bool FixedColumn = false;             // the column list is locked when the dialog opens on this column
};

// The input-kind list after the user changed the column choice: the first rule
// whose text the choice equals (or, with Contains, contains) sets the lock;
// without one the list is enabled and keeps its choice.
struct TKindChangeRule {
    QString Text;
    bool Contains;
    TKindLock Lock;
};

// A column that only one slot may hold; the refusal reads Message followed by
// the item in ASCII double quotes.
struct TFixedSlotRule {
    QString Item;
    QString Slot; // compared as text with SlotText
    QString Message;
};

struct TSlotDialogTable {
    QString LayoutTable; // a table name of the program's own
    std::vector<TSlotColumnItem> Items;
    std::vector<TKindChangeRule> ChangeRules;
    std::vector<TFixedSlotRule> FixedSlots;
};

class TSlotFieldDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSlotFieldDialog(TSlotDialogTable table, QWidget* parent = nullptr);
    ~TSlotFieldDialog() override;

    // ---- exchanged with the opener
    QString ColumnName;   // the column the slot holds; empty for an empty slot
    QString FieldCaption; // its caption
    QString FindKind;     // its find kind
    QString SlotText;     // the slot number in decimal

    // ---- controls
    TQZEdit* QZEdit1;         // the caption, at most 12 bytes
    TQZComboBox* QZComboBox1; // the column choice
    TQZComboBox* QZComboBox2; // the input kind: "直接输入", "选择输入"
    QCheckBox* CheckBox1;     // "是排序字段"
    QPushButton* Button_ok;   // "确定"; Esc runs it too
    QPushButton* Button_Close;

    const TSlotDialogTable& Table() const { return m_table; }
    // The column of the item whose text equals `choice` exactly; empty for none.
    QString ColumnOfFieldChoice(const QString& choice) const;
    // The item of a known column; null for any other text (the empty one included).
    const TSlotColumnItem* DefaultsOfColumn(const QString& column) const;

    // ---- handlers
    void FormShow();
    // The user picked or typed a column choice.
    void QZComboBox1Change();
    // Checks, then writes or removes the slot's row and closes with OK; a
    // refusal shows its message and keeps the dialog open.
    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setKindLock(TKindLock lock);
    // Shows the refusal, puts the focus on `focus` when given and enabled, and aborts.
    [[noreturn]] void refuse(const QString& message, QWidget* focus = nullptr);
    void clearSlot();
    // Removes the slot's former row (the row of ColumnName in this slot);
    // false when the statement failed.
    bool deleteFormerRow();
    int countOtherCaptions(const QString& caption, const QString& newColumn);

    TSlotDialogTable m_table;
    std::unique_ptr<TQuery> m_query; // the chosen column's row, written in place
    bool m_choosing = false;         // the column choice is being set by program
};

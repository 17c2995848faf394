/*
 * Implements the slot dialog for whichever TSlotDialogTable it is given. The constructor builds
 * the caption edit, the column list filled from the table's items, the two-entry input-kind list
 * and the sort box, and prepares m_query, a live query of the layout table keyed by FIELD_NAME.
 * FormShow copies the opener's ColumnName, FieldCaption and FindKind into the controls and sets
 * the locks. QZComboBox1Change reapplies the table's change rules while the user chooses.
 * Button_okClick runs every check, then in one transaction removes the slot's former row and
 * appends or edits the chosen column's row; an empty caption clears the slot instead. A refusal
 * goes through refuse, which throws and so ends the handler.
 */
#include "records/employee_layout/SlotFieldDialog.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZWidgetHelpers.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

const QString kDirectInput = QStringLiteral("直接输入");
const QString kPickInput = QStringLiteral("选择输入");
const QString kCleared = QStringLiteral("未定义");
// Passed to SetMaxLength of the caption edit.
constexpr int kCaptionBytes = 12;

// Every column heading sits on the same line, top 12, above its control at top 30.
QLabel* label(QWidget* parent, const QString& text, int left) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(left, 12, 100, 14);
    return l;
}

} // namespace

TSlotFieldDialog::TSlotFieldDialog(TSlotDialogTable table, QWidget* parent)
    : QDialog(parent), m_table(std::move(table)), m_query(std::make_unique<TQuery>()) {
    setObjectName(QStringLiteral("SelectFieldForm"));
    setWindowTitle(QStringLiteral("字段选择窗口"));
    // a fixed single border with the system menu and the minimise box
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(369, 149);

    label(this, QStringLiteral("字段名称"), 16);
    label(this, QStringLiteral("字段选择"), 133);
    label(this, QStringLiteral("输入方式选择"), 250);

    QZEdit1 = new TQZEdit(this);
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    QZEdit1->setGeometry(16, 30, 100, 21);
    QZEdit1->SetMaxLength(kCaptionBytes);

    QZComboBox1 = new TQZComboBox(this);
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    QZComboBox1->setGeometry(133, 30, 100, 21);
    // Shows every item without scrolling; an empty table still gets a height of one item.
    QZComboBox1->setMaxVisibleItems(m_table.Items.size() > 0 ? int(m_table.Items.size()) : 1);
    for (const TSlotColumnItem& item : m_table.Items)
        QZComboBox1->addItem(item.Item);
    // The list opens as the user types, offering every item; the text stays as typed.
    auto* completer = new QCompleter(QZComboBox1->model(), QZComboBox1);
    // UnfilteredPopupCompletion pops up the whole list while the user types and does not replace
    // what was typed, so a typed choice can differ from every item.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    QZComboBox1->setCompleter(completer);

    QZComboBox2 = new TQZComboBox(this);
    QZComboBox2->setObjectName(QStringLiteral("QZComboBox2"));
    QZComboBox2->setGeometry(250, 30, 100, 21);
    // The kind list is not editable. Index 0 is direct input and index 1 is pick input, an order
    // that FormShow and setKindLock rely on.
    QZComboBox2->SetDropDownList();
    QZComboBox2->addItems({kDirectInput, kPickInput});

    for (IQZControl* c : std::initializer_list<IQZControl*>{QZEdit1, QZComboBox1, QZComboBox2})
        c->SetStateColors(TShared::EditColor, TShared::EditColor, TShared::FocusColor);

    CheckBox1 = new QCheckBox(QStringLiteral("是排序字段"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(16, 62, 120, 20);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(104, 106, 75, 25);
    // Neither button becomes the dialog's default button when it has focus.
    Button_ok->setAutoDefault(false);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(190, 106, 75, 25);
    Button_Close->setAutoDefault(false);
    for (QPushButton* b : {Button_ok, Button_Close})
        b->setCursor(Qt::PointingHandCursor);

    // The handlers run inside GuardedCall because refuse throws out of them.
    connect(Button_ok, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this,
            [this] { GuardedCall([this] { Button_CloseClick(); }); });
    // While FormShow sets the choice by program, m_choosing is set, so the change rules are not
    // applied to it.
    connect(QZComboBox1, &QComboBox::currentTextChanged, this, [this] {
        if (!m_choosing)
            GuardedCall([this] { QZComboBox1Change(); });
    });

    m_query->DatabaseName = kProgramDatabaseName;
    // The query must be live, because Button_okClick appends or edits its row in place.
    m_query->RequestLive = true;
    m_query->SQL = QStringList{QStringLiteral("SELECT * FROM ") + m_table.LayoutTable +
                               QStringLiteral(" WHERE FIELD_NAME = :FIELD_NAME")};
}

TSlotFieldDialog::~TSlotFieldDialog() = default;

// Compares whole texts and returns the first match. A typed choice that matches no item gives an
// empty column, which DefaultsOfColumn then turns into the refusal "字段类别错误".
QString TSlotFieldDialog::ColumnOfFieldChoice(const QString& choice) const {
    for (const TSlotColumnItem& item : m_table.Items)
        if (item.Item == choice)
            return item.Column;
    return QString();
}

const TSlotColumnItem* TSlotFieldDialog::DefaultsOfColumn(const QString& column) const {
    // An empty column never matches, even if an item's Column is empty.
    if (column.isEmpty())
        return nullptr;
    for (const TSlotColumnItem& item : m_table.Items)
        if (item.Column == column)
            return &item;
    return nullptr;
}

// Direct and Pick move the list to index 0 or 1; Locked and Free leave the current entry. The list
// stays enabled only under Free.
void TSlotFieldDialog::setKindLock(TKindLock lock) {
    if (lock == TKindLock::Direct)
        QZComboBox2->setCurrentIndex(0);
    else if (lock == TKindLock::Pick)
        QZComboBox2->setCurrentIndex(1);
    QZComboBox2->setEnabled(lock == TKindLock::Free);
}

void TSlotFieldDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised dialog is
    // restored. FormShow runs only for shows the program asks for, so restoring the window does
    // not reset what the user entered.
    if (!event->spontaneous())
        GuardedCall([this] { FormShow(); });
}

void TSlotFieldDialog::FormShow() {
    QZEdit1->setText(FieldCaption);
    // The stored kinds "DT" and "D" both open under pick input; any other kind, the empty one
    // included, opens under direct input.
    QZComboBox2->setCurrentIndex(FindKind == QStringLiteral("DT") || FindKind == QStringLiteral("D") ? 1 : 0);
    // Choosing by program is not the user's change.
    m_choosing = true;
    int index = -1;
    // The loop does not stop at the first match, so the last item with ColumnName wins. An empty
    // ColumnName matches none.
    for (size_t i = 0; i < m_table.Items.size(); ++i)
        if (m_table.Items[i].Column == ColumnName && !ColumnName.isEmpty())
            index = int(i);
    QZComboBox1->setCurrentIndex(index);
    // An editable combo box keeps its edit text at index -1, so the text is cleared explicitly for
    // an empty or unknown column.
    if (index < 0)
        QZComboBox1->setEditText(QString());
    m_choosing = false;
    const TSlotColumnItem* item = index < 0 ? nullptr : &m_table.Items[size_t(index)];
    // The column list is locked for a column whose item has FixedColumn; OK with an empty caption
    // then refuses to clear such a slot.
    QZComboBox1->setEnabled(!(item && item->FixedColumn));
    setKindLock(item ? item->OpenLock : TKindLock::Free);
    QZEdit1->setFocus(Qt::OtherFocusReason);
}

void TSlotFieldDialog::QZComboBox1Change() {
    const QString text = QZComboBox1->currentText();
    // Only the first matching rule applies. Contains selects a substring test, otherwise the whole
    // text must be equal; with no match the list is unlocked and keeps its entry.
    for (const TKindChangeRule& rule : m_table.ChangeRules)
        if (rule.Contains ? text.contains(rule.Text) : text == rule.Text) {
            setKindLock(rule.Lock);
            return;
        }
    setKindLock(TKindLock::Free);
}

void TSlotFieldDialog::refuse(const QString& message, QWidget* focus) {
    ShowInfoBox(message);
    // A disabled widget cannot take focus, so focus moves only to an enabled one.
    if (focus && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
    // Throwing makes refuse never return, so every check in Button_okClick can be written as a
    // plain call with no else branch.
    throw EAbort();
}

// The former row is identified by ColumnName and the slot number parsed from SlotText. Any
// exception becomes false, which the callers turn into "设置保存错误".
bool TSlotFieldDialog::deleteFormerRow() {
    try {
        TQuery q;
        q.DatabaseName = kProgramDatabaseName;
        q.SQL = QStringList{QStringLiteral("DELETE FROM ") + m_table.LayoutTable +
                            QStringLiteral(" WHERE FIELD_NAME = :FIELD_NAME AND FIELD_ORDER = :FIELD_ORDER")};
        q.ParamByName(QStringLiteral("FIELD_NAME")).SetAsString(ColumnName);
        q.ParamByName(QStringLiteral("FIELD_ORDER")).SetAsFloat(ParseMoneyText(SlotText));
        q.ExecSQL();
        return true;
    } catch (...) {
        return false;
    }
}

// Counts rows of other columns that already use the caption. The chosen column's own row is left
// out, because the column-in-one-slot check covers it. The row the slot held until now is left out
// too. Example: if slot 5 holds column A captioned X, binding column B to slot 5 with caption X is
// allowed. That is because A's row in slot 5 is the one being replaced.
int TSlotFieldDialog::countOtherCaptions(const QString& caption, const QString& newColumn) {
    // The new column's own row and the slot's former row (which the write
    // replaces) do not count.
    TQuery q;
    q.DatabaseName = kProgramDatabaseName;
    q.SQL = QStringList{QStringLiteral("SELECT COUNT(FIELD_NAME) FROM ") + m_table.LayoutTable +
                        QStringLiteral(" WHERE FIELD_DISPLAY_NAME = :CAPTION AND FIELD_NAME <> :NEW_COLUMN "
                                       "AND (FIELD_NAME <> :OLD_COLUMN OR FIELD_ORDER IS NULL "
                                       "OR FIELD_ORDER <> :SLOT)")};
    q.ParamByName(QStringLiteral("CAPTION")).SetAsString(caption);
    q.ParamByName(QStringLiteral("NEW_COLUMN")).SetAsString(newColumn);
    q.ParamByName(QStringLiteral("OLD_COLUMN")).SetAsString(ColumnName);
    q.ParamByName(QStringLiteral("SLOT")).SetAsFloat(ParseMoneyText(SlotText));
    q.Open();
    // An empty result counts as no duplicate.
    return q.IsEmpty() ? 0 : q.Fields(0)->AsInteger();
}

void TSlotFieldDialog::clearSlot() {
    // A locked column list means the slot holds a fixed column, and such a slot may not be
    // emptied.
    if (!QZComboBox1->isEnabled())
        refuse(QStringLiteral("该字段是关键字段,必须输入字段名称"), QZEdit1);
    // A row is deleted only when the slot held a column. This removal runs outside any
    // transaction.
    if (!ColumnName.isEmpty() && !deleteFormerRow())
        refuse(QStringLiteral("设置保存错误"));
    FieldCaption = kCleared;
    ColumnName.clear();
    FindKind.clear();
    accept();
}

void TSlotFieldDialog::Button_okClick() {
    const QString caption = QZEdit1->text().trimmed();
    if (caption.isEmpty()) {
        // A caption that is empty after trimming means clear the slot, whatever the other controls
        // show.
        clearSlot();
        return;
    }
    const QString choice = QZComboBox1->currentText();
    // Only this emptiness test trims the choice; the later comparisons use the text as it stands.
    if (choice.trimmed().isEmpty())
        refuse(QStringLiteral("必须选择一个字段"), QZComboBox1);
    if (QZComboBox2->currentText().trimmed().isEmpty())
        refuse(QStringLiteral("必须选择输入方式"), QZComboBox2);
    // The slot numbers are compared as text, so a rule's Slot must be written exactly as SlotText
    // is.
    for (const TFixedSlotRule& rule : m_table.FixedSlots)
        if (choice == rule.Item && SlotText != rule.Slot)
            refuse(rule.Message + QLatin1Char('"') + rule.Item + QLatin1Char('"'), QZComboBox1);
    const QString newColumn = ColumnOfFieldChoice(choice);
    if (countOtherCaptions(caption, newColumn) > 0)
        refuse(QStringLiteral("字段名称重复"), QZEdit1);

    TQuery& query = *m_query;
    // m_query is reopened for the chosen column, so it holds that column's existing row, if there
    // is one.
    query.Close();
    query.ParamByName(QStringLiteral("FIELD_NAME")).SetAsString(newColumn);
    query.Open();
    if (query.RecordCount() < 0)
        refuse(QStringLiteral("数据库打开错误"));
    const TSlotColumnItem* item = DefaultsOfColumn(newColumn);
    if (!item)
        refuse(QStringLiteral("字段类别错误"));
    // If the column already has a row in another slot, the save is refused. Both slot numbers go
    // through ParseMoneyText, so they are compared as numbers rather than as text.
    if (!query.IsEmpty() && ParseMoneyText(query.FieldByName(QStringLiteral("FIELD_ORDER"))->AsString()) !=
                                ParseMoneyText(SlotText))
        refuse(QStringLiteral("该字段已被定义为：") +
               query.FieldByName(QStringLiteral("FIELD_DISPLAY_NAME"))->AsString() +
               QStringLiteral("\r\n不能重复定义"));

    // "DT" is stored only for an item with PickList when pick input is chosen. Otherwise the
    // item's default kind is stored, so a date column shown under pick input is still stored with
    // its own kind.
    const QString kind =
        item->PickList && QZComboBox2->currentText() == kPickInput ? QStringLiteral("DT") : item->FindKind;
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: ") + kProgramDatabaseName);
    {
        TTransaction transaction(*db);
        // The former row is removed only when the column changes. If the column stays the same,
        // its row is edited in place through m_query instead.
        if (newColumn != ColumnName && !ColumnName.isEmpty() && !deleteFormerRow())
            refuse(QStringLiteral("设置保存错误"));
        try {
            // After the check above, an existing row of the new column can only be this slot's own
            // row, so editing it never moves another slot's binding.
            if (query.IsEmpty())
                query.Append();
            else
                query.Edit();
            const auto set = [&](const char* field, const QString& value) {
                query.FieldByName(QLatin1String(field))->SetAsString(value);
            };
            set("FIELD_NAME", newColumn);
            set("FIELD_DISPLAY_NAME", caption);
            set("FIELD_TYPE", item->FieldType);
            set("FIELD_WIDTH", QString::number(item->FieldWidth));
            set("FIELD_DISPLAY_WIDTH", QString::number(item->DisplayWidth));
            set("FIELD_ORDER_TYPE", CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
            set("FIELD_FIND_TYPE", kind);
            set("FIELD_ORDER", SlotText);
            query.Post();
        } catch (...) {
            // A pending append or edit is cancelled before the exception is rethrown, so it leaves
            // the block before Commit.
            if (query.State() == dsInsert || query.State() == dsEdit)
                query.Cancel();
            throw;
        }
        transaction.Commit();
    }
    // The values returned to the opener change only after the commit succeeds.
    FieldCaption = caption;
    ColumnName = newColumn;
    FindKind = kind;
    accept();
}

void TSlotFieldDialog::Button_CloseClick() {
    reject();
}

void TSlotFieldDialog::keyPressEvent(QKeyEvent* event) {
    // Esc runs the OK rules, as the dialog's cancel button is "确定".
    if (event->key() == Qt::Key_Escape) {
        // Other keys keep QDialog's handling.
        ClickButtonByKey(event, Button_ok);
        return;
    }
    QDialog::keyPressEvent(event);
}

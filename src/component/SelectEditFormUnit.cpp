/*
 * Builds the pick-list dialog in code and drives it from its query's events. SetCodeTable must
 * come first: it checks the column and table against the program's pick lists, then writes the
 * browse, update, insert and delete statements and the uniqueness rule. FormShow sets the user and
 * date stamps and the rights, then opens the query. The window's event filter sends the F keys and
 * the search box's Enter to their handlers, and the data source's state change swaps the search
 * box for the value's edit.
 */
#include "component/SelectEditFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZDataSource.h"
#include "Fun/QZFun.h"
#include "Fun/QZPickLists.h"
#include "Fun/QZQuery.h"
#include "Fun/QZShell.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "component/QZBaseFormUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZWidgetHelpers.h"
#include "platform/Colors.h"
#include "platform/Tag.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Builds one column setting; Required and DisplayWidth keep their defaults.
TFieldsData fieldOf(const QString& name, const QString& label, const QString& kind) {
    TFieldsData f;
    f.FieldName = name;
    f.DisplayLabel = label;
    f.DataKind = kind;
    return f;
}

// The value column is shown 60 characters wide.
constexpr int kValueWidth = 60;

} // namespace

// The unique pointers own the query, data source and update object; Query, DS and UpdateSQL1 are
// plain pointers to them for the rest of the code.
TSelectEditForm::TSelectEditForm(QWidget* parent)
    : TQZCheckedDialog(parent), m_query(std::make_unique<TQZQuery>(this)),
      m_ds(std::make_unique<TQZDataSource>(this)), m_update(std::make_unique<TUpdateSQL>()) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(404, 293);
    setSizeGripEnabled(true);
    Query = m_query.get();
    DS = m_ds.get();
    UpdateSQL1 = m_update.get();

    // The top strip.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setMinimumWidth(110);
    EditPlace = new QStackedWidget(this);
    QZDBEdit1 = new TQZDBEdit(EditPlace);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZEdit1 = new TQZEdit(EditPlace);
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    SetTag(QZEdit1, 4);
    QZEdit1->SetColor(ColorFromBgr(0x2FFFFF));
    EditPlace->addWidget(QZEdit1);
    EditPlace->addWidget(QZDBEdit1);
    EditPlace->setCurrentWidget(QZEdit1);
    // The stack keeps the search box's height, so the strip stays the same height when the value's
    // edit is swapped in.
    EditPlace->setFixedHeight(QZEdit1->sizeHint().height());
    auto* strip = new QHBoxLayout;
    strip->addWidget(Label1);
    strip->addWidget(EditPlace, 1);

    // The list and the buttons, in tab order.
    DBGrid = NewRowPickGrid(this);
    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(65, 23);
        b->setCursor(Qt::PointingHandCursor);
        // No button is auto-default, so Enter in the grid or the edits clicks none of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    button_close = button("button_close", "关闭[F12]");
    button_Ok = button("button_Ok", "确定[F3]");
    button_add = button("button_add", "增加[F5]");
    button_edit = button("button_edit", "编辑[F6]");
    button_delete = button("button_delete", "删除[F7]");
    button_save = button("button_save", "保存[F8]");
    button_cancel = button("button_cancel", "取消[F9]");
    button_All = button("button_All", "全部数据");
    buttons->addStretch(1);
    QWidget* previous = button_close;
    // Each pair is chained in turn: close, OK, add, edit, delete, save, cancel, All.
    for (QWidget* next : {static_cast<QWidget*>(button_Ok), static_cast<QWidget*>(button_add),
                          static_cast<QWidget*>(button_edit), static_cast<QWidget*>(button_delete),
                          static_cast<QWidget*>(button_save), static_cast<QWidget*>(button_cancel),
                          static_cast<QWidget*>(button_All)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    auto* body = new QHBoxLayout;
    body->addWidget(DBGrid, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addLayout(body, 1);

    // The query, its data source and its update object.
    FormKit::LinkQuery(Query, DS, UpdateSQL1);
    Query->ParamCheck = false;
    Query->RequestLive = true;
    Query->ActiveControl = QStringLiteral("QZDBEdit1");
    Query->DBNGride = DBGrid;
    Query->AfterScroll = [this](TDataSet*) { QueryAfterScroll(); };
    Query->AfterPost = [this](TDataSet*) { QueryAfterPost(); };
    DS->Button_Add = button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    // The data source treats button_All as its find button.
    DS->Button_Find = button_All;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Close = button_close;
    DS->OnStateChange = [this](TDataSource*) { DSStateChange(); };
    DBGrid->SetDataSource(DS);
    QZDBEdit1->SetDataSource(DS);

    bindClick(button_close, &TSelectEditForm::button_closeClick);
    bindClick(button_Ok, &TSelectEditForm::button_OkClick);
    bindClick(button_add, &TSelectEditForm::button_addClick);
    bindClick(button_edit, &TSelectEditForm::button_editClick);
    bindClick(button_delete, &TSelectEditForm::button_deleteClick);
    bindClick(button_save, &TSelectEditForm::button_saveClick);
    bindClick(button_cancel, &TSelectEditForm::button_cancelClick);
    bindClick(button_All, &TSelectEditForm::button_AllClick);
    connect(DBGrid, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { DBGridDblClick(); }); });

    // Creation: the field settings, the colours, the database and the input method.
    m_fieldsData = {
        fieldOf(QString(), QString(), QStringLiteral("C")), // the value column, set with the table
        fieldOf(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C")),
        fieldOf(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
        fieldOf(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C")),
        fieldOf(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D")),
    };
    // The value column must be filled and is 60 characters wide; its name and label stay empty
    // until SetCodeTable fills them.
    m_fieldsData[0].Required = true;
    m_fieldsData[0].DisplayWidth = kValueWidth;
    Query->SetFieldsData(&m_fieldsData);
    DBGrid->SetFieldsData(&m_fieldsData);
    DBGrid->ShowEmptyRows = true;
    QZDBEdit1->SetFocusColors(TShared::BrowseColor, TShared::BrowseColor, TShared::FocusColor);
    QPalette gridPalette = DBGrid->palette();
    gridPalette.setColor(QPalette::Base, TShared::BrowseColor);
    DBGrid->setPalette(gridPalette);
    DBGrid->ColorOnFocus = TShared::BrowseColor;
    Query->DatabaseName = kProgramDatabaseName;
    Query->OwnSqlWrite = true;
    Query->SqlType = TShared::DatabaseSqlType;
    ApplyImeName(this, Shared().CurrentImeName);

    // The window sees the keys first.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    installEventFilter(this);
}

TSelectEditForm::~TSelectEditForm() {
    // The grid lets go of the data source first. A failure while closing the query is swallowed,
    // since a destructor must not throw.
    DBGrid->SetDataSource(nullptr);
    try {
        Query->Close();
    } catch (...) {
    }
}

void TSelectEditForm::bindClick(QPushButton* button, void (TSelectEditForm::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { GuardedCall([&] { (this->*handler)(); }); });
}

bool TSelectEditForm::editing() const {
    // Only edit and insert count; browsing and a closed query do not.
    return Query->State() == dsEdit || Query->State() == dsInsert;
}

// ---------------------------------------------------------------- the code table

void TSelectEditForm::SetCodeTable(const QString& fieldName, const QString& caption,
                                   const QString& tableName) {
    // Names reach the SQL text as they are: only a pick list of the program passes.
    const QString table = tableName.trimmed();
    TPickListKind kind;
    int n = 0;
    // The column must be known, and the names found for it must match exactly: fieldName as given,
    // and the table after trimming. A table name with a trailing blank passes once trimmed. Any
    // other table throws, and the message shows the untrimmed name.
    const bool known = FindPickListColumn(fieldName, kind, n) && PickListNames(kind, n).Column == fieldName &&
                       PickListNames(kind, n).Table == table;
    if (!known)
        throw Exception(QStringLiteral("%1 不是 %2 的选择列表").arg(tableName, fieldName));

    const QString& f = fieldName;
    const QString& t = table;
    m_fieldName = f;
    m_caption = caption;
    m_tableName = t;
    // The browse statement orders by the value; button_All returns to it after a search.
    m_baseSql = QStringLiteral("SELECT *  FROM ") + t + QStringLiteral(" ORDER BY ") + f;
    Query->SetTableName(t);
    // The statement is only set here; the caller opens the query, and FormShow opens it again.
    Query->SQL = QStringList{m_baseSql};

    QZDBEdit1->SetDataField(f);
    m_fieldsData[0].FieldName = f;
    m_fieldsData[0].DisplayLabel = caption;
    // The grid is given the settings again after the name and label change.
    DBGrid->SetFieldsData(&m_fieldsData);

    // Each WHERE matches :OLD_<column>, the value from before the edit, so a renamed value still
    // finds its row.
    UpdateSQL1->ModifySQL = QStringList{
        QStringLiteral("UPDATE ") + t,
        QStringLiteral("SET"),
        QStringLiteral("  ") + f + QStringLiteral(" = :") + f + QLatin1Char(','),
        QStringLiteral("  EDIT_NAME = :EDIT_NAME,"),
        QStringLiteral("  EDIT_DATE = :EDIT_DATE,"),
        QStringLiteral("  CREATE_NAME = :CREATE_NAME,"),
        QStringLiteral("  CREATE_DATE = :CREATE_DATE"),
        QStringLiteral("WHERE"),
        QStringLiteral("  ") + f + QStringLiteral(" = :OLD_") + f,
    };
    UpdateSQL1->InsertSQL = QStringList{
        QStringLiteral("INSERT INTO ") + t,
        QStringLiteral("  (") + f + QStringLiteral(", EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:") + f + QStringLiteral(", :EDIT_NAME, :EDIT_DATE, :CREATE_NAME, :CREATE_DATE)"),
    };
    UpdateSQL1->DeleteSQL = QStringList{
        QStringLiteral("DELETE FROM ") + t,
        QStringLiteral("WHERE"),
        QStringLiteral("  ") + f + QStringLiteral(" = :OLD_") + f,
    };

    Label1->setText(caption);
    setWindowTitle(caption + QStringLiteral("数据选择编辑窗口"));

    // A value another row has already is refused; an unchanged one is not checked.
    TCheckData rule;
    rule.Fields[0].FieldName = f;
    rule.Fields[0].ColumnName = f;
    rule.Fields[0].DataKind = QStringLiteral("C");
    rule.KeyField = f;
    rule.SqlPrefix = QStringLiteral("SELECT ") + f + QStringLiteral(" FROM ") + t + QStringLiteral(" WHERE ");
    rule.Message = caption + QStringLiteral("重复");
    rule.MustBeUnique = true;
    m_checkData = {rule};
    Query->SetCheckData(&m_checkData);
}

// ---------------------------------------------------------------- showing and closing

void TSelectEditForm::showEvent(QShowEvent* event) {
    TQZCheckedDialog::showEvent(event);
    GuardedCall([this] { FormShow(); });
}

void TSelectEditForm::FormShow() {
    // Today's date stamps the values added and edited.
    RefreshServerDateTime();
    const TShared& s = Shared();
    TInsertData createName;
    createName.FieldName = QStringLiteral("CREATE_NAME");
    createName.Label = QStringLiteral("建档人员");
    createName.Value = s.CurrentUserName;
    createName.Rule = QStringLiteral("A");
    // createDate starts as a copy of createName, so it carries Rule "A" as well.
    TInsertData createDate = createName;
    createDate.FieldName = QStringLiteral("CREATE_DATE");
    createDate.Label = QStringLiteral("建档日期");
    createDate.Value = s.TodayText;
    m_insertData = {createName, createDate};
    Query->SetInsertData(&m_insertData);
    // The edit stamps are also rebuilt on each showing, with the same user and today's text.
    m_editData = {{QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), s.CurrentUserName},
                  {QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), s.TodayText}};
    Query->SetEditData(&m_editData);
    FormKit::SetQueryContext(Query);

    DS->HookStateChange();
    // All three rights are granted before ApplyRights, so add, edit and delete are open as far as
    // the data source's state allows.
    DS->RightAdd = true;
    DS->RightEdit = true;
    DS->RightDelete = true;
    DS->ApplyRights();
    FormKit::SetDataSourceColours(DS);
    DS->ApplyStateToControls();

    QZDBEdit1->ImeName = s.CurrentImeName;
    if (m_tableName.isEmpty())
        return; // no table to show
    Query->Open();
    // Field 0, the table's first column, is widened to 60 characters when the query has any field.
    if (Query->FieldCount() > 0)
        Query->Fields(0)->SetDisplayWidth(kValueWidth);
}

void TSelectEditForm::FormCloseQuery(bool& canClose) {
    if (editing()) {
        ShowInfoBox(QStringLiteral("必须保存或取消新增、修改的数据"));
        canClose = false;
    }
}

void TSelectEditForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    GuardedCall([&] {
        canClose = false; // an exception in the check keeps the dialog open
        bool allowed = true;
        FormCloseQuery(allowed);
        canClose = allowed;
    });
    if (!canClose) {
        event->ignore();
        return;
    }
    TQZCheckedDialog::closeEvent(event);
}

// ---------------------------------------------------------------- keys

bool TSelectEditForm::FormKeyDown(QKeyEvent* event) {
    // Keys with Ctrl, Shift or Alt fall through; keys from the number pad still count as plain.
    if (!IsPlainKey(event))
        return false;
    switch (event->key()) {
    case Qt::Key_F5:
        // ClickButtonByKey takes the key even when the button is hidden or disabled, so in that
        // case the F key does nothing.
        return ClickButtonByKey(event, button_add);
    case Qt::Key_F6:
        return ClickButtonByKey(event, button_edit);
    case Qt::Key_F7:
        return ClickButtonByKey(event, button_delete);
    case Qt::Key_F8:
        return ClickButtonByKey(event, button_save);
    case Qt::Key_F9:
        return ClickButtonByKey(event, button_cancel);
    case Qt::Key_F3:
        // Not while a value is being typed: it would leave without being saved.
        event->accept();
        if (!editing())
            PressButtonByKey(button_Ok);
        return true;
    case Qt::Key_F12:
        return ClickButtonByKey(event, button_close);
    default:
        return false;
    }
}

bool TSelectEditForm::QZEdit1KeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    event->accept();
    // Without a table the Enter is still taken, but no search is run.
    if (m_tableName.isEmpty())
        return true;
    // The typed text is a value: it reaches the statement quoted.
    const QString pattern = QLatin1Char('%') + QZEdit1->text().trimmed() + QLatin1Char('%');
    // For example, typing " ab " searches LIKE '%ab%', ordered by the value. An empty box gives
    // '%%', which matches every non-null value.
    reopen(QStringLiteral("SELECT * FROM ") + m_tableName + QStringLiteral(" WHERE ") + m_fieldName +
           QStringLiteral(" LIKE ") + QuotedStr(pattern) + QStringLiteral(" ORDER BY ") + m_fieldName);
    // Focus returns to the search box so the next search can be typed straight away.
    QZEdit1->setFocus();
    return true;
}

bool TSelectEditForm::eventFilter(QObject* watched, QEvent* event) {
    // This filter sees every watched widget's key presses before the widget itself does.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool used = false;
        GuardedCall([&] {
            // The dialog's F keys are checked first, so they also work in the search box. Enter
            // only searches when the box itself has it. If a handler throws, used stays false and
            // the key goes on.
            used = FormKeyDown(key);
            if (!used && watched == QZEdit1)
                used = QZEdit1KeyDown(key);
        });
        if (used)
            return true;
    }
    return TQZCheckedDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- buttons

void TSelectEditForm::reopen(const QString& sql) {
    Query->Close();
    Query->SQL = QStringList{sql};
    Query->Open();
}

void TSelectEditForm::button_addClick() {
    // Append starts an insert; the data source's state change then shows the value's edit.
    Query->Append();
}

void TSelectEditForm::button_editClick() {
    // An empty list has no row to edit or delete.
    if (!Query->IsEmpty())
        Query->Edit();
}

void TSelectEditForm::button_deleteClick() {
    if (!Query->IsEmpty())
        Query->Delete();
}

void TSelectEditForm::button_saveClick() {
    if (editing()) {
        // The edit's current text is written into the field right before Post, so what is posted
        // is what the edit shows. Outside edit and insert nothing is posted.
        Query->FieldByName(m_fieldName)->SetAsString(QZDBEdit1->text());
        Query->Post();
    }
    // Focus goes back to the grid whether or not anything was saved.
    DBGrid->setFocus();
}

void TSelectEditForm::button_cancelClick() {
    Query->Cancel();
    DBGrid->setFocus();
}

void TSelectEditForm::button_OkClick() {
    acceptCurrentRecord(*Query);
}

void TSelectEditForm::button_closeClick() {
    closeWithResult(QDialog::Rejected);
}

void TSelectEditForm::button_AllClick() {
    // Before SetCodeTable there is no base statement, so the click does nothing.
    if (!m_baseSql.isEmpty())
        reopen(m_baseSql);
}

void TSelectEditForm::DBGridDblClick() {
    if (!Query->IsEmpty())
        button_Ok->click();
}

// ---------------------------------------------------------------- data events

void TSelectEditForm::DSStateChange() {
    const bool changing = editing();
    if (changing) {
        Label1->setText(m_caption);
        EditPlace->setCurrentWidget(QZDBEdit1);
        QZDBEdit1->setFocus();
    } else {
        // Browsing brings the search box back with its prompt.
        Label1->setText(QStringLiteral("按回车键进行查找"));
        EditPlace->setCurrentWidget(QZEdit1);
    }
    // OK is enabled exactly when the add button is.
    button_Ok->setEnabled(button_add->isEnabled());
    // The value's edit is writable only while a value is added or edited.
    QZDBEdit1->SetReadOnly(!changing);
}

void TSelectEditForm::QueryAfterScroll() {
    // The search box shows the current row's value. It is cleared when the query is closed, has no
    // such column, or is empty.
    const TField* value = Query->Active() ? Query->FindField(m_fieldName) : nullptr;
    QZEdit1->setText(value && !Query->IsEmpty() ? value->AsString() : QString());
}

void TSelectEditForm::QueryAfterPost() {
    // After a save, the search box shows the value as it was posted.
    QueryAfterScroll();
}

/*
 * Two small windows for naming print templates. TSavePrintTableForm is a fixed-size dialog with a
 * single title editor: OK refuses a title that is blank after trimming and otherwise ends the
 * dialog as Accepted, while F3 and F12 stand in for the two buttons. TSavePrintTableEditForm is a
 * pop form over the template-name table. Its constructor binds the title editor to PRINT_NAME, and
 * FormCreate installs the shared row columns and record rules and chains a state handler. FormShow
 * reads the caller's settings and opens only the rows of one PrintIndex and PrintType, so those
 * fields must be set before the form is shown.
 */
#include "SavePrintTableFormUnit.h"

#include "SelectPrintTableFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "Fun/Shared.h"
#include "component/QZBaseFormUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZWidgetHelpers.h"
#include "platform/db/Installer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- the title entry

TSavePrintTableForm::TSavePrintTableForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("SavePrintTableForm"));
    setWindowTitle(QStringLiteral("报表模板标题录入编辑选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(373, 176);
    QZEdit1 = new TQZEdit(this);
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    QZEdit1->SetMaxLength(50);
    Button_Ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭[F12]"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Neither button becomes a default that Enter would click; keys reach keyPressEvent instead.
    for (QPushButton* b : {Button_Ok, Button_Close})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Ok);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("报表模板标题"), this));
    layout->addWidget(QZEdit1);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(Button_Ok, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button_OkClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this,
            [this] { GuardedCall([this] { Button_CloseClick(); }); });
}

void TSavePrintTableForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the title on every show, so typing starts there.
    QZEdit1->setFocus();
}

void TSavePrintTableForm::keyPressEvent(QKeyEvent* event) {
    // F3 and F12 match the "[F3]" and "[F12]" captions; any other key goes to QDialog unless
    // FormKit::IgnoreDialogKey claims it.
    if (event->key() == Qt::Key_F3) {
        ClickButtonByKey(event, Button_Ok);
        return;
    }
    if (event->key() == Qt::Key_F12) {
        ClickButtonByKey(event, Button_Close);
        return;
    }
    if (!FormKit::IgnoreDialogKey(event))
        QDialog::keyPressEvent(event);
}

void TSavePrintTableForm::Button_OkClick() {
    // The check trims, so a title of spaces only counts as empty, but the editor keeps the text
    // exactly as typed.
    if (QZEdit1->text().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("必须输入报表模板标题"));
        QZEdit1->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

void TSavePrintTableForm::Button_CloseClick() {
    done(QDialog::Rejected);
}

// ---------------------------------------------------------------- the template list

TSavePrintTableEditForm::TSavePrintTableEditForm(QWidget* parent) : TQZAppPopForm(parent) {
    setObjectName(QStringLiteral("SavePrintTableEditForm"));
    setWindowTitle(QStringLiteral("报表模板资料录入编辑窗口"));
    Label1 = new QLabel(QStringLiteral("报表模板标题"), Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    QZDBEdit1 = new TQZDBEdit(Panel3);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit1->SetMaxLength(50);
    auto* top = new QHBoxLayout(Panel3);
    top->addWidget(Label1);
    top->addWidget(QZDBEdit1, 1);
    Panel3->setFixedHeight(40);
    button_add->setVisible(false);
    button_find->setVisible(false);
    Button_Print->setVisible(false);
    Query->SetTableName(kPrintNameTable);
    // PRINT_INDEX and PRINT_ID are the key columns given for writing this table's rows back.
    UpdateSQL1->SetForTable(kPrintNameTable, {QStringLiteral("PRINT_INDEX"), QStringLiteral("PRINT_ID")});
    // The window's own close check names the pending edit in its own words.
    Query->Tag = 1;
    QZDBEdit1->SetDataSource(DS);
    QZDBEdit1->SetDataField(QStringLiteral("PRINT_NAME"));
    DBGrid->installEventFilter(this);
    resize(560, 330);
}

TSavePrintTableEditForm::~TSavePrintTableEditForm() = default;

void TSavePrintTableEditForm::FormCreate() {
    TQZAppPopForm::FormCreate();
    // Query and grid are given a pointer to this member, so it is filled first and lives as long
    // as the form.
    m_fieldsData = TemplateRowFieldsData();
    Query->SetFieldsData(&m_fieldsData);
    DBGrid->SetFieldsData(&m_fieldsData);
    InstallTemplateRecordRules(*Query, m_checkData, m_insertData);
    // Whatever OnStateChange handler was set before keeps running; stateChanged then runs after it
    // on every state change.
    const auto chained = DS->OnStateChange;
    DS->OnStateChange = [this, chained](TDataSource* source) {
        if (chained)
            chained(source);
        stateChanged();
    };
}

void TSavePrintTableEditForm::FormShow() {
    // An empty DatabaseName falls back to the program database.
    const QString database = DatabaseName.isEmpty() ? kProgramDatabaseName : DatabaseName;
    QZDBEdit1->SetFocusColors(BrowseColor, BrowseColor, FocusColor);
    QPalette grid = DBGrid->palette();
    grid.setColor(QPalette::Base, BrowseColor);
    DBGrid->setPalette(grid);
    Query->DatabaseName = database;
    Query->OwnSqlWrite = true;
    Query->SqlType = SqlType;
    ApplyImeName(this, ImeName);
    TQZAppPopForm::FormShow();
    // Takes characters 0-3 and 5-6 of TodayText, so a text shaped YYYY-MM-DD gives YYYYMM.
    Query->YearMonth = TodayText.left(4) + TodayText.mid(5, 2);
    Query->UserName = UserName;
    Query->Today = TodayText;
    Query->ColorOnFocus = FocusColor;
    DS->EditColor = EditColor;
    DS->BrowseColor = BrowseColor;
    DS->ColorOnFocus = FocusColor;
    // Closed before the SQL and its parameters change, so Open runs with the new filter.
    Query->Close();
    // Only rows of this key and this kind are listed.
    Query->SQL = QStringList{QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = "
                                            ":PRINT_INDEX AND PRINT_TYPE = :PRINT_TYPE")};
    Query->ParamByName(QStringLiteral("PRINT_INDEX")).SetAsString(PrintIndex);
    Query->ParamByName(QStringLiteral("PRINT_TYPE")).SetAsString(PrintType);
    Query->Open();
    // Sets the OK button once for the freshly opened query, without waiting for a state change.
    stateChanged();
}

void TSavePrintTableEditForm::stateChanged() {
    // OK is off while a row is inserted or edited, so the caller never reads a title that has not
    // been posted.
    button_Ok->setEnabled(!FormKit::IsEditing(Query));
}

void TSavePrintTableEditForm::FormCloseQuery(bool& canClose) {
    // Closing is refused until the pending edit is saved or cancelled.
    if (FormKit::IsEditing(Query)) {
        ShowInfoBox(QStringLiteral("必须保存或取消新增、修改的数据"));
        canClose = false;
    }
}

void TSavePrintTableEditForm::FormKeyDown(QKeyEvent* event) {
    // Enter acts as OK only while browsing; during an edit it goes to the base form's key
    // handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !FormKit::IsEditing(Query)) {
        button_OkClick();
        return;
    }
    TQZAppPopForm::FormKeyDown(event);
}

void TSavePrintTableEditForm::button_editClick() {
    if (!Query->Active() || Query->IsEmpty())
        return;
    Query->Edit();
    // Entering edit also sets the row's kind to this window's PrintType.
    Query->FieldByName(QStringLiteral("PRINT_TYPE"))->SetAsString(PrintType);
    QZDBEdit1->setFocus();
}

void TSavePrintTableEditForm::button_deleteClick() {
    if (!Query->Active() || Query->IsEmpty())
        return;
    // The id is read before Delete, because afterwards the current row is a different one.
    const QString id = Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString();
    // The record goes first (after the question); its data only then, so a
    // record never names data that is gone.
    Query->Delete();
    QString message;
    // A failure only shows its message; the record stays deleted.
    if (!DeleteTemplateData(TTemplateStore{TemplateFolder, TemplateTable}, id, message))
        ShowInfoBox(message);
}

void TSavePrintTableEditForm::button_saveClick() {
    // Focus leaves the title editor first; its text is then copied into PRINT_NAME explicitly
    // before Post.
    Panel2->setFocus();
    if (!FormKit::IsEditing(Query))
        return;
    Query->FieldByName(QStringLiteral("PRINT_NAME"))->SetAsString(QZDBEdit1->text());
    Query->Post();
    DBGrid->setFocus();
}

void TSavePrintTableEditForm::button_cancelClick() {
    // Drops any pending insert or edit and returns focus to the list.
    Query->Cancel();
    DBGrid->setFocus();
}

void TSavePrintTableEditForm::DBGridDblClick() {
    // A double click acts as OK, but only when there is a row to choose.
    if (Query->Active() && !Query->IsEmpty())
        button_OkClick();
}

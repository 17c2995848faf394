/*
 * Registers the organisation and its first administrator on the first run. Button_OkClick checks
 * the five entries and calls WriteEnrolment, which writes the company row, the administrator and
 * the administrator's rights in one transaction. On success it fills the shared session, runs the
 * auto-ID dialog, shows a summary, seeds the default report names and accepts the dialog.
 * TBoundStatement runs the parameterised SQL for each write, and RunEnrolDialog shows the form
 * modally.
 */
#include "app/EnrolFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/FlagValues.h"
#include "Fun/QZFun.h"
#include "Fun/QZQuery.h"
#include "Fun/QZShell.h"
#include "Fun/QZThread.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "app/DialogKeys.h"
#include "app/SetAutoIDFormUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "platform/InputMethods.h"
#include "platform/Passwords.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <utility>

namespace {

// The root company id; an insert also writes kRootParentId as its PRIOR_ID.
const QString kRootId = QStringLiteral("G001");
const QString kRootParentId = QStringLiteral("G002");

// The programs the first administrator gets every right for: (group, program).
constexpr std::pair<int, int> kAdministratorPrograms[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4},
                                                          {1, 5}, {1, 6}, {2, 1}, {2, 2}};

// A statement on the connection with its values bound by name.
class TBoundStatement {
public:
    TBoundStatement(TDatabase& db, const QString& sql) {
        m_query.Database = &db;
        m_query.SQL = QStringList{sql};
    }
    TBoundStatement& Bind(const QString& name, const QVariant& value) {
        m_query.ParamByName(name).Value = value;
        return *this;
    }
    void Exec() { m_query.ExecSQL(); }
    // Gives the first column of the first row, or an empty string when there are no rows;
    // writeOrganisation reads the COUNT through it.
    QString FirstText() {
        m_query.Open();
        return m_query.IsEmpty() ? QString() : m_query.Fields(0)->AsString();
    }

private:
    TQuery m_query;
};

QString todayText() {
    const QString today = Shared().TodayText;
    // Uses the shared date text when it has one, and otherwise the system date as yyyy-MM-dd.
    return today.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : today;
}

// Renames the root company if it exists and otherwise inserts it, so running enrolment twice still
// leaves one root row.
void writeOrganisation(TDatabase& db, const QString& companyName) {
    TBoundStatement count(
        db, QStringLiteral("SELECT COUNT(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = :COMPANY_ID"));
    count.Bind(QStringLiteral("COMPANY_ID"), kRootId);
    if (count.FirstText().toInt() > 0) {
        TBoundStatement(db, QStringLiteral("UPDATE SYS_COMPANY_TABLE SET COMPANY_NAME = :COMPANY_NAME "
                                           "WHERE COMPANY_ID = :COMPANY_ID"))
            .Bind(QStringLiteral("COMPANY_NAME"), companyName)
            .Bind(QStringLiteral("COMPANY_ID"), kRootId)
            .Exec();
        return;
    }
    TBoundStatement(db, QStringLiteral("INSERT INTO SYS_COMPANY_TABLE(COMPANY_ID,PRIOR_ID,COMPANY_NAME) "
                                       "VALUES(:COMPANY_ID,:PRIOR_ID,:COMPANY_NAME)"))
        .Bind(QStringLiteral("COMPANY_ID"), kRootId)
        .Bind(QStringLiteral("PRIOR_ID"), kRootParentId)
        .Bind(QStringLiteral("COMPANY_NAME"), companyName)
        .Exec();
}

void writeAdministrator(TDatabase& db, const QString& userId, const TEnrolEntries& entries) {
    // Any existing user with this id is deleted first, so enrolling the same id again replaces
    // that user. The password is stored only as Passwords::Hash of the entry.
    TBoundStatement(db, QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = :USE_ID"))
        .Bind(QStringLiteral("USE_ID"), userId)
        .Exec();
    TBoundStatement(
        db, QStringLiteral("INSERT INTO SYS_USER_TABLE(USE_PASSWORD,USE_ID,USE_NAME,SYS_USER,STOP_RIGHT,"
                           "CREATE_NAME,CREATE_DATE) VALUES(:USE_PASSWORD,:USE_ID,:USE_NAME,'是','有效',"
                           ":CREATE_NAME,:CREATE_DATE)"))
        .Bind(QStringLiteral("USE_PASSWORD"), Passwords::Hash(entries.Password))
        .Bind(QStringLiteral("USE_ID"), userId)
        .Bind(QStringLiteral("USE_NAME"), entries.UserName)
        .Bind(QStringLiteral("CREATE_NAME"), entries.UserName)
        .Bind(QStringLiteral("CREATE_DATE"), todayText())
        .Exec();
}

// The new administrator's rights replace every row of the rights table.
void writeRights(TDatabase& db, const QString& userId) {
    // Every user's rights are cleared. The loop then inserts eight rows, one per listed program,
    // with every right set.
    db.Execute(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE"));
    for (const auto& [group, program] : kAdministratorPrograms)
        TBoundStatement(db,
                        QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(USE_ID,COMPOSE_ID,PROGRAM_ID,ADD_RIGHT,"
                                       "EDIT_RIGHT,DELETE_RIGHT,BROWSE_RIGHT,PRINT_RIGHT,VERIFY_RIGHT,"
                                       "CURRENCY_RIGHT) VALUES(:USE_ID,:COMPOSE_ID,:PROGRAM_ID,"
                                       "'是','是','是','是','是','是','是')"))
            .Bind(QStringLiteral("USE_ID"), userId)
            .Bind(QStringLiteral("COMPOSE_ID"), qlonglong(group))
            .Bind(QStringLiteral("PROGRAM_ID"), qlonglong(program))
            .Exec();
}

} // namespace

// A missing or disconnected database is reported as CompanyFailed. Only EDatabaseError is caught:
// company errors give CompanyFailed, and user or rights errors give UserFailed. Both return before
// Commit. Any other exception goes to the caller.
TEnrolWriteResult WriteEnrolment(const TEnrolEntries& entries) {
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    if (!db || !db->Connected())
        return TEnrolWriteResult::CompanyFailed;
    // Upper-cased again here, so the stored id does not depend on the caller's casing.
    const QString userId = entries.UserID.toUpper();
    TTransaction transaction(*db);
    try {
        writeOrganisation(*db, entries.CompanyName);
    } catch (const EDatabaseError&) {
        return TEnrolWriteResult::CompanyFailed;
    }
    try {
        writeAdministrator(*db, userId, entries);
        writeRights(*db, userId);
    } catch (const EDatabaseError&) {
        return TEnrolWriteResult::UserFailed;
    }
    transaction.Commit();
    return TEnrolWriteResult::Written;
}

const QList<TDefaultReportRow>& DefaultReportRows() {
    static const QList<TDefaultReportRow> rows{
        {QStringLiteral("200700000007"), QStringLiteral("EmployeeFormMaster1"), QStringLiteral("员工资料"),
         QStringLiteral("M")},
        {QStringLiteral("200700000008"), QStringLiteral("EmployeeFormMaster1"),
         QStringLiteral("员工保险及薪金资料"), QStringLiteral("M")},
        {QStringLiteral("200700000009"), QStringLiteral("EmployeeFormMaster2"), QStringLiteral("员工登记表"),
         QStringLiteral("M")},
        {QStringLiteral("200700000010"), QStringLiteral("RewardsForm"), QStringLiteral("员工奖罚资料报表"),
         QStringLiteral("M")},
        {QStringLiteral("200700000011"), QStringLiteral("TimeCardForm"), QStringLiteral("员工考勤资料报表"),
         QStringLiteral("M")},
    };
    return rows;
}

// Appends each default row to a cached-updates query that has an update object. If an Exception is
// thrown, an open insert is cancelled and false is returned. The query is closed and the progress
// window finished on both paths.
bool SeedDefaultReportRows() {
    TUpdateSQL update;
    update.ModifySQL = QStringList{
        QStringLiteral(
            "UPDATE SYS_PRINT_NAME_TABLE SET PRINT_INDEX = :PRINT_INDEX, PRINT_NAME = :PRINT_NAME, "
            "PRINT_TYPE = :PRINT_TYPE, PRINT_ID = :PRINT_ID"),
        QStringLiteral("WHERE PRINT_INDEX = :OLD_PRINT_INDEX AND PRINT_ID = :OLD_PRINT_ID")};
    update.InsertSQL = QStringList{
        QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                       "VALUES (:PRINT_INDEX, :PRINT_NAME, :PRINT_TYPE, :PRINT_ID)")};
    update.DeleteSQL = QStringList{QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = "
                                                  ":OLD_PRINT_INDEX AND PRINT_ID = :OLD_PRINT_ID")};

    TQZQuery query;
    query.Name = QStringLiteral("Query");
    query.SQL =
        QStringList{QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID")};
    query.SetCachedUpdates(true);
    query.UpdateObject = &update;

    TQZThread thread;
    thread.Caption = QStringLiteral("正在建立报表数据......");
    bool ok = true;
    try {
        query.DatabaseName = kProgramDatabaseName;
        query.Open();
        thread.SetProgressBar1(true);
        // Five rows, so the position runs from 1 to 5.
        thread.SetMax1(int(DefaultReportRows().size()));
        thread.SetPosition1(0);
        thread.Start();
        int number = 0;
        for (const TDefaultReportRow& row : DefaultReportRows()) {
            thread.SetPosition1(++number);
            query.Append();
            query.FieldByName(QStringLiteral("PRINT_INDEX"))->SetAsString(row.PrintIndex);
            query.FieldByName(QStringLiteral("PRINT_NAME"))->SetAsString(row.PrintName);
            query.FieldByName(QStringLiteral("PRINT_TYPE"))->SetAsString(row.PrintType);
            query.FieldByName(QStringLiteral("PRINT_ID"))->SetAsString(row.PrintId);
            query.Post();
        }
    } catch (const Exception&) {
        ok = false;
        // Only a failure between Append and Post leaves the query in insert state.
        if (query.State() == dsInsert)
            query.Cancel();
    }
    query.Close();
    thread.Finish();
    return ok;
}

TEnrolForm::TEnrolForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("注册窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(487, 248);

    Picture = new QLabel(this);
    Picture->setGeometry(0, 0, 140, 248);
    Picture->setPixmap(DialogDecoration(Picture->size()));

    // Row holds references to the member pointers, so the loop assigns the fields themselves. The
    // rows sit at y 18, 48, 78, 108 and 138, and y ends at 168 for the combo box.
    struct Row {
        QLabel*& label;
        TQZEdit*& edit;
        const char* name;
        const char* caption;
        int maxLength;
    };
    const Row rows[] = {{Label1, QZEdit1, "QZEdit1", "单位名称", 40},
                        {Label4, QZEdit4, "QZEdit4", "用户编号", 6},
                        {Label5, QZEdit5, "QZEdit5", "用户姓名", 20},
                        {Label2, QZEdit2, "QZEdit2", "口令", 10},
                        {Label3, QZEdit3, "QZEdit3", "口令确认", 10}};
    int y = 18;
    for (const Row& row : rows) {
        row.label = new QLabel(QString::fromUtf8(row.caption), this);
        row.label->setGeometry(160, y + 2, 60, 20);
        row.edit = new TQZEdit(this);
        row.edit->setObjectName(QString::fromLatin1(row.name));
        row.edit->setGeometry(224, y, 240, 22);
        row.edit->SetMaxLength(row.maxLength);
        y += 30;
    }
    QZEdit2->setEchoMode(QLineEdit::Password);
    QZEdit3->setEchoMode(QLineEdit::Password);
    // The user id is kept in upper case, as it is typed.
    connect(QZEdit4, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = QZEdit4->cursorPosition();
        QZEdit4->setText(upper);
        QZEdit4->setCursorPosition(cursor);
    });

    // Stays hidden, but its current text becomes the stored input method name in Button_OkClick.
    QZComboBox1 = new TQZComboBox(this);
    QZComboBox1->SetDropDownList();
    QZComboBox1->setGeometry(224, y, 240, 22);
    QZComboBox1->hide();

    HintLabel = new QLabel(QStringLiteral("自己输入:单位名称、 用户编号、用户姓名、口令等！"), this);
    HintLabel->setGeometry(160, 176, 310, 20);

    Button_Ok = new QPushButton(QStringLiteral("确认F3"), this);
    Button_Ok->setGeometry(250, 208, 80, 26);
    Button_Close = new QPushButton(QStringLiteral("关闭F4"), this);
    Button_Close->setGeometry(360, 208, 80, 26);
    setTabOrder(QZEdit1, QZEdit4);
    setTabOrder(QZEdit4, QZEdit5);
    setTabOrder(QZEdit5, QZEdit2);
    setTabOrder(QZEdit2, QZEdit3);
    setTabOrder(QZEdit3, Button_Ok);
    setTabOrder(Button_Ok, Button_Close);
    connect(Button_Ok, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button_OkClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate: colours, and the input methods followed by two empty entries
    for (TQZEdit* edit : {QZEdit1, QZEdit4, QZEdit5, QZEdit2, QZEdit3})
        edit->SetStateColors(TShared::EditColor, TShared::EditColor, TShared::FocusColor);
    QZComboBox1->SetStateColors(TShared::EditColor, TShared::EditColor, TShared::FocusColor);
    // The available input methods are followed by two empty entries.
    QZComboBox1->addItems(InputMethods::Available() << QString() << QString());
    QZComboBox1->setCurrentIndex(-1); // nothing chosen: its text stays empty

    UseStarPasswordCharacter(this, {QZEdit2, QZEdit3});
    // Created after every control, as the TDialogKeys constructor requires.
    m_keys = new TDialogKeys(this, Button_Ok, Button_Close);
    for (TQZEdit* edit : {QZEdit1, QZEdit4, QZEdit5, QZEdit2, QZEdit3})
        m_keys->AddEntryField(edit);
}

void TEnrolForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first field gets the focus each time the dialog is shown.
    QZEdit1->setFocus(Qt::OtherFocusReason);
}

TEnrolEntries TEnrolForm::entries() const {
    // All entries are trimmed, and the user id is also upper-cased.
    return TEnrolEntries{QZEdit1->text().trimmed(), QZEdit4->text().trimmed().toUpper(),
                         QZEdit5->text().trimmed(), QZEdit2->text().trimmed(), QZEdit3->text().trimmed()};
}

void TEnrolForm::Button_OkClick() {
    const TEnrolEntries e = entries();
    // Shows the message, focuses the field, and throws EAbort to end the click. The checks run in
    // order, so only the first problem is reported; for example, a mismatch focuses the password
    // field.
    const auto refuse = [](const QString& message, QWidget* field) {
        ShowInfoBox(message);
        field->setFocus(Qt::OtherFocusReason);
        throw EAbort();
    };
    if (e.CompanyName.isEmpty())
        refuse(QStringLiteral("必须输入企业名称"), QZEdit1);
    if (e.UserID.isEmpty())
        refuse(QStringLiteral("必须输入用户编号"), QZEdit4);
    if (e.UserName.isEmpty())
        refuse(QStringLiteral("必须输入用户姓名"), QZEdit5);
    if (e.Password.isEmpty())
        refuse(QStringLiteral("必须输入用户口令"), QZEdit2);
    if (e.Confirmation.isEmpty())
        refuse(QStringLiteral("必须确认用户口令"), QZEdit3);
    if (e.Password != e.Confirmation)
        refuse(QStringLiteral("口令确认错误"), QZEdit2);

    // On either failure the dialog stays open with the entries kept.
    switch (WriteEnrolment(e)) {
    case TEnrolWriteResult::CompanyFailed:
        ShowInfoBox(QStringLiteral("企业名称注册错误"));
        return;
    case TEnrolWriteResult::UserFailed:
        ShowInfoBox(QStringLiteral("用户注册错误"));
        return;
    case TEnrolWriteResult::Written:
        break;
    }

    // The new administrator is logged on; the main window skips its backup question.
    TShared& shared = Shared();
    shared.IsSystemUser = true;
    shared.CurrentUserName = e.UserName;
    shared.CurrentUserID = e.UserID;
    shared.CurrentImeName = QZComboBox1->currentText();
    // The hidden combo's text is stored in the registry; with nothing chosen it is empty.
    WriteRegString(kRegImeName, shared.CurrentImeName);
    shared.SkipBackupPrompt = true;
    shared.CompanyName = e.CompanyName;

    // The dialog is hidden before the auto-ID dialog runs.
    hide();
    RunSetAutoIDDialog();

    // The closing box names the entries as typed; the password only by its length.
    const QString lineBreak = QStringLiteral("\n\r");
    // Uses the raw edit texts rather than the trimmed entries; a typed "abc " would show four
    // stars.
    ShowInfoBox(QStringLiteral("您的用户名称是：") + QZEdit5->text() + lineBreak +
                QStringLiteral("用户编号是：") + QZEdit4->text() + lineBreak +
                QStringLiteral("您的口令是：") + QString(QZEdit2->text().size(), QLatin1Char('*')) +
                QStringLiteral("       "));

    // A seeding failure is only reported, and the dialog is still accepted.
    if (!SeedDefaultReportRows())
        ShowInfoBox(QStringLiteral("报表建立过程发生错误"));
    accept();
}

bool RunEnrolDialog() {
    TEnrolForm form;
    // True only when Button_OkClick reached accept().
    return Ui().RunModal(form) == QDialog::Accepted;
}

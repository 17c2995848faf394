#pragma once
// TEnrolForm: the first-run setup "注册窗口", shown by the start-up sequence
// instead of the logon while no administrator exists. It takes the
// organisation's name and the first administrator's id, name and password,
// writes the organisation row, the administrator and his full rights in one
// transaction, logs him on, lets him set the numbering options, seeds the five
// default report-template rows and ends with OK.

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class TDialogKeys;
class TQZComboBox;
class TQZEdit;

// The setup's entries, trimmed of surrounding blanks.
struct TEnrolEntries {
    QString CompanyName;
    QString UserID;
    QString UserName;
    QString Password;
    QString Confirmation;
};

// How writing the setup ended. Nothing stays written unless it is Written.
enum class TEnrolWriteResult { Written, CompanyFailed, UserFailed };

// In one transaction: the organisation row (the department tree's root "G001"
// with PRIOR_ID "G002", inserted when missing, otherwise only renamed), the
// administrator (any user of that id replaced; id upper-cased, password
// hashed) and his rights, which replace every row of SYS_RIGHT_TABLE: all
// seven rights "是" for programs (1,1) to (1,6), (2,1) and (2,2). A failing
// organisation step gives CompanyFailed; a failing user or rights step gives
// UserFailed. Every typed value is bound.
TEnrolWriteResult WriteEnrolment(const TEnrolEntries& entries);

// One default report-template row of SYS_PRINT_NAME_TABLE.
struct TDefaultReportRow {
    QString PrintId;
    QString PrintIndex;
    QString PrintName;
    QString PrintType;
};
// The five rows the setup seeds, in order.
const QList<TDefaultReportRow>& DefaultReportRows();
// Appends the five rows through the template query under the progress window
// "正在建立报表数据......" (bar 1 counts them). False when a step failed: the
// pending row is dropped and the rows after it are not written.
bool SeedDefaultReportRows();

class TEnrolForm : public QDialog {
    Q_OBJECT
public:
    explicit TEnrolForm(QWidget* parent = nullptr);

    QLabel* Picture;
    QLabel* Label1; // "单位名称"
    QLabel* Label4; // "用户编号"
    QLabel* Label5; // "用户姓名"
    QLabel* Label2; // "口令"
    QLabel* Label3; // "口令确认"
    QLabel* HintLabel;
    TQZEdit* QZEdit1;         // company name
    TQZEdit* QZEdit4;         // user id, upper case
    TQZEdit* QZEdit5;         // user name
    TQZEdit* QZEdit2;         // password
    TQZEdit* QZEdit3;         // confirmation
    TQZComboBox* QZComboBox1; // input methods, hidden: nothing can be chosen
    QPushButton* Button_Ok;
    QPushButton* Button_Close;

    // The setup of the OK button.
    void Button_OkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TEnrolEntries entries() const;
    TDialogKeys* m_keys = nullptr;
};

// Runs the setup modally (through the interface service), created without
// owner and freed afterwards. True
// when it ended with OK: the new administrator is then logged on.
bool RunEnrolDialog();

#pragma once
// TSetStatusForm: the audit-status dialog "状态选择窗口". The opener fills its
// drop-down list with the statuses to offer (such as "未审核" and "已审核"),
// nothing chosen at first, runs it modally and, on OK, reads the list's text.
// OK refuses an empty choice ("必须选择状态"); Escape clicks OK, the
// dialog's cancel button; "关闭" ends it with QDialog::Rejected.
// Windows reach it through the user-interface service (IUiService::ChooseStatus).

#include <QDialog>

class QLabel;
class QPushButton;
class TQZComboBox;
class TQZQuery;

class TSetStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetStatusForm(QWidget* parent = nullptr);

    QLabel* Label1;
    TQZComboBox* QZComboBox1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow();
    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The audit of the query's current record: nothing on an empty (or closed)
// query; otherwise the dialog offers "未审核" and "已审核", and a chosen status
// other than the record's STATUS is written with TQZQuery::SetVerifyStatus
// (STATUS, VERIFY_NAME, VERIFY_DATE). True when the record was written.
bool AuditCurrentRecord(TQZQuery& query);

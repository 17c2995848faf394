#pragma once
// TPasswordChangeForm: the window "用户口令修改窗口" in which the logged-on
// user changes his own password. The old password is checked against the
// stored hash; the new one is stored as a new hash. Both the user id and the
// hash reach SQL only as bound values.

#include "component/QZBaseFormUnit.h"

class QPushButton;
class TQZEdit;

// Whether `password` (trimmed) is the stored password of the user.
bool CheckUserPassword(const QString& userId, const QString& password);
// Stores a hash of `password` as the user's password; false when no row was changed.
bool StoreUserPassword(const QString& userId, const QString& password);

class TPasswordChangeForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TPasswordChangeForm(QWidget* parent = nullptr);

    static constexpr int ProgramNo = 11;
    static constexpr int MaxPasswordLength = 10;

    TQZEdit* QZEdit3; // old password
    TQZEdit* QZEdit1; // new password
    TQZEdit* QZEdit2; // confirmation
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow() override;
    void FormClose() override;
    void FormActivate() override;
    void Button_okClick();
    void Button_CloseClick();

protected:
    void FormKeyDown(QKeyEvent* event) override;

private:
    // Enter on the close button moves the focus on: the click it would make is skipped.
    bool m_skipCloseClick = false;
};

#pragma once
// TDeleteDataForm ("数据删除选择窗口"): the purge of out-of-date data. Either
// the employees chosen in the purge preview, or all personnel data, go
// together with everything that hangs on them: résumé and notes, attached
// documents and pictures with their stored files, attendance and rewards
// records with their documents. Departments, users, rights, options, layouts,
// templates and the photos in the database folder stay.
//
// The rows go in one transaction: a failure leaves every row and every file as
// it was. The stored files of the deleted rows are removed only after the
// commit. The main window opens the window exclusively: no other module window
// is open meanwhile.

#include "Fun/QZThread.h"
#include "app/PackTableUnit.h"
#include "component/QZBaseFormUnit.h"

#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TDatabase;

class TDeleteDataForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TDeleteDataForm(QWidget* parent = nullptr);

    QGroupBox* RadioGroup1;
    QRadioButton* RadioButton0; // "删除指定条件的员工纪录"
    QRadioButton* RadioButton1; // "删除全部资料"
    QPushButton* Button_ok;     // "确定"
    QPushButton* Button_Close;  // "关闭"
    TQZThread* QZThread;
    TQZPackTable QZPackTable;

    // The chosen item: 0, 1, or -1 for none.
    int ItemIndex() const;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void Button_okClick();

    // The purge itself. The condition is the preview's: empty deletes every
    // employee. True when the rows were deleted (the message shown either way).
    bool PurgeByCondition(const QString& condition);
    bool PurgeAll();

    // Deletes the folder with everything in it; true when it is gone.
    static bool DeleteFolderTree(const QString& folder);

private:
    TDatabase& database() const;
    QButtonGroup* m_items;
};

// Registers the purge window with the main window's registry.
void RegisterDeleteDataForm();

#pragma once
// The employee's two free texts, kept in one row per employee of
// QZ_EMPLOYEE_NOTE_TABLE: TSetResumeForm ("员工简历录入编辑窗口") over the
// résumé and TSetNoteForm ("员工附注录入编辑窗口") over the note. Each window
// shows one memo over its own column; editing an employee without a row starts
// the row, and saving writes only the window's own column. Deleting empties the
// window's own column; the row goes once both texts are empty.

#include "component/QZBasePopFormUnit.h"

class TQZDBMemo;

class TSetEmployeeTextForm : public TQZBasePopForm {
    Q_OBJECT
public:
    TSetEmployeeTextForm(const QString& column, const QString& caption, QWidget* parent = nullptr);

    TQZDBMemo* QZDBMemo1;
    QString EmployeeRecordId;
    // The window's own column and the other text's.
    const QString Column;
    const QString OtherColumn;

    void FormShow() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void QueryAfterInsert();
};

class TSetResumeForm : public TSetEmployeeTextForm {
    Q_OBJECT
public:
    explicit TSetResumeForm(QWidget* parent = nullptr);
};

class TSetNoteForm : public TSetEmployeeTextForm {
    Q_OBJECT
public:
    explicit TSetNoteForm(QWidget* parent = nullptr);
};

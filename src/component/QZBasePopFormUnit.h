#pragma once
// The two modal record-edit bases, both TQZBaseForm windows (so both carry the
// companion and get the shared colours, fonts and date format):
//   TQZBasePopForm edits records of its own query (the résumé and notes windows);
//   TQZBasePopEditShowForm edits or shows the current record of a data set the
//     opener hands in (the record editors, the record viewer, the attachment
//     editors), and walks that data set with its first, prior, next and last buttons.
// Both have Panel1 for the fields above Panel2 with the buttons, and a data
// source DS that paints the fields and enables the buttons by state and rights.
// The rights come from the companion when ComposeName and ProgramName are both
// set; otherwise the window keeps the rights its opener copied into Rights.
// The opener creates the window (TQZBaseForm::Create), runs it modally and
// frees it; closing only hides it. OK ends the modal run with QDialog::Accepted,
// close with QDialog::Rejected.

#include "component/QZBaseFormUnit.h"

class QPushButton;
class QHBoxLayout;

class TQZBasePopForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TQZBasePopForm(QWidget* parent = nullptr);
    ~TQZBasePopForm() override;

    QWidget* Panel1;
    QWidget* Panel2;
    QPushButton *Button_add, *button_edit, *button_delete, *button_find, *button_save, *button_cancel,
        *Button_Print, *button_Ok, *button_close;
    TQZQuery* Query;
    TQZDataSource* DS;
    TUpdateSQL* UpdateSQL1;

    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    virtual void Button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    virtual void button_saveClick();
    virtual void button_cancelClick();
    virtual void button_OkClick();
    virtual void button_closeClick();

protected:
    void FormKeyDown(QKeyEvent* event) override;
    void reject() override;
    // Closes through the close checks, ending the modal run with `result`.
    void closeWithResult(int result);

private:
    std::unique_ptr<TQZQuery> m_query;
    std::unique_ptr<TQZDataSource> m_ds;
    std::unique_ptr<TUpdateSQL> m_update;
    int m_closeResult;
};

class TQZBasePopEditShowForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TQZBasePopEditShowForm(QWidget* parent = nullptr);
    ~TQZBasePopEditShowForm() override;

    QWidget* Panel1;
    QWidget* Panel2;
    QPushButton *Button_add, *button_edit, *button_delete, *button_save, *button_cancel, *Button_Print,
        *button_Ok, *button_close, *button1_first, *button1_prior, *button1_next, *button1_last;
    TQZDataSource* DS;
    // The opener's data set that every handler works on; set before showing.
    // It belongs to the opener, so the companion's close check does not see it.
    TQZQuery* EditDataSet = nullptr;

    void FormShow() override;
    void FormClose() override;
    virtual void FormCloseQuery(bool& canClose);
    virtual void FormActivate();
    virtual void Button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    virtual void button_saveClick();
    virtual void button_cancelClick();
    virtual void button_OkClick();
    virtual void button_closeClick();
    virtual void button1_firstClick();
    virtual void button1_priorClick();
    virtual void button1_nextClick();
    virtual void button1_lastClick();

protected:
    void FormKeyDown(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void reject() override;
    void closeWithResult(int result);

private:
    // The opener's data set, opened: a silent abort when it is missing or closed.
    TQZQuery& openSet() const;
    std::unique_ptr<TQZDataSource> m_ds;
    int m_closeResult;
};

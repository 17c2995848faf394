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
// frees it through its hold (TFormPtr), which runs the window's destroy step;
// closing only hides it. OK ends the modal run with QDialog::Accepted, close
// with QDialog::Rejected; accept() and done() pass the same close checks.

#include "component/QZBaseFormUnit.h"

class QPushButton;
class QHBoxLayout;

// What the two bases share: the panels, the buttons both have, the handlers of
// those buttons over the records the window works on, the function keys of
// those buttons, and the close with a result. Not a window of its own.
class TQZPopEditBase : public TQZBaseForm {
public:
    QWidget* Panel1;
    QWidget* Panel2;
    QPushButton *Button_add, *button_edit, *button_delete, *button_save, *button_cancel, *Button_Print,
        *button_Ok, *button_close;
    TQZDataSource* DS = nullptr;

    void FormClose() override;
    virtual void Button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    virtual void button_saveClick();
    virtual void button_cancelClick();
    virtual void button_OkClick();
    virtual void button_closeClick();

protected:
    explicit TQZPopEditBase(QWidget* parent);
    // The records the handlers work on; may be missing.
    virtual TQZQuery* recordSet() const = 0;
    // Builds Panel1 and Panel2, then the row of buttons in Panel2.
    void buildPanels();
    QPushButton* addButton(const char* name, const char* caption);
    // Ends the row of buttons; save and cancel start disabled.
    void endButtonRow();
    // Hands the shared buttons to DS and connects them to their handlers.
    void linkButtons();
    // The rights at the first showing: from the companion when the window
    // names its program, otherwise those the opener copied in; they govern the buttons.
    void takeRights();
    void FormKeyDown(QKeyEvent* event) override;
    // Clicks the button of a function key; `find` may be missing.
    void clickFunctionKey(QKeyEvent* event, QPushButton* find);

private:
    QHBoxLayout* m_row = nullptr;
};

class TQZBasePopForm : public TQZPopEditBase {
    Q_OBJECT
public:
    explicit TQZBasePopForm(QWidget* parent = nullptr);
    ~TQZBasePopForm() override;

    QPushButton* button_find;
    TQZQuery* Query;
    TUpdateSQL* UpdateSQL1;

    void FormCreate() override;
    void FormShow() override;

protected:
    TQZQuery* recordSet() const override;
    void FormKeyDown(QKeyEvent* event) override;

private:
    std::unique_ptr<TQZQuery> m_query;
    std::unique_ptr<TQZDataSource> m_ds;
    std::unique_ptr<TUpdateSQL> m_update;
};

class TQZBasePopEditShowForm : public TQZPopEditBase {
    Q_OBJECT
public:
    explicit TQZBasePopEditShowForm(QWidget* parent = nullptr);
    ~TQZBasePopEditShowForm() override;

    QPushButton *button1_first, *button1_prior, *button1_next, *button1_last;
    // The opener's data set that every handler works on; set before showing.
    // It belongs to the opener, so the companion's close check does not see it.
    TQZQuery* EditDataSet = nullptr;

    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormActivate() override;
    virtual void button1_firstClick();
    virtual void button1_priorClick();
    virtual void button1_nextClick();
    virtual void button1_lastClick();

protected:
    TQZQuery* recordSet() const override;

private:
    std::unique_ptr<TQZDataSource> m_ds;
};

#pragma once
// What the two find dialogs share. TQZFindFormBase is the form: the field box,
// the relation box and the value inputs with their captions, the set-up of the
// inputs when the field changes, the refill of the boxes when the form shows,
// the keys and the text input's filter. TFindDialogBase is the non-visual
// component a window holds: its settings, the running of the form and the
// value button (the date form, or the owner's picker).

#include "Fun/QZFun.h"
#include "Fun/QZFunTypes.h"
#include "component/DirOpenFormUnit.h" // TLanguage
#include "component/FindConditionUnit.h"

#include <QColor>
#include <QDialog>
#include <QObject>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class TDateForm;
class TQZComboBox;
class TQZComboEdit;
class TQZEdit;

// Stores the input method `imeName` in every one of the program's controls on
// the form, as the one they switch to when they get the focus; the keyboard is
// not switched now.
void SetControlsImeName(QWidget* form, const QString& imeName);

class TQZFindFormBase : public QDialog {
    Q_OBJECT
public:
    // The input panel with the captions and inputs.
    QFrame* InputPanel;
    QLabel* Label1;         // "查找字段"
    QLabel* Label2;         // "查找关系"
    QLabel* Label3;         // "查找值"
    QLabel* Label4;         // "查找年份"
    QLabel* Label5;         // "查找月份"
    TQZComboBox* ComboBox1; // the field box
    TQZComboBox* ComboBox2; // the relation box
    TQZEdit* TextEdit;
    TQZComboEdit* DateEdit; // the value box
    TQZComboBox* ComboBox3; // the value list
    TQZEdit* YearEdit;
    TQZEdit* MonthEdit;
    QPushButton* SureButton;
    QPushButton* AllDataButton;
    QPushButton* CloseButton;

    // True when the form was closed with "全部数据".
    bool AllData = false;
    TSqlType SqlType = urStandard;
    TFieldsDataArray FieldsData;
    TFindConnectNamearray Relations;
    QString PopupFieldName; // the chosen field's FieldName, for the owner's picker
    QString FieldKind;      // the chosen field's kind as set up
    QString PopupID;        // the ID and value text of the last pop-up choice
    QString PopupValue;
    // The field and relation boxes are rebuilt when the form next shows.
    bool NeedsRefill = true;

    // Set by the dialog: the value box's button (and Enter in it), and a
    // change of field by the user.
    std::function<void()> OnValueButton;
    std::function<void()> OnFieldChange;

    // Sets up the value input for the field chosen in the field box; for kind
    // "S" `selectFieldName` becomes its FieldName, otherwise it is empty.
    void FieldChange(QString& selectFieldName);
    // Empties the value list, the year, month and text inputs and the value box.
    void ClearValueInputs();
    // What the inputs hold now.
    TFindValues Values() const;
    // The condition of the chosen field, relation and inputs. A refusal (no
    // field, no relation, or the kind's checks) shows its message, focuses its
    // input and gives false. The first descriptor under the caption builds it.
    bool BuildInputCondition(TFindCondition& condition);
    // Puts the focus on the input a refusal names.
    void FocusInput(TFindFocus input);
    // Selects field `index` and relation `relation` (-1: leave it) without
    // setting up the value input; the value inputs are emptied.
    void ApplyPresets(int fieldIndex, int relationIndex);

    virtual void SureButtonClick() = 0;
    void AllDataButtonClick();
    void CloseButtonClick();

protected:
    explicit TQZFindFormBase(TFindFormKind kind);
    // Makes the captions and inputs on the input panel (the subclass places
    // the panel), then the buttons; the subclass adds its own controls between.
    void CreateInputs();
    void CreateButtons(QWidget* parent, int top, int left);
    // Sizes the captions to their text and keeps them clear of the boxes below.
    void PlaceCaptions();
    // The top of the field, relation and value boxes on the input panel.
    static constexpr int kBoxTop = 24;
    // Watches the keys of every control made so far (the form's key preview).
    void WatchKeys();
    // The list is emptied by "全部数据" (the multi-condition form).
    virtual void ClearConditions() {}

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Refills the field and relation boxes when asked, and focuses the field box.
    void FormShow();
    // The text input's filter, run on every change.
    void TextEditChange();
    // Drops "相似" from the relation box.
    void DropLike();

    const TFindFormKind m_kind;

private:
    QWidget* inputOf(QObject* watched) const;
    void showInput(TFindInput input);
    void setValueColor(TFindValueColor color);
    bool m_filtering = false;
};

class TFindDialogBase : public QObject {
    Q_OBJECT
    // ApplyImeName sets it through the property system.
    Q_PROPERTY(QString ImeName MEMBER ImeName)
public:
    ~TFindDialogBase() override;

    // The owner's picker: (value text, ID, field name), each by reference.
    using TPopupWindowEvent = std::function<void(QString& Value, QString& ID, QString& FieldName)>;
    // The owner's filler of the value list: (field name, the list).
    using TNoSElectSQLEvent = std::function<void(QString& Value, QComboBox* ComboBox)>;

    TPopupWindowEvent PopupWindow;
    TNoSElectSQLEvent SelectSQL;
    TSqlType SqlType = urStandard;
    QColor ColorNotOnFocus = QColor(Qt::white);
    QColor ColorOnFocus = QColor(0, 255, 255);
    QColor Color = QColor(Qt::white);
    TLanguage Language = GB;
    QString Caption; // the prefix of the form's caption
    QString ImeName;
    int FieldIndex = -1;      // field preselected at Execute; -1 none
    int ConnectionIndex = -1; // relation preselected at Execute; -1 none
    // Not empty: the "全部数据" button is shown. The window keeps here what it
    // shows for all records.
    QString AllDataSql;

    // Shows the form modally; true when it closed with OK or "全部数据".
    bool Execute();
    bool GetAllData() const;

    // The form, for the window's settings and for tests.
    TQZFindFormBase* FormBase() const { return m_form.get(); }

    // The form's handlers the dialog hooks: the field box changed; the value
    // box's button.
    void FieldChanged();
    void ValueButtonClick();

protected:
    TFindDialogBase(QObject* owner, std::unique_ptr<TQZFindFormBase> form);
    void SetRelations(const TFindConnectNamearray& relations);
    void ApplyColors();
    // The form's font by Language (the single-condition dialog).
    QFont LanguageFont() const;
    // The steps of Execute before the caption is set: the presets (and, in
    // the single-condition dialog, the fonts).
    virtual void PrepareForm();
    // The date form before it shows (the single-condition dialog sets its font).
    virtual void PrepareDateForm(TDateForm&) {}

private:
    std::unique_ptr<TQZFindFormBase> m_form;
};

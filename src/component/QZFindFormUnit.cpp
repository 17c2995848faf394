/*
 * Runs the multi-condition find form. Each "增加" builds one condition from the inputs and appends
 * its SQL to SqlLines and a readable line to ListBox1 at the same index. Every condition after the
 * first needs "并且" or "或者" and carries " and " or " or " in front of its SQL. "清除" removes the
 * selected line together with its SQL, and OK strips the connector from the first SQL line before
 * accepting. TFindFormDialog gives the owner the lines and the joined description, and
 * SetFieldsData and ClearInputs reset the form and make it refill on its next show.
 */
#include "component/QZFindFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

const QString kAndWord = QStringLiteral("并且");
// The description writes "or" as "或着" (the button says "或者").
const QString kOrWord = QStringLiteral("或着");

} // namespace

// ---------------------------------------------------------------- TQZFindForm

TQZFindForm::TQZFindForm() : TQZFindFormBase(TFindFormKind::Multi) {
    // The upper panel is 138 high and the condition list fills the remaining 135.
    setFixedSize(427, 273);
    UpperPanel = new QFrame(this);
    UpperPanel->setGeometry(0, 0, 427, 138);
    InputPanel = new QFrame(UpperPanel);
    InputPanel->setGeometry(0, 0, 427, 91);
    CreateInputs();

    GroupBox1 = new QGroupBox(QStringLiteral("查找逻辑"), InputPanel);
    // A little taller than the platform's frame, whose caption sat on its border.
    GroupBox1->setGeometry(8, 44, 408, 44);
    AndButton = new QRadioButton(QStringLiteral("并且"), GroupBox1);
    AndButton->setGeometry(96, 19, 80, 20);
    OrButton = new QRadioButton(QStringLiteral("或者"), GroupBox1);
    OrButton->setGeometry(240, 19, 80, 20);

    DownButton = new QPushButton(QStringLiteral("增加"), UpperPanel);
    DownButton->setGeometry(24, 98, 75, 25);
    ClearButton = new QPushButton(QStringLiteral("清除"), UpperPanel);
    ClearButton->setGeometry(99, 98, 75, 25);
    // Clear stays disabled until a line is selected, and OK until at least one condition exists.
    ClearButton->setEnabled(false);
    CreateButtons(UpperPanel, 98, 174);
    SureButton->setEnabled(false);

    ListBox1 = new QListWidget(this);
    ListBox1->setGeometry(0, 138, 427, 135);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    connect(DownButton, &QPushButton::clicked, this, [this] { GuardedCall([&] { DownButtonClick(); }); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { GuardedCall([&] { ClearButtonClick(); }); });
    // A line chosen with the keys is selected as one chosen with the mouse.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { GuardedCall([&] { SelectItem(); }); });
    // Called last, so the buttons and the list made above are watched too.
    WatchKeys();
}

void TQZFindForm::DownButtonClick() {
    TFindCondition condition;
    if (!BuildInputCondition(condition))
        return;
    const QString fieldText = ComboBox1->currentText();

    // With the relation box disabled the relation reads "等于".
    const bool fixedRelation = !ComboBox2->isEnabled();
    const QString relation = fixedRelation ? QStringLiteral(" 等于 ")
                                           : QLatin1Char(' ') + ComboBox2->currentText() + QLatin1Char(' ');
    // The first condition needs no connector; only later ones ask for "并且" or "或者".
    if (SqlLines.isEmpty()) {
        SqlLines << condition.Sql;
        ListBox1->addItem(QLatin1Char(' ') + fieldText + relation + condition.Value);
    } else {
        if (!AndButton->isChecked() && !OrButton->isChecked()) {
            ShowInfoBox(QStringLiteral("必须有一个查找逻辑"));
            AndButton->setFocus(Qt::OtherFocusReason);
            return;
        }
        const bool both = AndButton->isChecked();
        const QString word = both ? kAndWord : kOrWord;
        // The SQL gets the same connector as its line, and each SQL entry keeps the index of its
        // line in the list.
        SqlLines << (both ? QStringLiteral(" and ") : QStringLiteral(" or ")) + condition.Sql;
        ListBox1->addItem(QLatin1Char(' ') + word +
                          (fixedRelation ? QStringLiteral("  ") : QStringLiteral(" ")) + fieldText +
                          relation + condition.Value);
    }
    // A condition was just added, so the count here is at least 1.
    SureButton->setEnabled(ListBox1->count() > 0);
}

void TQZFindForm::ClearButtonClick() {
    int row = -1;
    for (int i = 0; i < ListBox1->count() && row < 0; ++i)
        if (ListBox1->item(i)->isSelected())
            row = i;
    if (row < 0)
        return;
    delete ListBox1->takeItem(row);
    // Removing the SQL at the same row keeps the two lists aligned.
    if (row < SqlLines.size())
        SqlLines.removeAt(row);
    ClearButton->setEnabled(false);
    if (ListBox1->count() == 0) {
        SureButton->setEnabled(false);
        return;
    }
    // The new first line reads like a first line, without its connector.
    QListWidgetItem* first = ListBox1->item(0);
    const QString text = first->text();
    // " 并且 A 大于 5" keeps its first blank and drops the next four characters, leaving " A 大于 5".
    // The SQL of that line keeps its connector until OK strips it.
    if (text.startsWith(QLatin1Char(' ') + kAndWord + QLatin1Char(' ')) ||
        text.startsWith(QLatin1Char(' ') + kOrWord + QLatin1Char(' ')))
        first->setText(text.left(1) + text.mid(4));
    SureButton->setEnabled(true);
}

void TQZFindForm::SureButtonClick() {
    // Resetting AllData keeps an OK from being read as an earlier "全部数据".
    AllData = false;
    if (SqlLines.isEmpty()) {
        ShowInfoBox(QStringLiteral("没有查找表达式"));
        FocusInput(TFindFocus::FieldBox);
        return;
    }
    // A first line that had a condition before it loses its connector (" and "
    // keeps one leading blank).
    QString& first = SqlLines.first();
    if (first.startsWith(QLatin1String(" or ")) || first.startsWith(QLatin1String(" and ")))
        first = first.mid(4);
    accept();
}

void TQZFindForm::SelectItem() {
    ClearButton->setEnabled(!ListBox1->selectedItems().isEmpty());
}

void TQZFindForm::ClearConditions() {
    SqlLines.clear();
    ListBox1->clear();
    ClearButton->setEnabled(false);
    SureButton->setEnabled(false);
}

bool TQZFindForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The selection is re-checked when the list gets the focus or is clicked, even if the clicked
    // line was already selected.
    if ((watched == ListBox1 && type == QEvent::FocusIn) ||
        (watched == ListBox1->viewport() &&
         (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)))
        GuardedCall([&] { SelectItem(); });
    return TQZFindFormBase::eventFilter(watched, event);
}

// ---------------------------------------------------------------- TFindFormDialog

TFindFormDialog::TFindFormDialog(QObject* owner) : TFindDialogBase(owner, std::make_unique<TQZFindForm>()) {}

TQZFindForm* TFindFormDialog::Form() const {
    // The constructor always builds a TQZFindForm, so the cast holds.
    return static_cast<TQZFindForm*>(FormBase());
}

void TFindFormDialog::SetFieldsData(const TFieldsDataArray& fields) {
    // The inputs are emptied before the new fields are stored, and the boxes are rebuilt from them
    // on the next show.
    Form()->NeedsRefill = true;
    ClearInputs();
    Form()->FieldsData = fields;
}

void TFindFormDialog::ClearInputs() {
    TQZFindForm* form = Form();
    form->NeedsRefill = true;
    {
        // Signals are blocked so that emptying the field box does not run FieldChange.
        const QSignalBlocker quiet(form->ComboBox1);
        form->ComboBox1->clear();
    }
    form->ComboBox2->clear();
    form->ComboBox3->clear();
    form->MonthEdit->clear();
    form->YearEdit->clear();
    form->TextEdit->clear();
    form->DateEdit->clear();
    // The conditions and their lines are dropped too, and OK is disabled again.
    form->ClearConditions();
}

const QStringList& TFindFormDialog::GetSqlLines() const {
    // After OK the first line has no leading " or " and starts with a single blank instead of "
    // and ".
    return Form()->SqlLines;
}

void TFindFormDialog::GetConditionText(QString& text) const {
    text.clear();
    // The lines are joined without a separator; each one already starts with a blank.
    for (int i = 0; i < Form()->ListBox1->count(); ++i)
        text += Form()->ListBox1->item(i)->text();
}

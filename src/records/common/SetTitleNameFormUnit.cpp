/*
 * Renames a configurable record module's title and shows a small modal dialog for entering the new
 * one. RenameModuleTitle writes the program name to the database through RenameProgramTitle, then
 * the module's title setter in the shared logon state, then the registered title listener, in that
 * order. The dialog's save button calls it once for each module whose title text the opener set.
 * An empty or all-blank title stops the save with a message and leaves the dialog open.
 */
#include "records/common/SetTitleNameFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "component/QZBaseFormUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZWidgetHelpers.h"
#include "records/common/ConfigRecordModule.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

namespace {

const QString kProgramSuffix = QStringLiteral("资料管理");
const QString kComposeId = QStringLiteral("1");
constexpr int kTitleBytes = 18; // nine Chinese characters

// A function-local static, so the one listener exists on first use, whichever caller comes first.
TModuleTitleListener& listener() {
    static TModuleTitleListener l;
    return l;
}

} // namespace

void SetModuleTitleListener(TModuleTitleListener l) {
    listener() = std::move(l);
}

void NotifyModuleTitleChanged(const TConfigRecordModule& module) {
    // ProgramName is a member pointer into the shared state; a module without one is never
    // announced, even when a listener is set.
    if (listener() && module.ProgramName)
        listener()(module.MenuItemName, module.ToolButtonName, Shared().*module.ProgramName);
}

bool RenameModuleTitle(const TConfigRecordModule& module, const QString& title) {
    // The database row is renamed before anything in memory, so a refused rename leaves the title,
    // the shared state and the main window unchanged.
    if (!module.SetTitle || !RenameProgramTitle(title, kComposeId, module.ProgramId, kProgramSuffix))
        return false;
    (Shared().*module.SetTitle)(title);
    NotifyModuleTitleChanged(module);
    return true;
}

TSetTitleNameForm::TSetTitleNameForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SetTitleNameForm"));
    setWindowTitle(QStringLiteral("标题编辑修改窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(301, 153);
    QFont f = font();
    f.setFamily(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);

    auto* inset = new QFrame(this);
    inset->setObjectName(QStringLiteral("Panel1"));
    inset->setFrameShape(QFrame::Panel);
    inset->setFrameShadow(QFrame::Sunken);
    // The inset takes the top 104 pixels (153 - 49), and the button panel fills the remaining 49.
    inset->setGeometry(0, 0, 301, 153 - 49);
    QZEdit1 = new TQZEdit(inset);
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    QZEdit1->SetEditType(etString);
    QZEdit1->SetMaxLength(kTitleBytes);
    QZEdit1->setGeometry(48, 20, 145, 20);

    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("Panel2"));
    bottom->setGeometry(0, 153 - 49, 301, 49);
    Button_ok = new QPushButton(QStringLiteral("保存"), bottom);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(72, 9, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), bottom);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(152, 9, 75, 25);
    // No default button: Enter in the edit saves nothing by itself.
    for (QPushButton* b : {Button_ok, Button_Close}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    FormKit::BindClick(this, Button_ok, [this] { Button_okClick(); });
    FormKit::BindClick(this, Button_Close, [this] { Button_CloseClick(); });
    FormCreate();
}

void TSetTitleNameForm::FormCreate() {
    QZEdit1->SetColor(TShared::EditColor);
    QZEdit1->ColorOnFocus = TShared::EditColor;
}

void TSetTitleNameForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    GuardedCall([this] { FormShow(); });
}

void TSetTitleNameForm::FormShow() {
    // When both texts are set, the time-card title is written last, so it is the one shown.
    if (!RewardsTitleText.isEmpty())
        QZEdit1->setText(RewardsTitleText);
    if (!TimeCardTitleText.isEmpty())
        QZEdit1->setText(TimeCardTitleText);
    raise();
    activateWindow();
    QZEdit1->setFocus();
}

void TSetTitleNameForm::keyPressEvent(QKeyEvent* event) {
    // Esc is the save button's key: it saves.
    if (!EscapeClicksOk(event, Button_ok))
        QDialog::keyPressEvent(event);
}

void TSetTitleNameForm::Button_okClick() {
    const QString title = QZEdit1->text().trimmed();
    // A title of blanks trims to empty too; the EAbort ends the click before done(), so the dialog
    // stays open with focus on the edit.
    if (title.isEmpty()) {
        ShowInfoBox(QStringLiteral("必须输入标题"));
        QZEdit1->setFocus();
        throw EAbort();
    }
    // Both modules are renamed to the same text when the opener set both titles.
    if (!RewardsTitleText.isEmpty() && RewardsModule)
        RenameModuleTitle(*RewardsModule, title);
    if (!TimeCardTitleText.isEmpty() && TimeCardModule)
        RenameModuleTitle(*TimeCardModule, title);
    done(QDialog::Accepted);
}

void TSetTitleNameForm::Button_CloseClick() {
    done(QDialog::Rejected);
}

/*
 * Asks for a custom paper's width and height in millimetres and accepts only when both are
 * positive. The constructor lays out two integer edits and two buttons and routes each click
 * through GuardedCall; showing the dialog puts focus on the width. A filter on the edits turns
 * Enter into a move to the next control, and Esc is sent to OK, so it passes the same checks.
 */
#include "SetPrintPaperFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "component/QZEditUnit.h"
#include "component/QZWidgetHelpers.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSetPrintPaperForm::TSetPrintPaperForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("SetPrintPaperForm"));
    setWindowTitle(QStringLiteral("自定义纸张大小设置窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("宋体"), 9));

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    // Builds one integer edit of at most 7 characters with its label in grid row `row`; installing
    // this dialog as its filter is what lets eventFilter catch Enter in it.
    auto edit = [&](const char* name, const char* caption, int row) {
        auto* e = new TQZEdit(panel);
        e->setObjectName(QLatin1String(name));
        e->SetEditType(etInteger);
        e->SetMaxLength(7);
        // No highlight on focus: the window's colour in and out.
        const QColor window = palette().color(QPalette::Window);
        e->SetFocusColors(window, window, window);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), row, 0);
        grid->addWidget(e, row, 1);
        e->installEventFilter(this);
        return e;
    };
    QZEdit1 = edit("QZEdit1", "纸张宽度", 0);
    QZEdit2 = edit("QZEdit2", "纸张高度", 1);
    grid->addWidget(new QLabel(QStringLiteral("单位:毫米"), panel), 2, 1);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Not auto-default, so a focused button does not become the dialog's default button for Enter.
    for (QPushButton* b : {Button_ok, Button_Close}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);

    connect(Button_ok, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this,
            [this] { GuardedCall([this] { Button_CloseClick(); }); });
    // The size is fixed at no less than 260 by 150, larger only when the layout needs it.
    setFixedSize(sizeHint().expandedTo(QSize(260, 150)));
}

void TSetPrintPaperForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the base handling, so focus is set on a dialog that is already shown.
    GuardedCall([this] { FormShow(); });
}

void TSetPrintPaperForm::FormShow() {
    QZEdit1->setFocus();
}

bool TSetPrintPaperForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter in either edit only moves focus and is consumed; on the buttons, and for other
        // keys, the base filter decides.
        if ((watched == QZEdit1 || watched == QZEdit2) &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSetPrintPaperForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Returning before the base handler keeps QDialog from rejecting the dialog on Esc.
        ClickButtonByKey(event, Button_ok);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSetPrintPaperForm::Button_okClick() {
    // A paper of 0 mm is no paper: it counts as nothing typed.
    const auto missing = [](const TQZEdit* e) {
        // Text that does not read as a positive integer counts as missing: "0" and "-3" give
        // values of 0 or less.
        return e->text().trimmed().isEmpty() || e->text().toInt() <= 0;
    };
    // Width is checked first, so only the first missing value is reported and focus goes to that
    // edit.
    if (missing(QZEdit1)) {
        ShowInfoBox(QStringLiteral("必须输入纸张宽度"));
        QZEdit1->setFocus();
        return;
    }
    if (missing(QZEdit2)) {
        ShowInfoBox(QStringLiteral("必须输入纸张高度"));
        QZEdit2->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

void TSetPrintPaperForm::Button_CloseClick() {
    done(QDialog::Rejected);
}

/*
 * A resizable dialog that gathers messages in a read-only text box, one appended line per AddLine
 * call, and lets the user write them out as a text file. Save runs its handler through
 * GuardedCall, asks for a file name, and reports a failed write in an error box. Close only closes
 * the dialog.
 */
#include "Fun/ErrorMsgFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/UiService.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>

TErrorMsgForm::TErrorMsgForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("信息显示窗口"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(613, 396);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    Memo1->setFont(font);
    Button_Save = new QPushButton(QStringLiteral("保存"), this);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
    connect(Button_Save, &QPushButton::clicked, this,
            [this] { GuardedCall([this] { Button_SaveClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::close);
    // The dialog is centred on the available area of its screen; when screen() gives no screen it
    // keeps its default position.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TErrorMsgForm::AddLine(const QString& line) {
    Memo1->appendPlainText(line);
}

QStringList TErrorMsgForm::Lines() const {
    const QString text = Memo1->toPlainText();
    // An empty box gives an empty list. Splitting empty text would give one empty line, and
    // SaveToFile would then write a lone newline.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

bool TErrorMsgForm::IsEmpty() const {
    return Memo1->toPlainText().isEmpty();
}

bool TErrorMsgForm::SaveToFile(const QString& fileName) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file unchanged.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const QString& line : Lines())
        file.write(line.toUtf8() + '\n');
    return file.commit();
}

void TErrorMsgForm::Button_SaveClick() {
    const QString fileName = Ui().SaveFileName(this, QStringLiteral("txt (*.txt)"));
    // When no name comes back, nothing is written and no message is shown.
    if (fileName.isEmpty())
        return;
    if (!SaveToFile(fileName))
        ShowErrorBox(QStringLiteral("文件保存失败: ") + fileName);
}

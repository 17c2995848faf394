/*
 * Small modal-less notice window showing a bold blue label, centred on the primary screen when
 * ShowNow is called.
 */
#include "REPmess.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TREPmessform::TREPmessform(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("REPmessform"));
    setWindowTitle(QStringLiteral("提示"));
    setFixedSize(237, 91);
    Label1 = new QLabel(QStringLiteral("正在处理："), this);
    QFont font = Label1->font();
    font.setBold(true);
    Label1->setFont(font);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 0, Qt::AlignCenter);
}

void TREPmessform::ShowNow() {
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // repaint paints at once, so the label shows before blocking work begins.
    repaint();
}

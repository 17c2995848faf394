#include "UiService.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QShortcut>
#include <QVBoxLayout>
#include <QDate>
#include <QMessageBox>
#include <QWidget>

namespace {

// Message boxes as the program shows them: modal, on top, with fixed captions
// and icons; questions answer Yes or No.
class StandardUiService : public IUiService {
public:
    bool Message(TMessageKind kind, QWidget* owner, const QString& text) override {
        QMessageBox box(owner);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        box.setText(text);
        switch (kind) {
        case TMessageKind::Info:
            box.setWindowTitle(QStringLiteral("提示信息"));
            box.setIcon(QMessageBox::Warning); // the exclamation icon
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case TMessageKind::Error:
            box.setWindowTitle(QStringLiteral("错误信息"));
            box.setIcon(QMessageBox::Critical);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case TMessageKind::Question:
            box.setWindowTitle(QStringLiteral("提示信息"));
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        }
        return box.exec() == QMessageBox::Yes;
    }

    // A plain calendar: OK takes the selected date, F4 and Cancel close without one.
    bool PickDate(QWidget* owner, const QDate& initial, QDate& chosen) override {
        QDialog dialog(owner);
        dialog.setWindowTitle(QStringLiteral("日期选择"));
        auto* calendar = new QCalendarWidget(&dialog);
        if (initial.isValid())
            calendar->setSelectedDate(initial);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
        auto* close = new QShortcut(QKeySequence(Qt::Key_F4), &dialog);
        QObject::connect(close, &QShortcut::activated, &dialog, &QDialog::reject);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(calendar);
        layout->addWidget(buttons);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        chosen = calendar->selectedDate();
        return true;
    }

    QString SaveFileName(QWidget* owner, const QString& filter) override {
        return QFileDialog::getSaveFileName(owner, QString(), QString(), filter);
    }
};

StandardUiService g_standard;

IUiService* g_current = &g_standard;

} // namespace

IUiService& Ui() { return *g_current; }

IUiService* SetUiService(IUiService* service) {
    IUiService* previous = g_current;
    g_current = service ? service : &g_standard;
    return previous == &g_standard ? nullptr : previous;
}

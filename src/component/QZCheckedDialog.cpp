#include "component/QZCheckedDialog.h"

#include "Fun/QZFun.h"
#include "component/QZBaseFormUnit.h"
#include "platform/db/DataSet.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

bool TQZCheckedDialog::closeWithResult(int result) {
    const QScopedValueRollback<int> keep(m_closeResult, result);
    return close();
}

void TQZCheckedDialog::acceptCurrentRecord(const TDataSet& records) {
    if (records.IsEmpty()) {
        ShowInfoBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    closeWithResult(QDialog::Accepted);
}

void TQZCheckedDialog::done(int result) {
    if (m_closing) {
        QDialog::done(result);
        return;
    }
    // From outside a close: the same way as close(), through the checks.
    closeWithResult(result);
}

void TQZCheckedDialog::reject() {
    done(m_closeResult);
}

void TQZCheckedDialog::closeEvent(QCloseEvent* event) {
    const QScopedValueRollback<bool> closing(m_closing, true);
    // A visible dialog ends through reject(), a hidden one is only given its result.
    if (!isVisible())
        QDialog::done(m_closeResult);
    QDialog::closeEvent(event);
}

void TQZCheckedDialog::keyPressEvent(QKeyEvent* event) {
    if (!FormKit::IgnoreDialogKey(event))
        QDialog::keyPressEvent(event);
}

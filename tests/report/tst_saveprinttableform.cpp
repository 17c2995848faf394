// The designer's save dialogs: the title entry, and the template list of one
// key and kind with its rename, delete (record first, then its data) and OK.

#include "report/SavePrintTableFormUnit.h"

#include "DbTestUtil.h"
#include "WindowTestUtil.h"
#include "component/QZEditUnit.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

namespace {

// Tests drive the template save dialogs against a seeded test database. The title dialog runs
// modally through scripted steps. The list form is built by Fixture::list for one key and one
// PRINT_TYPE, with its storage set to either the database folder or kPrintDataTable. Fixture seeds
// five name rows and one data file per id, so after a rename or delete a test can check table rows
// and files together. Messages and confirmation answers go through the fixture's ui recorder, and
// each test compares its Texts list to prefixed strings.
const QString kKey = QStringLiteral("EmployeeFormMaster1");

struct Fixture : WindowFixture {
    // Template files are written here, and list() points TemplateFolder here unless table storage
    // is asked for.
    QString folder = env.DatabaseFolder();

    Fixture() {
        // Three "M" templates of the key, one "MD" and one of another key.
        db->Execute(QStringLiteral(
            "INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE) VALUES "
            "('EmployeeFormMaster1', 'BX1', '甲', 'M'), ('EmployeeFormMaster1', 'BX2', '乙', 'M'), "
            "('EmployeeFormMaster1', 'BX3', '丙', 'M'), ('EmployeeFormMaster1', 'BX4', '丁', 'MD'), "
            "('TimeCardForm', 'BX5', '乙', 'M')"));
        // Every id gets a file, including BX4 of kind MD and BX5 of another key, so a delete can
        // be shown to remove only the chosen id's file. A file that fails to open is skipped
        // quietly.
        for (const char* id : {"BX1", "BX2", "BX3", "BX4", "BX5"}) {
            QFile file(QDir(folder).filePath(QLatin1String(id)));
            if (file.open(QIODevice::WriteOnly))
                file.write("template");
        }
    }

    // Exactly one of TemplateTable and TemplateFolder is set, and which one decides where a delete
    // removes the template's data. The default "M" kind lists BX1 to BX3.
    TFormPtr<TSavePrintTableEditForm> list(const QString& type = QStringLiteral("M"), bool inTable = false) {
        auto form = TQZAppPopForm::Create<TSavePrintTableEditForm>();
        form->PrintIndex = kKey;
        form->PrintType = type;
        if (inTable)
            form->TemplateTable = kPrintDataTable;
        else
            form->TemplateFolder = folder;
        // Fixed date and user text keep every run of the form the same.
        form->TodayText = QStringLiteral("2026-12-12");
        form->UserName = QStringLiteral("张三");
        form->BrowseColor = form->FocusColor = form->EditColor = Qt::white;
        form->show();
        QApplication::setActiveWindow(form.get());
        // A failed activation only warns, and the test still goes on.
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the template list did not become active");
        return form;
    }

    // Each row is flattened as ID=NAME/TYPE and joined by spaces, for example "BX1=甲/M BX2=乙/M
    // ...". This lets one comparison cover every row, including rows of other keys and kinds that
    // must stay untouched.
    QString names() {
        return Scalar(*db, QStringLiteral("SELECT GROUP_CONCAT(PRINT_ID || '=' || PRINT_NAME || '/' "
                                          "|| PRINT_TYPE, ' ') FROM SYS_PRINT_NAME_TABLE"));
    }
};

} // namespace

class TestSavePrintTableForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titleEntry_data();
    void titleEntry();
    void listsOneKeyAndKind();
    void renameChangesOnlyThatRow();
    void deleteRecordThenData_data();
    void deleteRecordThenData();
    void okNeedsARow();
    void closeRefusedWhileEditing();
};

void TestSavePrintTableForm::titleEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key"); // 0: click OK, else the key pressed
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("texts");
    // The edit's text is later compared to the typed value, so the leading and trailing blanks
    // must still be there after OK.
    QTest::newRow("title kept as typed") << " 员工资料 " << 0 << int(QDialog::Accepted) << QStringList();
    QTest::newRow("F3") << "甲" << int(Qt::Key_F3) << int(QDialog::Accepted) << QStringList();
    QTest::newRow("only blanks") << "   " << 0 << int(QDialog::Rejected)
                                 << QStringList{"info: 必须输入报表模板标题"};
    // F3 accepts like OK does, while F12 rejects without any message.
    QTest::newRow("F12") << "甲" << int(Qt::Key_F12) << int(QDialog::Rejected) << QStringList();
}

void TestSavePrintTableForm::titleEntry() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    ScriptedUi ui;
    TSavePrintTableForm dialog;
    ui.ModalSteps << [&](QDialog&) {
        // The title edit must have focus as soon as the dialog shows.
        QCOMPARE(QApplication::focusWidget(), dialog.QZEdit1);
        dialog.QZEdit1->setText(typed);
        if (key)
            QTest::keyClick(dialog.QZEdit1, Qt::Key(key));
        else
            dialog.Button_Ok->click();
    };
    QTEST(Ui().RunModal(dialog), "result");
    QTEST(ui.Texts(), "texts");
    QCOMPARE(dialog.QZEdit1->text(), typed);
    // The dialog keeps a fixed 373 by 176 size.
    QCOMPARE(dialog.width(), 373);
    QCOMPARE(dialog.height(), 176);
}

void TestSavePrintTableForm::listsOneKeyAndKind() {
    Fixture f;
    auto form = f.list();
    QCOMPARE(form->windowTitle(), QStringLiteral("报表模板资料录入编辑窗口"));
    // Three is the count of "M" rows under kKey (BX1 to BX3). BX4 is "MD" and BX5 has another key.
    QCOMPARE(form->Query->RecordCount(), 3);
    auto md = f.list(QStringLiteral("MD"));
    QCOMPARE(md->Query->RecordCount(), 1);
    QCOMPARE(md->Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString(), QStringLiteral("BX4"));
}

void TestSavePrintTableForm::renameChangesOnlyThatRow() {
    Fixture f;
    auto form = f.list();
    // Locate makes BX2 the current row, so the edit and the save act on it.
    QVERIFY(form->Query->Locate(QStringLiteral("PRINT_ID"), QStringLiteral("BX2")));
    form->button_edit->click();
    // OK stays disabled while a row is being edited and is enabled again after the save.
    QVERIFY(!form->button_Ok->isEnabled());
    form->QZDBEdit1->setText(QStringLiteral("乙表"));
    form->button_save->click();
    QCOMPARE(f.ui.Texts(), QStringList());
    QVERIFY(form->button_Ok->isEnabled());
    // Only BX2 changes. BX5 keeps the old name 乙 because it belongs to another key.
    QCOMPARE(f.names(), QStringLiteral("BX1=甲/M BX2=乙表/M BX3=丙/M BX4=丁/MD BX5=乙/M"));
}

void TestSavePrintTableForm::deleteRecordThenData_data() {
    QTest::addColumn<bool>("inTable");
    QTest::addColumn<bool>("yes");
    QTest::newRow("file, yes") << false << true;
    QTest::newRow("file, no") << false << false;
    QTest::newRow("stream row, yes") << true << true;
}

void TestSavePrintTableForm::deleteRecordThenData() {
    QFETCH(bool, inTable);
    QFETCH(bool, yes);
    Fixture f;
    // Data rows for BX2 and BX3 let the table-storage case show that only BX2's row is removed.
    f.db->Execute(QStringLiteral("INSERT INTO SYS_PRINT_DATA_TABLE (PRINT_ID) VALUES ('BX2'), ('BX3')"));
    auto form = f.list(QStringLiteral("M"), inTable);
    QVERIFY(form->Query->Locate(QStringLiteral("PRINT_ID"), QStringLiteral("BX2")));
    // This queues the reply the confirmation question will get.
    f.ui.Answers = {yes};
    form->button_delete->click();
    QCOMPARE(f.ui.Texts(), QStringList{"ask: 请确认是否删除 ?"});
    QCOMPARE(f.names(), yes ? QStringLiteral("BX1=甲/M BX3=丙/M BX4=丁/MD BX5=乙/M")
                            : QStringLiteral("BX1=甲/M BX2=乙/M BX3=丙/M BX4=丁/MD BX5=乙/M"));
    const QString rows =
        Scalar(*f.db, QStringLiteral("SELECT GROUP_CONCAT(PRINT_ID, ' ') FROM SYS_PRINT_DATA_TABLE"));
    const bool fileThere = QFile::exists(QDir(f.folder).filePath(QStringLiteral("BX2")));
    // Table storage removes BX2's data row and leaves its file alone. Folder storage leaves both
    // data rows and removes the file only when the answer is yes.
    if (inTable) {
        QCOMPARE(rows, QStringLiteral("BX3"));
        QVERIFY(fileThere); // files are not this storage's
    } else {
        QCOMPARE(rows, QStringLiteral("BX2 BX3"));
        QCOMPARE(fileThere, !yes);
    }
    // BX3's file survives in every case, since only the current row is deleted.
    QVERIFY(QFile::exists(QDir(f.folder).filePath(QStringLiteral("BX3"))));
}

void TestSavePrintTableForm::okNeedsARow() {
    Fixture f;
    // With the name table empty the list has no current row, so OK must refuse.
    f.db->Execute(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"));
    auto form = f.list();
    form->button_Ok->click();
    QCOMPARE(f.ui.Texts(), QStringList{"info: 必须选择一个记录"});
    QVERIFY(form->isVisible());
}

void TestSavePrintTableForm::closeRefusedWhileEditing() {
    Fixture f;
    auto form = f.list();
    form->button_edit->click();
    // close() returns false while a row is in edit mode. Cancel ends the edit, and after that the
    // close button hides the window.
    QVERIFY(!form->close());
    QCOMPARE(f.ui.Texts(), QStringList{"info: 必须保存或取消新增、修改的数据"});
    QVERIFY(form->isVisible());
    form->button_cancel->click();
    form->button_close->click();
    QVERIFY(!form->isVisible());
}

QTEST_MAIN(TestSavePrintTableForm)
#include "tst_saveprinttableform.moc"

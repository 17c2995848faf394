// The purge of out-of-date data over five employees, each with a document, a
// picture, a photo, notes, and an attendance and a rewards record that carry a
// document of their own: the employees the preview listed go with every row
// and stored file that hangs on them, and nothing else does. A failure half-way
// leaves every row and file; a find value cannot widen the purge.

#include "DbTestUtil.h"
#include "Fun/Shared.h"
#include "WindowTestUtil.h"
#include "app/DeleteArchivesFormUnit.h"
#include "app/DeleteDataFormUnit.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZGridCells.h"
#include "component/QZNDBGridUnit.h"
#include "platform/db/SqlText.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Record E1 to E5 take these names in order; only the first two begin with 张, so "相似:张" matches E1
// and E2.
const QStringList kNames{"张一", "张二", "李三", "王四", "赵五"};

struct Fixture : WindowFixture {
    QString dataFile;
    // addRight chooses the ADD_RIGHT value granted for the purge program, and purges() expects
    // RadioGroup1 to be enabled only when it is set.
    explicit Fixture(bool addRight) {
        Shared().SetDatabaseFolder(env.DatabaseFolder());
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().CompanyName = QStringLiteral("青竹公司");
        // The stored documents and pictures are files in DataFile under the shared data root,
        // while the photos go straight into the database folder.
        dataFile = QDir(Shared().DataRootFolder).filePath(QStringLiteral("DataFile"));
        QDir().mkpath(dataFile);
        exec(QStringLiteral(
            "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER) VALUES ('U01', '张三', '否')"));
        // The right row is copied from the program table through a join on the compose and program
        // names, so U01 gets rights only for the program matched there.
        exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                            "BROWSE_RIGHT) SELECT 'U01', P.COMPOSE_ID, P.PROGRAM_ID, %1, '是' FROM "
                            "SYS_PROGRAM_TABLE P, SYS_COMPOSE_TABLE C WHERE P.COMPOSE_ID = C.COMPOSE_ID AND "
                            "C.COMPOSE_NAME = '系统管理' AND P.PROGRAM_NAME = '过时数据删除'")
                 .arg(QuotedStr(addRight ? QStringLiteral("是") : QStringLiteral("否"))));
        // The company and print-name rows, together with the user row, must survive every purge;
        // the end of purges() counts them.
        exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                            "VALUES ('001', 'G001', 1, '销售部')"));
        exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME) VALUES "
                            "('员工', 'P1', '员工名册')"));
        // Employee k gets record ID Ek plus one row each in note, document, picture, time card,
        // time-card document, rewards and rewards document, eight in all, along with files Fk, Gk,
        // TFk, RFk and a photo named Ek.
        for (int k = 1; k <= 5; ++k) {
            const QString e = QStringLiteral("E%1").arg(k);
            const QString n = QString::number(k);
            exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                                "EMPLOYEE_NAME, EMPLOYEE_TYPE, EMPLOYEE_PICTURE) VALUES ('001', %1, %2, %3, "
                                "'在职员工', '.JPG')")
                     .arg(QuotedStr(e), QuotedStr(n), QuotedStr(kNames[k - 1])));
            exec(QStringLiteral(
                     "INSERT INTO QZ_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_NOTE) VALUES "
                     "(%1, 'note')")
                     .arg(QuotedStr(e)));
            // With arg(QuotedStr(e), n), %2 turns 'F%2' into 'F1' for k = 1, the same name
            // storedFiles(1) writes to disk.
            exec(QStringLiteral(
                     "INSERT INTO QZ_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, FILE_RECORD_ID, "
                     "FILE_TITLE_NAME) VALUES (%1, 'F%2', 'doc.txt')")
                     .arg(QuotedStr(e), n));
            exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_MASTER_PICTURE_TABLE (EMPLOYEE_RECORD_ID, "
                                "PICTURE_RECORD_ID, PICTURE_TITLE_NAME) VALUES (%1, 'G%2', 'pic.jpg')")
                     .arg(QuotedStr(e), n));
            // For k = 2 this inserts ('S2', 'E2'), linking the time card to its employee.
            exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TIME_CARD_TABLE (TIME_CARD_RECORD_ID, "
                                "EMPLOYEE_RECORD_ID) VALUES ('S%2', %1)")
                     .arg(QuotedStr(e), n));
            // The time-card document carries only the card ID S k, so it can be reached only
            // through the time-card row; arg(n) fills every %1.
            exec(QStringLiteral(
                     "INSERT INTO QZ_TIME_CARD_MASTER_FILE_TABLE (TIME_CARD_RECORD_ID, FILE_RECORD_ID, "
                     "FILE_TITLE_NAME) VALUES ('S%1', 'TF%1', 'card.txt')")
                     .arg(n));
            exec(QStringLiteral(
                     "INSERT INTO QZ_EMPLOYEE_REWARDS_TABLE (REWARDS_RECORD_ID, EMPLOYEE_RECORD_ID) "
                     "VALUES ('R%2', %1)")
                     .arg(QuotedStr(e), n));
            exec(
                QStringLiteral("INSERT INTO QZ_REWARDS_MASTER_FILE_TABLE (REWARDS_RECORD_ID, FILE_RECORD_ID, "
                               "FILE_TITLE_NAME) VALUES ('R%1', 'RF%1', 'reward.txt')")
                    .arg(n));
            for (const QString& f : storedFiles(k))
                writeFile(QDir(dataFile).filePath(f));
            writeFile(QDir(env.DatabaseFolder()).filePath(e)); // the photo
        }
        // A document row of the first employee without a title: its row goes
        // with the employee, the file of that name is not its own and stays.
        exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, FILE_RECORD_ID, "
                            "FILE_TITLE_NAME) VALUES ('E1', 'N1', '')"));
        // A file named N1 exists on disk, yet it is not a stored file of any titled row, and
        // purges() expects it to remain.
        writeFile(QDir(dataFile).filePath(QStringLiteral("N1")));
    }
    void exec(const QString& sql) { db->Execute(sql); }
    // The four file names per employee match the document, picture, time-card and rewards IDs; the
    // photo is left out because it is checked separately.
    static QStringList storedFiles(int k) {
        return {QStringLiteral("F%1").arg(k), QStringLiteral("G%1").arg(k), QStringLiteral("TF%1").arg(k),
                QStringLiteral("RF%1").arg(k)};
    }
    // A single byte is written; only the file's existence is checked.
    static void writeFile(const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    int count(const QString& sql) { return Scalar(*db, sql).toInt(); }
    // Rows that hang on employee k, in all eight tables (nine for the first,
    // with its untitled document).
    int rowsOf(int k) {
        const QString e = QuotedStr(QStringLiteral("E%1").arg(k));
        const QString n = QString::number(k);
        // Each subquery counts one table; the time-card and rewards documents are matched through
        // S k and R k because they have no employee column, so E1 totals 9 and the others 8.
        return count(
            QStringLiteral("SELECT (SELECT count(*) FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = %1)"
                           " + (SELECT count(*) FROM QZ_EMPLOYEE_NOTE_TABLE WHERE EMPLOYEE_RECORD_ID = %1)"
                           " + (SELECT count(*) FROM QZ_EMPLOYEE_MASTER_FILE_TABLE WHERE "
                           "EMPLOYEE_RECORD_ID = %1)"
                           " + (SELECT count(*) FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE WHERE "
                           "EMPLOYEE_RECORD_ID = %1)"
                           " + (SELECT count(*) FROM QZ_EMPLOYEE_TIME_CARD_TABLE WHERE "
                           "EMPLOYEE_RECORD_ID = %1)"
                           " + (SELECT count(*) FROM QZ_TIME_CARD_MASTER_FILE_TABLE WHERE "
                           "TIME_CARD_RECORD_ID = 'S%2')"
                           " + (SELECT count(*) FROM QZ_EMPLOYEE_REWARDS_TABLE WHERE "
                           "EMPLOYEE_RECORD_ID = %1)"
                           " + (SELECT count(*) FROM QZ_REWARDS_MASTER_FILE_TABLE WHERE "
                           "REWARDS_RECORD_ID = 'R%2')")
                .arg(e, n));
    }
    // Each existing file adds 1 through the bool, so the result runs from 0 to 4.
    int filesOf(int k) {
        int n = 0;
        for (const QString& f : storedFiles(k))
            n += QFileInfo::exists(QDir(dataFile).filePath(f));
        return n;
    }
};

// A find as the user makes it: "cancel", "*" for all data, or
// "relation:value" on the name.
std::function<void(QDialog&)> findStep(const QString& find) {
    // The step runs on the next modal dialog and fails the test unless that dialog is a
    // TQZFindForm.
    return [find](QDialog& d) {
        auto* form = qobject_cast<TQZFindForm*>(&d);
        QVERIFY(form);
        if (find == QLatin1String("cancel")) {
            form->CloseButton->click();
            return;
        }
        if (find == QLatin1String("*")) {
            form->AllDataButton->click();
            return;
        }
        // The field is chosen by its caption, the relation by the text before the first colon and
        // the value by everything after it, so "等于:x') OR ('1'='1" keeps its whole value.
        form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(QStringLiteral("员工姓名")));
        form->ComboBox2->setCurrentIndex(form->ComboBox2->findText(find.section(QLatin1Char(':'), 0, 0)));
        form->TextEdit->setText(find.section(QLatin1Char(':'), 1));
        form->DownButton->click();
        form->SureButton->click();
    };
}

} // namespace

class TestPurge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void purges_data();
    void purges();
    void previewListsWithItsOwnLayoutAndColours();
};

void TestPurge::purges_data() {
    QTest::addColumn<bool>("addRight");
    // item 1 skips the preview and the finds entirely: no modal steps are queued for it.
    QTest::addColumn<int>("item"); // 0 by condition, 1 all data
    QTest::addColumn<QString>("firstFind");
    QTest::addColumn<QString>("secondFind"); // empty: "删除" without a second find
    QTest::addColumn<bool>("failMidway");    // a trigger refuses to delete notes
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QStringList>("texts"); // what was asked and said, in order

    // A purge by condition asks about "these" employees, and one covering all data asks about
    // every employee; texts records which question was asked.
    const QString these = QStringLiteral(
        "ask: 是否要删除这些员工资料(包括员工电子文档资料,建议删除前先做个数据备份,在删除了不该删除的资料有用"
        "刚做的数据备份恢复) ?");
    const QString all = QStringLiteral(
        "ask: 是否要删除全部员工资料(包括员工电子文档资料,建议删除前先做个数据备份,在删除了不该删除的资料有用"
        "刚做的数据备份恢复) ?");
    const QString done = QStringLiteral("info: 数据成功删除");
    const QString none = QStringLiteral("info: 没有要被删除的档案记录");
    const QString failed = QStringLiteral("error: 数据删除过程发生错误");
    const QList<int> everyone{1, 2, 3, 4, 5};

    // "相似:张" matches E1 and E2, so those two go and employees 3 to 5 stay.
    QTest::newRow("a find selecting two") << true << 0 << "相似:张"
                                          << "" << false << QList<int>{3, 4, 5} << QStringList{these, done};
    // Choosing all data inside the find asks the all-data question, even though the purge runs by
    // condition.
    QTest::newRow("全部数据 in the find") << true << 0 << "*"
                                          << "" << false << QList<int>() << QStringList{all, done};
    QTest::newRow("all data") << true << 1 << ""
                              << "" << false << QList<int>() << QStringList{all, done};
    // The quoted OR is matched as a literal name, which no employee has, so nothing is listed and
    // no question is asked.
    QTest::newRow("hostile find value") << true << 0 << "等于:x') OR ('1'='1"
                                        << "" << false << everyone << QStringList{none};
    QTest::newRow("hostile value in a like find") << true << 0 << "相似:x') OR ('1'='1"
                                                  << "" << false << everyone << QStringList{none};
    QTest::newRow("first find cancelled") << true << 0 << "cancel"
                                          << "" << false << everyone << QStringList{none};
    // Cancelling the second find keeps the first condition, and E1 and E2 still go.
    QTest::newRow("second find cancelled keeps the first")
        << true << 0 << "相似:张"
        << "cancel" << false << QList<int>{3, 4, 5} << QStringList{these, done};
    // "*" first, then 等于:李三, narrows the purge to E3 alone.
    QTest::newRow("second find narrows")
        << true << 0 << "*"
        << "等于:李三" << false << QList<int>{1, 2, 4, 5} << QStringList{these, done};
    // The trigger on notes aborts half-way, and every row and file must remain while the error is
    // reported.
    QTest::newRow("failure half-way, by condition") << true << 0 << "*"
                                                    << "" << true << everyone << QStringList{all, failed};
    QTest::newRow("failure half-way, all data") << true << 1 << ""
                                                << "" << true << everyone << QStringList{all, failed};
    // Without the add right no question is asked; clicking OK only reports that an option must be
    // chosen.
    QTest::newRow("no add right") << false << 0 << ""
                                  << "" << false << everyone
                                  << QStringList{QStringLiteral("info: 必须选择删除选项")};
}

void TestPurge::purges() {
    QFETCH(bool, addRight);
    QFETCH(int, item);
    QFETCH(QString, firstFind);
    QFETCH(QString, secondFind);
    QFETCH(bool, failMidway);
    QFETCH(QList<int>, kept);
    QFETCH(QStringList, texts);
    Fixture fx(addRight);
    if (failMidway)
        fx.exec(QStringLiteral("CREATE TRIGGER NO_NOTE_DELETE BEFORE DELETE ON QZ_EMPLOYEE_NOTE_TABLE BEGIN "
                               "SELECT RAISE(ABORT, 'refused'); END"));
    // Counted before the purge; the user table must hold the same number of rows afterwards.
    const int users = fx.count(QStringLiteral("SELECT count(*) FROM SYS_USER_TABLE"));

    TFormPtr<TDeleteDataForm> form = TQZBaseForm::Create<TDeleteDataForm>(nullptr);
    showAndFocus(form.get());
    QCOMPARE(form->RadioGroup1->isEnabled(), addRight);
    (item == 0 ? form->RadioButton0 : form->RadioButton1)->setChecked(true);
    if (item == 0) {
        // The modal steps are queued in the order the dialogs are expected: the preview, the first
        // find, then a second find opened from the preview through button_find before OK.
        fx.ui.ModalSteps << [secondFind](QDialog& d) {
            auto* preview = qobject_cast<TDeleteArchivesForm*>(&d);
            QVERIFY(preview);
            if (!secondFind.isEmpty())
                preview->button_find->click();
            preview->button_Ok->click();
        };
        fx.ui.ModalSteps << findStep(firstFind);
        if (!secondFind.isEmpty())
            fx.ui.ModalSteps << findStep(secondFind);
    }
    // The one expected question is answered yes.
    fx.ui.Answers << true;
    form->Button_ok->click();

    QCOMPARE(fx.ui.Texts(), texts);
    for (int k = 1; k <= 5; ++k) {
        const bool stays = kept.contains(k);
        // Kept employees keep all their rows (9 for E1 with its untitled document, 8 for the
        // others) and all four files; purged ones keep none.
        QCOMPARE(fx.rowsOf(k), stays ? (k == 1 ? 9 : 8) : 0);
        QCOMPARE(fx.filesOf(k), stays ? 4 : 0);
        // Photos are never touched.
        QVERIFY(QFileInfo::exists(QDir(fx.env.DatabaseFolder()).filePath(QStringLiteral("E%1").arg(k))));
    }
    // The untitled document's name was never a stored file of its own.
    const bool folderGone = item == 1 && !failMidway && addRight;
    QCOMPARE(QFileInfo::exists(fx.dataFile), !folderGone);
    if (!folderGone)
        QVERIFY(QFileInfo::exists(QDir(fx.dataFile).filePath(QStringLiteral("N1"))));
    // What the purge never touches.
    QCOMPARE(fx.count(QStringLiteral("SELECT count(*) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '001'")), 1);
    QCOMPARE(fx.count(QStringLiteral("SELECT count(*) FROM SYS_USER_TABLE")), users);
    QCOMPARE(fx.count(QStringLiteral("SELECT count(*) FROM SYS_PRINT_NAME_TABLE")), 1);
    // No transaction may stay open after success or failure, and the database must still pass its
    // integrity check.
    QVERIFY(!fx.db->InTransaction());
    QCOMPARE(Scalar(*fx.db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // The preview asked for the order once, whatever the finds.
    int sortRequests = 0;
    for (const auto& r : fx.ui.ChoiceRequests)
        sortRequests += r.Caption == QStringLiteral("排序方式选择");
    // The sort-order request counts only for a purge by condition with the right, and one second
    // find or more does not raise it above 1.
    QCOMPARE(sortRequests, item == 0 && addRight ? 1 : 0);
}

void TestPurge::previewListsWithItsOwnLayoutAndColours() {
    Fixture fx(true);
    // Marking E2 as departed lets the colour checks below compare it with E1, who is still
    // serving.
    fx.exec(QStringLiteral(
        "UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_TYPE = '离职员工' WHERE EMPLOYEE_RECORD_ID = 'E2'"));
    TFormPtr<TDeleteArchivesForm> preview = TDeleteArchivesForm::Create<TDeleteArchivesForm>(nullptr);
    // Showing the preview runs this find, so E1 and E2 are listed and RecordCount is 2.
    fx.ui.ModalSteps << findStep(QStringLiteral("相似:张"));
    showAndFocus(preview.get());

    // The service state and the department come first, the photo is named but
    // hidden, and the grid keeps its layout under its own name.
    QCOMPARE(preview->FieldsData.size(), size_t(40));
    QCOMPARE(preview->FieldsData[0].FieldName, QStringLiteral("EMPLOYEE_TYPE"));
    QCOMPARE(preview->FieldsData[0].ValueList, QStringLiteral("在职员工;离职员工"));
    QCOMPARE(preview->FieldsData[1].FieldName, QStringLiteral("COMPANY_DEPT_NAME"));
    QCOMPARE(preview->FieldsData[1].FindKind, QStringLiteral("BS"));
    int note = -1, photo = -1;
    for (int i = 0; i < int(preview->FieldsData.size()); ++i) {
        if (preview->FieldsData[size_t(i)].FieldName == QLatin1String("EMPLOYEE_NOTE"))
            note = i;
        if (preview->FieldsData[size_t(i)].FieldName == QLatin1String("EMPLOYEE_PHOTO"))
            photo = i;
    }
    QCOMPARE(photo, note + 1);
    QVERIFY(!preview->FieldsData[size_t(photo)].Visible);
    QCOMPARE(preview->DBGrid->FormName, QStringLiteral("DeleteArchivesForm"));
    // After the find, Label24 shows its prefix followed by a non-empty condition.
    QVERIFY(preview->Label24->Caption().startsWith(QStringLiteral("查找条件：")));
    QVERIFY(preview->Label24->Caption().size() > QStringLiteral("查找条件：").size());
    QCOMPARE(preview->Query->RecordCount(), 2);
    QVERIFY(preview->PurgeCondition.startsWith(QLatin1Char('(')));

    // Departed staff: grey text on the grid's own colours, light grey cells
    // where the cell had a colour of its own; serving staff as they are.
    TField* name = preview->Query->FieldByName(QStringLiteral("EMPLOYEE_NAME"));
    const QColor own(Qt::red);
    for (const auto& [id, departed] : {std::pair{"E1", false}, std::pair{"E2", true}}) {
        QVERIFY(preview->Query->Locate(QStringLiteral("EMPLOYEE_RECORD_ID"), QString::fromLatin1(id)));
        TCellStyle plain;
        plain.FontColor = Qt::black;
        // A cell without its own brush: a departed employee gets grey 0x99 text, while a serving
        // one keeps black.
        preview->DBGridApplyCellAttr(name, plain, false);
        QCOMPARE(plain.FontColor, departed ? QColor(0x99, 0x99, 0x99) : QColor(Qt::black));
        TCellStyle coloured;
        coloured.Brush = own;
        coloured.FontColor = Qt::blue;
        // A cell with its own brush: for a departed employee the brush becomes 0xF7 grey and the
        // font takes the grid palette's WindowText; for a serving one, red and blue stay.
        preview->DBGridApplyCellAttr(name, coloured, false);
        QCOMPARE(coloured.Brush.color(), departed ? QColor(0xF7, 0xF7, 0xF7) : own);
        QCOMPARE(coloured.FontColor,
                 departed ? preview->DBGrid->palette().color(QPalette::WindowText) : QColor(Qt::blue));
    }
}

QTEST_MAIN(TestPurge)
#include "tst_purge.moc"

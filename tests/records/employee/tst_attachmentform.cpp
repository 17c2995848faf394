// Attached documents and pictures of an employee: storing (the untitled row
// saved first, the copy under the record id in "DataFile", the title the
// chosen file's own name), replacing (a failed copy keeps the old copy and
// title), deleting (the copy goes with a titled row only), viewing through a
// private temporary copy and exporting; the picture kinds; the rights.

#include "DbTestUtil.h"
#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZComboEditUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/employee/AttachmentFormUnit.h"
#include "records/employee/EmployeeFormUnit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Fixture : WindowFixture {
    // Folder of the stored copies, each named by its record id. It is not created here: tests that
    // plant copies themselves call mkpath first.
    QString dataFile;
    QTemporaryDir sources; // the user's own files
    // Sets up the session before any form opens, because the forms read the current user, the
    // database folder and the temporary folder from Shared().
    Fixture() {
        // The user id selects the rights rows and saved grid layouts inserted later; the name is
        // what CREATE_NAME is expected to hold.
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().SetDatabaseFolder(env.DatabaseFolder());
        Shared().TempFolder = QDir(env.Root()).filePath(QStringLiteral("tmp"));
        // Created up front because viewing copies the stored file into a private folder beneath
        // this one.
        QDir().mkpath(Shared().TempFolder);
        dataFile = QDir(env.InstallFolder()).filePath(QStringLiteral("DataFile"));
        // The employee EA2 already has documents: the order numbers are per employee.
        db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, "
                           "FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) VALUES ('EA2', 'F0', 'z.txt', 7)"));
    }
    // Writes content to a file of that name in the temporary source folder and returns its full
    // path, for the file dialog to hand back.
    QString source(const QString& name, const QByteArray& content) {
        const QString path = QDir(sources.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    // Returns the single value that sql yields, as text, through Scalar on the fixture's database.
    QString value(const QString& sql) { return Scalar(*db, sql); }
    // The employee's rows as "order:title", in order.
    QString rows(const TAttachmentKind& kind) {
        // Column and table names come from the kind, so one helper serves both documents and
        // pictures. The owner is fixed to EA1, so the EA2 seed row never shows. No rows gives an
        // empty string.
        const std::unique_ptr<TQuery> q = OpenBdeQuery(
            kProgramDatabaseName, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = 'EA1' ORDER BY %1")
                                      .arg(kind.OrderColumn, kind.TitleColumn, kind.Table, kind.OwnerColumn));
        // Joined with spaces: orders 1 and 2 titled a.txt and b.doc give "1:a.txt 2:b.doc".
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->Fields(0)->AsString() + QLatin1Char(':') + q->Fields(1)->AsString();
        return out.join(QLatin1Char(' '));
    }
    // Record id of EA1's row with the given order number, or whatever Scalar returns when there is
    // no such row.
    QString id(const TAttachmentKind& kind, int order) {
        // The order is spliced in by a second arg() call because it is an int, while the column
        // names are strings.
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'EA1' AND %4 = %5")
                         .arg(kind.RecordIdColumn, kind.Table, kind.OwnerColumn, kind.OrderColumn)
                         .arg(order));
    }
    QByteArray stored(const QString& recordId) {
        QFile f(QDir(dataFile).filePath(recordId));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
};

// The two header texts are what the editor shows joined by a space, "销售部 张一". Rights start from a
// default TProgramRights; only AddRight follows the parameter and EditRight is always granted.
template <typename T> TFormPtr<T> openList(bool addRight = true) {
    TFormPtr<T> list = TQZAppPopForm::Create<T>(nullptr);
    list->OwnerRecordId = QStringLiteral("EA1");
    list->HeaderText1 = QStringLiteral("销售部");
    list->HeaderText2 = QStringLiteral("张一");
    list->Rights = TProgramRights{};
    list->Rights.AddRight = addRight;
    list->Rights.EditRight = true;
    showAndFocus(list.get());
    return list;
}

// Runs the editor from the list (add or edit), presses the title's button
// with the file named, and saves when it can.
void store(Fixture& f, TSelectAttachmentForm& list, bool add, const QString& file) {
    // Taken by the file dialog that the title's button opens; the modal step below runs once the
    // editor is shown by the click at the end.
    f.ui.OpenNames << file;
    f.ui.ModalSteps << [](QDialog& d) {
        auto* e = qobject_cast<TEditAttachmentForm*>(&d);
        QVERIFY(e);
        QCOMPARE(e->HeaderLabel->text(), QStringLiteral("销售部 张一"));
        // The title's button must be usable in both add and edit before it is pressed.
        QVERIFY(e->QZDBComboEdit1->Button()->isEnabled());
        e->QZDBComboEdit1->Button()->click();
        // Save is pressed only when enabled; otherwise the step goes straight to the check for a
        // lingering edit.
        if (e->button_save->isEnabled())
            e->button_save->click();
        // A save refused for want of a stored file: the edit is given up.
        if (FormKit::IsEditing(e->EditDataSet) && e->button_cancel->isEnabled())
            e->button_cancel->click();
    };
    (add ? list.button_add : list.button_edit)->click();
}

} // namespace

// Each "_data" slot supplies the rows for the slot of the same name without the suffix, which runs
// once per row.
class TestAttachmentForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storesReplacesAndDeletesDocuments();
    void viewsAndExports_data();
    void viewsAndExports();
    void exportOntoTheStoredCopyKeepsIt();
    void unsavedRowsLeaveNothing_data();
    void unsavedRowsLeaveNothing();
    void picturesAreBmpOrJpegOnly_data();
    void picturesAreBmpOrJpegOnly();
    void rightsOfTheLists_data();
    void rightsOfTheLists();
    void columnsInSettingsOrder_data();
    void columnsInSettingsOrder();
    void staysOpenUnderItsEditor_data();
    void staysOpenUnderItsEditor();
};

// Steps run in sequence on one list and one database, so each later check relies on the rows and
// copies the earlier steps left.
void TestAttachmentForm::storesReplacesAndDeletesDocuments() {
    Fixture f;
    const TAttachmentKind& kind = TAttachmentKind::EmployeeFiles();
    auto list = openList<TSelectEmployeeFileForm>();
    QCOMPARE(list->windowTitle(), QStringLiteral("员工电子文档保存浏览窗口"));
    QCOMPARE(list->HeaderLabel->text(), QStringLiteral("销售部 张一"));

    // Two new documents: ids "F" + stamp, the stored copy under the id, the
    // title the file's own name, order numbers 1 and 2 of this employee.
    store(f, *list, true, f.source(QStringLiteral("a.txt"), "AAA"));
    // Both stores run without a single message, as the next check confirms.
    store(f, *list, true, f.source(QStringLiteral("b.doc"), "BBB"));
    QCOMPARE(f.ui.Texts(), QStringList());
    QCOMPARE(f.rows(kind), QStringLiteral("1:a.txt 2:b.doc"));
    const QString first = f.id(kind, 1);
    // 13 characters: "F" followed by a 12-character stamp.
    QVERIFY2(first.size() == 13 && first.startsWith(QLatin1Char('F')), qPrintable(first));
    QCOMPARE(f.stored(first), QByteArray("AAA"));
    QCOMPARE(f.stored(f.id(kind, 2)), QByteArray("BBB"));
    // The SQL concatenates the two columns, so the expected text is the current user's name
    // directly followed by TodayText.
    QCOMPARE(
        f.value("SELECT CREATE_NAME || CREATE_DATE FROM QZ_EMPLOYEE_MASTER_FILE_TABLE WHERE FILE_ORDER = 1 "
                "AND EMPLOYEE_RECORD_ID = 'EA1'"),
        QStringLiteral("张三") + Shared().TodayText);

    // Replacing asks first and takes the new file under the same id.
    list->Query->First();
    // Answers Yes to the replace question before the editor runs.
    f.ui.Answers << true;
    store(f, *list, false, f.source(QStringLiteral("c.txt"), "CCC"));
    // The question quotes the title being replaced.
    QCOMPARE(f.ui.Texts(), QStringList{"ask: 以前保存的电子文档\"a.txt\"将被新选的电子文档替换，是否继续 ?"});
    QCOMPARE(f.rows(kind), QStringLiteral("1:c.txt 2:b.doc"));
    QCOMPARE(f.stored(first), QByteArray("CCC"));

    // A copy that fails keeps the old title and copy.
    f.ui.Clear();
    list->Query->First();
    f.ui.Answers << true;
    // gone.txt is never written, so copying it fails after the replace was confirmed.
    store(f, *list, false, QDir(f.sources.path()).filePath(QStringLiteral("gone.txt")));
    QCOMPARE(f.ui.Texts().last(), QStringLiteral("error: 电子文档保存过程发生错误"));
    QCOMPARE(f.rows(kind), QStringLiteral("1:c.txt 2:b.doc"));
    QCOMPARE(f.stored(first), QByteArray("CCC"));
    // The failed edit does not leave the list's query in an editing state.
    QCOMPARE(list->Query->State(), dsBrowse);
    // A new row whose copy fails goes: the row saved first leaves no trace.
    f.ui.Clear();
    // A new row whose copy fails: unlike a replace, the row itself must go as well.
    store(f, *list, true, QDir(f.sources.path()).filePath(QStringLiteral("gone.txt")));
    QCOMPARE(f.ui.Texts(), QStringList{"error: 电子文档保存过程发生错误"});
    QCOMPARE(f.rows(kind), QStringLiteral("1:c.txt 2:b.doc"));
    // Only the copies of the two documents remain; the failed add left no file behind.
    QCOMPARE(QDir(f.dataFile).entryList(QDir::Files).size(), 2);
    // Replacing and then cancelling keeps the stored title and copy.
    list->Query->First();
    f.ui.Answers << true;
    f.ui.OpenNames << f.source(QStringLiteral("d.txt"), "DDD");
    f.ui.ModalSteps << [](QDialog& d) {
        auto* e = qobject_cast<TEditAttachmentForm*>(&d);
        e->QZDBComboEdit1->Button()->click();
        // The title field already shows the newly chosen file's name, before any save.
        QCOMPARE(e->QZDBComboEdit1->text(), QStringLiteral("d.txt"));
        QVERIFY(e->button_cancel->isEnabled());
        e->button_cancel->click();
        // Closing after the cancel ends the modal editor, so the click below returns.
        e->button_close->click();
    };
    list->button_edit->click();
    QCOMPARE(f.rows(kind), QStringLiteral("1:c.txt 2:b.doc"));
    QCOMPARE(f.stored(first), QByteArray("CCC"));
    QCOMPARE(QDir(f.dataFile).entryList(QDir::Files).size(), 2);

    // An untitled row, as an earlier version could leave behind.
    const QString untitled = QStringLiteral("F0000000000001");
    f.db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, "
                                 "FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) VALUES ('EA1', ") +
                  QuotedStr(untitled) + QStringLiteral(", '', 3)"));
    // The row was inserted behind the query's back, so the list must reread to show it.
    list->RefreshList();
    QCOMPARE(f.rows(kind), QStringLiteral("1:c.txt 2:b.doc 3:"));

    // Deleting a titled row takes its copy; an untitled row touches no file.
    QFile planted(QDir(f.dataFile).filePath(untitled));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.close();
    f.ui.Clear();
    // Selects the untitled row by its record id.
    QVERIFY(list->Query->Locate(kind.RecordIdColumn, untitled));
    f.ui.Answers << true;
    list->button_delete->click();
    // The planted file survives, because the deleted row had no title.
    QVERIFY(QFile::exists(planted.fileName()));
    list->Query->First();
    // No to the next question: row 1 and its copy stay.
    f.ui.Answers << false;
    list->button_delete->click(); // answered No: nothing goes
    QCOMPARE(f.stored(first), QByteArray("CCC"));
    f.ui.Answers << true;
    list->button_delete->click();
    // Three questions, one for each press of delete, including the one answered No.
    QCOMPARE(f.ui.Texts(),
             (QStringList{"ask: 请确认是否删除 ?", "ask: 请确认是否删除 ?", "ask: 请确认是否删除 ?"}));
    // Order numbers are not renumbered: b.doc keeps 2.
    QCOMPARE(f.rows(kind), QStringLiteral("2:b.doc"));
    QCOMPARE(f.stored(first), QByteArray("<none>"));
    // The EA2 seed row is untouched; deletes stay within the list's owner.
    QCOMPARE(f.value("SELECT COUNT(*) FROM QZ_EMPLOYEE_MASTER_FILE_TABLE WHERE EMPLOYEE_RECORD_ID = 'EA2'"),
             QStringLiteral("1"));
    // Editing without a row to edit.
    list->Query->First();
    f.ui.Answers << true;
    list->button_delete->click();
    f.ui.Clear();
    list->button_edit->click();
    QCOMPARE(f.ui.Texts(), QStringList{"info: 没有员工电子文档资料"});
}

void TestAttachmentForm::viewsAndExports_data() {
    // For pictures the list opens the picture kind and the stored copy is a real BMP image.
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("present"); // the stored copy is there
    QTest::addColumn<bool>("exporting");
    // Expected messages in order. "@" stands for the export target path and is filled in by the
    // test.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("viewedName"); // the temporary copy's name; empty: nothing viewed
    // The viewed copy keeps the title as its name.
    QTest::newRow("view") << false << "a.txt" << true << false << QStringList() << "a.txt";
    QTest::newRow("export") << false << "a.txt" << true << true << QStringList{"info: 电子文档成功导出到：@"}
                            << QString();
    QTest::newRow("view missing") << false << "a.txt" << false << false
                                  << QStringList{"info: \"a.txt\"电子文档不存在"} << QString();
    QTest::newRow("export missing") << false << "a.txt" << false << true
                                    << QStringList{"info: \"a.txt\"电子文档不存在"} << QString();
    // Only the last part of the title names the viewing copy: "../x" is viewed as "x".
    QTest::newRow("title with a folder") << false << "../x" << true << false << QStringList() << "x";
    // With no title nothing is offered: no choice, no message, nothing opened.
    QTest::newRow("no title") << false << "" << true << false << QStringList() << QString();
    QTest::newRow("picture view") << true << "p.bmp" << true << false << QStringList() << "p.bmp";
    QTest::newRow("picture missing") << true << "p.bmp" << false << false
                                     << QStringList{"info: \"p.bmp\"图片文件不存在"} << QString();
    QTest::newRow("picture export") << true << "p.bmp" << true << true
                                    << QStringList{"info: 图片文件成功导出到：@"} << QString();
    // For a picture whose title has no usable folder part, the copy is named from the record id
    // plus ".bmp": X1 becomes "X1.bmp".
    QTest::newRow("picture title no folder takes")
        << true << "a\\b.bmp" << true << false << QStringList() << "X1.bmp";
    // A picture row without a title is reported rather than silently skipped as documents are.
    QTest::newRow("picture without title")
        << true << "" << true << false << QStringList{"info: 没有保存的图片"} << QString();
}

void TestAttachmentForm::viewsAndExports() {
    QFETCH(bool, pictures);
    QFETCH(QString, title);
    QFETCH(bool, present);
    QFETCH(bool, exporting);
    QFETCH(QStringList, texts);
    QFETCH(QString, viewedName);
    Fixture f;
    const TAttachmentKind& kind =
        pictures ? TAttachmentKind::EmployeePictures() : TAttachmentKind::EmployeeFiles();
    // One row for EA1 with record id X1 and order 1; the title is quoted because it may be empty
    // or contain "..".
    f.db->Execute(
        QStringLiteral("INSERT INTO %1 (EMPLOYEE_RECORD_ID, %2, %3, %4) VALUES ('EA1', 'X1', %5, 1)")
            .arg(kind.Table, kind.RecordIdColumn, kind.TitleColumn, kind.OrderColumn, QuotedStr(title)));
    QDir().mkpath(f.dataFile);
    QByteArray content = "DATA";
    // The picture viewer loads its file, so picture rows store a genuine 4×4 BMP in place of
    // "DATA".
    if (pictures) {
        // A real picture, which the viewer can load.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The buffer writes into content itself, so content ends up holding the BMP bytes.
        QBuffer buffer(&content);
        content.clear();
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
    }
    // The stored copy is named by the record id X1; when absent, view and export must report the
    // missing file.
    if (present) {
        QFile copy(QDir(f.dataFile).filePath(QStringLiteral("X1")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(content);
    }
    TFormPtr<TSelectAttachmentForm> list =
        pictures ? TFormPtr<TSelectAttachmentForm>(openList<TSelectEmployeePictureForm>())
                 : TFormPtr<TSelectAttachmentForm>(openList<TSelectEmployeeFileForm>());
    const QString target = QDir(f.sources.path()).filePath(QStringLiteral("out.bin"));
    // The two menus list their items in opposite order: documents have export first, pictures have
    // it second.
    const int exportItem = pictures ? 2 : 1;
    // The other item is 3 minus the export item: documents view with 3 - 1 = 2, pictures view with
    // 3 - 2 = 1.
    f.ui.Choices << (exporting ? exportItem : 3 - exportItem);
    // Answers the save dialog when exporting; left unused otherwise.
    f.ui.SaveNames << target;
    list->button_find->click();
    // Puts the real target path where the expected text has "@".
    for (QString& t : texts)
        t.replace(QLatin1Char('@'), target);
    QCOMPARE(f.ui.Texts(), texts);
    // The choice menu appears only for a titled row, so there is nothing to check otherwise.
    if (!title.isEmpty())
        QCOMPARE(f.ui.ChoiceRequests.value(0).Items, pictures
                                                         ? (QStringList{"浏览图片", "导出图片"})
                                                         : (QStringList{"导出电子文档", "浏览电子文档"}));
    // The save dialog suggests the title as the file name.
    if (exporting && !title.isEmpty())
        QCOMPARE(f.ui.SaveSuggestions, QStringList{title});
    // An export writes the stored bytes unchanged.
    if (exporting && present) {
        QFile out(target);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), content);
    }
    // Rows that view nothing must neither open a document nor request the picture viewer.
    if (viewedName.isEmpty()) {
        QVERIFY(f.ui.OpenedFiles.isEmpty());
        QVERIFY(f.ui.PictureRequests.isEmpty());
        return;
    }
    // Viewed through a copy in a private folder under the temporary folder:
    // documents by the desktop's handler, pictures in the picture viewer.
    QString viewedPath;
    if (pictures) {
        QVERIFY(f.ui.OpenedFiles.isEmpty());
        QCOMPARE(f.ui.PictureRequests.size(), 1);
        // A picture request holds the window caption, the copy's path and the name to show, in
        // that order.
        QCOMPARE(f.ui.PictureRequests.first().value(0), QStringLiteral("图片显示窗口"));
        QCOMPARE(f.ui.PictureRequests.first().value(2), viewedName);
        viewedPath = f.ui.PictureRequests.first().value(1);
    } else {
        QVERIFY(f.ui.PictureRequests.isEmpty());
        QCOMPARE(f.ui.OpenedFiles.size(), 1);
        viewedPath = f.ui.OpenedFiles.first();
    }
    const QFileInfo viewed(viewedPath);
    QCOMPARE(viewed.fileName(), viewedName);
    // The trailing "/" requires the copy to sit in a folder strictly under the temporary folder,
    // not in it directly.
    QVERIFY(viewed.absolutePath().startsWith(QDir(Shared().TempFolder).absolutePath() + QLatin1Char('/')));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The private folder grants nothing to group or others.
    QCOMPARE(QFileInfo(viewed.absolutePath()).permissions() & others, QFileDevice::Permissions());
    // The copy grants nothing to group or others, and is not executable even by its owner.
    QCOMPARE(viewed.permissions() & (others | QFileDevice::ExeOwner), QFileDevice::Permissions());
    QFile copy(viewed.filePath());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), content);
}

void TestAttachmentForm::exportOntoTheStoredCopyKeepsIt() {
    // The copy is staged beside its target: choosing the stored copy itself
    // as the export target leaves it whole.
    Fixture f;
    const TAttachmentKind& kind = TAttachmentKind::EmployeeFiles();
    f.db->Execute(
        QStringLiteral("INSERT INTO %1 (EMPLOYEE_RECORD_ID, %2, %3, %4) VALUES ('EA1', 'X1', 'a.txt', 1)")
            .arg(kind.Table, kind.RecordIdColumn, kind.TitleColumn, kind.OrderColumn));
    QDir().mkpath(f.dataFile);
    const QString stored = QDir(f.dataFile).filePath(QStringLiteral("X1"));
    QFile copy(stored);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write("DATA");
    copy.close();
    TFormPtr<TSelectAttachmentForm> list(openList<TSelectEmployeeFileForm>());
    // Item 1 is export for documents.
    f.ui.Choices << 1;
    // The target is the stored copy's own path.
    f.ui.SaveNames << stored;
    list->button_find->click();
    // The export reports success with the stored copy's path.
    QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: 电子文档成功导出到：") + stored});
    // The stored copy still holds its bytes after being its own export target.
    QCOMPARE(f.stored(QStringLiteral("X1")), QByteArray("DATA"));
}

// A new row that is never saved with its file leaves neither a row nor a
// file, however the step ends; the editor can always be cancelled and closed.
void TestAttachmentForm::unsavedRowsLeaveNothing_data() {
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("trigger"); // refuses writes to the attachment table
    QTest::addColumn<QString>("file");    // chosen in the file dialog; empty: cancelled
    QTest::addColumn<bool>("save");       // the user tries to save before cancelling
    QTest::addColumn<bool>("dialog");     // the file dialog was run
    QTest::addColumn<QStringList>("texts");
    // BEFORE INSERT refuses the first save of the new, untitled row; BEFORE UPDATE lets that
    // through and refuses the later save that adds the file.
    const QString noInsert = QStringLiteral("BEFORE INSERT");
    const QString noUpdate = QStringLiteral("BEFORE UPDATE");
    // No file dialog runs: the row could not be saved first.
    QTest::newRow("first save refused")
        << false << noInsert << "a.txt" << false << false << QStringList{"info: 数据保存过程发生错误"};
    QTest::newRow("first save refused, picture")
        << true << noInsert << "a.jpg" << false << false << QStringList{"info: 数据保存过程发生错误"};
    // The empty name means the dialog was cancelled; pressing save then asks for a document.
    QTest::newRow("file dialog cancelled")
        << false << QString() << QString() << true << true << QStringList{"info: 必须选择要保存的电子文档"};
    // A picture list refuses a GIF as soon as it is chosen.
    QTest::newRow("extension refused") << true << QString() << "a.gif" << false << true
                                       << QStringList{"info: 图片格式必须是: BMP 、JPG 或 JPEG 格式"};
    // A file chosen and then cancelled leaves no message.
    QTest::newRow("file chosen, then cancelled")
        << false << QString() << "a.txt" << false << true << QStringList();
    QTest::newRow("save with the file refused")
        << false << noUpdate << "a.txt" << true << true << QStringList{"info: 数据保存过程发生错误"};
}

void TestAttachmentForm::unsavedRowsLeaveNothing() {
    QFETCH(bool, pictures);
    QFETCH(QString, trigger);
    QFETCH(QString, file);
    QFETCH(bool, save);
    QFETCH(bool, dialog);
    QFETCH(QStringList, texts);
    Fixture f;
    const TAttachmentKind& kind =
        pictures ? TAttachmentKind::EmployeePictures() : TAttachmentKind::EmployeeFiles();
    // RAISE(ABORT) makes every insert or update of the kind's table fail, depending on the
    // trigger's timing.
    if (!trigger.isEmpty())
        f.db->Execute(QStringLiteral("CREATE TRIGGER REFUSED %1 ON %2 BEGIN SELECT RAISE(ABORT, 'full'); END")
                          .arg(trigger, kind.Table));
    auto list = pictures ? TFormPtr<TSelectAttachmentForm>(openList<TSelectEmployeePictureForm>())
                         : TFormPtr<TSelectAttachmentForm>(openList<TSelectEmployeeFileForm>());
    // An empty name is queued for the cancelled dialog, so the step still consumes one entry.
    f.ui.OpenNames << (file.isEmpty() ? QString() : f.source(file, "NEW"));
    bool closed = false;
    // Captured by reference: the step runs during the add click below and reports whether the
    // editor closed.
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* e = qobject_cast<TEditAttachmentForm*>(&d);
        QVERIFY(e);
        e->QZDBComboEdit1->Button()->click();
        // However the title's button ended, the new row is still being edited, so cancel must
        // remain possible.
        QVERIFY(FormKit::IsEditing(e->EditDataSet));
        if (save)
            e->button_save->click();
        QVERIFY(FormKit::IsEditing(e->EditDataSet));
        QVERIFY(e->button_cancel->isEnabled());
        e->button_cancel->click();
        QCOMPARE(e->EditDataSet->State(), dsBrowse);
        e->button_close->click();
        // Closing is proven by the editor being hidden after the close press.
        closed = !e->isVisible();
    };
    list->button_add->click();
    QVERIFY(closed);
    // OpenFilters holds one entry for each file dialog that was run.
    QCOMPARE(f.ui.OpenFilters.size(), dialog ? 1 : 0);
    QCOMPARE(f.ui.Texts(), texts);
    QCOMPARE(f.rows(kind), QString());
    QCOMPARE(list->Query->RecordCount(), 0);
    // Hidden files are counted too, so not even a partial copy may remain.
    QCOMPARE(QDir(f.dataFile).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestAttachmentForm::picturesAreBmpOrJpegOnly_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("jpeg") << "a.jpeg" << true;
    QTest::newRow("JPG") << "B.JPG" << true;
    QTest::newRow("bmp") << "c.bmp" << true;
    QTest::newRow("gif") << "d.gif" << false;
    // "jpg" has no dot, so it has no extension at all.
    QTest::newRow("no extension") << "jpg" << false;
}

void TestAttachmentForm::picturesAreBmpOrJpegOnly() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    Fixture f;
    const TAttachmentKind& kind = TAttachmentKind::EmployeePictures();
    auto list = openList<TSelectEmployeePictureForm>();
    QCOMPARE(list->windowTitle(), QStringLiteral("员工图片资料保存浏览窗口"));
    QCOMPARE(list->button_find->text(), QStringLiteral("浏览图片"));
    store(f, *list, true, f.source(name, "PIC"));
    // The picture file dialog offers only these three extensions.
    QCOMPARE(f.ui.OpenFilters, QStringList{"BMP JPG JPEG (*.BMP *.JPG *.JPEG)"});
    if (accepted) {
        const QString id = f.id(kind, 1);
        // Picture record ids start with "G", not with "F" as documents do.
        QVERIFY2(id.startsWith(QLatin1Char('G')), qPrintable(id));
        QCOMPARE(f.ui.Texts(), QStringList());
        QCOMPARE(f.rows(kind), QStringLiteral("1:") + name);
        QCOMPARE(f.stored(id), QByteArray("PIC"));
    } else {
        // Refused: nothing is copied, and the row saved first goes with the cancel.
        QCOMPARE(f.ui.Texts(), (QStringList{"info: 图片格式必须是: BMP 、JPG 或 JPEG 格式",
                                            "info: 必须选择要保存的图片文件"}));
        QCOMPARE(f.rows(kind), QString());
        QCOMPARE(QDir(f.dataFile).entryList(QDir::Files), QStringList());
    }
}

// "是" and "否" are written into the rights table as the add and edit rights.
void TestAttachmentForm::rightsOfTheLists_data() {
    QTest::addColumn<QString>("add");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("opens");
    // Opening needs the edit right; changing needs both rights.
    QTest::addColumn<bool>("changes");
    QTest::newRow("none") << "否"
                          << "否" << false << false;
    QTest::newRow("add only") << "是"
                              << "否" << false << false;
    QTest::newRow("documents right") << "否"
                                     << "是" << true << false;
    QTest::newRow("both") << "是"
                          << "是" << true << true;
}

void TestAttachmentForm::rightsOfTheLists() {
    QFETCH(QString, add);
    QFETCH(QString, edit);
    QFETCH(bool, opens);
    QFETCH(bool, changes);
    Fixture f;
    Shared().CompanyName = QStringLiteral("青竹公司");
    // Gives user U01 the chosen rights on the program named "员工资料录入编辑" in "人事管理", found by joining
    // the program and compose tables.
    f.db->Execute(
        QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                       "EDIT_RIGHT, BROWSE_RIGHT) SELECT 'U01', P.COMPOSE_ID, P.PROGRAM_ID, %1, %2, '是' "
                       "FROM SYS_PROGRAM_TABLE P, SYS_COMPOSE_TABLE C WHERE P.COMPOSE_ID = C.COMPOSE_ID "
                       "AND C.COMPOSE_NAME = '人事管理' AND P.PROGRAM_NAME = '员工资料录入编辑'")
            .arg(QuotedStr(add), QuotedStr(edit)));
    // The department and employee rows make the list header read "销售部 张一".
    f.db->Execute(
        QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                       "VALUES ('001', 'G001', 1, '销售部')"));
    f.db->Execute(
        QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                       "EMPLOYEE_NAME, EMPLOYEE_TYPE) VALUES ('001', 'EA1', 'A1', '张一', '在职员工')"));
    TFormPtr<TEmployeeForm> form = TQZBaseForm::Create<TEmployeeForm>(nullptr);
    showAndFocus(form.get());
    // Both buttons are put through the same checks.
    for (QToolButton* button : {form->SpeedButton2, form->SpeedButton3}) {
        f.ui.Clear();
        // Cleared so that the count inside the step is one for the list, plus one if an editor
        // opened.
        f.ui.ModalWindows.clear();
        bool ran = false;
        f.ui.ModalSteps << [&](QDialog& d) {
            ran = true;
            auto* list = qobject_cast<TSelectAttachmentForm*>(&d);
            QVERIFY(list);
            QCOMPARE(list->HeaderLabel->text(), QStringLiteral("销售部 张一"));
            QCOMPARE(list->OwnerRecordId, QStringLiteral("EA1"));
            for (QPushButton* b : {list->button_add, list->button_edit, list->button_delete})
                QCOMPARE(b->isEnabled(), changes);
            QVERIFY(list->button_find->isEnabled());
            // Whatever reaches the commands, nothing is stored without the right.
            GuardedCall([&] { list->button_addClick(); });
            QCOMPARE(f.ui.ModalWindows.size(), changes ? 2 : 1);
            list->close();
        };
        button->click();
        // Without the right the queued step was never used, so it is dropped before the next
        // button.
        if (!opens)
            f.ui.ModalSteps.clear();
        QCOMPARE(ran, opens);
        QCOMPARE(f.ui.Texts(),
                 opens ? QStringList() : QStringList{"info: 您没有在程序\"员工资料录入编辑\"中的权限"});
        // The employee form's button stays enabled whether the list opened or was refused.
        QVERIFY(button->isEnabled());
    }
}

// The columns a user sees, left to right: in the order of the column settings
// when the user has no saved layout, in the saved order when there is one.
void TestAttachmentForm::columnsInSettingsOrder_data() {
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("savedOrder"); // the user's saved layout: field names, in order
    QTest::addColumn<QString>("shown");
    QTest::newRow("pictures") << true << QString()
                              << "序号 图片名称 备注 建档人员 建档日期 修改人员 修改日期";
    QTest::newRow("documents") << false << QString() << "文件名称 备注 建档人员 建档日期 修改人员 修改日期";
    // A saved layout naming four fields shows just those four, in the saved order.
    QTest::newRow("pictures, saved layout") << true << "NOTE PICTURE_TITLE_NAME PICTURE_ORDER EDIT_DATE"
                                            << "备注 图片名称 序号 修改日期";
}

void TestAttachmentForm::columnsInSettingsOrder() {
    QFETCH(bool, pictures);
    QFETCH(QString, savedOrder);
    QFETCH(QString, shown);
    Fixture f;
    const QStringList saved = savedOrder.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Saved layout rows for U01; FIELD_ORDER counts from 0 in the order given.
    for (int i = 0; i < saved.size(); ++i)
        f.db->Execute(QStringLiteral("INSERT INTO SYS_SELECT_EMPLOYEE_PICTURE_TABLE (USE_ID, FORM_NAME, "
                                     "DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) VALUES ('U01', "
                                     "'SelectEmployeePictureForm', 'DBGrid', %1, 100, %2)")
                          .arg(QuotedStr(saved[i]))
                          .arg(i));
    TFormPtr<TSelectAttachmentForm> list;
    if (pictures)
        list = openList<TSelectEmployeePictureForm>();
    else
        list = openList<TSelectEmployeeFileForm>();
    const QHeaderView* header = list->DBGrid->horizontalHeader();
    QStringList captions;
    // Walks the header's visual positions, maps each to its model column and skips hidden ones,
    // giving the captions as the user sees them.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!list->DBGrid->isColumnHidden(column))
            captions << list->DBGrid->model()->headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(captions.join(QLatin1Char(' ')), shown);
}

void TestAttachmentForm::staysOpenUnderItsEditor_data() {
    QTest::addColumn<bool>("pictures");
    QTest::newRow("documents") << false;
    QTest::newRow("pictures") << true;
}

// The editor works on the list's query: while it runs (after 增加, adding or
// after 取消), a press of the list's "关闭[F12]" that reaches the list all the
// same (an accessibility client's) is refused with its reason; once the
// editor is gone the list closes.
void TestAttachmentForm::staysOpenUnderItsEditor() {
    QFETCH(bool, pictures);
    Fixture f;
    auto list = pictures ? TFormPtr<TSelectAttachmentForm>(openList<TSelectEmployeePictureForm>())
                         : TFormPtr<TSelectAttachmentForm>(openList<TSelectEmployeeFileForm>());
    // The editor is opened with the list's add button, and the list's close button is the one
    // pressed while it runs.
    checkListStaysOpenUnderEditor<TEditAttachmentForm>(f.ui, *list, list->button_add, list->button_close);
}

// Creates the application object and runs every test slot.
QTEST_MAIN(TestAttachmentForm)
#include "tst_attachmentform.moc"

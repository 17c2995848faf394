// The employee photo in the record editor: loading pictures of every kind,
// refusals and failed copies that keep the old photo, deleting it with save
// or cancel, exporting it, showing it while walking the list, and the picture
// readers' refusal of sizes beyond Qt's allocation limit.

#include "EmployeeRecordFixture.h"
#include "component/JpegImage.h"
#include "component/QZComboEditUnit.h"
#include "component/QZTreeViewUnit.h"
#include "records/employee/EditEmployeeFormUnit.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/employee/EmployeePhoto.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using Fixture = EmployeeRecordFixture;

QString field(const TEditEmployeeForm& e, const char* name) {
    return e.EditDataSet->FieldByName(QLatin1String(name))->AsString();
}

// What the box shows: "hidden", or the size of its picture.
QString box(const TEditEmployeeForm& e) {
    if (e.PhotoBox->isHidden())
        return QStringLiteral("hidden");
    const QSize s = e.PhotoBox->Picture().size();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Chooses "装载照片" and the file.
void load(Fixture& f, TEditEmployeeForm& e, const QString& path) {
    f.ui.Choices = {1};
    f.ui.OpenNames = {path};
    e.button_photo->click();
}

// The files and folders in the database folder.
QStringList folderEntries(const Fixture& f) {
    return QDir(f.env.DatabaseFolder())
        .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestEmployeePhoto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsAPicture_data();
    void loadsAPicture();
    void failureKeepsTheOldPhoto_data();
    void failureKeepsTheOldPhoto();
    void deletesThePhoto_data();
    void deletesThePhoto();
    void exportsThePhoto_data();
    void exportsThePhoto();
    void withoutTheAddRightTheButtonExports();
    void showsThePhotoOfEachRecord();
    void readersRefuseHugePictures_data();
    void readersRefuseHugePictures();
    void photoFileNeedsABareId_data();
    void photoFileNeedsABareId();
    void deletedRecordLosesItsPhotoFile_data();
    void deletedRecordLosesItsPhotoFile();
};

// A chosen file is copied under the record's id, its upper-cased extension
// stored quietly (no edit stamps) and, for bitmaps and JPEG pictures, shown,
// also when the editor opens again; other kinds are stored but never shown;
// refused files leave the record and the folder alone.
void TestEmployeePhoto::loadsAPicture_data() {
    QTest::addColumn<bool>("hadPhoto"); // a 30 x 40 bitmap before
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: the file does not exist
    QTest::addColumn<QString>("kind");     // stored afterwards, "-" none
    QTest::addColumn<QString>("shown");    // the box after the load and after reopening
    QTest::addColumn<QString>("message");
    const QByteArray bmp = encodedPicture(30, 40, "BMP");
    const QByteArray jpg = encodedPicture(200, 300, "JPG");
    QTest::newRow("bitmap") << false << "p.bmp" << bmp << ".BMP"
                            << "30x40"
                            << "";
    QTest::newRow("jpeg, lower case") << false << "p.jpeg" << jpg << ".JPEG"
                                      << "200x300"
                                      << "";
    QTest::newRow("jpg, mixed case") << false << "照片.Jpg" << jpg << ".JPG"
                                     << "200x300"
                                     << "";
    QTest::newRow("another kind: stored, not shown") << false << "x.gif" << QByteArray("GIF89a") << ".GIF"
                                                     << "hidden"
                                                     << "";
    QTest::newRow("no extension: refused silently") << false << "photo" << bmp << "-"
                                                    << "hidden"
                                                    << "";
    QTest::newRow("missing file") << false << "gone.bmp" << QByteArray() << "-"
                                  << "hidden"
                                  << "info: 照片文件:%1\r\n该照片文件不存在";
    QTest::newRow("broken bitmap") << false << "bad.bmp" << QByteArray("BMnonsense") << "-"
                                   << "hidden"
                                   << "info: 照片文件装载过程发生错误";
    QTest::newRow("jpeg claiming 60000 x 60000") << false << "huge.jpg" << jpegClaiming(60000, 60000) << "-"
                                                 << "hidden"
                                                 << "info: 照片文件装载过程发生错误";
    QTest::newRow("bitmap claiming 60000 x 60000")
        << false << "huge.bmp" << bitmapClaiming(60000, 60000) << "-"
        << "hidden"
        << "info: 照片文件装载过程发生错误";
    QTest::newRow("another kind over a photo: the old one no longer shown")
        << true << "x.gif" << QByteArray("GIF89a") << ".GIF"
        << "hidden"
        << "";
}

void TestEmployeePhoto::loadsAPicture() {
    QFETCH(bool, hadPhoto);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    Fixture f;
    if (hadPhoto)
        f.givePhoto(QStringLiteral("EA1"), QStringLiteral(".BMP"), encodedPicture(30, 40, "BMP"));
    const QString path = bytes.isEmpty() ? f.files.filePath(name) : f.picture(name, bytes);
    auto list = openEmployeeList();
    const QStringList before = folderEntries(f);
    inEmployeeEditor(f, *list, [&](TEditEmployeeForm& e) {
        QVERIFY(e.button_photo->isVisible() && e.button_photo->isEnabled());
        QCOMPARE(field(e, "EMPLOYEE_ID"), QStringLiteral("A1"));
        QCOMPARE(box(e), hadPhoto ? QStringLiteral("30x40") : QStringLiteral("hidden"));
        load(f, e, path);
        QCOMPARE(e.EditDataSet->State(), dsBrowse);
        QVERIFY(e.DS->ActiveColor);
        QVERIFY(!e.EditDataSet->QuietChange);
        QCOMPARE(box(e), shown);
        QVERIFY(e.button_photo->isEnabled() && e.Button_add->isEnabled());
    });
    QCOMPARE(f.ui.ChoiceRequests.size(), 1);
    QCOMPARE(f.ui.ChoiceRequests[0].Caption, QStringLiteral("操作选择窗口"));
    QCOMPARE(f.ui.ChoiceRequests[0].Items, (QStringList{"装载照片", "删除照片", "导出照片"}));
    QCOMPARE(f.ui.OpenFilters, QStringList{QString()});
    QCOMPARE(f.ui.Texts(), message.isEmpty()
                               ? QStringList()
                               : QStringList{QString(message).replace(QLatin1String("%1"), path)});
    QCOMPARE(f.kind(QStringLiteral("EA1")), kind);
    QCOMPARE(f.read(f.photoFile(QStringLiteral("EA1"))), kind == QLatin1String("-") ? QByteArray() : bytes);
    QStringList after = before;
    if (kind != QLatin1String("-") && !hadPhoto)
        after << QStringLiteral("EA1");
    after.sort();
    QCOMPARE(folderEntries(f), after);
    QCOMPARE(f.scalar(QStringLiteral("SELECT EDIT_NAME || '|' || EDIT_DATE FROM QZ_EMPLOYEE_TABLE WHERE "
                                     "EMPLOYEE_RECORD_ID = 'EA1'")),
             QStringLiteral("李四|2025-01-01"));

    // Opened again, the editor shows what is stored.
    f.ui.Clear();
    inEmployeeEditor(f, *list, [&](TEditEmployeeForm& e) { QCOMPARE(box(e), shown); });
    QCOMPARE(f.ui.Texts(), QStringList());
}

// A copy that fails, or a kind the record refuses, keeps the old photo: its
// file, its kind and the box as they were, and no temporary file is left.
void TestEmployeePhoto::failureKeepsTheOldPhoto_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("messages");
    const QString failed = QStringLiteral("error: 照片文件转存过程发生错误");
    QTest::newRow("unreadable source") << "source is a folder" << QStringList{failed};
    QTest::newRow("kind too long for its column") << "long kind" << QStringList{failed};
    QTest::newRow("database refuses the kind")
        << "trigger" << QStringList{"info: 数据保存过程发生错误", failed};
}

void TestEmployeePhoto::failureKeepsTheOldPhoto() {
    QFETCH(QString, failure);
    QFETCH(QStringList, messages);
    Fixture f;
    const QByteArray old = encodedPicture(30, 40, "BMP");
    f.givePhoto(QStringLiteral("EA1"), QStringLiteral(".BMP"), old);
    QString path;
    if (failure == QLatin1String("source is a folder")) {
        path = f.files.filePath(QStringLiteral("folder.gif"));
        QVERIFY(f.files.mkpath(path));
    } else if (failure == QLatin1String("long kind")) {
        path = f.picture(QStringLiteral("x.averylongkind"), QByteArray("data"));
    } else {
        path = f.picture(QStringLiteral("new.jpg"), encodedPicture(50, 60, "JPG"));
        f.db->Execute(QStringLiteral("CREATE TRIGGER NO_PHOTO BEFORE UPDATE ON QZ_EMPLOYEE_TABLE "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    auto list = openEmployeeList();
    const QStringList before = folderEntries(f);
    inEmployeeEditor(f, *list, [&](TEditEmployeeForm& e) {
        QCOMPARE(box(e), QStringLiteral("30x40"));
        load(f, e, path);
        QCOMPARE(box(e), QStringLiteral("30x40"));
        QCOMPARE(e.EditDataSet->State(), dsBrowse);
        QCOMPARE(field(e, "EMPLOYEE_PICTURE"), QStringLiteral(".BMP"));
        QVERIFY(e.DS->ActiveColor);
        QVERIFY(!e.EditDataSet->QuietChange);
        QVERIFY(e.button_photo->isEnabled() && e.Button_add->isEnabled() && !e.button_save->isEnabled());
    });
    QCOMPARE(f.ui.Texts(), messages);
    QCOMPARE(f.kind(QStringLiteral("EA1")), QStringLiteral(".BMP"));
    QCOMPARE(f.read(f.photoFile(QStringLiteral("EA1"))), old);
    QCOMPARE(folderEntries(f), before);
}

// Delete asks, then clears the kind in an edit of the record; the file goes
// only when that edit is saved. Cancel brings back the kind with its file.
void TestEmployeePhoto::deletesThePhoto_data() {
    QTest::addColumn<QString>("kind"); // the record's before, "" none
    QTest::addColumn<bool>("file");    // its file exists
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("finish"); // "save", "cancel" or "" (nothing to finish)
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("kindAfter"); // "-" none
    QTest::addColumn<bool>("fileAfter");
    QTest::addColumn<QString>("boxAfter");
    const QString ask = QStringLiteral("ask: 是否删除照片 ?");
    const QString missing = QStringLiteral("info: 职工名称:张一\r\n该职工的照片文件不存在");
    QTest::newRow("saved: file gone")
        << ".BMP" << true << true << "save" << QStringList{ask} << "-" << false << "hidden";
    QTest::newRow("save refused, then saved: file gone")
        << ".BMP" << true << true << "refused, then save"
        << QStringList{ask, QStringLiteral("info: 数据保存过程发生错误")} << "-" << false << "hidden";
    QTest::newRow("cancelled: file and kind kept")
        << ".BMP" << true << true << "cancel" << QStringList{ask} << ".BMP" << true << "30x40";
    QTest::newRow("answered no") << ".BMP" << true << false << "" << QStringList{ask} << ".BMP" << true
                                 << "30x40";
    QTest::newRow("no photo") << "" << false << true << "" << QStringList{"info: 没有该员工的照片资料"} << "-"
                              << false << "hidden";
    QTest::newRow("file missing: nothing")
        << ".BMP" << false << true << "" << QStringList{missing} << ".BMP" << false << "hidden";
}

void TestEmployeePhoto::deletesThePhoto() {
    QFETCH(QString, kind);
    QFETCH(bool, file);
    QFETCH(bool, answer);
    QFETCH(QString, finish);
    QFETCH(QStringList, messages);
    QFETCH(QString, kindAfter);
    QFETCH(bool, fileAfter);
    QFETCH(QString, boxAfter);
    Fixture f;
    if (!kind.isEmpty())
        f.givePhoto(QStringLiteral("EA1"), kind, file ? encodedPicture(30, 40, "BMP") : QByteArray());
    auto list = openEmployeeList();
    inEmployeeEditor(f, *list, [&](TEditEmployeeForm& e) {
        f.ui.Answers = {answer};
        f.ui.Choices = {2};
        e.button_photo->click();
        if (!finish.isEmpty()) {
            QCOMPARE(e.EditDataSet->State(), dsEdit);
            QCOMPARE(field(e, "EMPLOYEE_PICTURE"), QString());
            QCOMPARE(field(e, "EDIT_NAME"), QStringLiteral("李四")); // no edit stamps
            QCOMPARE(box(e), QStringLiteral("hidden"));
            QVERIFY(QFile::exists(f.photoFile(QStringLiteral("EA1")))); // not before the save
            QVERIFY(e.button_save->isEnabled() && e.button_cancel->isEnabled());
            QVERIFY(!e.button_photo->isEnabled());
            if (finish == QLatin1String("refused, then save")) {
                // The database refuses the first save: the record stays in
                // edit and its photo file stays until a save goes through.
                f.db->Execute(QStringLiteral("CREATE TRIGGER NO_SAVE BEFORE UPDATE ON QZ_EMPLOYEE_TABLE "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
                e.button_save->click();
                QCOMPARE(e.EditDataSet->State(), dsEdit);
                QVERIFY(QFile::exists(f.photoFile(QStringLiteral("EA1"))));
                f.db->Execute(QStringLiteral("DROP TRIGGER NO_SAVE"));
            }
            (finish == QLatin1String("cancel") ? e.button_cancel : e.button_save)->click();
        }
        QCOMPARE(e.EditDataSet->State(), dsBrowse);
        QCOMPARE(box(e), boxAfter);
    });
    QCOMPARE(f.ui.Texts(), messages);
    QCOMPARE(f.kind(QStringLiteral("EA1")), kindAfter);
    QCOMPARE(QFile::exists(f.photoFile(QStringLiteral("EA1"))), fileAfter);
}

// Export suggests the name followed by the kind and copies the stored file
// to the chosen name, replacing a file there; it reports each outcome.
void TestEmployeePhoto::exportsThePhoto_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("target"); // relative to the test's folder; "" cancels
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("copied");
    QTest::newRow("exported") << "photo"
                              << "out/张一.BMP" << QStringList{"info: 图片成功导出到：%1"} << true;
    QTest::newRow("replacing a file") << "photo, target exists"
                                      << "out/张一.BMP" << QStringList{"info: 图片成功导出到：%1"} << true;
    QTest::newRow("cancelled") << "photo"
                               << "" << QStringList() << false;
    QTest::newRow("stored file missing")
        << "kind only"
        << "out/张一.BMP" << QStringList{"info: \"EA1\"图片文件不存在"} << false;
    QTest::newRow("copy fails") << "photo"
                                << "no such folder/张一.BMP" << QStringList{"info: 图片成功导出错误"}
                                << false;
    QTest::newRow("no photo") << "none"
                              << "out/张一.BMP" << QStringList{"info: 没有照片"} << false;
}

void TestEmployeePhoto::exportsThePhoto() {
    QFETCH(QString, setup);
    QFETCH(QString, target);
    QFETCH(QStringList, messages);
    QFETCH(bool, copied);
    Fixture f;
    const QByteArray bytes = encodedPicture(30, 40, "BMP");
    if (setup != QLatin1String("none"))
        f.givePhoto(QStringLiteral("EA1"), QStringLiteral(".BMP"),
                    setup == QLatin1String("kind only") ? QByteArray() : bytes);
    f.files.mkpath(QStringLiteral("out"));
    const QString path = target.isEmpty() ? QString() : f.files.filePath(target);
    if (setup.endsWith(QLatin1String("target exists")))
        f.write(path, "older");
    auto list = openEmployeeList();
    f.ui.Clear();
    inEmployeeEditor(f, *list, [&](TEditEmployeeForm& e) {
        f.ui.Clear();
        f.ui.Choices = {3};
        f.ui.SaveNames = {path};
        e.button_photo->click();
        QCOMPARE(e.EditDataSet->State(), dsBrowse);
    });
    QStringList expected;
    for (const QString& m : messages)
        expected << QString(m).replace(QLatin1String("%1"), path);
    QCOMPARE(f.ui.Texts(), expected);
    QCOMPARE(f.ui.SaveSuggestions,
             setup == QLatin1String("none") ? QStringList() : QStringList{QStringLiteral("张一.BMP")});
    if (!path.isEmpty())
        QCOMPARE(f.read(path) == bytes, copied);
    QCOMPARE(f.kind(QStringLiteral("EA1")),
             setup == QLatin1String("none") ? QStringLiteral("-") : QStringLiteral(".BMP"));
}

// Without the add right no chooser comes: the button exports at once.
void TestEmployeePhoto::withoutTheAddRightTheButtonExports() {
    Fixture f;
    f.db->Execute(QStringLiteral("UPDATE SYS_RIGHT_TABLE SET ADD_RIGHT = '否'"));
    const QByteArray bytes = encodedPicture(30, 40, "BMP");
    f.givePhoto(QStringLiteral("EA2"), QStringLiteral(".BMP"), bytes);
    const QString path = f.files.filePath(QStringLiteral("exported"));
    auto list = openEmployeeList();
    inEmployeeEditor(f, *list, [&](TEditEmployeeForm& e) {
        e.button_photo->click(); // A1 has no photo
        e.button1_next->click();
        f.ui.SaveNames = {path};
        e.button_photo->click();
    });
    QVERIFY(f.ui.ChoiceRequests.isEmpty());
    QCOMPARE(f.ui.SaveSuggestions, QStringList{"张二.BMP"});
    QCOMPARE(f.ui.Texts(), (QStringList{"info: 没有照片", "info: 图片成功导出到：" + path}));
    QCOMPARE(f.read(path), bytes);
}

// Every step to another record shows its photo: a missing file is reported
// and hides the box, so no earlier picture stays in view; a new record and a
// copy have none; cancelling a new record shows the photo of the record the
// list returns to.
void TestEmployeePhoto::showsThePhotoOfEachRecord() {
    Fixture f;
    f.givePhoto(QStringLiteral("EA1"), QStringLiteral(".JPG"), encodedPicture(20, 10, "JPG"));
    f.givePhoto(QStringLiteral("EA2"), QStringLiteral(".BMP"), QByteArray());
    auto list = openEmployeeList();
    QStringList seen;
    inEmployeeEditor(f, *list, [&](TEditEmployeeForm& e) {
        const auto look = [&] { seen << field(e, "EMPLOYEE_RECORD_ID") + QLatin1Char(' ') + box(e); };
        look();
        e.button1_next->click();
        look();
        e.button1_next->click();
        look();
        e.button1_first->click();
        look();
        e.Button_add->click();
        seen << box(e);
        e.button_cancel->click();
        look();
        e.button1_first->click();
        e.Button_Copy->click();
        seen << box(e);
        QVERIFY(field(e, "EMPLOYEE_RECORD_ID") != QLatin1String("EA1"));
        e.button_cancel->click();
        e.button1_first->click();
        look();
    });
    QCOMPARE(seen, (QStringList{"EA1 20x10", "EA2 hidden", "EA3 hidden", "EA1 20x10", "hidden", "EA3 hidden",
                                "hidden", "EA1 20x10"}));
    QCOMPARE(f.ui.Texts(), QStringList{"info: 职工名称:张二\r\n该职工的照片文件不存在"});
}

// Both readers refuse a picture whose header claims more than Qt's image
// allocation limit allows, before making it, and leave the image alone.
void TestEmployeePhoto::readersRefuseHugePictures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    QTest::newRow("jpeg 60000 x 60000") << ".JPG" << jpegClaiming(60000, 60000) << false;
    QTest::newRow("jpeg 30000 x 1") << ".JPG" << jpegClaiming(30000, 1) << true;
    QTest::newRow("bitmap 60000 x 60000") << ".BMP" << bitmapClaiming(60000, 60000) << false;
    QTest::newRow("bitmap upside down 60000 x -60000") << ".BMP" << bitmapClaiming(60000, -60000) << false;
    QTest::newRow("bitmap 8 x 8") << ".BMP" << encodedPicture(8, 8, "BMP") << true;
}

void TestEmployeePhoto::readersRefuseHugePictures() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    Fixture f;
    const QString path = f.picture(QStringLiteral("picture"), bytes);
    QImage image(3, 3, QImage::Format_RGB32);
    QCOMPARE(ReadEmployeePhoto(path, kind, image), read);
    if (!read)
        QCOMPARE(image.size(), QSize(3, 3));
}

// Only a bare record id names a file, and only inside the database folder.
void TestEmployeePhoto::photoFileNeedsABareId_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("named");
    QTest::newRow("record id") << "E261212101010" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("a path") << "../x" << false;
    QTest::newRow("a back slash") << "..\\x" << false;
}

void TestEmployeePhoto::photoFileNeedsABareId() {
    QFETCH(QString, id);
    QFETCH(bool, named);
    Fixture f;
    QCOMPARE(EmployeePhotoFile(id), named ? f.photoFile(id) : QString());
}

// The photo file of a deleted record goes only when the record had a kind.
void TestEmployeePhoto::deletedRecordLosesItsPhotoFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fileBefore");
    QTest::addColumn<bool>("fileAfter");
    QTest::newRow("a shown kind") << ".JPG" << true << false;
    QTest::newRow("a kind not shown") << ".GIF" << true << false;
    QTest::newRow("no kind") << "" << true << true;
    QTest::newRow("a kind, no file") << ".BMP" << false << false;
}

void TestEmployeePhoto::deletedRecordLosesItsPhotoFile() {
    QFETCH(QString, kind);
    QFETCH(bool, fileBefore);
    QFETCH(bool, fileAfter);
    Fixture f;
    const QString id = QStringLiteral("E261212101010");
    if (fileBefore) {
        QFile file(f.photoFile(id));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("photo");
    }
    DeleteEmployeePhotoFile(kind, id);
    QCOMPARE(QFile::exists(f.photoFile(id)), fileAfter);
}

QTEST_MAIN(TestEmployeePhoto)
#include "tst_employeephoto.moc"

#pragma once
// The setting of the photo and record-viewer tests: a logged-on user with
// every right of the employee window, the default layout, the database folder
// in the logon state, two departments and three serving employees
//   001 销售部 ── 001001 华东区     EA1 张一 (001), EA2 张二 (001001)
//   002 生产部                       EA3 李三 (002)
// and small picture files written by the test.

#include "DbTestUtil.h"
#include "Fun/Shared.h"
#include "WindowTestUtil.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "platform/db/SqlText.h"
#include "records/employee/EditEmployeeFormUnit.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/employee/EmployeeLayoutRows.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <tuple>

struct EmployeeRecordFixture : WindowFixture {
    QDir files; // where the test's own picture files lie (outside the database folder)

    EmployeeRecordFixture() {
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().CompanyName = QStringLiteral("青竹公司");
        Shared().TodayText = QStringLiteral("2026-12-12");
        Shared().SetDatabaseFolder(env.DatabaseFolder());
        files = QDir(env.DatabaseFolder());
        files.mkpath(QStringLiteral("../pictures"));
        files.cd(QStringLiteral("../pictures"));
        db->Execute(QStringLiteral(
            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
            "PRINT_RIGHT) "
            "SELECT 'U01', P.COMPOSE_ID, P.PROGRAM_ID, '是', '是', '是' FROM SYS_PROGRAM_TABLE P, "
            "SYS_COMPOSE_TABLE C WHERE P.COMPOSE_ID = C.COMPOSE_ID AND C.COMPOSE_NAME = '人事管理' "
            "AND P.PROGRAM_NAME = '员工资料录入编辑'"));
        for (const auto& [id, parent, order, name] :
             {std::tuple{"001", "G001", 1, "销售部"}, std::tuple{"001001", "001", 1, "华东区"},
              std::tuple{"002", "G001", 2, "生产部"}})
            db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, "
                                       "COMPANY_NAME) VALUES (%1, %2, %3, %4)")
                            .arg(QuotedStr(QString::fromUtf8(id)), QuotedStr(QString::fromUtf8(parent)))
                            .arg(order)
                            .arg(QuotedStr(QString::fromUtf8(name))));
        QStringList columns;
        for (const char* c : EmployeeLayoutColumns())
            columns << QString::fromLatin1(c);
        for (const auto& row : DefaultEmployeeLayoutRows()) {
            QStringList values;
            for (int c = 0; c < columns.size(); ++c) {
                const QString v = EmployeeLayoutValue(row, c);
                values << (v.isEmpty() ? QStringLiteral("NULL") : QuotedStr(v));
            }
            db->Execute(QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (%1) VALUES (%2)")
                            .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        }
        employee("A1", "张一", "001");
        employee("A2", "张二", "001001");
        employee("A3", "李三", "002");
    }
    void employee(const QString& id, const QString& name, const QString& dept) {
        db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                           "EMPLOYEE_NAME, EMPLOYEE_TYPE, EMPLOYEE_ORDER_ID, EDIT_NAME, EDIT_DATE) "
                           "VALUES (%1, %2, %3, %4, '在职员工', %5, '李四', '2025-01-01')")
                .arg(QuotedStr(dept), QuotedStr(QStringLiteral("E") + id), QuotedStr(id), QuotedStr(name),
                     QuotedStr(QStringLiteral("0000") + id.right(1))));
    }
    QString scalar(const QString& sql) { return Scalar(*db, sql); }

    // The stored kind of a record, "-" for NULL.
    QString kind(const QString& recordId) {
        return scalar(QStringLiteral("SELECT IFNULL(EMPLOYEE_PICTURE, '-') FROM QZ_EMPLOYEE_TABLE WHERE "
                                     "EMPLOYEE_RECORD_ID = ") +
                      QuotedStr(recordId));
    }
    // The photo file of a record in the database folder.
    QString photoFile(const QString& recordId) const { return QDir(env.DatabaseFolder()).filePath(recordId); }
    // Gives a record a photo: the kind stored and the bytes as its file.
    void givePhoto(const QString& recordId, const QString& photoKind, const QByteArray& bytes) {
        db->Execute(QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_PICTURE = ") +
                    QuotedStr(photoKind) + QStringLiteral(" WHERE EMPLOYEE_RECORD_ID = ") +
                    QuotedStr(recordId));
        if (!bytes.isEmpty())
            write(photoFile(recordId), bytes);
    }
    // Writes a file of the test's own; its full path.
    QString picture(const QString& name, const QByteArray& bytes) const {
        const QString path = files.filePath(name);
        write(path, bytes);
        return path;
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A picture of the size, in one colour, encoded in the format ("BMP", "JPG").
inline QByteArray encodedPicture(int width, int height, const char* format, QColor colour = Qt::red) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A small JPEG whose frame header claims the given size.
inline QByteArray jpegClaiming(int width, int height) {
    QByteArray bytes = encodedPicture(8, 8, "JPG");
    for (qsizetype i = 2; i + 8 < bytes.size(); ++i) {
        const auto marker = uchar(bytes[i + 1]);
        if (uchar(bytes[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            bytes[i + 5] = char(height >> 8);
            bytes[i + 6] = char(height & 0xFF);
            bytes[i + 7] = char(width >> 8);
            bytes[i + 8] = char(width & 0xFF);
            return bytes;
        }
    }
    return {};
}

// A small bitmap whose header claims the given size.
inline QByteArray bitmapClaiming(int width, int height) {
    QByteArray bytes = encodedPicture(2, 2, "BMP");
    auto put = [&](int at, qint32 v) {
        for (int b = 0; b < 4; ++b)
            bytes[at + b] = char((v >> (8 * b)) & 0xFF);
    };
    put(18, width);
    put(22, height);
    return bytes;
}

inline TFormPtr<TEmployeeForm> openEmployeeList() {
    TFormPtr<TEmployeeForm> form = TQZBaseForm::Create<TEmployeeForm>(nullptr);
    showAndFocus(form.get());
    return form;
}

// Opens the editor by a double click on the list (the company's node: every
// employee, A1 first) and runs `step` in it; the editor is closed after it.
inline void inEmployeeEditor(WindowFixture& f, TEmployeeForm& list,
                             const std::function<void(TEditEmployeeForm&)>& step) {
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* editor = qobject_cast<TEditEmployeeForm*>(&d);
        QVERIFY(editor);
        ran = true;
        step(*editor);
        if (editor->isVisible())
            editor->button_close->click();
    };
    list.QZTreeView->setCurrentItem(list.QZTreeView->RootNode());
    f.ui.ChoiceRequests.clear(); // the list's own choice of order
    QTest::mouseDClick(list.DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(ran);
}

// The sheet reader on workbooks written by the test writer: every kind of
// cell, formula results among them, comes back as the text the import works
// with, the used range gives the header and the columns, and a file that
// cannot be read whole is refused with the reason the user is told, however
// it is damaged, without taking the program down or holding it up.

#include "XlsWriter.h"
#include "records/intake/ExcelSheet.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

const QString kNotAWorkbook = QStringLiteral("不是Excel 97-2003文件");
const QString kBroken = QStringLiteral("文件不完整或已损坏");

struct LayoutCase {
    const char* name;
    TXlsLayout layout;
};
const LayoutCase kLayouts[] = {
    {"regular stream", {}},
    {"mini stream", {true, false}},
    {"Excel 95", {false, true}},
};

} // namespace

Q_DECLARE_METATYPE(TXlsLayout)

class TstExcelSheet : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString write(const QString& name, const TXlsRows& rows, const TXlsLayout& layout = {}) {
        const QString path = dir.filePath(name);
        if (!WriteXls(path, rows, layout))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QString writeBytes(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        // Written over in place: truncating first is slow on some file systems,
        // and the damage table writes thousands of copies.
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite) || f.write(bytes) != bytes.size() || !f.resize(bytes.size()))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Loads the bytes as the window does, from a file; fails the test when
    // the load is neither a read nor a refusal with one of the two reasons,
    // or takes more than a moment. Returns whether the sheet was read.
    bool loadsOrRefuses(const QByteArray& bytes, const QByteArray& what) {
        const QString path = writeBytes(QStringLiteral("damaged.xls"), bytes);
        TExcelSheet sheet;
        QElapsedTimer timer;
        timer.start();
        const bool read = sheet.Load(path);
        const qint64 ms = timer.elapsed();
        if (ms > 1000)
            qWarning("%s took %lld ms", what.constData(), ms);
        [&] { QVERIFY2(ms <= 1000, what.constData()); }();
        if (read) {
            [&] { QVERIFY2(sheet.IsOpen() && sheet.Reason.isEmpty(), what.constData()); }();
        } else {
            [&] {
                QVERIFY2(!sheet.IsOpen() && sheet.RowCount() == 0 && sheet.ColumnCount() == 0,
                         what.constData());
                QVERIFY2(sheet.Reason == kBroken || sheet.Reason == kNotAWorkbook, what.constData());
            }();
        }
        return read;
    }

private Q_SLOTS:
    void cellText_data() {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("text");
        QTest::newRow("shared string") << QVariant(QStringLiteral("张三")) << QStringLiteral("张三");
        QTest::newRow("string with blanks") << QVariant(QStringLiteral(" 男性 ")) << QStringLiteral(" 男性 ");
        QTest::newRow("rk integer") << QVariant(1234) << QStringLiteral("1234");
        QTest::newRow("negative rk") << QVariant(-7) << QStringLiteral("-7");
        QTest::newRow("number") << QVariant(1234.56) << QStringLiteral("1234.56");
        QTest::newRow("large number") << QVariant(1e20) << QStringLiteral("100000000000000000000");
        QTest::newRow("small number") << QVariant(0.0000125) << QStringLiteral("0.0000125");
        QTest::newRow("date") << QVariant(QDate(1985, 3, 9)) << QStringLiteral("1985-03-09");
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2001, 12, 31), QTime(8, 30, 15)))
                                   << QStringLiteral("2001-12-31 08:30:15");
        QTest::newRow("date-time at midnight")
            << QVariant(QDateTime(QDate(2001, 12, 31), QTime(0, 0))) << QStringLiteral("2001-12-31");
        QTest::newRow("boolean") << QVariant(true) << QStringLiteral("TRUE");
        QTest::newRow("no cell") << QVariant() << QString();
        // Formula cells give their stored result, typed as a plain cell of its kind.
        QTest::newRow("formula joining text") << XlsFormula(QStringLiteral("张三")) << QStringLiteral("张三");
        QTest::newRow("formula with a long text")
            << XlsFormula(QString(5000, QChar(0x5F20))) << QString(5000, QChar(0x5F20));
        QTest::newRow("formula with empty text") << XlsFormula(QString()) << QString();
        QTest::newRow("formula number") << XlsFormula(2000) << QStringLiteral("2000");
        QTest::newRow("formula fraction") << XlsFormula(1.0 / 4) << QStringLiteral("0.25");
        QTest::newRow("formula date") << XlsFormula(QDate(1990, 1, 2)) << QStringLiteral("1990-01-02");
        QTest::newRow("formula boolean") << XlsFormula(false) << QStringLiteral("FALSE");
        QTest::newRow("formula error") << XlsFormula(QVariant()) << QString();
    }
    // Each cell in a workbook of each layout: its own stream or the mini
    // stream, Excel 97-2003 or Excel 95.
    void cellText() {
        QFETCH(QVariant, cell);
        QFETCH(QString, text);
        for (const LayoutCase& l : kLayouts) {
            const QString path =
                write(QStringLiteral("cell.xls"),
                      {{QStringLiteral("A"), QStringLiteral("B")}, {cell, QStringLiteral("x")}}, l.layout);
            TExcelSheet sheet;
            QVERIFY2(sheet.Load(path), qPrintable(sheet.Reason + QLatin1String(l.name)));
            QCOMPARE(sheet.ColumnNames, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
            QCOMPARE(sheet.RowCount(), 1);
            QVERIFY2(sheet.Cell(0, 0) == text, l.name);
            QCOMPARE(sheet.Cell(0, 1), QStringLiteral("x"));
        }
    }

    void headerNamesColumns() {
        const QString path = write(QStringLiteral("header.xls"),
                                   {{QStringLiteral("编号"), QVariant(), QStringLiteral(" 姓名 "), 2024},
                                    {1, 2, 3, 4},
                                    {QVariant(), QVariant(), QVariant(), QVariant()},
                                    {5, 6, 7, 8}});
        TExcelSheet sheet;
        QVERIFY(sheet.Load(path));
        QCOMPARE(sheet.ColumnNames, (QStringList{QStringLiteral("编号"), QStringLiteral("F2"),
                                                 QStringLiteral(" 姓名 "), QStringLiteral("2024")}));
        QCOMPARE(sheet.RowCount(), 3);
        for (int c = 0; c < 4; ++c)
            QCOMPARE(sheet.Cell(1, c), QString());
        QCOMPARE(sheet.Cell(2, 3), QStringLiteral("8"));
        QCOMPARE(sheet.HeaderRow, 1);
    }

    // The used range: a table at C3 under two blank rows (a cell of blanks
    // before it counts as empty) has its own header; a blank header cell is
    // numbered within the range.
    void usedRange() {
        const QVariant none;
        const QString path = write(
            QStringLiteral("c3.xls"),
            {{QStringLiteral("  ")},
             {},
             {none, none, QStringLiteral("员工编号"), QStringLiteral("员工姓名"), none,
              QStringLiteral("工资")},
             {none, none, QStringLiteral("E1"), XlsFormula(QStringLiteral("张三")), none, XlsFormula(2000)},
             {},
             {none, none, none, none, none, XlsFormula(QVariant())},
             {none, none, none, QStringLiteral("李四")}});
        TExcelSheet sheet;
        QVERIFY2(sheet.Load(path), qPrintable(sheet.Reason));
        QCOMPARE(sheet.ColumnNames, (QStringList{QStringLiteral("员工编号"), QStringLiteral("员工姓名"),
                                                 QStringLiteral("F3"), QStringLiteral("工资")}));
        QCOMPARE(sheet.HeaderRow, 3);
        QCOMPARE(sheet.RowCount(), 4);
        QCOMPARE(sheet.Rows[0], (QStringList{QStringLiteral("E1"), QStringLiteral("张三"), QString(),
                                             QStringLiteral("2000")}));
        for (int r : {1, 2})
            for (int c = 0; c < 4; ++c)
                QCOMPARE(sheet.Cell(r, c), QString());
        QCOMPARE(sheet.Cell(3, 1), QStringLiteral("李四"));

        // Nothing but blanks: an open sheet without columns or rows.
        TExcelSheet empty;
        QVERIFY(empty.Load(write(QStringLiteral("blank.xls"), {{}, {QVariant(), QStringLiteral(" ")}})));
        QCOMPARE(empty.ColumnCount(), 0);
        QCOMPARE(empty.RowCount(), 0);
    }

    // Enough shared strings to need CONTINUE records, and rows enough for
    // several FAT chains: every value comes back in its place.
    void largeSheet() {
        TXlsRows rows{{QStringLiteral("姓名"), QStringLiteral("编号"), QStringLiteral("工资")}};
        for (int i = 0; i < 3000; ++i)
            rows << QVariantList{QStringLiteral("员工%1").arg(i), i, i + 0.5};
        const QString path = write(QStringLiteral("large.xls"), rows);
        TExcelSheet sheet;
        QVERIFY2(sheet.Load(path), qPrintable(sheet.Reason));
        QCOMPARE(sheet.RowCount(), 3000);
        for (int i : {0, 1, 999, 1500, 2999})
            QCOMPARE(sheet.Rows[i], (QStringList{QStringLiteral("员工%1").arg(i), QString::number(i),
                                                 QString::number(i) + QStringLiteral(".5")}));
    }

    void unreadableFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const TXlsRows rows{{QStringLiteral("A")}, {1}};
        const QByteArray good = BuildXls(rows);
        QTest::newRow("text renamed .xls") << QByteArray("编号,姓名\n1,张三\n") << kNotAWorkbook;
        QTest::newRow("empty file") << QByteArray() << kBroken;
        QTest::newRow("signature cut short") << good.left(5) << kBroken;
        QTest::newRow("truncated") << good.left(good.size() / 2) << kBroken;
        QTest::newRow("header only") << good.left(512) << kBroken;
        QByteArray noWorkbook = good;
        const QByteArray name = QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
        noWorkbook.replace(noWorkbook.lastIndexOf(name), 16, QByteArray("D\0a\0t\0a\0b\0o\0o\0k\0", 16));
        QTest::newRow("compound document without a workbook") << noWorkbook << kNotAWorkbook;
        // The writer's layout: header, FAT (sector 0), the stream's eight
        // sectors (1 to 8), the directory (9). A sector's FAT entry is at
        // 512 + 4 * sector.
        const auto fatEntry = [&](int sector, quint32 next) {
            QByteArray b = good;
            qToLittleEndian(next, b.data() + 512 + 4 * sector);
            return b;
        };
        QTest::newRow("stream chain loops") << fatEntry(4, 2) << kBroken;
        QTest::newRow("directory chain loops") << fatEntry(9, 9) << kBroken;
        QTest::newRow("chain leaves the file") << fatEntry(3, 4000) << kBroken;
        QByteArray encrypted = XlsWorkbookStream(rows);
        // The CODEPAGE record (after the 20-byte BOF) becomes FILEPASS.
        qToLittleEndian<quint16>(0x002F, encrypted.data() + 20);
        QTest::newRow("encrypted") << XlsCompoundFile(encrypted) << kBroken;
    }
    void unreadableFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = writeBytes(QStringLiteral("bad.xls"), bytes);
        TExcelSheet sheet;
        QVERIFY(!sheet.Load(path));
        QCOMPARE(sheet.Reason, reason);
        QVERIFY(!sheet.IsOpen());
        QCOMPARE(sheet.RowCount(), 0);
        QCOMPARE(sheet.ColumnCount(), 0);
    }

    // Every byte of a small workbook (with shared strings, numbers, a date,
    // a boolean and formula results, text among them) changed three ways,
    // and the workbook cut at every record: each is read or refused through
    // the window's own load, none crashes or hangs.
    void damagedWorkbooks_data() {
        QTest::addColumn<TXlsLayout>("layout");
        for (const LayoutCase& l : kLayouts)
            QTest::newRow(l.name) << l.layout;
    }
    void damagedWorkbooks() {
        QFETCH(TXlsLayout, layout);
        const TXlsRows rows{
            {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("生日"), QStringLiteral("工资"),
             QStringLiteral("在职")},
            {QStringLiteral("A1"), XlsFormula(QStringLiteral("张三")), QDate(1980, 1, 2), XlsFormula(2000),
             true},
            {7, QStringLiteral("李四"), XlsFormula(QDate(1990, 3, 4)), 1234.5, XlsFormula(QVariant())}};
        const QByteArray stream = XlsWorkbookStream(rows, layout);
        int streamAt = 0;
        const QByteArray good = XlsCompoundFile(stream, layout, &streamAt);
        QVERIFY(loadsOrRefuses(good, "the good workbook"));

        int read = 0, refused = 0;
        for (int i = 0; i < good.size(); ++i) {
            for (const auto& [how, change] :
                 {std::pair{"xor 0xFF", 0}, std::pair{"set 0x00", 1}, std::pair{"set 0xFF", 2}}) {
                QByteArray bytes = good;
                const char was = bytes[i];
                bytes[i] = change == 0 ? char(was ^ 0xFF) : change == 1 ? '\0' : '\xFF';
                if (bytes[i] == was)
                    continue;
                const bool ok =
                    loadsOrRefuses(bytes, QByteArray("byte ") + QByteArray::number(i) + ' ' + how);
                if (QTest::currentTestFailed())
                    return;
                ++(ok ? read : refused);
            }
        }
        // Cut at every record boundary: the file itself, and the workbook
        // stream inside a whole compound document.
        const QList<int> starts = XlsRecordStarts(stream);
        for (int start : starts) {
            const QByteArray at = QByteArray::number(start);
            QVERIFY(!loadsOrRefuses(good.left(streamAt + start), "file cut at record " + at));
            QVERIFY(
                !loadsOrRefuses(XlsCompoundFile(stream.left(start), layout), "stream cut at record " + at));
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%d damaged copies read, %d refused, %d cuts refused", read, refused, int(starts.size()) * 2);
    }
};

QTEST_GUILESS_MAIN(TstExcelSheet)
#include "tst_excelsheet.moc"

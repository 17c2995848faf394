// The sheet reader on workbooks written by the test writer: every kind of
// cell comes back as the text the import works with, the header names the
// columns, and a file FreeXL cannot read gives the reason the user is told.

#include "XlsWriter.h"
#include "records/intake/ExcelSheet.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstExcelSheet : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString write(const QString& name, const TXlsRows& rows) {
        const QString path = dir.filePath(name);
        if (!WriteXls(path, rows))
            qFatal("cannot write %s", qPrintable(path));
        return path;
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
        QTest::newRow("no cell") << QVariant() << QString();
    }
    void cellText() {
        QFETCH(QVariant, cell);
        QFETCH(QString, text);
        const QString path = write(QStringLiteral("cell.xls"),
                                   {{QStringLiteral("A"), QStringLiteral("B")}, {cell, QStringLiteral("x")}});
        TExcelSheet sheet;
        QVERIFY2(sheet.Load(path), qPrintable(sheet.Reason));
        QCOMPARE(sheet.RowCount(), 1);
        QCOMPARE(sheet.Rows[0][0], text);
        QCOMPARE(sheet.Rows[0][1], QStringLiteral("x"));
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
        QCOMPARE(sheet.Rows[1], (QStringList{QString(), QString(), QString(), QString()}));
        QCOMPARE(sheet.Rows[2][3], QStringLiteral("8"));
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
        const QByteArray good = BuildXls({{QStringLiteral("A")}, {1}});
        QTest::newRow("text renamed .xls")
            << QByteArray("编号,姓名\n1,张三\n") << QStringLiteral("不是Excel 97-2003文件");
        QTest::newRow("truncated") << good.left(good.size() / 2) << QStringLiteral("文件不完整或已损坏");
        QTest::newRow("header only") << good.left(512) << QStringLiteral("文件不完整或已损坏");
    }
    void unreadableFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = dir.filePath(QStringLiteral("bad.xls"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        TExcelSheet sheet;
        QVERIFY(!sheet.Load(path));
        QCOMPARE(sheet.Reason, reason);
        QVERIFY(!sheet.IsOpen());
        QCOMPARE(sheet.RowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TstExcelSheet)
#include "tst_excelsheet.moc"

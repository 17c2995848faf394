// The names each configurable-record module takes from its stem name tables
// and columns the schema has, and grid layouts the grids may keep: a slip in
// the naming rule would otherwise surface only when a window opens.

#include "component/QZNDBGridUnit.h"
#include "platform/db/Schema.h"
#include "records/attendance/AttendanceModule.h"
#include "records/rewards/RewardsModule.h"

#include <QRegularExpression>
#include <QTest>

class TstRecordModuleNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesAreInTheSchema_data() {
        QTest::addColumn<QString>("module");
        QTest::newRow("attendance") << QStringLiteral("attendance");
        QTest::newRow("rewards") << QStringLiteral("rewards");
    }
    void namesAreInTheSchema() {
        QFETCH(QString, module);
        const TConfigRecordModule& m =
            module == QLatin1String("rewards") ? RewardsModule() : AttendanceModule();
        const TSchema& schema = TSchema::Program();
        for (const QString& table : {m.RecordTable, m.LayoutTable, m.DocumentTable})
            QVERIFY2(schema.Table(table), qPrintable(table));
        for (const QString& column : {m.RecordIdColumn, m.NumberColumn, m.TextColumn(1), m.DateColumn(1),
                                      m.NumberColumnName(1), m.NoteColumn()})
            QVERIFY2(schema.Column(m.RecordTable, column), qPrintable(column));
        QVERIFY(schema.Column(m.DocumentTable, m.RecordIdColumn));
        for (const QString& grid : {m.DocumentGridTable, m.ListGridTable, m.PerEmployeeGridTable})
            QVERIFY2(GridLayoutTables().contains(grid), qPrintable(grid));
        // The default order names the record table's own columns under alias A.
        const QRegularExpression order(QStringLiteral("^ ORDER BY A\\.(\\w+),A\\.(\\w+)$"));
        const QRegularExpressionMatch match = order.match(m.ListDefaultOrder);
        QVERIFY2(match.hasMatch(), qPrintable(m.ListDefaultOrder));
        QVERIFY(match.captured(1) == m.NumberColumn);
        QVERIFY(schema.Column(m.RecordTable, match.captured(2)));
    }
};

QTEST_GUILESS_MAIN(TstRecordModuleNames)
#include "tst_recordmodulenames.moc"

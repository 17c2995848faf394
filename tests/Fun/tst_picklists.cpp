/*
 * Tests the pick lists of text fields. Field names are mapped to their lookup tables, and the
 * picker queries a table for values that contain the typed text. It offers those values through a
 * scripted UI and writes the chosen value and id back through reference arguments. Each test
 * builds a Fixture that opens a test database and fills two lookup tables. The ScriptedUi records
 * the rows and titles offered and answers with the row numbers set in RecordRows.
 */
#include "Fun/QZPickLists.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "platform/db/Query.h"

#include <QTest>

namespace {

// Members are built in declaration order, so env exists before OpenDatabase runs and db is open
// before the constructor body inserts rows. The doubled quote in 'O''Brien 班' is SQL escaping for
// one apostrophe.
struct Fixture {
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    ScriptedUi ui;
    Fixture() {
        db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TEXT_FIELD1_TABLE (EMPLOYEE_TEXT_FIELD1) VALUES "
                                   "('本科'), ('大专'), ('硕士研究生'), ('博士研究生'), ('O''Brien 班')"));
        db->Execute(QStringLiteral("INSERT INTO QZ_REWARDS_TEXT_FIELD12_TABLE (REWARDS_TEXT_FIELD12) VALUES "
                                   "('通报表扬'), ('记大功')"));
    }
};

} // namespace

class TestPickLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data();
    void names();
    void lookUp_data();
    void lookUp();
    void nothingFoundShowsNoPicker();
    void byFieldNameUsesTheColumnsCaption();
};

void TestPickLists::names_data() {
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("table");
    QTest::newRow("first employee column")
        << "EMPLOYEE_TEXT_FIELD1" << true << "QZ_EMPLOYEE_TEXT_FIELD1_TABLE";
    QTest::newRow("last employee column")
        << "EMPLOYEE_TEXT_FIELD16" << true << "QZ_EMPLOYEE_TEXT_FIELD16_TABLE";
    // These rows show that the employee columns run from 1 to 16 and the rewards columns stop at
    // 12. Names are matched regardless of case, and a leading zero in the number is not accepted.
    QTest::newRow("attendance") << "TIME_CARD_TEXT_FIELD12" << true << "QZ_TIME_CARD_TEXT_FIELD12_TABLE";
    QTest::newRow("rewards") << "rewards_text_field3" << true << "QZ_REWARDS_TEXT_FIELD3_TABLE";
    QTest::newRow("past the employee columns") << "EMPLOYEE_TEXT_FIELD17" << false << "";
    QTest::newRow("past the rewards columns") << "REWARDS_TEXT_FIELD13" << false << "";
    QTest::newRow("leading zero") << "EMPLOYEE_TEXT_FIELD01" << false << "";
    QTest::newRow("another column") << "EMPLOYEE_NAME" << false << "";
}

void TestPickLists::names() {
    QFETCH(QString, fieldName);
    QFETCH(bool, known);
    QFETCH(QString, table);
    TPickListKind kind;
    // kind is read only when FindPickListColumn returns true, since only then has it been set.
    int n = 0;
    QCOMPARE(FindPickListColumn(fieldName, kind, n), known);
    if (known)
        QCOMPARE(PickListNames(kind, n).Table, table);
}

void TestPickLists::lookUp_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row"); // -1 cancels
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("id");
    QTest::newRow("fragment, chosen")
        << "研究" << 1 << QStringList{"博士研究生", "硕士研究生"} << "硕士研究生"
        << "0";
    // Cancelling leaves the typed fragment as the value and the id empty.
    QTest::newRow("fragment, cancelled") << "研究" << -1 << QStringList{"博士研究生", "硕士研究生"} << "研究"
                                         << "";
    // Empty text matches every row. "O'Brien 班" comes first in the offered order.
    QTest::newRow("empty: the whole list in order")
        << "" << 0 << QStringList{"O'Brien 班", "本科", "博士研究生", "大专", "硕士研究生"} << "O'Brien 班"
        << "0";
    // The typed apostrophe must be matched literally in the query.
    QTest::newRow("apostrophe typed") << "O'B" << 0 << QStringList{"O'Brien 班"} << "O'Brien 班"
                                      << "0";
}

void TestPickLists::lookUp() {
    QFETCH(QString, typed);
    QFETCH(int, row);
    QFETCH(QStringList, offered);
    QFETCH(QString, value);
    QFETCH(QString, id);
    Fixture f;
    f.ui.RecordRows = {row};
    QString v = typed, i;
    PickEmployeeTextField1Value(v, i, QStringLiteral("学历"));
    QCOMPARE(f.ui.OfferedRows, QList<QStringList>{offered});
    QCOMPARE(f.ui.OfferedTitles, QStringList{"学历"}); // the grid's one column carries the caption
    QCOMPARE(v, value);
    QCOMPARE(i, id);
    // Shown stays empty, so a successful or cancelled pick shows no message.
    QVERIFY(f.ui.Shown.isEmpty());
}

void TestPickLists::nothingFoundShowsNoPicker() {
    Fixture f;
    QString value = QStringLiteral("无此值"), id;
    PickRewardsTextField12Value(value, id, QStringLiteral("奖罚类别"));
    // When nothing matches, an info message naming the caption is shown instead of a picker, and
    // value and id are left unchanged.
    QCOMPARE(f.ui.Texts(), QStringList{"info: 不能找到符合查找条件的奖罚类别"});
    QVERIFY(f.ui.OfferedRows.isEmpty());
    QCOMPARE(value, QStringLiteral("无此值"));
    QCOMPARE(id, QString());
}

void TestPickLists::byFieldNameUsesTheColumnsCaption() {
    Fixture f;
    // Shared() holds the captions. PickTextFieldValueByName takes the grid title from it, and
    // Reset at the end keeps the changed caption from reaching later tests.
    Shared().RewardsTextFieldCaption[12] = QStringLiteral("处理方式");
    f.ui.RecordRows = {0};
    QString value = QStringLiteral("大功"), id;
    QVERIFY(PickTextFieldValueByName(QStringLiteral("REWARDS_TEXT_FIELD12"), value, id));
    QCOMPARE(f.ui.OfferedTitles, QStringList{"处理方式"});
    QCOMPARE(value, QStringLiteral("记大功"));
    QCOMPARE(id, QStringLiteral("0"));
    // EMPLOYEE_BIRTHDAY has no pick list, so the call returns false. OfferedRows still holds only
    // the one earlier offer, which shows that no picker opened.
    QVERIFY(!PickTextFieldValueByName(QStringLiteral("EMPLOYEE_BIRTHDAY"), value, id));
    QCOMPARE(f.ui.OfferedRows.size(), 1);
    Shared().Reset();
}

QTEST_MAIN(TestPickLists)
#include "tst_picklists.moc"

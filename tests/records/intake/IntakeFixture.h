/*
 * Builds the shared world for the intake window tests. The constructor sets the current user and
 * company fields, grants a right row for the import program with the add right as asked, writes
 * the department tree and stages five employees across its units. seedLayout optionally adds the
 * default employee field layout. staged and registered read back employee numbers from the staging
 * and employee tables as sorted comma lists. The free helpers at the end script the department
 * picker dialog to select a node by its path of names.
 */
#pragma once
// The intake windows' test world: a user with the rights of
// "EXCEL资料导入管理" (the add right as asked), a small department tree and
// staged rows in two units:
//   001 销售部 ── 001001 华东区
//            └── 001002 华北区
//   002 生产部

#include "DbTestUtil.h"
#include "Fun/QZFun.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "WindowTestUtil.h"
#include "component/QZTreeViewUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "platform/db/SqlText.h"
#include "records/employee/EmployeeLayoutRows.h"

#include <QPushButton>
#include <QTreeWidget>

struct IntakeFixture : WindowFixture {
    explicit IntakeFixture(bool addRight = true) {
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().CompanyName = QStringLiteral("青竹公司");
        Shared().TodayText = QStringLiteral("2024-05-06");
        // The right row is copied from SYS_PROGRAM_TABLE with INSERT…SELECT, so no right row is
        // written unless a program of that name exists under compose id 1.
        db->Execute(
            QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                           "BROWSE_RIGHT, PRINT_RIGHT) SELECT 'U01', P.COMPOSE_ID, P.PROGRAM_ID, %1, '是', "
                           "'是' FROM SYS_PROGRAM_TABLE P WHERE P.COMPOSE_ID = 1 AND P.PROGRAM_NAME = "
                           "'EXCEL资料导入管理'")
                .arg(QuotedStr(addRight ? QStringLiteral("是") : QStringLiteral("否"))));
        // Top-level units hang under G001, and ORDER_ID sets sibling order: 华东区 before 华北区, 销售部
        // before 生产部.
        for (const auto& [id, parent, order, name] :
             {std::tuple{"001", "G001", 1, "销售部"}, std::tuple{"001001", "001", 1, "华东区"},
              std::tuple{"001002", "001", 2, "华北区"}, std::tuple{"002", "G001", 2, "生产部"}})
            db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, "
                                       "COMPANY_NAME) VALUES (%1, %2, %3, %4)")
                            .arg(QuotedStr(QString::fromUtf8(id)), QuotedStr(QString::fromUtf8(parent)))
                            .arg(order)
                            .arg(QuotedStr(QString::fromUtf8(name))));
        stage("001", "R1", "S1", "张一");
        stage("001001", "R2", "S2", "张二");
        stage("001001", "R3", "S3", "李三");
        stage("001002", "R4", "S4", "王四");
        stage("002", "R5", "S5", "赵五");
    }
    // The employee number is also written as the order id, since %3 appears twice. The number
    // field, birthday, editor and edit date are the same for every staged row.
    void stage(const char* dept, const char* record, const char* id, const char* name) {
        db->Execute(
            QStringLiteral("INSERT INTO QZ_INTO_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                           "EMPLOYEE_NAME, EMPLOYEE_ORDER_ID, EMPLOYEE_NUMBER_FIELD1, EMPLOYEE_BIRTHDAY, "
                           "EDIT_NAME, EDIT_DATE) VALUES (%1, %2, %3, %4, %3, 12.5, '1980-01-02', '李编', "
                           "'2020-01-01')")
                .arg(QuotedStr(QString::fromUtf8(dept)), QuotedStr(QString::fromUtf8(record)),
                     QuotedStr(QString::fromUtf8(id)), QuotedStr(QString::fromUtf8(name))));
    }
    // The twenty default rows of the employee field layout.
    void seedLayout() {
        // Unlike the layout test's fixture, an empty value drops its column from the insert
        // instead of writing NULL.
        for (const TEmployeeLayoutRow& row : DefaultEmployeeLayoutRows()) {
            QStringList columns, values;
            for (int c = 0; c < 8; ++c) {
                const QString v = EmployeeLayoutValue(row, c);
                if (v.isEmpty())
                    continue;
                columns << QString::fromLatin1(EmployeeLayoutColumns()[size_t(c)]);
                values << QuotedStr(v);
            }
            db->Execute(QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (") +
                        columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                        values.join(QLatin1Char(',')) + QLatin1Char(')'));
        }
    }
    QString scalar(const QString& sql) { return Scalar(*db, sql); }
    // The staged employee numbers, sorted, joined by ",".
    QString staged(const QString& where = QStringLiteral("1 = 1")) {
        // GROUP_CONCAT over no rows gives NULL, which COALESCE turns into "". With every row
        // staged, the result is "S1,S2,S3,S4,S5". The where text is spliced into the SQL as given.
        return scalar(
            QStringLiteral("SELECT COALESCE(GROUP_CONCAT(EMPLOYEE_ID, ','), '') FROM (SELECT EMPLOYEE_ID "
                           "FROM QZ_INTO_EMPLOYEE_TABLE WHERE ") +
            where + QStringLiteral(" ORDER BY EMPLOYEE_ID)"));
    }
    // Reads the same list from the employee table, so it is "" until a test registers someone.
    QString registered(const QString& where = QStringLiteral("1 = 1")) {
        return scalar(
            QStringLiteral("SELECT COALESCE(GROUP_CONCAT(EMPLOYEE_ID, ','), '') FROM (SELECT EMPLOYEE_ID "
                           "FROM QZ_EMPLOYEE_TABLE WHERE ") +
            where + QStringLiteral(" ORDER BY EMPLOYEE_ID)"));
    }
};

// Searches only direct children by column 0 text and returns the first match, or null for a null
// node or no match.
inline QTreeWidgetItem* childNamed(QTreeWidgetItem* node, const QString& text) {
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// Opens the tree along the names and selects the last node (the root for none).
inline QTreeWidgetItem* chooseTreeNode(TQZTreeView* tree, const QStringList& path) {
    // Each node is expanded before its children are searched. A missing name returns null without
    // changing the selection, and an empty path selects the root.
    QTreeWidgetItem* node = tree->RootNode();
    for (const QString& name : path) {
        node->setExpanded(true);
        node = childNamed(node, name);
        if (!node)
            return nullptr;
    }
    tree->setCurrentItem(node);
    return node;
}

// The department picker answers the path (the root for none).
inline void scriptDeptPick(ScriptedUi& ui, const QStringList& path) {
    // The step fails the test unless the dialog is the department picker and the path resolves,
    // then confirms with OK.
    ui.ModalSteps << [path](QDialog& d) {
        auto* picker = qobject_cast<TSelectDeptForm*>(&d);
        QVERIFY(picker);
        QVERIFY(chooseTreeNode(picker->QZTreeView, path));
        picker->Button_ok->click();
    };
}

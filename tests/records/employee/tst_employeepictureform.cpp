// The workforce structure chart as its user works it: the serving employees of
// a department subtree counted by department name or by a text column of the
// layout, smallest group first, drawn as a pie or as bars, printed on one page;
// the find and the item chooser at the opening, the item button, and the
// department changes that redraw only when the department is another one.

#include "DbTestUtil.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "PdfTestUtil.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "app/ModuleRegistry.h"
#include "app/ModuleWindows.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZTreeViewUnit.h"
#include "platform/Numbers.h"
#include "platform/db/SqlText.h"
#include "records/employee/EmployeeLayoutRows.h"
#include "records/employee/EmployeePictureFormUnit.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

namespace {

const QString kServing = QStringLiteral("在职员工");
const QString kDeparted = QStringLiteral("离职员工");
const QString kAllData = QStringLiteral("*");

// A logged-on user with every right of the chart, a three-level department
// tree with two departments of one name, and employees of both states:
//   001 销售部 ── 001001 华东区 ── 001001001 南京组
//            └── 001002 华北区
//   002 生产部
//   003 华北区
// One serving employee's department (999) has no row; one has no native place.
struct Fixture : WindowFixture {
    // The main window's client size the chart window takes its size from;
    // an invalid size keeps the default one.
    void mainClient(const QSize& client) const {
        if (!client.isValid())
            return;
        Shared().MainClientWidth = client.width();
        Shared().MainClientHeight = client.height();
    }
    Fixture() {
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().CompanyName = QStringLiteral("青竹公司");
        db->Execute(QStringLiteral(
            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
            "PRINT_RIGHT) "
            "SELECT 'U01', P.COMPOSE_ID, P.PROGRAM_ID, '是', '是', '是' FROM SYS_PROGRAM_TABLE P, "
            "SYS_COMPOSE_TABLE C WHERE P.COMPOSE_ID = C.COMPOSE_ID AND C.COMPOSE_NAME = '人事管理' "
            "AND P.PROGRAM_NAME = '员工结构分析图表'"));
        for (const auto& [id, parent, order, name] :
             {std::tuple{"001", "G001", 1, "销售部"}, std::tuple{"001001", "001", 1, "华东区"},
              std::tuple{"001001001", "001001", 1, "南京组"}, std::tuple{"001002", "001", 2, "华北区"},
              std::tuple{"002", "G001", 2, "生产部"}, std::tuple{"003", "G001", 3, "华北区"}})
            db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, "
                                       "COMPANY_NAME) VALUES (%1, %2, %3, %4)")
                            .arg(QuotedStr(QString::fromUtf8(id)), QuotedStr(QString::fromUtf8(parent)))
                            .arg(order)
                            .arg(QuotedStr(QString::fromUtf8(name))));
        employee("A1", "张一", "001", kServing, "男", "江苏");
        employee("A2", "张二", "001001", kServing, "男", "江苏");
        employee("A3", "李三", "001001001", kServing, "女", nullptr);
        employee("A4", "王四", "001002", kServing, "男", "北京");
        employee("A5", "张五", "002", kServing, "女", "北京");
        employee("A6", "张六", "001001", kDeparted, "男", "江苏");
        employee("A7", "赵七", "003", kServing, "女", "北京");
        employee("A8", "张八", "999", kServing, "男", "上海");
        employee("A9", "钱九", "002", kServing, "男", "江苏");
    }
    void employee(const QString& id, const QString& name, const QString& dept, const QString& state,
                  const char* sex, const char* place) {
        db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                           "EMPLOYEE_NAME, EMPLOYEE_TYPE, EMPLOYEE_ORDER_ID, EMPLOYEE_SEX, "
                           "EMPLOYEE_TEXT_FIELD1) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                .arg(QuotedStr(dept), QuotedStr(QStringLiteral("E") + id), QuotedStr(id), QuotedStr(name),
                     QuotedStr(state), QuotedStr(QStringLiteral("0000") + id.right(1)),
                     QuotedStr(QString::fromUtf8(sex)),
                     place ? QuotedStr(QString::fromUtf8(place)) : QStringLiteral("NULL")));
    }
    int count(const QString& sql) { return Scalar(*db, sql).toInt(); }
};

// The opening's find: "" cancels, "*" answers "全部数据", any other text finds
// the names that contain it.
void scriptFind(ScriptedUi& ui, const QString& find) {
    if (find.isEmpty()) {
        ui.ModalSteps << [](QDialog& d) { qobject_cast<TQZFindForm*>(&d)->CloseButton->click(); };
        return;
    }
    ui.ModalSteps << [find](QDialog& d) {
        auto* form = qobject_cast<TQZFindForm*>(&d);
        QVERIFY(form);
        if (find == kAllData) {
            form->AllDataButton->click();
            return;
        }
        form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(QStringLiteral("员工姓名")));
        form->ComboBox2->setCurrentIndex(form->ComboBox2->findText(QStringLiteral("相似")));
        form->TextEdit->setText(find);
        form->DownButton->click();
        form->SureButton->click();
    };
}

// Opens the window as the user does: the find, then the item chooser (an
// empty item closes it).
TFormPtr<TEmployeePictureForm> openForm(ScriptedUi& ui, const QString& find, const QString& item) {
    scriptFind(ui, find);
    ui.Statuses << item;
    TFormPtr<TEmployeePictureForm> form = TQZBaseForm::Create<TEmployeePictureForm>(nullptr);
    showAndFocus(form.get());
    return form;
}

QTreeWidgetItem* childNamed(QTreeWidgetItem* node, const QString& text) {
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// Opens the tree along the names and selects the last node (the company for none).
void chooseNode(TEmployeePictureForm& form, const QStringList& path) {
    QTreeWidgetItem* node = form.QZTreeView->RootNode();
    for (const QString& name : path) {
        node->setExpanded(true);
        node = childNamed(node, name);
        QVERIFY2(node, qPrintable(name));
    }
    form.QZTreeView->setCurrentItem(node);
}

// The chart as drawn: "label=count" per pie slice, in drawing order. The bars
// must hold the same values in the same order, and every mark reads the label
// with its share.
QStringList drawnGroups(TEmployeePictureForm& form) {
    QStringList groups;
    const QList<QPieSlice*> slices = form.Series1->slices();
    qreal total = 0;
    for (const QPieSlice* s : slices)
        total += s->value();
    const QStringList barMarks = form.BarMarkTexts();
    if (form.Series2Bars->count() != slices.size() || barMarks.size() != slices.size())
        return {QStringLiteral("bars and pie differ")};
    for (int i = 0; i < slices.size(); ++i) {
        const qint64 value = qint64(slices[i]->value());
        if (form.Series2Bars->at(i) != slices[i]->value())
            return {QStringLiteral("bar %1 differs").arg(i)};
        const QString label = slices[i]->label().section(QLatin1Char(' '), 0, -3);
        if (slices[i]->label() != ChartMarkText(label, value, qint64(total)) ||
            barMarks[i] != slices[i]->label())
            return {QStringLiteral("mark %1 reads %2").arg(i).arg(slices[i]->label())};
        groups << label + QLatin1Char('=') + QString::number(value);
    }
    return groups;
}

bool ascending(const QStringList& groups) {
    int last = 0;
    for (const QString& g : groups) {
        const int n = g.section(QLatin1Char('='), -1).toInt();
        if (n < last)
            return false;
        last = n;
    }
    return true;
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

const QStringList kDefaultItems{"部门名称", "性别",     "籍贯",       "民族",     "文化水平",
                                "技术职称", "工作职务", "是否签合同", "联系电话", "备注"};

// Seventy-two leaf departments named whole, as a company of many branches
// names them: twelve branches of six departments each.
QStringList leafDepartments() {
    const QStringList branches{"华东区杭州分公司",   "华东区宁波分公司", "华东区南京分公司",
                               "华南区广州分公司",   "华南区深圳分公司", "华北区天津分公司",
                               "华北区石家庄分公司", "西南区成都分公司", "西南区重庆分公司",
                               "华中区武汉分公司",   "东北区沈阳分公司", "西北区西安分公司"};
    const QStringList departments{"销售一部", "销售二部", "市场部", "财务部", "人力资源部", "客户服务部"};
    QStringList names;
    for (const QString& branch : branches)
        for (const QString& department : departments)
            names << branch + department;
    return names;
}

// The serving employees of the fixture replaced by `counts[i]` employees of
// the group `groups[i]`: its department when `byDepartment` (departments
// made for them under the company), else its nation (民族).
void replaceEmployees(Fixture& f, const QStringList& groups, const QList<int>& counts, bool byDepartment) {
    f.db->Execute(QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE"));
    int id = 0;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QString dept = QStringLiteral("9%1").arg(g, 2, 10, QLatin1Char('0'));
        if (byDepartment)
            f.db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, "
                                         "COMPANY_NAME) VALUES (%1, 'G001', %2, %3)")
                              .arg(QuotedStr(dept))
                              .arg(g + 10)
                              .arg(QuotedStr(groups[g])));
        for (int k = 0; k < counts[g]; ++k, ++id)
            f.db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, "
                                         "EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_TYPE, EMPLOYEE_ORDER_ID, "
                                         "EMPLOYEE_TEXT_FIELD2) VALUES (%1, %2, %3, '某某', %4, %5, %6)")
                              .arg(QuotedStr(byDepartment ? dept : QStringLiteral("002")),
                                   QuotedStr(QStringLiteral("G%1").arg(id)),
                                   QuotedStr(QStringLiteral("N%1").arg(id)), QuotedStr(kServing),
                                   QuotedStr(QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0'))),
                                   QuotedStr(byDepartment ? QStringLiteral("汉族") : groups[g])));
    }
}

// Where a mark ("label share %") reads whole in the words of a page: one box
// per occurrence, the words in reading order, level left to right or upright
// bottom to top.
QList<QRectF> markOccurrences(const QList<TPdfWord>& words, const QString& mark) {
    const QStringList parts = mark.split(QLatin1Char(' '));
    QList<QRectF> found;
    for (const TPdfWord& first : words) {
        if (first.Text != parts.first())
            continue;
        for (const bool upright : {false, true}) {
            QRectF last = first.Box;
            QRectF whole = last;
            qsizetype k = 1;
            for (; k < parts.size(); ++k) {
                const auto next = std::find_if(words.cbegin(), words.cend(), [&](const TPdfWord& w) {
                    if (w.Text != parts[k])
                        return false;
                    if (upright)
                        return qAbs(w.Box.left() - last.left()) < 1 && w.Box.bottom() < last.top() + 1 &&
                               w.Box.bottom() > last.top() - last.width();
                    return qAbs(w.Box.bottom() - last.bottom()) < 1 && w.Box.left() > last.right() - 1 &&
                           w.Box.left() < last.right() + last.height();
                });
                if (next == words.cend())
                    break;
                last = next->Box;
                whole |= last;
            }
            if (k == parts.size() && !found.contains(whole))
                found << whole;
        }
    }
    return found;
}

const QStringList kThirtyPlaces{"北京", "天津", "河北", "山西", "辽宁", "吉林", "上海", "江苏",
                                "浙江", "安徽", "福建", "江西", "山东", "河南", "湖北", "湖南",
                                "广东", "广西", "海南", "重庆", "四川", "贵州", "云南", "西藏",
                                "陕西", "甘肃", "青海", "宁夏", "新疆", "台湾"};

} // namespace

class TestEmployeePictureForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsPerDepartmentAndColumn_data();
    void countsPerDepartmentAndColumn();
    void openingWithoutFindOrItem();
    void itemButtonAndDepartmentChanges();
    void pieAndBarsShowTheSameData();
    void radioButtonsStayCentred_data();
    void radioButtonsStayCentred();
    void findFieldsAndItemsFromTheLayout_data();
    void findFieldsAndItemsFromTheLayout();
    void failedSeedLeavesTheLayoutEmpty();
    void printsOnePageOnlyWithRows();
    void printsIntoPdfWithoutPrinter();
    void printedLabelsReadBackReadable_data();
    void printedLabelsReadBackReadable();
    void printedChartShowsEveryGroupWhole_data();
    void printedChartShowsEveryGroupWhole();
    void manyGroupsStandClearOnScreen_data();
    void manyGroupsStandClearOnScreen();
    void pieKeepsItsSizeWithoutMarks();
    void keysAndTheirMessages();
    void registered();
};

void TestEmployeePictureForm::countsPerDepartmentAndColumn_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("groups"); // sorted
    // Same-named departments are one group; the employee without a department
    // row is left out by department and counted by column; departed never.
    QTest::newRow("company by department")
        << QStringList() << kAllData << "部门名称"
        << QStringList{"华东区=1", "华北区=2", "南京组=1", "生产部=2", "销售部=1"};
    QTest::newRow("company by sex") << QStringList() << kAllData << "性别" << QStringList{"女=3", "男=5"};
    QTest::newRow("company by native place: the empty value its own group")
        << QStringList() << kAllData << "籍贯" << QStringList{"=1", "上海=1", "北京=3", "江苏=3"};
    QTest::newRow("subtree by department: the other 华北区 outside")
        << QStringList{"销售部"} << kAllData << "部门名称"
        << QStringList{"华东区=1", "华北区=1", "南京组=1", "销售部=1"};
    QTest::newRow("subtree by native place")
        << QStringList{"销售部"} << kAllData << "籍贯" << QStringList{"=1", "北京=1", "江苏=2"};
    QTest::newRow("level 2 by department")
        << QStringList{"销售部", "华东区"} << kAllData << "部门名称" << QStringList{"华东区=1", "南京组=1"};
    QTest::newRow("level 3 by sex") << QStringList{"销售部", "华东区", "南京组"} << kAllData << "性别"
                                    << QStringList{"女=1"};
    QTest::newRow("same-named department alone")
        << QStringList{"华北区"} << kAllData << "部门名称" << QStringList{"华北区=1"};
    QTest::newRow("find by name, by sex") << QStringList() << "张"
                                          << "性别" << QStringList{"女=1", "男=3"};
    QTest::newRow("find by name, by department")
        << QStringList() << "张"
        << "部门名称" << QStringList{"华东区=1", "生产部=1", "销售部=1"};
    QTest::newRow("find by name in a subtree, by department")
        << QStringList{"销售部"} << "张"
        << "部门名称" << QStringList{"华东区=1", "销售部=1"};
    QTest::newRow("nothing found") << QStringList{"生产部"} << "钱九五"
                                   << "性别" << QStringList();
}

void TestEmployeePictureForm::countsPerDepartmentAndColumn() {
    QFETCH(QStringList, path);
    QFETCH(QString, find);
    QFETCH(QString, item);
    QFETCH(QStringList, groups);
    Fixture f;
    auto form = openForm(f.ui, find, item);
    QCOMPARE(form->windowTitle(), QStringLiteral("员工结构分析图表窗口"));
    QCOMPARE(f.ui.StatusRequests.value(0), QStringList{"员工分析项目选择"} + kDefaultItems);
    QCOMPARE(form->SpeedButton1->text(), item);
    QVERIFY(form->RadioButton1->isChecked());
    chooseNode(*form, path);
    const QStringList drawn = drawnGroups(*form);
    QCOMPARE(sorted(drawn), groups);
    QVERIFY2(ascending(drawn), qPrintable(drawn.join(QLatin1Char(','))));
    QCOMPARE(form->Chart->title(), QStringLiteral("员工") + item + QStringLiteral("分析图"));
    QCOMPARE(f.ui.Texts(), QStringList());
}

void TestEmployeePictureForm::openingWithoutFindOrItem() {
    Fixture f;
    {
        // The find cancelled: the item is titled but nothing is counted until a find.
        auto form = openForm(f.ui, QString(), QStringLiteral("性别"));
        QCOMPARE(form->Chart->title(), QStringLiteral("员工性别分析图"));
        QVERIFY(form->Query->Active());
        QCOMPARE(drawnGroups(*form), QStringList());
        QCOMPARE(form->QZ3DLabel1->Caption(), QStringLiteral("查找条件："));
        chooseNode(*form, {"销售部"});
        QCOMPARE(drawnGroups(*form), QStringList());
        scriptFind(f.ui, kAllData);
        form->button_findClick();
        QCOMPARE(sorted(drawnGroups(*form)), (QStringList{"女=1", "男=3"}));
        QCOMPARE(form->FindCondition, QString());
    }
    {
        // The chooser closed: the design title, no item, and department changes chart nothing.
        auto form = openForm(f.ui, kAllData, QString());
        QCOMPARE(form->Chart->title(), QStringLiteral("员工结构分析图"));
        QCOMPARE(form->SpeedButton1->text(), QString());
        QVERIFY(!form->Query->Active());
        chooseNode(*form, {"销售部", "华东区"});
        QVERIFY(!form->Query->Active());
        QCOMPARE(drawnGroups(*form), QStringList());
        // The item button then charts the department selected.
        f.ui.Statuses << QStringLiteral("部门名称");
        form->SpeedButton1->click();
        QCOMPARE(sorted(drawnGroups(*form)), (QStringList{"华东区=1", "南京组=1"}));
        QCOMPARE(form->Chart->title(), QStringLiteral("员工部门名称分析图"));
    }
}

void TestEmployeePictureForm::itemButtonAndDepartmentChanges() {
    Fixture f;
    auto form = openForm(f.ui, kAllData, QStringLiteral("性别"));
    int opens = 0;
    auto previous = form->Query->AfterOpen;
    form->Query->AfterOpen = [&, previous](TDataSet* ds) {
        ++opens;
        if (previous)
            previous(ds);
    };
    chooseNode(*form, {"销售部"});
    QCOMPARE(opens, 1);
    QCOMPARE(form->ChartedDeptId, QStringLiteral("001"));
    // The charted department again: no query; another one: a new chart.
    form->RefreshChartQuery(form->ChartField, form->SpeedButton1->text());
    QCOMPARE(opens, 1);
    chooseNode(*form, {"销售部", "华东区"});
    QCOMPARE(opens, 2);
    QCOMPARE(sorted(drawnGroups(*form)), (QStringList{"女=1", "男=1"}));

    // The item button empties the chart; a closed chooser leaves it empty.
    f.ui.Statuses << QString();
    form->SpeedButton1->click();
    QVERIFY(!form->Query->Active());
    QCOMPARE(drawnGroups(*form), QStringList());
    QCOMPARE(form->SpeedButton1->text(), QStringLiteral("性别"));
    // The item just emptied, chosen again, is drawn again.
    f.ui.Statuses << QStringLiteral("性别");
    form->SpeedButton1->click();
    QCOMPARE(opens, 3);
    QCOMPARE(sorted(drawnGroups(*form)), (QStringList{"女=1", "男=1"}));
    // Another item charts that item for the same department.
    f.ui.Statuses << QStringLiteral("籍贯");
    form->SpeedButton1->click();
    QCOMPARE(form->ChartField, QStringLiteral("EMPLOYEE_TEXT_FIELD1"));
    QCOMPARE(sorted(drawnGroups(*form)), (QStringList{"=1", "江苏=1"}));
    QCOMPARE(form->Chart->title(), QStringLiteral("员工籍贯分析图"));

    // A find rebuilds for the same department; a cancelled one changes nothing.
    scriptFind(f.ui, QStringLiteral("张"));
    form->button_findClick();
    QCOMPARE(opens, 5);
    QCOMPARE(drawnGroups(*form), QStringList{"江苏=1"});
    QVERIFY(form->QZ3DLabel1->Caption().startsWith(QStringLiteral("查找条件：")));
    QVERIFY(form->QZ3DLabel1->Caption().size() > 5);
    scriptFind(f.ui, QString());
    form->button_findClick();
    QCOMPARE(opens, 5);
    QCOMPARE(drawnGroups(*form), QStringList{"江苏=1"});
}

void TestEmployeePictureForm::pieAndBarsShowTheSameData() {
    Fixture f;
    auto form = openForm(f.ui, kAllData, QStringLiteral("籍贯"));
    QVERIFY(form->Series1->isVisible());
    QVERIFY(!form->Series2->isVisible());
    const QStringList pie = drawnGroups(*form);
    QCOMPARE(pie.size(), 4);
    form->RadioButton2->click();
    QVERIFY(!form->Series1->isVisible());
    QVERIFY(form->Series2->isVisible());
    QCOMPARE(drawnGroups(*form), pie);
    QCOMPARE(form->Chart->title(), QStringLiteral("员工籍贯分析图"));
    form->RadioButton1->click();
    QVERIFY(form->Series1->isVisible());
    QVERIFY(!form->Series2->isVisible());
    QCOMPARE(drawnGroups(*form), pie);
    // The shares as the marks read them.
    QCOMPARE(ChartMarkText(QStringLiteral("男"), 3, 5), QStringLiteral("男 60 %"));
    QCOMPARE(ChartMarkText(QStringLiteral("女"), 1, 3), QStringLiteral("女 33.33 %"));
    QCOMPARE(ChartMarkText(QStringLiteral("北京"), 3, 8), QStringLiteral("北京 37.5 %"));
    QCOMPARE(ChartMarkText(QString(), 2, 3), QStringLiteral(" 66.67 %"));
}

void TestEmployeePictureForm::radioButtonsStayCentred_data() {
    QTest::addColumn<int>("spare"); // Panel7's width less Panel8's
    QTest::addColumn<int>("left");
    QTest::newRow("even") << 10 << 5;
    QTest::newRow("half to the even below") << 13 << 6;
    QTest::newRow("half to the even above") << 11 << 6;
    QTest::newRow("none") << 0 << 0;
}

void TestEmployeePictureForm::radioButtonsStayCentred() {
    QFETCH(int, spare);
    QFETCH(int, left);
    Fixture f;
    auto form = openForm(f.ui, kAllData, QString());
    form->Panel7->setFixedWidth(form->Panel8->width() + spare);
    QTRY_COMPARE(form->Panel7->width(), form->Panel8->width() + spare);
    QCOMPARE(form->Panel8->x(), left);
}

void TestEmployeePictureForm::findFieldsAndItemsFromTheLayout_data() {
    QTest::addColumn<QString>("change"); // SQL run on the seeded layout before the window opens
    QTest::addColumn<QStringList>("items");
    QTest::newRow("default layout") << QString() << kDefaultItems;
    QTest::newRow("no text columns")
        << "DELETE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_TYPE = 'String' AND FIELD_NAME NOT IN "
           "('EMPLOYEE_ID', 'EMPLOYEE_NAME', 'EMPLOYEE_BIRTHDAY', 'EMPLOYEE_CARD_ID')"
        << QStringList{"部门名称"};
    QTest::newRow("empty caption, date and number typed text columns left out")
        << "UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_DISPLAY_NAME = CASE FIELD_NAME WHEN "
           "'EMPLOYEE_TEXT_FIELD2' THEN NULL ELSE FIELD_DISPLAY_NAME END, FIELD_TYPE = CASE FIELD_NAME "
           "WHEN 'EMPLOYEE_TEXT_FIELD3' THEN 'Date' WHEN 'EMPLOYEE_TEXT_FIELD4' THEN 'Integer' WHEN "
           "'EMPLOYEE_SEX' THEN 'Memo' ELSE FIELD_TYPE END"
        << QStringList{"部门名称", "性别", "籍贯", "工作职务", "是否签合同", "联系电话", "备注"};
}

void TestEmployeePictureForm::findFieldsAndItemsFromTheLayout() {
    QFETCH(QString, change);
    QFETCH(QStringList, items);
    Fixture f;
    {
        auto seeding = openForm(f.ui, QString(), QString());
        QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE"), kDefaultEmployeeLayoutRowCount);
    }
    if (!change.isEmpty())
        f.db->Execute(change);
    Shared().EmployeeNameCaption.clear();
    f.ui.StatusRequests.clear();
    auto form = openForm(f.ui, QString(), QString());
    QCOMPARE(f.ui.StatusRequests.value(0), QStringList{"员工分析项目选择"} + items);
    QCOMPARE(form->PrintFields.size(), size_t(48));
    QCOMPARE(form->FieldsData.size(), size_t(48));

    // The find fields: the department, every layout row aliased "A", the
    // birthday's month and day after the birthday, then the bookkeeping entries.
    QStringList names;
    for (const TFieldsData& d : form->FieldsData)
        if (!d.FieldName.isEmpty())
            names << d.FieldName;
    QCOMPARE(names.first(), QStringLiteral("COMPANY_DEPT_NAME"));
    QCOMPARE(names.mid(names.size() - 8),
             (QStringList{"EMPLOYEE_NOTE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE",
                          "EMPLOYEE_RECORD_ID", "COMPANY_ID", "EMPLOYEE_ORDER_ID"}));
    const qsizetype birthday = names.indexOf(QStringLiteral("EMPLOYEE_BIRTHDAY"));
    QCOMPARE(names.value(birthday + 1), QStringLiteral("EMPLOYEE_BIRTHDAY_FIND"));
    const TFieldsData& find = form->FieldsData[size_t(birthday + 1)];
    QCOMPARE(find.DisplayLabel, QStringLiteral("员工生日"));
    QCOMPARE(find.FindKind, QStringLiteral("BS"));
    QCOMPARE(find.TableAlias, QStringLiteral("A"));
    for (const TFieldsData& d : form->FieldsData)
        if (d.FieldName.startsWith(QLatin1String("EMPLOYEE_TEXT_FIELD")))
            QCOMPARE(d.TableAlias, QStringLiteral("A"));
    // The find dialog offers the captioned entries with a find kind.
    QCOMPARE(form->FindFormDialog->FormBase()->FieldsData.size(), form->FieldsData.size());
    // Each column's caption is stored under its own column.
    QCOMPARE(Shared().EmployeeNameCaption, QStringLiteral("员工姓名"));
}

void TestEmployeePictureForm::failedSeedLeavesTheLayoutEmpty() {
    Fixture f;
    f.db->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON SYS_EMPLOYEE_FIELD_TABLE "
                                 "WHEN NEW.FIELD_NAME = 'EMPLOYEE_NUMBER_FIELD3' BEGIN SELECT RAISE(ABORT, "
                                 "'refused'); END"));
    TFormPtr<TEmployeePictureForm> form = TQZBaseForm::Create<TEmployeePictureForm>(nullptr);
    QVERIFY(!f.ui.Texts().isEmpty());
    QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE"), 0);
    // The window still opens, with nothing to chart.
    QCOMPARE(form->PrintFields.at(0).FieldName, QString());
    form->show();
    QVERIFY(form->isVisible());
    QVERIFY(!form->Query->Active());
}

void TestEmployeePictureForm::printsOnePageOnlyWithRows() {
    Fixture f;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    auto form = openForm(f.ui, kAllData, QStringLiteral("部门名称"));
    form->Printer().setOutputFormat(QPrinter::PdfFormat);
    form->Printer().setOutputFileName(pdf);
    form->RadioButton2->click();
    showAndFocus(form.get());
    press(Qt::Key_F11);
    QCOMPARE(f.ui.PrintRequests, 0);
    QVERIFY(QFileInfo(pdf).size() > 0);
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QFAIL("pdfinfo is not installed (scripts/install-deps installs it)");
    QVERIFY(
        run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    QVERIFY(QFile::remove(pdf));

    // An empty chart and a closed one print nothing.
    chooseNode(*form, {"销售部", "华东区", "南京组"});
    f.ui.Statuses << QStringLiteral("联系电话");
    form->SpeedButton1->click();
    QVERIFY(form->Query->Active());
    QCOMPARE(drawnGroups(*form), QStringList{"=1"});
    scriptFind(f.ui, QStringLiteral("钱九五"));
    form->button_findClick();
    QVERIFY(form->Query->Active());
    QCOMPARE(form->Query->RecordCount(), 0);
    showAndFocus(form.get());
    press(Qt::Key_F11);
    f.ui.Statuses << QString();
    form->SpeedButton1->click();
    QVERIFY(!form->Query->Active());
    form->button_printClick();
    QVERIFY(!QFileInfo::exists(pdf));
    QCOMPARE(f.ui.Texts(), QStringList());

    // Without a printer to take it, the printer message; the save dialog
    // that follows is cancelled: no file.
    QPrinter none;
    QVERIFY(!form->PrintChart(none));
    QCOMPARE(f.ui.Texts(), QStringList{"info: 打印机错误或打印机驱动程序错误 !"});
}

// Without a printer, F11 says the printer message and prints into the PDF
// file the save dialog names; the chart's printer keeps no file, so every
// print asks again.
void TestEmployeePictureForm::printsIntoPdfWithoutPrinter() {
    Fixture f;
    QTemporaryDir dir;
    auto form = openForm(f.ui, kAllData, QStringLiteral("部门名称"));
    const QString printerMessage = QStringLiteral("info: 打印机错误或打印机驱动程序错误 !");
    showAndFocus(form.get());
    f.ui.Clear();
    press(Qt::Key_F11); // the save dialog is cancelled
    QCOMPARE(f.ui.Texts(), QStringList{printerMessage});
    QCOMPARE(f.ui.SaveSuggestions.size(), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());

    f.ui.SaveNames = {dir.filePath(QStringLiteral("chart"))};
    press(Qt::Key_F11);
    QCOMPARE(f.ui.Texts(), (QStringList{printerMessage, printerMessage}));
    QCOMPARE(f.ui.PrintRequests, 0);
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QFAIL("pdfinfo is not installed (scripts/install-deps installs it)");
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY(form->Printer().outputFileName().isEmpty());

    // A file that cannot be written: the printer message again, and false.
    QFile blocker(dir.filePath(QStringLiteral("folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    f.ui.Clear();
    f.ui.SaveNames = {dir.filePath(QStringLiteral("folder/chart.pdf"))};
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY(!form->PrintChart(form->Printer()));
    QCOMPARE(f.ui.Texts(), (QStringList{printerMessage, printerMessage}));
    QCOMPARE(f.ui.SaveSuggestions.size(), 3);
    QVERIFY(form->Printer().outputFileName().isEmpty());
}

void TestEmployeePictureForm::printedLabelsReadBackReadable_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("bars");
    QTest::addColumn<QStringList>("marks");
    // The main window's client size (none: the design size) and the paper's side.
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("landscape");
    const QStringList education{"博士 12.5 %", "高中 25 %", "本科 25 %", "大专 37.5 %"};
    const QSize design;
    QTest::newRow("education as a pie, with its legend")
        << "文化水平" << false << education << design << false;
    QTest::newRow("education as bars") << "文化水平" << true << education << design << false;
    QTest::newRow("sex as bars") << "性别" << true << QStringList{"女 37.5 %", "男 62.5 %"} << design
                                 << false;
    // Charts far wider than high: laid out in their own shape they print a
    // tiny pie whose legend loses entries, flat bars, or cannot shrink far
    // enough.
    const QSize wide(3840, 1035);
    const QSize wider(5760, 1075);
    QTest::newRow("wide pie") << "文化水平" << false << education << wide << false;
    QTest::newRow("wide pie, landscape") << "文化水平" << false << education << wide << true;
    QTest::newRow("wider pie") << "文化水平" << false << education << wider << false;
    QTest::newRow("wider bars") << "文化水平" << true << education << wider << false;
    QTest::newRow("wider bars, landscape") << "文化水平" << true << education << wider << true;
    // Thirty native places: every one in the legend.
    QStringList places;
    for (const QString& place : kThirtyPlaces)
        places << place + QStringLiteral(" 3.33 %");
    QTest::newRow("thirty places as a pie") << "籍贯" << false << places << QSize(1920, 1035) << false;
    QTest::newRow("thirty places as a pie, landscape")
        << "籍贯" << false << places << QSize(1920, 1035) << true;
    QTest::newRow("thirty places as a wide pie") << "籍贯" << false << places << wide << false;
}

// The chart printed on A4 reads back as drawn: a PDF reader copies every
// label's ideographs, never a radical that looks like one (⼥ for 女, ⼤ for
// 大), so a search finds them; and every label stands at least 9 pt high,
// drawn large on the sheet with the whole legend, whatever the window's shape.
void TestEmployeePictureForm::printedLabelsReadBackReadable() {
    QFETCH(QString, item);
    QFETCH(bool, bars);
    QFETCH(QStringList, marks);
    QFETCH(QSize, client);
    QFETCH(bool, landscape);
    Fixture f;
    f.mainClient(client);
    if (item == QStringLiteral("籍贯")) {
        // One serving employee from each place.
        f.db->Execute(QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE"));
        for (qsizetype i = 0; i < marks.size(); ++i)
            f.employee(QStringLiteral("P%1").arg(i + 10), QStringLiteral("某某"), QStringLiteral("002"),
                       kServing, "男", marks[i].section(QLatin1Char(' '), 0, 0).toUtf8().constData());
    }
    for (const auto& [level, ids] :
         {std::pair{"博士", "'EA1'"}, std::pair{"高中", "'EA2','EA3'"}, std::pair{"本科", "'EA8','EA9'"},
          std::pair{"大专", "'EA4','EA5','EA7'"}})
        f.db->Execute(QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD3 = %1 WHERE "
                                     "EMPLOYEE_RECORD_ID IN (%2)")
                          .arg(QuotedStr(QString::fromUtf8(level)), QString::fromUtf8(ids)));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    auto form = openForm(f.ui, kAllData, item);
    if (bars)
        form->RadioButton2->click();
    QCoreApplication::processEvents(); // the chart laid out for the view shown
    const QImage shown = form->DBChartSum1->grab().toImage();
    form->Printer().setOutputFormat(QPrinter::PdfFormat);
    form->Printer().setOutputFileName(pdf);
    form->Printer().setPageSize(QPageSize(QPageSize::A4));
    form->Printer().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QVERIFY(form->PrintChart(form->Printer()));
    QCOMPARE(f.ui.Texts(), QStringList());
    // The chart on the screen stays as it was.
    QCOMPARE(form->DBChartSum1->grab().toImage(), shown);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is not installed (scripts/install-deps installs it)");
    const QList<TPdfWord> words = PdfWords(pdf).value(0).Words;
    QStringList texts;
    for (const TPdfWord& w : words) {
        texts << w.Text;
        for (const QChar c : w.Text)
            QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(w.Text));
    }
    QVERIFY2(texts.contains(QStringLiteral("员工") + item + QStringLiteral("分析图")),
             qPrintable(texts.join(QLatin1Char(' '))));
    const QRectF title = std::find_if(words.cbegin(), words.cend(), [&](const TPdfWord& w) {
                             return w.Text == QStringLiteral("员工") + item + QStringLiteral("分析图");
                         })->Box;
    // The page as printed, two dots to the point: a word clipped away by
    // the chart still stands in the text layer, but leaves no ink.
    const QImage page = PdfFirstPage(pdf, 144).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY(!page.isNull());
    const auto inked = [&page](const QRectF& box) {
        const QRect dots = QRectF(box.topLeft() * 2, box.size() * 2).toAlignedRect() & page.rect();
        for (int y = dots.top(); y <= dots.bottom(); ++y)
            for (int x = dots.left(); x <= dots.right(); ++x)
                if (page.pixelColor(x, y).value() < 128)
                    return true;
        return false;
    };
    // Each mark reads whole on one line (label, share, "%"), once on a bar
    // and twice on a pie (beside its slice and in the legend), every word of
    // it drawn and at least 9 pt high: its box, and its type size, the width
    // of its label's ideographs, each one em wide (a hundredth of a point
    // left for rounding); none runs into the title.
    QList<QRectF> found;
    for (const QString& mark : marks) {
        const QStringList parts = mark.split(QLatin1Char(' '));
        int times = 0;
        for (const TPdfWord& label : words) {
            if (label.Text != parts.first())
                continue;
            QList<QRectF> boxes{label.Box};
            for (qsizetype k = 1; k < parts.size(); ++k) {
                const QRectF last = boxes.last();
                const auto next = std::find_if(words.cbegin(), words.cend(), [&](const TPdfWord& w) {
                    return w.Text == parts[k] && qAbs(w.Box.bottom() - last.bottom()) < 1 &&
                           w.Box.left() > last.right() - 1 && w.Box.left() < last.right() + last.height();
                });
                if (next == words.cend())
                    break;
                boxes << next->Box;
            }
            if (boxes.size() != parts.size())
                continue;
            ++times;
            found << boxes.first().united(boxes.last());
            const qreal em = label.Box.width() / label.Text.size();
            QVERIFY2(em >= 8.99, qPrintable(QStringLiteral("%1: %2 pt").arg(mark).arg(em)));
            for (const QRectF& box : boxes) {
                QVERIFY2(box.height() >= 9.0,
                         qPrintable(QStringLiteral("%1: %2 pt").arg(mark).arg(box.height())));
                QVERIFY2(!box.intersects(title), qPrintable(mark));
                QVERIFY2(inked(box), qPrintable(mark + QStringLiteral(" is not drawn")));
            }
        }
        // Thirty slices' labels overlap one another: there only the legend's
        // read whole for sure.
        QVERIFY2(times == (bars ? 1 : 2) || (marks.size() > 10 && times == 1),
                 qPrintable(mark + QStringLiteral(" in ") + texts.join(QLatin1Char(' '))));
    }
    // The legend shows every entry: one column of marks, all beginning at
    // the same place.
    QList<QRectF> beside = found;
    if (!bars) {
        qreal legendLeft = 0;
        qsizetype legend = 0;
        for (const QRectF& box : found) {
            const auto entries = std::count_if(found.cbegin(), found.cend(), [&](const QRectF& other) {
                return qAbs(other.left() - box.left()) < 0.5;
            });
            if (entries > legend) {
                legend = entries;
                legendLeft = box.left();
            }
        }
        QCOMPARE(legend, marks.size());
        beside.removeIf([&](const QRectF& box) { return qAbs(box.left() - legendLeft) < 0.5; });
    }
    // The chart is drawn large, not squeezed into a strip of the sheet: the
    // marks beside the slices or above the bars spread over at least a
    // quarter of the paper's shorter side.
    qreal top = beside.value(0).top();
    qreal bottom = beside.value(0).bottom();
    for (const QRectF& box : beside) {
        top = qMin(top, box.top());
        bottom = qMax(bottom, box.bottom());
    }
    const QSizeF paper = form->Printer().pageLayout().fullRect(QPageLayout::Point).size();
    QVERIFY2(bottom - top >= qMin(paper.width(), paper.height()) / 4,
             qPrintable(QStringLiteral("%1 pt").arg(bottom - top)));
}

void TestEmployeePictureForm::printedChartShowsEveryGroupWhole_data() {
    QTest::addColumn<QString>("item"); // 民族: four nations; 部门名称: that many departments
    QTest::addColumn<int>("departments");
    QTest::addColumn<bool>("bars");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("landscape");
    const QSize design;
    const QSize wide(1920, 1035);
    QTest::newRow("four nations as a pie") << "民族" << 0 << false << design << false;
    QTest::newRow("four nations as a pie, wide window") << "民族" << 0 << false << wide << false;
    QTest::newRow("four departments as a pie, landscape") << "部门名称" << 4 << false << design << true;
    QTest::newRow("four departments as bars") << "部门名称" << 4 << true << design << false;
    QTest::newRow("72 departments as a pie") << "部门名称" << 72 << false << design << false;
    QTest::newRow("72 departments as a pie, wide window, landscape")
        << "部门名称" << 72 << false << wide << true;
    QTest::newRow("72 departments as bars") << "部门名称" << 72 << true << design << false;
    QTest::newRow("72 departments as bars, wide window, landscape")
        << "部门名称" << 72 << true << wide << true;
}

// Printed on A4, the chart shows every group whole: no text is cut short, no
// word stands over another, and each group's name with its share reads on
// the sheet (beside its slice, above its bar or in the legend), at least
// 9 pt high.
void TestEmployeePictureForm::printedChartShowsEveryGroupWhole() {
    QFETCH(QString, item);
    QFETCH(int, departments);
    QFETCH(bool, bars);
    QFETCH(QSize, client);
    QFETCH(bool, landscape);
    Fixture f;
    f.mainClient(client);
    QStringList groups;
    QList<int> counts;
    if (departments > 0) {
        // A few departments of one size (bars of one height, their marks
        // side by side), many of four sizes.
        groups = leafDepartments().mid(0, departments);
        for (qsizetype g = 0; g < groups.size(); ++g)
            counts << (departments > 4 ? int(1 + g % 4) : 5);
    } else {
        groups = QStringList{"蒙古族", "满族", "回族", "汉族"};
        counts = {7, 10, 20, 40};
    }
    f.db->StartTransaction();
    replaceEmployees(f, groups, counts, departments > 0);
    f.db->Commit();
    const int total = std::accumulate(counts.cbegin(), counts.cend(), 0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    auto form = openForm(f.ui, kAllData, item);
    QCOMPARE(form->Series1->count(), int(groups.size()));
    if (bars)
        form->RadioButton2->click();
    QCoreApplication::processEvents();
    form->Printer().setOutputFormat(QPrinter::PdfFormat);
    form->Printer().setOutputFileName(pdf);
    form->Printer().setPageSize(QPageSize(QPageSize::A4));
    form->Printer().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QImage shown = form->DBChartSum1->grab().toImage();
    QVERIFY(form->PrintChart(form->Printer()));
    QCOMPARE(f.ui.Texts(), QStringList());
    // The chart on the screen stays as it was, though the paper's legend
    // took far more room.
    QCOMPARE(form->DBChartSum1->grab().toImage(), shown);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is not installed (scripts/install-deps installs it)");
    QCOMPARE(PdfPageCount(pdf), 1);
    const QString text = PdfPlainText(pdf);
    QVERIFY2(!text.contains(QChar(0x2026)) && !text.contains(QLatin1String("..")), qPrintable(text));
    const QList<TPdfWord> words = PdfWords(pdf).value(0).Words;
    QVERIFY(words.size() > groups.size());
    for (qsizetype i = 0; i < words.size(); ++i)
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            const QRectF common = words[i].Box.intersected(words[j].Box);
            QVERIFY2(common.width() < 0.5 || common.height() < 0.5,
                     qPrintable(QStringLiteral("%1 over %2").arg(words[i].Text, words[j].Text)));
        }
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QString mark = ChartMarkText(groups[g], counts[g], total);
        const QList<QRectF> found = markOccurrences(words, mark);
        QVERIFY2(!found.isEmpty(), qPrintable(mark + QStringLiteral(" in ") + text));
        for (const QRectF& box : found)
            QVERIFY2(qMin(box.width(), box.height()) >= 9.0,
                     qPrintable(QStringLiteral("%1: %2").arg(mark).arg(qMin(box.width(), box.height()))));
    }
}

void TestEmployeePictureForm::manyGroupsStandClearOnScreen_data() {
    QTest::addColumn<bool>("bars");
    // The main window's client size (none: the design size).
    QTest::addColumn<QSize>("client");
    QTest::newRow("72 bars, wide window") << true << QSize(1920, 1035);
    QTest::newRow("72 bars, design size") << true << QSize();
    QTest::newRow("72 slices, design size") << false << QSize();
}

// On the screen too, 72 groups' marks neither stand over one another nor run
// out of the chart, and every group is named: the texts that find no room
// beside their slices or above their bars are in the legend, whole.
void TestEmployeePictureForm::manyGroupsStandClearOnScreen() {
    QFETCH(bool, bars);
    QFETCH(QSize, client);
    Fixture f;
    f.mainClient(client);
    const QStringList groups = leafDepartments();
    QList<int> counts;
    for (qsizetype g = 0; g < groups.size(); ++g)
        counts << int(1 + g % 4);
    f.db->StartTransaction();
    replaceEmployees(f, groups, counts, true);
    f.db->Commit();
    auto form = openForm(f.ui, kAllData, QStringLiteral("部门名称"));
    if (bars)
        form->RadioButton2->click();
    QCoreApplication::processEvents();
    QList<QRectF> boxes;
    QStringList texts;
    for (const QGraphicsItem* item : form->Chart->childItems()) {
        QList<const QGraphicsItem*> family{item};
        for (const QGraphicsItem* child : item->childItems())
            family << child;
        for (const QGraphicsItem* member : family) {
            const auto* shown = dynamic_cast<const QGraphicsSimpleTextItem*>(member);
            if (!shown || !shown->isVisible())
                continue;
            const QRectF box = shown->sceneBoundingRect();
            QVERIFY2(form->Chart->sceneBoundingRect().contains(box), qPrintable(shown->text()));
            // Smaller text would not read.
            QVERIFY2(shown->font().pixelSize() >= 7, qPrintable(shown->text()));
            for (qsizetype k = 0; k < boxes.size(); ++k)
                QVERIFY2(!box.intersects(boxes[k]),
                         qPrintable(shown->text() + QStringLiteral(" over ") + texts[k]));
            boxes << box;
            texts << shown->text();
        }
    }
    const int total = std::accumulate(counts.cbegin(), counts.cend(), 0);
    for (qsizetype g = 0; g < groups.size(); ++g)
        QVERIFY2(texts.contains(ChartMarkText(groups[g], counts[g], total)), qPrintable(groups[g]));
}

// Two groups whose marks are too long to stand beside their slices: both
// marks are in the legend, and the pie, with no mark to make room for,
// keeps the design's size.
void TestEmployeePictureForm::pieKeepsItsSizeWithoutMarks() {
    Fixture f;
    const QStringList groups{QString(50, QChar(0x6C49)), QString(50, QChar(0x56DE))};
    replaceEmployees(f, groups, {1, 1}, false);
    auto form = openForm(f.ui, kAllData, QStringLiteral("民族"));
    QCoreApplication::processEvents();
    QStringList shown;
    for (QGraphicsItem* item : form->Chart->childItems()) {
        QList<QGraphicsItem*> family{item};
        family << item->childItems();
        for (const QGraphicsItem* member : std::as_const(family))
            if (const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(member);
                text && text->isVisible())
                shown << text->text();
    }
    QCOMPARE(sorted(shown), sorted({ChartMarkText(groups[0], 1, 2), ChartMarkText(groups[1], 1, 2)}));
    QCOMPARE(form->Series1->pieSize(), 0.6);
}

void TestEmployeePictureForm::keysAndTheirMessages() {
    Fixture f;
    auto form = openForm(f.ui, kAllData, QStringLiteral("性别"));
    // The tool bar: find, the four steps, print and close.
    for (QToolButton* b : {form->button_find, form->button_First, form->button_Prior, form->button_next,
                           form->button_Last, form->button_print, form->button_close})
        QVERIFY2(b->isVisible(), qPrintable(b->text()));
    for (QToolButton* b : {form->button_add, form->button_edit, form->button_delete, form->button_save,
                           form->button_cancel, form->Button_Other, form->button_check})
        QVERIFY2(b->isHidden(), qPrintable(b->text()));
    QCOMPARE(form->Button_Other->text(), QStringLiteral("移动"));
    QCOMPARE(form->button_check->text(), QStringLiteral("审核"));
    // The hidden record buttons stay enabled by the add right, but their keys
    // do nothing: the root selected, then a department.
    QVERIFY(form->button_add->isHidden() && form->button_add->isEnabled());
    for (const QStringList& node : {QStringList(), QStringList{"生产部"}}) {
        if (!node.isEmpty())
            chooseNode(*form, node);
        f.ui.Clear();
        for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9})
            press(key);
        QCOMPARE(f.ui.Texts(), QStringList());
        QCOMPARE(form->Query->State(), dsBrowse);
    }
    QCOMPARE(sorted(drawnGroups(*form)), (QStringList{"女=1", "男=1"}));
    // F10 without a selected node.
    form->QZTreeView->setCurrentItem(nullptr);
    QVERIFY(!form->Query->Active());
    press(Qt::Key_F10);
    QCOMPARE(f.ui.Texts(), QStringList{"info: 必须选择一个单位部门(节点)"});

    // A tree of the company alone.
    f.ui.Clear();
    f.db->Execute(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID <> 'G001'"));
    auto lone = openForm(f.ui, kAllData, QStringLiteral("性别"));
    lone->QZTreeView->RootNode()->setExpanded(true);
    QCOMPARE(lone->QZTreeView->NodeCount(), 1);
    press(Qt::Key_F5);
    QCOMPARE(f.ui.Texts(), QStringList());
}

// The program registers the chart under the name the main window's command
// opens, made as the class the manager knows it by.
void TestEmployeePictureForm::registered() {
    Fixture f;
    RegisterModuleWindows();
    QVERIFY(ModuleRegistry::IsRegistered(ModuleRegistry::kEmployeePictureForm));
    TFormPtr<QWidget> w = ModuleRegistry::Window(ModuleRegistry::kEmployeePictureForm)(nullptr);
    QVERIFY(w);
    QCOMPARE(w->metaObject()->className(), "TEmployeePictureForm");
    QCOMPARE(w->objectName(), ModuleRegistry::kEmployeePictureForm);
    for (const QString& name :
         {ModuleRegistry::kDeptForm, ModuleRegistry::kEmployeeForm, ModuleRegistry::kEmployeePictureForm,
          ModuleRegistry::kUserForm, ModuleRegistry::kPasswordChangeForm})
        ModuleRegistry::Unregister(name);
}

QTEST_MAIN(TestEmployeePictureForm)
#include "tst_employeepictureform.moc"

// The read-only employee record viewer as the attendance and rewards windows
// open it: the editor's layout with the note's own tab order, the record's
// values, photo and header, an empty view for an unknown id, its keys, and
// the borrowed queries left as the opener needs them.

#include "EmployeeRecordFixture.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "records/employee/EmployeeColumns.h"
#include "records/employee/EmployeePhoto.h"
#include "records/employee/EmployeeRecordPanel.h"
#include "records/employee/ShowEmployeeFormUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Fixture = EmployeeRecordFixture;

// The opener's two queries, open as the opener holds them.
struct Opener {
    TQuery layout;
    TQuery departments;
    Opener() {
        layout.DatabaseName = kProgramDatabaseName;
        layout.SQL = QStringList{kEmployeeLayoutSql};
        layout.Open();
        departments.DatabaseName = kProgramDatabaseName;
        departments.SQL =
            QStringList{QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE")};
        departments.Open();
    }
};

// Shows the viewer on the id and runs `step` in it; the step may close it.
void inViewer(Fixture& f, Opener& opener, const QString& id,
              const std::function<void(TShowEmployeeForm&)>& step) {
    TFormPtr<TShowEmployeeForm> viewer = TQZBaseForm::Create<TShowEmployeeForm>(nullptr);
    viewer->EmployeeRecordId = id;
    viewer->FieldLayoutQuery = &opener.layout;
    viewer->DeptLookupQuery = &opener.departments;
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        QCOMPARE(&d, static_cast<QDialog*>(viewer.get()));
        ran = true;
        step(*viewer);
    };
    Ui().RunModal(*viewer);
    QVERIFY(ran);
}

// Every named widget of the record panel: geometry, shown or hidden, caption.
QStringList panelLook(const TEmployeeRecordPanel& panel) {
    QStringList out;
    for (const QWidget* w : panel.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect g = w->geometry();
        QString line = QStringLiteral("%1 %2,%3 %4x%5 %6")
                           .arg(w->objectName())
                           .arg(g.x())
                           .arg(g.y())
                           .arg(g.width())
                           .arg(g.height())
                           .arg(w->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"));
        if (const auto* label = qobject_cast<const QLabel*>(w))
            line += QLatin1Char(' ') + label->text();
        out << line;
    }
    out.sort();
    return out;
}

// The texts the viewer's placed controls show, by column.
QString shown(const TShowEmployeeForm& v) {
    const TEmployeeRecordPanel& p = *v.RecordPanel;
    return QStringList{p.QZDBEdit41->text(),
                       p.QZDBEdit5->text(),
                       p.QZDBEdit_EMPLOYEE_SEX->text(),
                       p.QZDBComboEdit_EMPLOYEE_BIRTHDAY->text(),
                       p.TextComboEdit(2)->text(),
                       p.NumberEdit(3)->text(),
                       p.QZDBEdit_EMPLOYEE_TEXT_NOTE->text(),
                       v.QZDBEdit1->text(),
                       v.Label2400->Caption()}
        .join(QLatin1Char('|'));
}

// A function key as the user presses it: to the focused control, or the window.
void keyTo(QWidget& window, Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, key);
}

} // namespace

class TestShowEmployeeForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void looksLikeTheEditor();
    void showsTheRecordReadOnly();
    void emptyLayoutGivesTheFallback();
    void unknownIdGivesAnEmptyView_data();
    void unknownIdGivesAnEmptyView();
    void onlyTheCloseKeyActs();
};

// Over the same layout rows the viewer's panel is the editor's: every
// caption, place, width and hidden caption, the photo box included.
void TestShowEmployeeForm::looksLikeTheEditor() {
    Fixture f;
    f.db->Execute(
        QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_SEX = '女' WHERE EMPLOYEE_ID = 'A1'"));
    f.givePhoto(QStringLiteral("EA1"), QStringLiteral(".BMP"), encodedPicture(30, 40, "BMP"));
    QStringList editorLook;
    int editorNoteTab = 0;
    {
        auto list = openEmployeeList();
        inEmployeeEditor(f, *list, [&](TEditEmployeeForm& e) {
            editorLook = panelLook(*e.RecordPanel);
            editorNoteTab = ControlTabOrder(e.RecordPanel->QZDBEdit_EMPLOYEE_TEXT_NOTE);
        });
    }
    Opener opener;
    inViewer(f, opener, QStringLiteral("EA1"), [&](TShowEmployeeForm& v) {
        QCOMPARE(panelLook(*v.RecordPanel), editorLook);
        QCOMPARE(ControlTabOrder(v.RecordPanel->QZDBEdit_EMPLOYEE_TEXT_NOTE), 22);
        QCOMPARE(v.RecordPanel->Label(3)->text(), QStringLiteral("性别"));
        QVERIFY(!v.RecordPanel->Label(36)->isVisibleTo(v.RecordPanel));
    });
    QCOMPARE(editorNoteTab, 37);
    QVERIFY(editorLook.contains(QStringLiteral("Panel3 804,7 143x174 shown")));
    QCOMPARE(f.ui.Texts(), QStringList());
}

// The record's values, photo and department path; every control read-only,
// the sex in the overlay edit, only the close button shown; the layout query
// left on its last row, both borrowed queries open.
void TestShowEmployeeForm::showsTheRecordReadOnly() {
    Fixture f;
    f.db->Execute(QStringLiteral(
        "UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_SEX = '男', EMPLOYEE_BIRTHDAY = '1990-01-02', "
        "EMPLOYEE_TEXT_FIELD2 = '汉族', EMPLOYEE_NUMBER_FIELD3 = 1234.5, EMPLOYEE_TEXT_NOTE = '备注一' "
        "WHERE EMPLOYEE_ID = 'A2'"));
    f.givePhoto(QStringLiteral("EA2"), QStringLiteral(".JPG"), encodedPicture(200, 300, "JPG"));
    Opener opener;
    inViewer(f, opener, QStringLiteral("EA2"), [&](TShowEmployeeForm& v) {
        QCOMPARE(v.windowTitle(), QStringLiteral("员工资料录入编辑窗口"));
        QCOMPARE(v.size(), QSize(950, 338));
        QCOMPARE(v.y(), 50);
        QCOMPARE(shown(v), QStringLiteral("A2|张二|男|1990-01-02|汉族|1234.5|备注一|00002|销售部 华东区"));
        QCOMPARE(v.Label2400->width(), 940);
        QCOMPARE(v.Label2400->Alignment(), taCenter);
        QVERIFY(!v.PhotoBox->isHidden());
        QCOMPARE(v.PhotoBox->Picture().size(), QSize(200, 300));
        QCOMPARE(v.QyMaster->State(), dsBrowse);
        QCOMPARE(v.QyMaster->FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))->AsString(),
                 QStringLiteral("华东区"));
        const TEmployeeRecordPanel& p = *v.RecordPanel;
        for (const QLineEdit* edit :
             {static_cast<const QLineEdit*>(p.QZDBEdit41), static_cast<const QLineEdit*>(p.QZDBEdit5),
              static_cast<const QLineEdit*>(p.NumberEdit(3)),
              static_cast<const QLineEdit*>(p.QZDBEdit_EMPLOYEE_TEXT_NOTE)})
            QVERIFY2(edit->isReadOnly(), qPrintable(edit->objectName()));
        // The sex overlay lies over the list and in front of it.
        QCOMPARE(p.QZDBEdit_EMPLOYEE_SEX->geometry().topLeft(),
                 p.QZDBComboBox_EMPLOYEE_SEX->geometry().topLeft());
        const QWidgetList order = p.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QVERIFY(order.indexOf(p.QZDBEdit_EMPLOYEE_SEX) > order.indexOf(p.QZDBComboBox_EMPLOYEE_SEX));
        for (QPushButton* b : v.findChildren<QPushButton*>())
            QCOMPARE(b->isVisibleTo(&v), b == v.button_close);
        QCOMPARE(v.button_close->geometry(), QRect(438, 23, 75, 27));
        QCOMPARE(v.button_close->text(), QStringLiteral("关闭[F12]"));
        QVERIFY(v.button_close->isEnabled());
    });
    QCOMPARE(f.ui.Texts(), QStringList());
    QVERIFY(opener.layout.Active() && opener.departments.Active());
    QCOMPARE(opener.layout.RecNo(), opener.layout.RecordCount());
    QCOMPARE(f.scalar(QStringLiteral("SELECT EDIT_NAME FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'A2'")),
             QStringLiteral("李四"));
}

// An empty layout table: the ID and name in row 1, the note captioned "备注"
// right under it at Top 30 with tab order 21.
void TestShowEmployeeForm::emptyLayoutGivesTheFallback() {
    Fixture f;
    f.db->Execute(QStringLiteral("DELETE FROM SYS_EMPLOYEE_FIELD_TABLE"));
    Opener opener;
    inViewer(f, opener, QStringLiteral("EA1"), [&](TShowEmployeeForm& v) {
        const TEmployeeRecordPanel& p = *v.RecordPanel;
        QCOMPARE(p.Label(1)->text(), QStringLiteral("员工编号"));
        QCOMPARE(p.Label(2)->text(), QStringLiteral("员工名称"));
        QCOMPARE(p.Label(37)->text(), QStringLiteral("备注"));
        QCOMPARE(p.QZDBEdit_EMPLOYEE_TEXT_NOTE->geometry(), QRect(63, 30, 738, 20));
        QCOMPARE(p.Label(37)->y(), 34);
        QCOMPARE(ControlTabOrder(p.QZDBEdit_EMPLOYEE_TEXT_NOTE), 21);
        QCOMPARE(p.QZDBEdit5->text(), QStringLiteral("张一"));
        for (int s = 3; s <= 36; ++s)
            QVERIFY(!p.Label(s)->isVisibleTo(v.RecordPanel));
    });
    QCOMPARE(f.ui.Texts(), QStringList());
}

// An id that names no record, also one that would change the statement if it
// were pasted in, shows nothing and says nothing.
void TestShowEmployeeForm::unknownIdGivesAnEmptyView_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("no such record") << "E999";
    QTest::newRow("empty") << "";
    QTest::newRow("quotes stay in the value") << "x' OR '1'='1";
}

void TestShowEmployeeForm::unknownIdGivesAnEmptyView() {
    QFETCH(QString, id);
    Fixture f;
    f.givePhoto(QStringLiteral("EA1"), QStringLiteral(".BMP"), encodedPicture(30, 40, "BMP"));
    Opener opener;
    inViewer(f, opener, id, [&](TShowEmployeeForm& v) {
        QVERIFY(v.QyMaster->Active());
        QVERIFY(v.QyMaster->IsEmpty());
        QCOMPARE(shown(v), QStringLiteral("||||||||"));
        QVERIFY(v.PhotoBox->isHidden());
        QCOMPARE(v.RecordPanel->Label(3)->text(), QStringLiteral("性别")); // laid out all the same
    });
    QCOMPARE(f.ui.Texts(), QStringList());
}

// F3, F5 to F9 and F11 do nothing; F12 closes.
void TestShowEmployeeForm::onlyTheCloseKeyActs() {
    Fixture f;
    Opener opener;
    bool closed = false;
    inViewer(f, opener, QStringLiteral("EA1"), [&](TShowEmployeeForm& v) {
        QVERIFY(QTest::qWaitForWindowActive(&v));
        for (Qt::Key key :
             {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F11}) {
            keyTo(v, key);
            QVERIFY(v.isVisible());
            QCOMPARE(v.QyMaster->State(), dsBrowse);
            QCOMPARE(v.QyMaster->RecordCount(), 1);
        }
        keyTo(v, Qt::Key_F12);
        closed = !v.isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(f.ui.Texts(), QStringList());
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE")), QStringLiteral("3"));
}

QTEST_MAIN(TestShowEmployeeForm)
#include "tst_showemployeeform.moc"

// Function keys of buttons a window keeps hidden: in every window that hides
// a button with a function key, the key never clicks that button, enabled or
// not. Each window is made on a small personnel database (one employee with
// résumé and notes, documents, a picture, an attendance and a rewards record
// with their documents), put where its hidden buttons would act, and every
// scripted question is answered Yes: the keys change no table and no stored
// file, say nothing, open nothing, start no edit and leave the window open.
// Then the purge end to end: the hidden record keys of the purge preview
// delete nothing, and its own "删除" still purges the employee with
// everything that hangs on him.

#include "DbTestUtil.h"
#include "Fun/Shared.h"
#include "WindowTestUtil.h"
#include "app/DeleteArchivesFormUnit.h"
#include "app/DeleteDataFormUnit.h"
#include "component/QZBaseFormUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/attendance/AttendanceModule.h"
#include "records/attendance/EditTimeCardFormUnit.h"
#include "records/attendance/SelectTimeCardFormUnit.h"
#include "records/attendance/TimeCardFormUnit.h"
#include "records/employee/AttachmentFormUnit.h"
#include "records/employee/DeptFormUnit.h"
#include "records/employee/EditEmployeeFormUnit.h"
#include "records/employee/EmployeeColumns.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/employee/EmployeeLayoutRows.h"
#include "records/employee/EmployeePictureFormUnit.h"
#include "records/employee/SetResumeFormUnit.h"
#include "records/employee/ShowEmployeeFormUnit.h"
#include "records/intake/EditIntoEmployeeFormUnit.h"
#include "records/intake/IntoArchiveFormUnit.h"
#include "records/rewards/EditRewardsFormUnit.h"
#include "records/rewards/RewardsFormUnit.h"
#include "records/rewards/RewardsModule.h"
#include "records/rewards/SelectRewardsFormUnit.h"
#include "report/SavePrintTableFormUnit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeySequence>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <sqlite3.h>

namespace {

// A clerk without administrator rank who holds every right of every program;
// departments 001 销售部 and 002 生产部 with the default employee layout;
// employee E1 (A1 张一, 销售部) with his résumé and notes, a document, a
// picture, an attendance record S1 and a rewards record R1 that carry a
// document each, every document with its stored copy; a report template of
// the employee list with its stored file; a staged row of the Excel intake.
struct Fixture : WindowFixture {
    QString dataFile;
    TPrintFieldsArray employeePrintFields = TPrintFieldsArray(100);

    Fixture() {
        TShared& s = Shared();
        s.CurrentUserID = QStringLiteral("U01");
        s.CurrentUserName = QStringLiteral("张三");
        s.CompanyName = QStringLiteral("青竹公司");
        s.IsSystemUser = false;
        s.TodayText = QDate::currentDate().toString(Qt::ISODate);
        s.SetDatabaseFolder(env.DatabaseFolder());
        s.TempFolder = QDir(env.Root()).filePath(QStringLiteral("tmp"));
        QDir().mkpath(s.TempFolder);
        s.SetTimeCardTitle(QStringLiteral("员工考勤"));
        s.SetRewardsTitle(QStringLiteral("员工奖罚"));
        dataFile = QDir(s.DataRootFolder).filePath(QStringLiteral("DataFile"));
        QDir().mkpath(dataFile);

        exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER) VALUES ('U01', '张三', '否')");
        exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) SELECT 'U01', COMPOSE_ID, PROGRAM_ID, "
             "'是', '是', '是', '是', '是', '是' FROM SYS_PROGRAM_TABLE");
        exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) VALUES "
             "('001', 'G001', 1, '销售部'), ('002', 'G001', 2, '生产部')");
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

        exec("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
             "EMPLOYEE_TYPE, EMPLOYEE_ORDER_ID, EMPLOYEE_SEX) VALUES ('001', 'E1', 'A1', '张一', '在职员工', "
             "'00001', '男')");
        exec("INSERT INTO QZ_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_RESUME, EMPLOYEE_NOTE) "
             "VALUES ('E1', '简历', '附注')");
        exec("INSERT INTO QZ_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, FILE_RECORD_ID, "
             "FILE_TITLE_NAME, FILE_ORDER) VALUES ('E1', 'F1', 'doc.txt', 1)");
        exec("INSERT INTO QZ_EMPLOYEE_MASTER_PICTURE_TABLE (EMPLOYEE_RECORD_ID, PICTURE_RECORD_ID, "
             "PICTURE_TITLE_NAME, PICTURE_ORDER) VALUES ('E1', 'G1', 'pic.jpg', 1)");
        record(AttendanceModule(), "S1", "TF1");
        record(RewardsModule(), "R1", "RF1");
        for (const char* f : {"F1", "G1", "TF1", "RF1"})
            write(QDir(dataFile).filePath(QLatin1String(f)));

        exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE) VALUES "
             "('EmployeeFormMaster1', 'BX1', '员工名册', 'M')");
        write(QDir(env.DatabaseFolder()).filePath(QStringLiteral("BX1")));

        exec("INSERT INTO QZ_INTO_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
             "EMPLOYEE_NAME, EMPLOYEE_ORDER_ID) VALUES ('001', 'T1', 'B1', '王五', 'B1')");

        for (int i = 0; i < 100; ++i)
            employeePrintFields[size_t(i)].FieldName = QStringLiteral("OWN%1").arg(i);
    }
    void exec(const char* sql) { db->Execute(QString::fromUtf8(sql)); }
    // A record of E1 in the module's table with a document of its own.
    void record(const TConfigRecordModule& m, const char* id, const char* file) {
        const TRecordDateTimePair& event = m.DateTimePairs.front();
        db->Execute(QStringLiteral("INSERT INTO %1 (%2, EMPLOYEE_RECORD_ID, %3, %4, %5, STATUS) VALUES "
                                   "('%6', 'E1', 'N%6', '2024-03-05', '08:15', '未审核')")
                        .arg(m.RecordTable, m.RecordIdColumn, m.NumberColumn, event.DateColumn,
                             event.TimeColumn, QLatin1String(id)));
        db->Execute(QStringLiteral("INSERT INTO %1 (%2, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
                                   "VALUES ('%3', '%4', 'card.txt', 1)")
                        .arg(m.DocumentTable, m.RecordIdColumn, QLatin1String(id), QLatin1String(file)));
    }
    static void write(const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("stored");
    }

    // Every row of every table, each as "table|value|value...", NULL shown
    // as such, sorted; then every stored file of the documents and templates.
    QStringList snapshot() const {
        QStringList out;
        sqlite3* h = db->Handle();
        QStringList tables;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString& t : tables) {
            QStringList rows;
            sqlite3_prepare_v2(h, QStringLiteral("SELECT * FROM \"%1\"").arg(t).toUtf8().constData(), -1, &st,
                               nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList row{t};
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    row << (sqlite3_column_type(st, c) == SQLITE_NULL
                                ? QStringLiteral("<null>")
                                : QString::fromUtf8(
                                      reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                rows << row.join(QLatin1Char('|'));
            }
            sqlite3_finalize(st);
            rows.sort();
            out << rows;
        }
        for (const QString& folder : {dataFile, env.DatabaseFolder()}) {
            QStringList files;
            QDirIterator it(folder, QDir::Files);
            while (it.hasNext())
                files << QStringLiteral("file|") + QDir(env.Root()).relativeFilePath(it.next());
            files.sort();
            out << files;
        }
        return out;
    }
    int count(const QString& sql) { return Scalar(*db, sql).toInt(); }
    // What differs from an earlier snapshot: the rows and files gone and
    // those new; empty when nothing changed.
    QString changedSince(const QStringList& before) const {
        const QStringList now = snapshot();
        QStringList changes;
        for (const QString& row : before)
            if (!now.contains(row))
                changes << QStringLiteral("gone: ") + row;
        for (const QString& row : now)
            if (!before.contains(row))
                changes << QStringLiteral("new: ") + row;
        return changes.join(QLatin1Char('\n'));
    }
};

// Everything the scripted user interface recorded: boxes and questions,
// modal windows, choosers, pickers, file and print dialogs.
QStringList uiActivity(const ScriptedUi& ui) {
    QStringList out = ui.Texts();
    for (const QString& t : ui.OkCancelTexts)
        out << QStringLiteral("ok/cancel: ") + t;
    for (const QString& t : ui.YesNoCancelTexts)
        out << QStringLiteral("yes/no/cancel: ") + t;
    for (const QString& w : ui.ModalWindows)
        out << QStringLiteral("modal: ") + w;
    for (const auto& c : ui.ChoiceRequests)
        out << QStringLiteral("choice: ") + c.Caption;
    for (const QStringList& s : ui.StatusRequests)
        out << QStringLiteral("status: ") + s.join(QLatin1Char(','));
    for (const QString& t : ui.FileDialogTitles)
        out << QStringLiteral("file dialog: ") + t;
    for (const QString& t : ui.OfferedTitles)
        out << QStringLiteral("record picker: ") + t;
    for (const QStringList& p : ui.PictureRequests)
        out << QStringLiteral("picture: ") + p.join(QLatin1Char(','));
    for (const QString& f : ui.OpenedFiles)
        out << QStringLiteral("opened: ") + f;
    out << QStringLiteral("print dialogs: %1, page ranges: %2, printer setups: %3, folders: %4, fonts: %5")
               .arg(ui.PrintRequests)
               .arg(ui.PageRangeRequests.size())
               .arg(ui.PrinterSetupRequests)
               .arg(ui.DirectoryRequests)
               .arg(ui.FontRequests.size());
    if (ui.LastInitialDate.isValid())
        out << QStringLiteral("calendar: ") + ui.LastInitialDate.toString(Qt::ISODate);
    return out;
}

// What the user interface recorded beyond `before` (an earlier uiActivity).
QStringList uiActivitySince(const ScriptedUi& ui, QStringList before) {
    QStringList added;
    for (const QString& line : uiActivity(ui))
        if (!before.removeOne(line))
            added << line;
    return added;
}

// Yes to every question, OK to every box, Accepted from every modal window:
// whatever a key might start would go ahead.
void answerYesToAnything(ScriptedUi& ui) {
    for (int i = 0; i < 20; ++i) {
        ui.Answers << true;
        ui.OkCancelAnswers << true;
        ui.YesNoCancelAnswers << TYesNoCancel::Yes;
        ui.ModalResults << int(QDialog::Accepted);
    }
}

void dropAnswers(ScriptedUi& ui) {
    ui.Answers.clear();
    ui.OkCancelAnswers.clear();
    ui.YesNoCancelAnswers.clear();
    ui.ModalResults.clear();
}

QString keyName(int key) {
    return QKeySequence(key).toString();
}

QStringList keyNames(const QList<int>& keys) {
    QStringList names;
    for (int key : keys)
        names << keyName(key);
    return names;
}

// Presses the keys of the hidden buttons one after another as the clerk
// does, in a window showing `data`; what each did wrong: a click on its hidden
// button, an insert or edit it started (given up again, so that the next key
// meets the window as it was), or the window it closed.
QStringList pressEach(const QList<QPair<int, QAbstractButton*>>& hidden, QWidget* window, TDataSet* data) {
    QStringList wrong;
    QList<QMetaObject::Connection> watches;
    for (const auto& [key, button] : hidden)
        watches << QObject::connect(button, &QAbstractButton::clicked, window, [&wrong, key = key] {
            wrong << keyName(key) + QStringLiteral(" clicks its hidden button");
        });
    for (const auto& [key, button] : hidden) {
        press(Qt::Key(key));
        if (FormKit::IsEditing(data)) {
            wrong << keyName(key) +
                         (data->State() == dsInsert ? QStringLiteral(" inserts") : QStringLiteral(" edits"));
            data->Cancel();
        }
        if (!window->isVisible()) {
            wrong << keyName(key) + QStringLiteral(" closes the window");
            break;
        }
    }
    for (const QMetaObject::Connection& c : watches)
        QObject::disconnect(c);
    return wrong;
}

// A window as made for the keys: the window, the data set it shows or edits,
// and its hidden buttons by their function keys.
struct TOpened {
    QWidget* window = nullptr;
    TDataSet* data = nullptr;
    QMap<int, QAbstractButton*> hidden;
};
using TCheck = std::function<void(const TOpened&)>;
// Makes and shows the window on the fixture and runs the check on it while
// it is shown (inside the modal run for a window the program runs modally).
using TOpener = std::function<void(Fixture&, const TCheck&)>;

// The find dialog answered with "全部数据".
void allDataFind(ScriptedUi& ui) {
    ui.ModalSteps << [](QDialog& d) {
        auto* find = qobject_cast<TQZFindForm*>(&d);
        QVERIFY(find);
        find->AllDataButton->click();
    };
}

QTreeWidgetItem* chooseNode(TQZTreeView* tree, const QString& name) {
    QTreeWidgetItem* root = tree->RootNode();
    root->setExpanded(true);
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == name) {
            tree->setCurrentItem(root->child(i));
            return root->child(i);
        }
    return nullptr;
}

// Runs `check` on the modal window of class T that `open` runs, then closes it.
template <class T>
void onModal(Fixture& f, const TCheck& check, const std::function<void(T&)>& prepare,
             const std::function<TOpened(T&)>& opened, const std::function<void()>& open) {
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* w = qobject_cast<T*>(&d);
        QVERIFY(w);
        ran = true;
        if (prepare)
            prepare(*w);
        check(opened(*w));
        if (w->button_close->isVisible())
            w->button_close->click();
    };
    open();
    QVERIFY(ran);
}

template <class T> TOpened recordEditor(T& e) {
    return {&e, e.EditDataSet, {{Qt::Key_F11, e.Button_Print}, {Qt::Key_F3, e.button_Ok}}};
}

// The employee list of 销售部, E1 listed.
TFormPtr<TEmployeeForm> employeeList() {
    TFormPtr<TEmployeeForm> list = TQZBaseForm::Create<TEmployeeForm>(nullptr);
    showAndFocus(list.get());
    chooseNode(list->QZTreeView, QStringLiteral("销售部"));
    return list;
}

TFormPtr<TSelectEmployeeFileForm> employeeDocuments() {
    TFormPtr<TSelectEmployeeFileForm> list = TQZAppPopForm::Create<TSelectEmployeeFileForm>(nullptr);
    list->OwnerRecordId = QStringLiteral("E1");
    list->HeaderText1 = QStringLiteral("销售部");
    list->HeaderText2 = QStringLiteral("张一");
    list->Rights = TProgramRights{};
    list->Rights.AddRight = list->Rights.EditRight = list->Rights.PrintRight = true;
    showAndFocus(list.get());
    return list;
}

// E1's list of attendance or rewards records, as the employee window opens it.
template <class T> void recordsOfEmployee(Fixture& f, const TCheck& check) {
    TFormPtr<T> list = TQZAppPopForm::Create<T>(nullptr);
    list->EmployeeRecordId = QStringLiteral("E1");
    list->EmployeeId = QStringLiteral("A1");
    list->EmployeeName = QStringLiteral("张一");
    list->EmployeePrintFields = &f.employeePrintFields;
    TProgramRights& r = list->Rights;
    r.AddRight = r.EditRight = r.BrowseRight = r.PrintRight = r.VerifyRight = true;
    showAndFocus(list.get());
    QCOMPARE(list->Query->RecordCount(), 1);
    check({list.get(), list->Query, {{Qt::Key_F3, list->button_Ok}}});
}

// The editor of the module's list window, opened on its record by a double click.
template <class List, class Editor> void recordEditorOfModule(Fixture& f, const TCheck& check) {
    TFormPtr<List> list = TQZBaseForm::Create<List>(nullptr);
    allDataFind(f.ui);
    showAndFocus(list.get());
    QCOMPARE(list->Query->RecordCount(), 1);
    onModal<Editor>(f, check, {}, recordEditor<Editor>, [&] { list->DBGrid1DblClick(); });
}

// The résumé or notes of E1: of the buttons only edit, delete, save, cancel
// and close show.
template <class T> void textEditor(Fixture&, const TCheck& check) {
    TFormPtr<T> w = TQZBaseForm::Create<T>(nullptr);
    w->EmployeeRecordId = QStringLiteral("E1");
    w->Rights.AddRight = true;
    showAndFocus(w.get());
    QCOMPARE(w->Query->RecordCount(), 1);
    check({w.get(),
           w->Query,
           {{Qt::Key_F5, w->Button_add},
            {Qt::Key_F10, w->button_find},
            {Qt::Key_F11, w->Button_Print},
            {Qt::Key_F3, w->button_Ok}}});
}

const QMap<QString, TOpener>& openers() {
    static const QMap<QString, TOpener> map{
        {QStringLiteral("purge preview"),
         [](Fixture& f, const TCheck& check) {
             TFormPtr<TDeleteArchivesForm> w = TDeleteArchivesForm::Create<TDeleteArchivesForm>(nullptr);
             allDataFind(f.ui);
             showAndFocus(w.get());
             QCOMPARE(w->Query->RecordCount(), 1);
             check({w.get(),
                    w->Query,
                    {{Qt::Key_F5, w->button_add},
                     {Qt::Key_F6, w->button_edit},
                     {Qt::Key_F7, w->button_delete},
                     {Qt::Key_F8, w->button_save},
                     {Qt::Key_F9, w->button_cancel},
                     {Qt::Key_F11, w->Button_Print}}});
         }},
        {QStringLiteral("workforce chart"),
         [](Fixture& f, const TCheck& check) {
             allDataFind(f.ui);
             f.ui.Statuses << QStringLiteral("性别");
             TFormPtr<TEmployeePictureForm> w = TQZBaseForm::Create<TEmployeePictureForm>(nullptr);
             showAndFocus(w.get());
             check({w.get(),
                    w->Query,
                    {{Qt::Key_F5, w->button_add},
                     {Qt::Key_F6, w->button_edit},
                     {Qt::Key_F7, w->button_delete},
                     {Qt::Key_F8, w->button_save},
                     {Qt::Key_F9, w->button_cancel}}});
         }},
        {QStringLiteral("résumé"), textEditor<TSetResumeForm>},
        {QStringLiteral("notes"), textEditor<TSetNoteForm>},
        {QStringLiteral("Excel intake list"),
         [](Fixture& f, const TCheck& check) {
             allDataFind(f.ui);
             TFormPtr<TIntoArchiveForm> w = TQZBaseForm::Create<TIntoArchiveForm>(nullptr);
             showAndFocus(w.get());
             QVERIFY(chooseNode(w->QZTreeView, QStringLiteral("销售部")));
             QCOMPARE(w->Query->RecordCount(), 1);
             check({w.get(),
                    w->Query,
                    {{Qt::Key_F8, w->button_save},
                     {Qt::Key_F9, w->button_cancel},
                     {Qt::Key_F11, w->button_print}}});
         }},
        {QStringLiteral("template list"),
         [](Fixture& f, const TCheck& check) {
             auto w = TQZAppPopForm::Create<TSavePrintTableEditForm>();
             w->PrintIndex = QStringLiteral("EmployeeFormMaster1");
             w->PrintType = QStringLiteral("M");
             w->TemplateFolder = f.env.DatabaseFolder();
             w->TodayText = Shared().TodayText;
             w->UserName = Shared().CurrentUserName;
             showAndFocus(w.get());
             QCOMPARE(w->Query->RecordCount(), 1);
             check({w.get(),
                    w->Query,
                    {{Qt::Key_F5, w->button_add},
                     {Qt::Key_F10, w->button_find},
                     {Qt::Key_F11, w->Button_Print}}});
         }},
        {QStringLiteral("departments"),
         [](Fixture&, const TCheck& check) {
             TFormPtr<TDeptForm> w = TQZBaseForm::Create<TDeptForm>(nullptr);
             showAndFocus(w.get());
             QVERIFY(chooseNode(w->QZTreeView, QStringLiteral("销售部")));
             check({w.get(), w->Query, {{Qt::Key_F10, w->button_find}}});
         }},
        {QStringLiteral("employee list"),
         [](Fixture&, const TCheck& check) {
             TFormPtr<TEmployeeForm> w = employeeList();
             QCOMPARE(w->Query->RecordCount(), 1);
             check({w.get(), w->Query, {{Qt::Key_F8, w->button_save}, {Qt::Key_F9, w->button_cancel}}});
         }},
        {QStringLiteral("employee viewer"),
         [](Fixture& f, const TCheck& check) {
             TQuery layout, departments;
             layout.DatabaseName = departments.DatabaseName = kProgramDatabaseName;
             layout.SQL = QStringList{kEmployeeLayoutSql};
             layout.Open();
             departments.SQL =
                 QStringList{QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE")};
             departments.Open();
             TFormPtr<TShowEmployeeForm> w = TQZBaseForm::Create<TShowEmployeeForm>(nullptr);
             w->EmployeeRecordId = QStringLiteral("E1");
             w->FieldLayoutQuery = &layout;
             w->DeptLookupQuery = &departments;
             onModal<TShowEmployeeForm>(
                 f, check, {},
                 [](TShowEmployeeForm& v) {
                     return TOpened{&v,
                                    v.QyMaster,
                                    {{Qt::Key_F5, v.Button_add},
                                     {Qt::Key_F6, v.button_edit},
                                     {Qt::Key_F7, v.button_delete},
                                     {Qt::Key_F8, v.button_save},
                                     {Qt::Key_F9, v.button_cancel},
                                     {Qt::Key_F11, v.Button_Print},
                                     {Qt::Key_F3, v.button_Ok}}};
                 },
                 [&] { Ui().RunModal(*w); });
         }},
        {QStringLiteral("employee editor"),
         [](Fixture& f, const TCheck& check) {
             TFormPtr<TEmployeeForm> list = employeeList();
             onModal<TEditEmployeeForm>(f, check, {}, recordEditor<TEditEmployeeForm>,
                                        [&] { list->DBGrid1DblClick(); });
         }},
        {QStringLiteral("attendance editor"), recordEditorOfModule<TTimeCardForm, TEditTimeCardForm>},
        {QStringLiteral("rewards editor"),
         recordEditorOfModule<TRewardsAndPunishmentForm, TEditRewardsAndPunishmentForm>},
        {QStringLiteral("staging editor"),
         [](Fixture& f, const TCheck& check) {
             allDataFind(f.ui);
             TFormPtr<TIntoArchiveForm> list = TQZBaseForm::Create<TIntoArchiveForm>(nullptr);
             showAndFocus(list.get());
             QVERIFY(chooseNode(list->QZTreeView, QStringLiteral("销售部")));
             onModal<TEditIntoEmployeeForm>(f, check, {}, recordEditor<TEditIntoEmployeeForm>,
                                            [&] { list->OpenStagingEditor(false); });
         }},
        {QStringLiteral("employee documents"),
         [](Fixture&, const TCheck& check) {
             TFormPtr<TSelectEmployeeFileForm> w = employeeDocuments();
             QCOMPARE(w->Query->RecordCount(), 1);
             check({w.get(), w->Query, {{Qt::Key_F11, w->Button_Print}, {Qt::Key_F3, w->button_Ok}}});
         }},
        {QStringLiteral("document editor"),
         [](Fixture& f, const TCheck& check) {
             TFormPtr<TSelectEmployeeFileForm> list = employeeDocuments();
             // The list opens its editor editing the row; the clerk gives the edit up.
             onModal<TEditAttachmentForm>(
                 f, check, [](TEditAttachmentForm& e) { e.button_cancel->click(); },
                 recordEditor<TEditAttachmentForm>, [&] { list->button_edit->click(); });
         }},
        {QStringLiteral("attendance of the employee"), recordsOfEmployee<TSelectTimeCardForm>},
        {QStringLiteral("rewards of the employee"), recordsOfEmployee<TSelectRewardsAndPunishmentForm>},
    };
    return map;
}

// The purge preview of the purge window, its find answered "全部数据".
void previewStep(ScriptedUi& ui, const std::function<void(TDeleteArchivesForm&)>& step) {
    ui.ModalSteps << [step](QDialog& d) {
        auto* preview = qobject_cast<TDeleteArchivesForm*>(&d);
        QVERIFY(preview);
        step(*preview);
    };
    allDataFind(ui);
}

// Selects the listed employee as the clerk does: a click on his row.
void selectListedEmployee(TDeleteArchivesForm& preview) {
    QCOMPARE(preview.Query->RecordCount(), 1);
    TQZNDBGrid* grid = preview.DBGrid;
    const QModelIndex cell = grid->model()->index(0, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
    QCOMPARE(preview.Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString(),
             QStringLiteral("E1"));
}

} // namespace

class TestFunctionKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hiddenButtonsIgnoreTheirKeys_data();
    void hiddenButtonsIgnoreTheirKeys();
    void purgePreviewDeletesOnlyThroughItsOwnButton_data();
    void purgePreviewDeletesOnlyThroughItsOwnButton();
};

void TestFunctionKeys::hiddenButtonsIgnoreTheirKeys_data() {
    QTest::addColumn<QList<int>>("keys");    // the function keys of the window's hidden buttons
    QTest::addColumn<QList<int>>("enabled"); // those whose hidden button is enabled all the same
    const int F3 = Qt::Key_F3, F5 = Qt::Key_F5, F6 = Qt::Key_F6, F7 = Qt::Key_F7, F8 = Qt::Key_F8,
              F9 = Qt::Key_F9, F10 = Qt::Key_F10, F11 = Qt::Key_F11;
    QTest::newRow("purge preview") << QList<int>{F5, F6, F7, F8, F9, F11} << QList<int>{F5, F6, F7};
    QTest::newRow("workforce chart") << QList<int>{F5, F6, F7, F8, F9} << QList<int>{F5, F6, F7};
    QTest::newRow("résumé") << QList<int>{F5, F10, F11, F3} << QList<int>{F5, F10, F3};
    QTest::newRow("notes") << QList<int>{F5, F10, F11, F3} << QList<int>{F5, F10, F3};
    QTest::newRow("Excel intake list") << QList<int>{F8, F9, F11} << QList<int>{F11};
    QTest::newRow("template list") << QList<int>{F5, F10, F11} << QList<int>{F5, F10};
    QTest::newRow("departments") << QList<int>{F10} << QList<int>{F10};
    QTest::newRow("employee list") << QList<int>{F8, F9} << QList<int>{};
    QTest::newRow("employee viewer") << QList<int>{F5, F6, F7, F8, F9, F11, F3} << QList<int>{F3};
    QTest::newRow("employee editor") << QList<int>{F11, F3} << QList<int>{F11, F3};
    QTest::newRow("attendance editor") << QList<int>{F11, F3} << QList<int>{F11, F3};
    QTest::newRow("rewards editor") << QList<int>{F11, F3} << QList<int>{F11, F3};
    QTest::newRow("staging editor") << QList<int>{F11, F3} << QList<int>{F11, F3};
    QTest::newRow("employee documents") << QList<int>{F11, F3} << QList<int>{F11, F3};
    QTest::newRow("document editor") << QList<int>{F11, F3} << QList<int>{F11, F3};
    QTest::newRow("attendance of the employee") << QList<int>{F3} << QList<int>{F3};
    QTest::newRow("rewards of the employee") << QList<int>{F3} << QList<int>{F3};
}

void TestFunctionKeys::hiddenButtonsIgnoreTheirKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, enabled);
    Fixture f;
    bool checked = false;
    openers().value(QString::fromUtf8(QTest::currentDataTag()))(f, [&](const TOpened& o) {
        checked = true;
        QVERIFY(o.window->isVisible());
        QVERIFY(o.data);
        QVERIFY(!FormKit::IsEditing(o.data));
        // The row names exactly the hidden buttons, each really hidden.
        QList<int> named = o.hidden.keys(), listed = keys;
        std::sort(named.begin(), named.end());
        std::sort(listed.begin(), listed.end());
        QCOMPARE(named, listed);
        QList<int> enabledNow;
        for (int key : keys) {
            QAbstractButton* b = o.hidden.value(key);
            QVERIFY2(b && b->isHidden() && !b->isVisibleTo(o.window), qPrintable(keyName(key)));
            if (b->isEnabled())
                enabledNow << key;
        }
        QCOMPARE(keyNames(enabledNow).join(QLatin1Char(' ')), keyNames(enabled).join(QLatin1Char(' ')));
        // The clerk presses the keys in the window.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && (focus == o.window || o.window->isAncestorOf(focus)));
        const QStringList before = f.snapshot();
        const QStringList said = uiActivity(f.ui);
        answerYesToAnything(f.ui);
        QList<QPair<int, QAbstractButton*>> hidden;
        for (int key : keys)
            hidden.append({key, o.hidden.value(key)});
        QStringList did = pressEach(hidden, o.window, o.data);
        dropAnswers(f.ui);
        did << uiActivitySince(f.ui, said);
        if (const QString changed = f.changedSince(before); !changed.isEmpty())
            did << changed;
        QCOMPARE(did.join(QLatin1Char('\n')), QString());
    });
    QVERIFY(checked);
}

void TestFunctionKeys::purgePreviewDeletesOnlyThroughItsOwnButton_data() {
    QTest::addColumn<bool>("byKey"); // the preview's 删除 by F3, else clicked
    QTest::newRow("删除 clicked") << false;
    QTest::newRow("F3") << true;
}

// The purge window's "删除指定条件的员工纪录": in the preview listing every
// employee, the listed employee selected, the hidden add, edit and delete keys
// do nothing, and closing the preview purges nothing; its own 删除 then purges
// the employee with his notes, documents, pictures, attendance and rewards
// records and their documents, stored copies included.
void TestFunctionKeys::purgePreviewDeletesOnlyThroughItsOwnButton() {
    QFETCH(bool, byKey);
    Fixture f;
    const QStringList before = f.snapshot();
    TFormPtr<TDeleteDataForm> form = TQZBaseForm::Create<TDeleteDataForm>(nullptr);
    showAndFocus(form.get());
    form->RadioButton0->setChecked(true);

    bool ran = false;
    previewStep(f.ui, [&](TDeleteArchivesForm& preview) {
        ran = true;
        QVERIFY(preview.PurgeCondition.isEmpty());
        selectListedEmployee(preview);
        const QStringList said = uiActivity(f.ui);
        answerYesToAnything(f.ui);
        QStringList did = pressEach({{Qt::Key_F5, preview.button_add},
                                     {Qt::Key_F6, preview.button_edit},
                                     {Qt::Key_F7, preview.button_delete}},
                                    &preview, preview.Query);
        dropAnswers(f.ui);
        did << uiActivitySince(f.ui, said);
        if (const QString changed = f.changedSince(before); !changed.isEmpty())
            did << changed;
        QCOMPARE(did.join(QLatin1Char('\n')), QString());
        QCOMPARE(preview.Query->RecordCount(), 1);
        preview.button_close->click();
    });
    form->Button_ok->click();
    QVERIFY(ran);
    QCOMPARE(f.ui.Texts(), QStringList());
    QCOMPARE(f.changedSince(before), QString());

    ran = false;
    previewStep(f.ui, [&](TDeleteArchivesForm& preview) {
        ran = true;
        selectListedEmployee(preview);
        QVERIFY(preview.button_Ok->isVisible());
        QCOMPARE(preview.button_Ok->text(), QStringLiteral("删除"));
        f.ui.Answers << true;
        if (byKey)
            press(Qt::Key_F3);
        else
            preview.button_Ok->click();
    });
    form->Button_ok->click();
    QVERIFY(ran);
    QCOMPARE(f.ui.Texts(),
             (QStringList{
                 QStringLiteral("ask: 是否要删除全部员工资料(包括员工电子文档资料,建议删除前先做个数据备份,"
                                "在删除了不该删除的资料有用刚做的数据备份恢复) ?"),
                 QStringLiteral("info: 数据成功删除")}));
    for (const char* table :
         {"QZ_EMPLOYEE_TABLE", "QZ_EMPLOYEE_NOTE_TABLE", "QZ_EMPLOYEE_MASTER_FILE_TABLE",
          "QZ_EMPLOYEE_MASTER_PICTURE_TABLE", "QZ_EMPLOYEE_TIME_CARD_TABLE", "QZ_TIME_CARD_MASTER_FILE_TABLE",
          "QZ_EMPLOYEE_REWARDS_TABLE", "QZ_REWARDS_MASTER_FILE_TABLE"})
        QVERIFY2(f.count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))) == 0, table);
    QCOMPARE(QDir(f.dataFile).entryList(QDir::Files), QStringList());
    // The rest stays: departments, layout, templates, the staged row.
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM SYS_COMPANY_TABLE")), 2);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM SYS_PRINT_NAME_TABLE")), 1);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM QZ_INTO_EMPLOYEE_TABLE")), 1);
}

QTEST_MAIN(TestFunctionKeys)
#include "tst_functionkeys.moc"

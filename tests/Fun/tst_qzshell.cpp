/*
 * Tests the shell helpers behind the program's choosers, machine settings, query reopening,
 * input-method assignment and backup-folder choice. Each test drives them through a ScriptedUi.
 * Its Choices, Answers, Dates and Directories queues are consumed in call order, and its
 * ChoiceRequests, Texts(), Shown and DirectoryRequests record what the helpers asked for or
 * showed. TestEnv gives each settings or database test its own temporary root, so values written
 * through WriteRegString or MachineSettings land in that root's settings file. Data rows write
 * paths with a {root} marker, which expand swaps for the temporary folder before use.
 */
#include "FakeGrid.h"
#include "Fun/AppException.h"
#include "Fun/QZLinks.h"
#include "Fun/QZQuery.h"
#include "Fun/QZShell.h"
#include "Fun/QZThread.h"
#include "Fun/ScreenCursor.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "platform/AppPaths.h"
#include "platform/Tag.h"
#include "platform/db/Installer.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

namespace {

// A component that is none of the program's controls, with an input-method
// name and a kind: it takes the name as a property.
class FakeControl : public QLineEdit, public IQZControl {
    Q_OBJECT
    Q_PROPERTY(QString ImeName MEMBER m_imeName)
    Q_PROPERTY(int EditType MEMBER m_editType)
public:
    // Starts ImeName at the same marker the test's own controls get, so an unchanged marker
    // afterwards means ApplyImeName left this control alone.
    FakeControl(QWidget* parent, Kind kind, int editType)
        : QLineEdit(parent), m_kind(kind), m_editType(editType) {
        m_imeName = QStringLiteral("<untouched>");
    }
    // Reports the kind given at construction; the test builds one as IQZControl::Edit with a date
    // edit type and expects its name cleared, the same outcome as a typed date control.
    Kind ControlKind() const override { return m_kind; }
    void SetReadOnly(bool) override {}
    bool IsReadOnly() const override { return false; }
    void SetStateColors(const QColor&, const QColor&, const QColor&) override {}
    QString Ime() const { return m_imeName; }

private:
    Kind m_kind;
    // Reachable only through the EditType property, so the cleared name on this date-typed control
    // shows the type is read by property name, not through a program class.
    int m_editType;
    QString m_imeName;
};

// Opens a fresh QSettings on the settings file in INI format, so the result is what a later run
// would read from disk; an absent name gives an empty string.
QString storedRaw(const QString& name) {
    QSettings raw(AppPaths::RegistryFile(), QSettings::IniFormat);
    return raw.value(name).toString();
}

// "{root}" in a path stands for the test's temporary folder.
QString expand(QString text, const QString& root) {
    // Replaces every occurrence of the marker, and text without it comes back unchanged.
    return text.replace(QStringLiteral("{root}"), root);
}
// The list is taken by value and each element rewritten in place, so the data row the caller
// fetched stays as it was.
QStringList expand(QStringList texts, const QString& root) {
    for (QString& t : texts)
        t = expand(t, root);
    return texts;
}

} // namespace

// Each slot with a _data partner runs once per row added there, fetching its columns by name with
// QFETCH.
class TestQZShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choosers();
    void chooseSortOrder_data();
    void chooseSortOrder();
    void settingsSurviveRestart();
    void readRegNumber_data();
    void readRegNumber();
    void unreadableKey();
    void reopenQueryShowCount();
    void reopenQueryCleansUpWhenOpenFails();
    void applyImeName();
    void getBackupFolder_data();
    void getBackupFolder();
    void checkBackupFolder_data();
    void checkBackupFolder();
};

// Choices are answered in order, 3, 0, 2, 1. As the sort-order rows show, 1 is the first item and
// 0 means the dialog was closed; each helper returns the scripted value unchanged.
void TestQZShell::choosers() {
    ScriptedUi ui;
    ui.Choices = {3, 0, 2, 1};
    QCOMPARE(ChooseOneOfThree(QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                              QStringLiteral("操作选择窗口")),
             3);
    QCOMPARE(ChooseOneOfTwo(QStringLiteral("显示在职员工"), QStringLiteral("显示离职员工"),
                            QStringLiteral("操作选择窗口")),
             0);
    QCOMPARE(ChooseOneOfTwo(QStringLiteral("浏览图片"), QStringLiteral("导出图片"),
                            QStringLiteral("操作选择窗口")),
             2);
    QCOMPARE(ChooseOneOfTwoDefault(2, QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("标题")), 1);
    // Each chooser call records exactly one request, so four calls give four entries.
    QCOMPARE(ui.ChoiceRequests.size(), 4);
    QCOMPARE(ui.ChoiceRequests[0].Items, (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(ui.ChoiceRequests[0].Caption, QStringLiteral("操作选择窗口"));
    // The plain choosers ask for a dialog with a close control, whether they offer three items or
    // two.
    QVERIFY(ui.ChoiceRequests[0].WithClose);
    QVERIFY(ui.ChoiceRequests[2].WithClose);
    // The preset chooser is the OK-only dialog with its item chosen beforehand.
    QVERIFY(!ui.ChoiceRequests[3].WithClose);
    // Preset holds the default index passed as the first argument, 2, while the returned 1 came
    // from the script, not from that preset.
    QCOMPARE(ui.ChoiceRequests[3].Preset, 2);
    QCOMPARE(ui.ChoiceRequests[3].Items, (QStringList{"一", "二"}));
}

void TestQZShell::chooseSortOrder_data() {
    // Fields are EMPLOYEE_ID for the first caption and F<n> for the rest; offered is how many
    // captions reach the chooser and tall whether it asks for the taller window.
    QTest::addColumn<int>("captionCount");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("offered");
    QTest::addColumn<bool>("tall");
    QTest::addColumn<QString>("orderBy");
    // With 14 captions only the first 12 are offered; choice 1 picks EMPLOYEE_ID, and prefix A
    // gives A.EMPLOYEE_ID with a dot between.
    QTest::newRow("14 captions: 12 offered, tall, prefix")
        << 14 << "A" << 1 << 12 << true << " ORDER BY A.EMPLOYEE_ID";
    // Choice 12 is the last offered item, F12; an empty prefix adds no dot.
    QTest::newRow("12th of 14") << 14 << "" << 12 << 12 << true << " ORDER BY F12";
    // Nine captions still ask for the tall window and eight do not, so the switch lies between 8
    // and 9.
    QTest::newRow("9 captions: tall") << 9 << "" << 9 << 9 << true << " ORDER BY F9";
    QTest::newRow("8 captions: designed height") << 8 << "" << 3 << 8 << false << " ORDER BY F3";
    // Choice 0 closes the chooser, and result becomes empty rather than keeping its old value.
    QTest::newRow("closed") << 3 << "A" << 0 << 3 << false << "";
}

void TestQZShell::chooseSortOrder() {
    QFETCH(int, captionCount);
    QFETCH(QString, prefix);
    QFETCH(int, choice);
    QFETCH(int, offered);
    QFETCH(bool, tall);
    QFETCH(QString, orderBy);
    QStringList captions, fields;
    for (int i = 1; i <= captionCount; ++i) {
        captions << QStringLiteral("字段%1").arg(i);
        fields << (i == 1 ? QStringLiteral("EMPLOYEE_ID") : QStringLiteral("F%1").arg(i));
    }
    ScriptedUi ui;
    ui.Choices = {choice};
    // Seeded with a marker so every row shows ChooseSortOrder overwrites result, even with an
    // empty clause.
    QString result = QStringLiteral("old value");
    ChooseSortOrder(captions, fields, prefix, result, QStringLiteral("排序选择窗口"));
    QCOMPARE(result, orderBy);
    QCOMPARE(ui.ChoiceRequests.size(), 1);
    const auto& request = ui.ChoiceRequests.first();
    QCOMPARE(request.Items.size(), offered);
    // Items are the captions wrapped in the sort wording; the first and last are checked to
    // confirm the cut to offered.
    QCOMPARE(request.Items.first(), QStringLiteral("按字段1排序"));
    QCOMPARE(request.Items.last(), QStringLiteral("按字段%1排序").arg(offered));
    QCOMPARE(request.Tall, tall);
    // Unlike the plain choosers, the sort chooser asks for no close control, yet a scripted 0
    // still reaches it and empties the clause.
    QVERIFY(!request.WithClose);
    QCOMPARE(request.Caption, QStringLiteral("排序选择窗口"));
}

void TestQZShell::settingsSurviveRestart() {
    // TestEnv(false) sets up without the program's database alias, as missingAliasShowsAdvice
    // shows; these checks need only the settings file.
    TestEnv env(false);
    ScriptedUi ui;
    MachineSettings::SetBackgroundImageFile(QStringLiteral("/图片/背景.jpg"));
    MachineSettings::SetBackgroundColor(QColor(1, 2, 3));
    MachineSettings::SetImeName(QStringLiteral("fcitx"));
    MachineSettings::SetBackupFolder(QStringLiteral("/备份, 甲/"));
    // What a new settings object reads from the file, under the program's value names.
    QCOMPARE(storedRaw(QStringLiteral("DADurazuve")), QStringLiteral("/图片/背景.jpg"));
    // QColor(1, 2, 3) is stored as 1 + 2·256 + 3·65536 = 197121.
    QCOMPARE(storedRaw(QStringLiteral("DADurazuveColor")), QStringLiteral("197121")); // red in the low byte
    QCOMPARE(storedRaw(QStringLiteral("DADurazuveImes")), QStringLiteral("fcitx"));
    // The comma and space in this path need quoting in an INI file; the getter must still return
    // the path unchanged.
    QCOMPARE(MachineSettings::BackupFolder(), QStringLiteral("/备份, 甲/"));
    QCOMPARE(MachineSettings::BackgroundColor(), std::optional<QColor>(QColor(1, 2, 3)));
    QCOMPARE(MachineSettings::ImeName(), QStringLiteral("fcitx"));
    QString value = QStringLiteral("x");
    // ReadRegString reads the same raw value names that MachineSettings writes and overwrites
    // value with what it finds.
    ReadRegString(QStringLiteral("DADurazuve"), value);
    QCOMPARE(value, QStringLiteral("/图片/背景.jpg"));

    // Clearing removes the value name from the file rather than storing an empty string, and the
    // getter then returns an empty QString.
    MachineSettings::ClearBackgroundImageFile();
    QVERIFY(
        !QSettings(AppPaths::RegistryFile(), QSettings::IniFormat).contains(QStringLiteral("DADurazuve")));
    QCOMPARE(MachineSettings::BackgroundImageFile(), QString());
    // A missing name empties value instead of keeping the earlier path, and shows nothing, as the
    // check on Shown confirms.
    ReadRegString(QStringLiteral("NoSuchValue"), value);
    QCOMPARE(value, QString());
    QVERIFY(ui.Shown.isEmpty());
}

void TestQZShell::readRegNumber_data() {
    // Only text that is wholly an integer, signed or not, is accepted; any other stored text comes
    // back empty.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("colour") << "16777215"
                            << "16777215";
    QTest::newRow("negative") << "-5"
                              << "-5";
    QTest::newRow("letters") << "abc"
                             << "";
    // A number followed by letters is rejected whole, not cut down to 12.
    QTest::newRow("digits then letters") << "12abc"
                                         << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestQZShell::readRegNumber() {
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    TestEnv env(false);
    // The number is written as plain text, so ReadRegNumber has to parse it itself.
    WriteRegString(kRegBackgroundColor, stored);
    // Seeded so a rejected text shows the output is cleared, not left as it was.
    QString value = QStringLiteral("not cleared");
    ReadRegNumber(kRegBackgroundColor, value);
    QCOMPARE(value, expected);
    // BackgroundColor has a value exactly when the stored text parses, so -5 also yields a colour.
    QCOMPARE(MachineSettings::BackgroundColor().has_value(), !expected.isEmpty());
}

void TestQZShell::unreadableKey() {
    TestEnv env(false);
    // A folder where the settings file should be cannot be read as one.
    QVERIFY(QDir().mkpath(AppPaths::RegistryFile()));
    ScriptedUi ui;
    QString value = QStringLiteral("x");
    // The failed open shows a notice and also empties value.
    ReadRegString(kRegImeName, value);
    QCOMPARE(value, QString());
    // The write fails in the same way and adds the second identical notice.
    WriteRegString(kRegImeName, QStringLiteral("y"));
    QString folder = QStringLiteral("x");
    // GetBackupFolder shows only its own read-error notice, not the generic open notice, asks no
    // question and clears folder.
    GetBackupFolder(kRegBackupFolder, true, folder);
    QCOMPARE(folder, QString());
    QCOMPARE(ui.Texts(),
             (QStringList{"info: 注册表打开错误", "info: 注册表打开错误", "info: 数据备份保存位置读取错误"}));
}

void TestQZShell::reopenQueryShowCount() {
    TestEnv env;
    auto db = env.OpenDatabase();
    db->Execute(QStringLiteral(
        "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('A01', '张三'), ('A02', '李四'), "
        "('B01', '王五')"));
    ScriptedUi ui;
    TQZQuery query;
    query.DatabaseName = kProgramDatabaseName;
    QString caption;
    int kind = -1;
    // BeforeOpen runs while the query opens, the only moment the progress window is up, so the
    // caption and animation kind are captured there.
    query.BeforeOpen = [&](TDataSet*) {
        // While the query opens, the progress window is up.
        if (auto* form = qobject_cast<TThreadForm*>(QApplication::activeModalWidget())) {
            caption = form->windowTitle();
            kind = form->Animate1->Kind();
        }
    };
    // Two of the three rows match A%, so the count notice says 2 and the query sits on its first
    // record.
    ReopenQueryShowCount(query, QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE USE_ID LIKE 'A%'"));
    QCOMPARE(caption, QStringLiteral("正在读取数据，请稍候....."));
    QCOMPARE(kind, int(crFind));
    QCOMPARE(query.RecordCount(), 2);
    QCOMPARE(query.RecNo(), 1);
    // No row matches, so the second notice is the not-found text rather than a count of 0.
    ReopenQueryShowCount(query, QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE USE_ID = 'C01'"));
    QCOMPARE(ui.Texts(), (QStringList{"info: 共找到 2 个符合条件的纪录", "info: 没有找到符合条件的纪录"}));
    // Once the call returns, both the modal progress window and the wait cursor are gone.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!QApplication::overrideCursor());
}

void TestQZShell::reopenQueryCleansUpWhenOpenFails() {
    TestEnv env;
    auto db = env.OpenDatabase();
    ScriptedUi ui;
    TQZQuery query;
    query.DatabaseName = kProgramDatabaseName;
    bool raised = false;
    try {
        // The missing table makes opening raise; the catch takes the program's Exception base
        // type.
        ReopenQueryShowCount(query, QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
    } catch (const Exception&) {
        raised = true;
    }
    QVERIFY(raised); // the failure travels on to the caller
    // Even on failure the query is left closed, with no modal window, override cursor or visible
    // progress form remaining.
    QVERIFY(!query.Active());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!QApplication::overrideCursor());
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TThreadForm*>(w) || !w->isVisible());
    // A failed open shows no count notice of either kind.
    QVERIFY(!ui.Texts().join(QString()).contains(QStringLiteral("符合条件的纪录")));
}

void TestQZShell::applyImeName() {
    QWidget form;
    const QString untouched = QStringLiteral("<untouched>");
    // typed sets an edit type and resets the name to the marker, while plain only resets the name;
    // an unchanged marker afterwards means ApplyImeName skipped the control.
    auto typed = [&](auto* control, TEditTypes type) {
        control->SetEditType(type);
        control->ImeName = untouched;
        return control;
    };
    auto plain = [&](auto* control) {
        control->ImeName = untouched;
        return control;
    };
    // Edit, combo and combo-edit controls get the name only with etString; any other edit type
    // gets an empty name.
    auto* text = typed(new TQZEdit(&form), etString);
    auto* phone = typed(new TQZDBEdit(&form), etPhone); // any type but plain text gets none
    auto* number = typed(new TQZDBEdit(&form), etFloat);
    auto* textCombo = typed(new TQZComboBox(&form), etString);
    auto* numberCombo = typed(new TQZDBComboBox(&form), etInteger);
    auto* textComboEdit = typed(new TQZComboEdit(&form), etString);
    auto* dateComboEdit = typed(new TQZDBComboEdit(&form), etDate);
    // Memo, list and lookup controls are set without an edit type, and all four get the name.
    auto* memo = plain(new TQZDBMemo(&form));
    auto* list = plain(new TQZListBox(&form));
    auto* lookupCombo = plain(new TQZDBLookupComboBox(&form));
    auto* lookupList = plain(new TQZDBLookupListBox(&form));
    auto* masked = plain(new TQZMEdit(&form));                   // not a listed kind
    auto* captioned = typed(new TQZLComboEdit(&form), etString); // not a listed kind
    auto* tagged = typed(new TQZEdit(&form), etString);
    // Tag 100 keeps this otherwise ordinary text edit out of every pass, as its unchanged marker
    // shows below.
    SetTag(tagged, 100);
    // Not a program control, but it reports kind Edit and a date EditType property, so it is
    // judged by kind and property alone.
    auto* foreign = new FakeControl(&form, IQZControl::Edit, etDate);
    // The grid's name is a dynamic property set to the marker, and it ends up cleared.
    auto* grid = new FakeGrid(&form);
    grid->setProperty("ImeName", untouched);

    ApplyImeName(&form, QStringLiteral("拼音"));
    const QString ime = QStringLiteral("拼音");
    QCOMPARE(text->ImeName, ime);
    QCOMPARE(phone->ImeName, QString());
    QCOMPARE(number->ImeName, QString());
    QCOMPARE(textCombo->ImeName, ime);
    QCOMPARE(numberCombo->ImeName, QString());
    QCOMPARE(textComboEdit->ImeName, ime);
    QCOMPARE(dateComboEdit->ImeName, QString());
    for (TQZFocusStyle* c : std::initializer_list<TQZFocusStyle*>{memo, list, lookupCombo, lookupList})
        QCOMPARE(c->ImeName, ime);
    QCOMPARE(masked->ImeName, untouched);
    QCOMPARE(captioned->ImeName, untouched);
    QCOMPARE(tagged->ImeName, untouched);
    QCOMPARE(foreign->Ime(), QString()); // a date type by its property
    QCOMPARE(grid->property("ImeName").toString(), QString());

    ApplyImeName(&form, QString()); // an empty name switches every listed control off
    for (TQZFocusStyle* c : std::initializer_list<TQZFocusStyle*>{text, textCombo, textComboEdit, memo, list,
                                                                  lookupCombo, lookupList})
        QCOMPARE(c->ImeName, QString());
    // The tagged control stays excluded on the second pass as well.
    QCOMPARE(tagged->ImeName, untouched);

    // The control with the focus switches at once.
    form.show();
    // Focus needs the window shown and active; otherwise setFocus would not make text the
    // application's focus widget.
    QApplication::setActiveWindow(&form);
    text->setFocus();
    QCOMPARE(QApplication::focusWidget(), text);
    // A text field keeps input-method input, also under an empty name (the desktop's default).
    ApplyImeName(&form, QString());
    // WA_InputMethodEnabled stays set on the focused text field under both an empty name and a
    // real one.
    QVERIFY(text->testAttribute(Qt::WA_InputMethodEnabled));
    ApplyImeName(&form, ime);
    QVERIFY(text->testAttribute(Qt::WA_InputMethodEnabled));
}

void TestQZShell::getBackupFolder_data() {
    // answers feeds yes/no questions and chosen the folder chooser, where no entry means
    // cancelled; storedAfter is the saved folder afterwards and chooserRuns how often the chooser
    // opened.
    QTest::addColumn<bool>("ask");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<int>("chooserRuns");
    const QString s = QStringLiteral("{root}/old/");
    const QString n = QStringLiteral("{root}/new/");
    // With ask, the stored folder is offered in a question; yes takes it without opening the
    // chooser.
    QTest::newRow("ask, stored, yes") << true << s << QList<bool>{true} << QStringList() << s
                                      << QStringList{"ask: 是否备份文件保存到:\r" + s + " ?"} << s << 0;
    // No opens the chooser, and the chosen folder is returned and replaces the stored one.
    QTest::newRow("ask, stored, no, chosen")
        << true << s << QList<bool>{false} << QStringList{n} << n
        << QStringList{"ask: 是否备份文件保存到:\r" + s + " ?"} << n << 1;
    // Cancelling the chooser returns empty but keeps the stored folder.
    QTest::newRow("ask, stored, no, cancel")
        << true << s << QList<bool>{false} << QStringList() << ""
        << QStringList{"ask: 是否备份文件保存到:\r" + s + " ?"} << s << 1;
    // With nothing stored, no question is asked and the chooser opens at once.
    QTest::newRow("ask, none stored: chooser without question")
        << true << "" << QList<bool>() << QStringList{n} << n << QStringList() << n << 1;
    // Without ask, a stored folder is taken silently.
    QTest::newRow("no ask, stored: taken")
        << false << s << QList<bool>() << QStringList() << s << QStringList() << s << 0;
    // Without ask and with nothing stored, a notice that a folder must be chosen comes before the
    // chooser.
    QTest::newRow("no ask, none stored, chosen") << false << "" << QList<bool>() << QStringList{n} << n
                                                 << QStringList{"info: 必须选择数据备份保存位置"} << n << 1;
    // Cancelling there leaves both result and the stored value empty.
    QTest::newRow("no ask, none stored, cancel") << false << "" << QList<bool>() << QStringList() << ""
                                                 << QStringList{"info: 必须选择数据备份保存位置"} << "" << 1;
}

void TestQZShell::getBackupFolder() {
    QFETCH(bool, ask);
    QFETCH(QString, stored);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, chosen);
    QFETCH(QString, folder);
    QFETCH(QStringList, texts);
    QFETCH(QString, storedAfter);
    QFETCH(int, chooserRuns);
    TestEnv env(false);
    const QString root = env.Root();
    // An empty stored column writes nothing, so the settings file starts with no backup value.
    if (!stored.isEmpty())
        WriteRegString(kRegBackupFolder, expand(stored, root));
    ScriptedUi ui;
    ui.Answers = answers;
    ui.Directories = expand(chosen, root);
    QString result = QStringLiteral("x");
    GetBackupFolder(kRegBackupFolder, ask, result);
    QCOMPARE(result, expand(folder, root));
    QCOMPARE(ui.Texts(), expand(texts, root));
    QCOMPARE(MachineSettings::BackupFolder(), expand(storedAfter, root));
    // DirectoryRequests counts chooser openings, separating the rows where a stored folder was
    // enough.
    QCOMPARE(ui.DirectoryRequests, chooserRuns);
}

void TestQZShell::checkBackupFolder_data() {
    // path is checked as given; storedAfter is the backup folder saved afterwards, empty when
    // nothing is written.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("askNew");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("storedAfter");
    const QString missing = QStringLiteral("{root}/missing");
    const QString cannotSave = QStringLiteral("此路径不存在,不能保存数据备份文件");
    const QString askText = "ask: 指定保存数据备份文件的路径是:" + missing +
                            "\n\r此路径不存在,是否选择新的保存数据备份文件的路径 ?";
    const QString noNew = QStringLiteral("info: 没有指定新的保存数据备份文件的路径\n\r不能备份数据");
    // An existing folder ending in a separator is returned as it stands.
    QTest::newRow("stored folder exists") << "{root}/backup/" << false << QList<bool>() << QStringList()
                                          << "{root}/backup/" << QStringList() << "";
    // Without the closing separator the last part counts as a file name, so its parent {root}/ is
    // checked and returned.
    QTest::newRow("no closing separator: the parent folder")
        << "{root}/backup" << false << QList<bool>() << QStringList() << "{root}/" << QStringList() << "";
    // A file path yields its folder; askNew makes no difference while that folder exists.
    QTest::newRow("a file's folder") << "{root}/backup/archive.dat" << true << QList<bool>() << QStringList()
                                     << "{root}/backup/" << QStringList() << "";
    // Without askNew, a missing folder gives a notice naming it and an empty result.
    QTest::newRow("missing, no offer")
        << missing + "/" << false << QList<bool>() << QStringList() << ""
        << QStringList{"info: 指定保存数据备份文件的路径是:" + missing + "\n\r" + cannotSave} << "";
    // Declining the offer and cancelling the chooser end alike, with a second notice that no new
    // path was given.
    QTest::newRow("missing, offer declined") << missing + "/" << true << QList<bool>{false} << QStringList()
                                             << "" << QStringList{askText, noNew} << "";
    QTest::newRow("missing, chooser cancelled") << missing + "/" << true << QList<bool>{true} << QStringList()
                                                << "" << QStringList{askText, noNew} << "";
    // A chosen folder that exists is returned and saved as the new backup folder.
    QTest::newRow("missing, new folder chosen")
        << missing + "/" << true << QList<bool>{true} << QStringList{"{root}/backup/"} << "{root}/backup/"
        << QStringList{askText} << "{root}/backup/";
    // The chosen folder is saved even though it does not exist, while the result stays empty after
    // a notice naming it.
    QTest::newRow("missing, chosen folder missing too")
        << missing + "/" << true << QList<bool>{true} << QStringList{"{root}/gone/"} << ""
        << QStringList{askText, "info: 选择的保存数据备份文件的路径是:{root}/gone/\n\r" + cannotSave}
        << "{root}/gone/";
}

void TestQZShell::checkBackupFolder() {
    QFETCH(QString, path);
    QFETCH(bool, askNew);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, chosen);
    QFETCH(QString, folder);
    QFETCH(QStringList, texts);
    QFETCH(QString, storedAfter);
    TestEnv env(false);
    const QString root = env.Root();
    // Creates {root}/backup so the rows naming it find an existing folder.
    QVERIFY(QDir(root).mkpath(QStringLiteral("backup")));
    ScriptedUi ui;
    ui.Answers = answers;
    ui.Directories = expand(chosen, root);
    QString result = QStringLiteral("x");
    CheckBackupFolder(kRegBackupFolder, expand(path, root), askNew, result);
    QCOMPARE(result, expand(folder, root));
    QCOMPARE(ui.Texts(), expand(texts, root));
    QCOMPARE(MachineSettings::BackupFolder(), expand(storedAfter, root));
}

QTEST_MAIN(TestQZShell)
#include "tst_qzshell.moc"

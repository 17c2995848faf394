// The résumé and note windows: one row per employee, each window writing only
// its own column; deleting empties the window's own text and takes the row
// only once both texts are empty; nothing changes without the add right.

#include "DbTestUtil.h"
#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZEditUnit.h"
#include "platform/db/SqlText.h"
#include "records/employee/SetResumeFormUnit.h"

#include <QPushButton>
#include <QTest>

namespace {

// Sets the current user's ID and name for every test; the inherited fixture supplies the database
// handle and the recorded UI interactions (ui.Shown, ui.Answers, ui.Texts) used below.
struct Fixture : WindowFixture {
    Fixture() {
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
    }
    // The employee's row as "résumé|note", or "none".
    QString row(const char* id = "EA1") {
        // COALESCE keeps NULL apart from an empty string: a NULL résumé with note 'n' reads
        // "<null>|n", while '' and 'n' read "|n".
        const QString sql =
            QStringLiteral("SELECT COALESCE(EMPLOYEE_RESUME, '<null>') || '|' || "
                           "COALESCE(EMPLOYEE_NOTE, '<null>') FROM QZ_EMPLOYEE_NOTE_TABLE WHERE "
                           "EMPLOYEE_RECORD_ID = ") +
            QuotedStr(QString::fromLatin1(id));
        // Rows are counted first, so a missing row reads "none" instead of depending on what
        // Scalar returns when the SELECT finds no row.
        return Scalar(*db, QStringLiteral(
                               "SELECT COUNT(*) FROM QZ_EMPLOYEE_NOTE_TABLE WHERE EMPLOYEE_RECORD_ID = ") +
                               QuotedStr(QString::fromLatin1(id)))
                           .toInt() == 0
                   ? QStringLiteral("none")
                   : Scalar(*db, sql);
    }
};

// The record ID and the add right are assigned before the window is shown, and the tests expect
// the window's Query to reflect that ID as soon as it appears.
template <typename T> TFormPtr<T> openWindow(bool addRight = true, const char* id = "EA1") {
    TFormPtr<T> form = TQZBaseForm::Create<T>(nullptr);
    form->EmployeeRecordId = QString::fromLatin1(id);
    form->Rights.AddRight = addRight;
    showAndFocus(form.get());
    return form;
}

// Edits the window's text as the user types it and saves.
void typeAndSave(TSetEmployeeTextForm& form, const QString& text) {
    // Edit has to be clicked first, and the check confirms the memo really became writable before
    // any typing.
    form.button_edit->click();
    QVERIFY(!form.QZDBMemo1->isReadOnly());
    form.QZDBMemo1->setFocus();
    // Selecting everything makes the typed text replace what is stored: "resume one" becomes
    // "resume two" rather than the two being joined.
    form.QZDBMemo1->selectAll();
    QTest::keyClicks(form.QZDBMemo1, text);
    form.button_save->click();
    // Being back in browse state after Save shows the post went through.
    QCOMPARE(form.Query->State(), dsBrowse);
}

} // namespace

class TestSetResumeForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resumeAndNoteShareOneRow();
    void deleteEmptiesOnlyItsOwnText_data();
    void deleteEmptiesOnlyItsOwnText();
    void nothingChangesWithoutTheAddRight();
};

// The first résumé save inserts the row with the note left NULL; the note window then finds that
// same row with empty text, and EA2 is never touched.
void TestSetResumeForm::resumeAndNoteShareOneRow() {
    Fixture f;
    {
        auto resume = openWindow<TSetResumeForm>();
        QCOMPARE(resume->windowTitle(), QStringLiteral("员工简历录入编辑窗口"));
        QVERIFY(resume->Query->IsEmpty());
        for (QPushButton* b :
             {resume->Button_add, resume->button_find, resume->Button_Print, resume->button_Ok})
            QVERIFY(b->isHidden());
        typeAndSave(*resume, QStringLiteral("resume one"));
    }
    QCOMPARE(f.row(), QStringLiteral("resume one|<null>"));
    {
        auto note = openWindow<TSetNoteForm>();
        QCOMPARE(note->windowTitle(), QStringLiteral("员工附注录入编辑窗口"));
        QCOMPARE(note->QZDBMemo1->toPlainText(), QString());
        QCOMPARE(note->Query->RecordCount(), 1);
        typeAndSave(*note, QStringLiteral("note one"));
    }
    QCOMPARE(f.row(), QStringLiteral("resume one|note one"));
    {
        auto resume = openWindow<TSetResumeForm>();
        QCOMPARE(resume->QZDBMemo1->toPlainText(), QStringLiteral("resume one"));
        typeAndSave(*resume, QStringLiteral("resume two"));
    }
    QCOMPARE(f.row(), QStringLiteral("resume two|note one"));
    QCOMPARE(f.row("EA2"), QStringLiteral("none"));
    // No message window was shown at any step.
    QVERIFY(f.ui.Shown.isEmpty());
}

void TestSetResumeForm::deleteEmptiesOnlyItsOwnText_data() {
    QTest::addColumn<bool>("inNote");    // delete in the note window, else the résumé window
    QTest::addColumn<QString>("stored"); // the stored résumé and note, as SQL values
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("after");
    // Deleting one text sets it to NULL. The row goes only when the other text is '' or NULL, and
    // answering no keeps both texts.
    QTest::newRow("résumé of both") << false << "'r', 'n'" << true << "<null>|n";
    QTest::newRow("note of both") << true << "'r', 'n'" << true << "r|<null>";
    QTest::newRow("the last text, other empty") << true << "'', 'n'" << true << "none";
    QTest::newRow("the last text, other null") << false << "'r', NULL" << true << "none";
    QTest::newRow("answered no") << false << "'r', 'n'" << false << "r|n";
}

void TestSetResumeForm::deleteEmptiesOnlyItsOwnText() {
    QFETCH(bool, inNote);
    QFETCH(QString, stored);
    QFETCH(bool, answer);
    QFETCH(QString, after);
    Fixture f;
    // %1 takes the row's SQL values as they stand, for example "'', 'n'".
    f.db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_RESUME, "
                                 "EMPLOYEE_NOTE) VALUES ('EA1', %1)")
                      .arg(stored));
    // The EA2 row checks that a delete only affects EA1's row.
    f.db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_RESUME) "
                                 "VALUES ('EA2', 'other')"));
    // Both window types are used through their shared base, so the same steps drive either one.
    TFormPtr<TSetEmployeeTextForm> form = inNote
                                              ? TFormPtr<TSetEmployeeTextForm>(openWindow<TSetNoteForm>())
                                              : TFormPtr<TSetEmployeeTextForm>(openWindow<TSetResumeForm>());
    // The confirmation question takes this queued answer, and its text is recorded with an "ask: "
    // prefix.
    f.ui.Answers << answer;
    form->button_delete->click();
    QCOMPARE(f.ui.Texts(), QStringList{"ask: 请确认是否删除 ?"});
    QCOMPARE(f.row(), after);
    QCOMPARE(f.row("EA2"), QStringLiteral("other|<null>"));
    // The window shows what is stored now.
    QCOMPARE(form->Query->State(), dsBrowse);
    // After the row is removed, the window holds no record.
    QCOMPARE(form->Query->RecordCount(), after == QLatin1String("none") ? 0 : 1);
}

void TestSetResumeForm::nothingChangesWithoutTheAddRight() {
    Fixture f;
    f.db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_RESUME, "
                                 "EMPLOYEE_NOTE) VALUES ('EA1', 'r', 'n')"));
    // The window is opened without the add right.
    auto form = openWindow<TSetResumeForm>(false);
    QCOMPARE(form->QZDBMemo1->toPlainText(), QStringLiteral("r"));
    QVERIFY(!form->button_edit->isEnabled());
    QVERIFY(!form->button_delete->isEnabled());
    QVERIFY(form->QZDBMemo1->isReadOnly());
    // A yes answer is queued so that a confirmation, if one were asked, would let the delete go
    // ahead.
    f.ui.Answers << true;
    // The handlers are called directly, past the disabled buttons, so that their own right checks
    // are what gets tested.
    GuardedCall([&] { form->button_editClick(); });
    GuardedCall([&] { form->button_deleteClick(); });
    QCOMPARE(form->Query->State(), dsBrowse);
    QCOMPARE(f.row(), QStringLiteral("r|n"));
    QVERIFY(f.ui.Shown.isEmpty());
    // The queued answer is never used because no question is asked, so it is cleared before the
    // fixture ends.
    f.ui.Answers.clear();
}

QTEST_MAIN(TestSetResumeForm)
#include "tst_setresumeform.moc"

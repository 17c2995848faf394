// The designer's template records (loading a record's data, saving the
// template as a record of its report key, opening a stored one) and its page
// setup.

#include "MarginkFormUnit.h"
#include "ReportControl.h"
#include "SavePrintTableFormUnit.h"
#include "TemplateStorage.h"
#include "VreportFormUnit.h"

#include "Fun/QZFun.h"
#include "Fun/QZQuery.h"
#include "Fun/UiService.h"
#include "component/QZBaseFormUnit.h"
#include "component/QZEditUnit.h"
#include "platform/db/Installer.h"

#include <QFileInfo>

#include <functional>

namespace {

// Shown by saveToDatabase when neither a template folder nor a table is set.
const QString kNoStore = QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件");

} // namespace

// Loads record PrintId from where the store points: from a file named for it in the folder,
// otherwise from the store's data. It returns false after a message when the file is missing or
// the read fails, and returns false when the control rejects the file or bytes. On success the
// scale returns to 100 % and the designer enters record mode.
bool TVreportForm::LoadTemplateRecord() {
    const TTemplateStore store{TemplateFolder, TemplateTable};
    if (store.InFolder()) {
        const QString path = TemplateFilePath(TemplateFolder, PrintId);
        // An empty path still gets a message, naming the folder joined with PrintId.
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            ShowInfoBoxFor(this,
                           MissingTemplateFileText(path.isEmpty() ? TemplateFolder + u'/' + PrintId : path));
            return false;
        }
        if (!OpenFile(path))
            return false;
        // OpenFile has already closed the record query and taken the loaded template as saved, so
        // UpdateOldies only resets the scale.
        UpdateOldies();
    } else {
        QByteArray bytes;
        QString message;
        if (!ReadTemplateData(store, PrintId, bytes, message)) {
            ShowInfoBoxFor(this, message);
            return false;
        }
        if (!ReportControl1->LoadFromStream(bytes, 0))
            return false;
        // Repeats for bytes what bindFile does for a file: the record query is dropped and the
        // loaded template becomes the saved state.
        forgetRecordQuery();
        markSaved();
    }
    setScale(100);
    RecordMode = true;
    return true;
}

// Writes the current template under PrintId. Only after a successful write are the cells shown
// with their stored texts and then taken as saved, so the saved snapshot matches what the store
// holds.
bool TVreportForm::writeRecordData() {
    QString message;
    if (!WriteTemplateData(TTemplateStore{TemplateFolder, TemplateTable}, PrintId, Snapshot(), message)) {
        ShowInfoBoxFor(this, message);
        return false;
    }
    showStoredTexts();
    markSaved();
    return true;
}

void TVreportForm::prepareQuery() {
    Query->DatabaseName = DatabaseName.isEmpty() ? kProgramDatabaseName : DatabaseName;
    Query->OwnSqlWrite = true;
    Query->SqlType = SqlType;
    // Joins the first four characters of TodayText with the two characters at positions 5 and 6.
    // This assumes TodayText has the year first and the month after one separator.
    Query->YearMonth = TodayText.left(4) + TodayText.mid(5, 2);
    Query->UserName = UserName;
    Query->Today = TodayText;
    Query->ColorOnFocus = FocusColor;
}

// Saves the template as a database record. It asks for a title, adds or edits the title row in
// SYS_PRINT_NAME_TABLE, takes that row's PRINT_ID as PrintId, then writes the template data under
// it. Each failure shows a message and returns false, and RecordMode is set only after both the
// row and the data are written.
bool TVreportForm::saveToDatabase() {
    if (TemplateFolder.isEmpty() && TemplateTable.isEmpty()) {
        ShowInfoBoxFor(this, kNoStore);
        return false;
    }
    // Asked before the record is written: a refusal leaves no record behind.
    if (!agreeToStoredTexts())
        return false;
    TSavePrintTableForm titleForm(this);
    if (Ui().RunModal(titleForm) != QDialog::Accepted) {
        ShowInfoBoxFor(this, QStringLiteral("报表模板没有保存到数据库里"));
        return false;
    }
    const QString title = titleForm.QZEdit1->text();
    // A key holds at most ten templates; a count that cannot be read refuses.
    auto keyFull = [this] {
        try {
            return CountTemplates(PrintIndex) >= kMaxTemplatesPerKey;
        } catch (...) {
            return true;
        }
    };
    try {
        // The query is opened only when it is closed, with PRINT_ID bound to an empty string.
        // While it stays open from an earlier save, its row is edited rather than a new one
        // appended.
        if (!Query->Active()) {
            prepareQuery();
            Query->SQL = QStringList{
                QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID")};
            Query->ParamByName(QStringLiteral("PRINT_ID")).SetAsString(QString());
            Query->Open();
        }
        if (Query->IsEmpty()) {
            // Only an append is limited: when the query already holds a row, that row is edited,
            // so saving an existing record again skips the count.
            if (keyFull()) {
                ShowInfoBoxFor(this, kTooManyTemplatesText);
                return false;
            }
            Query->Append();
        } else {
            Query->Edit();
        }
        Query->FieldByName(QStringLiteral("PRINT_INDEX"))->SetAsString(PrintIndex);
        Query->FieldByName(QStringLiteral("PRINT_TYPE"))->SetAsString(PrintType);
        Query->FieldByName(QStringLiteral("PRINT_NAME"))->SetAsString(title);
        Query->Post();
    } catch (...) {
        // Cancels the pending edit or append so the query does not stay in editing state. An error
        // from Cancel itself is swallowed, so the message below still shows.
        try {
            if (Query->Active())
                Query->Cancel();
        } catch (...) {
        }
        ShowInfoBoxFor(this, QStringLiteral("报表模板标题保存过程发生错误"));
        return false;
    }
    // Title and id are taken only after Post succeeds, and PRINT_ID is read back from the posted
    // row rather than set here.
    TemplateTitle = title;
    PrintId = Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString();
    if (!writeRecordData())
        return false;
    RecordMode = true;
    return true;
}

// Lets the user pick a stored template from a list form that receives the designer's settings. On
// OK, the list's current row supplies PRINT_ID and PRINT_NAME, and LoadTemplateRecord loads that
// record.
void TVreportForm::openFromDatabase() {
    if (TemplateFolder.isEmpty() && TemplateTable.isEmpty()) {
        ShowInfoBoxFor(this, QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件"));
        return;
    }
    auto list = TQZBaseForm::Create<TSavePrintTableEditForm>(this);
    list->PrintIndex = PrintIndex;
    list->PrintType = PrintType;
    list->TemplateFolder = TemplateFolder;
    list->TemplateTable = TemplateTable;
    list->DatabaseName = DatabaseName;
    list->TodayText = TodayText;
    list->ImeName = ImeName;
    list->UserName = UserName;
    list->BrowseColor = BrowseColor;
    list->FocusColor = FocusColor;
    list->EditColor = EditColor;
    list->SqlType = SqlType;
    if (Ui().RunModal(*list) != QDialog::Accepted)
        return;
    // A record that cannot be loaded leaves the designer bound to the
    // template it still shows.
    const QString previousId = PrintId, previousTitle = TemplateTitle;
    PrintId = list->Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString();
    TemplateTitle = list->Query->FieldByName(QStringLiteral("PRINT_NAME"))->AsString();
    bool loaded = false;
    try {
        loaded = LoadTemplateRecord();
    } catch (...) {
        PrintId = previousId;
        TemplateTitle = previousTitle;
        // Restores the old id and title before the exception passes on, as happens after a plain
        // failure below.
        throw;
    }
    if (!loaded) {
        PrintId = previousId;
        TemplateTitle = previousTitle;
    }
}

// ---------------------------------------------------------------- page setup

namespace {

// The page dialogs' view of the designer's grid: margins, page size and
// paper as the control keeps them; a change is shown at once.
class TControlPageSetup : public IPageSetupTarget {
public:
    // The refresh callback may be empty, in which case Refresh does nothing.
    TControlPageSetup(TReportControl& control, std::function<void()> refresh)
        : m_control(control), m_refresh(std::move(refresh)) {}

    TMarginsMm GetMargins() const override { return m_control.GetMargins(); }
    void SetMargins(int left, int top, int right, int bottom) override {
        m_control.SetMargins(left, top, right, bottom);
    }
    void SetPageSize(int width, int height) override { m_control.SetPageSize(width, height); }
    void UpdatePageSize() override { m_control.UpdatePageSize(); }
    // The size and paper getters read the control's fields directly, and the setters write them
    // back without checks here.
    QSize PageSize() const override { return {m_control.PageWidth, m_control.PageHeight}; }
    QSize SavedPageSize() const override { return {m_control.SavedPageWidth, m_control.SavedPageHeight}; }
    void SetSavedPageWidth(int width) override { m_control.SavedPageWidth = width; }
    void SetCustomPageSize(const QSize& size) override {
        m_control.CustomPageWidth = size.width();
        m_control.CustomPageHeight = size.height();
    }
    TPaperSettings Paper() const override {
        return {m_control.PaperSize, m_control.PaperOrientation, m_control.PaperLength, m_control.PaperWidth};
    }
    void SetPaper(const TPaperSettings& paper) override {
        m_control.PaperSize = paper.PaperSize;
        m_control.PaperOrientation = paper.PaperOrientation;
        m_control.PaperLength = paper.PaperLength;
        m_control.PaperWidth = paper.PaperWidth;
    }
    void Refresh() override {
        if (m_refresh)
            m_refresh();
    }

private:
    TReportControl& m_control;
    std::function<void()> m_refresh;
};

} // namespace

// Closing the cell editor first puts its text into the grid before the page changes. The target's
// refresh redraws the lines and reapplies the current Zoom. A result of 1 from EditPageSetup marks
// the template changed.
void TVreportForm::PageSetupClick() {
    ReportControl1->CloseEditor();
    TControlPageSetup target(*ReportControl1, [this] {
        ReportControl1->UpdateLines();
        setScale(Zoom);
    });
    if (EditPageSetup(this, target) == 1)
        changed();
}

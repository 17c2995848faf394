#pragma once
// The template designer "TVreportForm": a window around the template grid
// control with a menu, a tool bar, a format bar, the printable fields of the
// calling list window and its own run time for trial prints and previews.
// It edits one template at a time, which comes from and goes back to a
// template file, a template record of a report key (its data in the
// template folder or a stream table), or a page stream handed in by the
// preview window.
//
// Calling order: make the window, set the public fields, LoadTemplateRecord
// (editing a stored template) or OpenFile / OpenStream, then run it modally
// through Ui().RunModal. Closing an unsaved template asks whether to save it;
// a save that does not happen (refused, or Save as cancelled) keeps the
// window open with its changes.

#include "ReportRunTime.h"

#include "Fun/QZFun.h"
#include "Fun/QZFunTypes.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <memory>

class QAction;
class QComboBox;
class QListWidget;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QToolBar;
class QToolButton;
class TDataSet;
class TQZDataSource;
class TQZQuery;
class TReportControl;
class TUpdateSQL;

class TVreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TVreportForm(QWidget* owner = nullptr);
    ~TVreportForm() override;

    // ---- set by the opener before showing
    TPrintFieldsArray PrintFields;
    TDataSet* PrintDataSet = nullptr;
    QString PrintIndex;
    QString PrintType;
    QString PrintId;
    QString TemplateTitle;
    QString TemplateFolder;
    QString TemplateTable;
    QString DatabaseName;
    QString MasterDataSetName, DetailDataSetName;
    QString CompanyNameText;
    QString TodayText, ImeName, UserName;
    QColor BrowseColor, FocusColor, EditColor;
    TSqlType SqlType = urStandard;

    // ---- working state
    bool FileMode = false;
    QString FileName;
    bool StreamMode = false;
    QByteArray* EditStream = nullptr; // owned by the opener
    bool RecordMode = false;
    bool Saved = true;
    int Zoom = 100;

    // ---- controls
    QMenuBar* MainMenu;
    QToolBar* ToolBar;
    TReportControl* ReportControl1;
    QScrollArea* ScrollBox1;
    QListWidget* MasterListBox; // "主表数据 字段"
    QListWidget* DetailListBox; // "从表数据 字段"
    QPushButton* MasterInsertButton;
    QPushButton* DetailInsertButton;
    QComboBox* fontbox;
    QComboBox* fontsize;
    QComboBox* CellDispFormt;
    QComboBox* Lsum;
    QToolButton *BoldButton, *ItalicButton, *UnderlineButton;
    std::array<QToolButton*, 3> HorzButtons{}; // left, centre, right
    std::array<QToolButton*, 3> VertButtons{}; // top, middle, bottom
    QToolButton* PreviewButton;                // "打印预览"
    QToolButton* PrintButton;                  // "打印"
    TReportRunTime* ReportRunTime1;
    TQZQuery* Query;        // the template record
    TUpdateSQL* UpdateSQL1; // its writes, keyed by PRINT_INDEX and PRINT_ID

    // ---- loading and saving
    // Both leave the designer as it was when the template cannot be read
    // (OpenFile then answers false).
    bool OpenFile(const QString& fileName);
    void OpenStream(QByteArray* stream);
    // Loads the data of the record PrintId into the grid; false (after the
    // message) when it is missing.
    bool LoadTemplateRecord();
    // The save command: true when the template was saved.
    bool SaveTemplate();
    // Save as: true when the template was saved somewhere.
    bool SaveAs();

    // ---- commands
    void OpenClick();
    void CloseTemplateClick();
    void NewTableClick();
    void InsertLineClick();
    void AddLineClick();
    void DeleteLineClick();
    void InsertCellClick();
    void AddCellClick();
    void DeleteCellClick();
    void CombineCellsClick();
    void SplitCellClick();
    void VSplitCellClick();
    void BorderClick();
    void DiagonalClick();
    void FontClick();
    void ColorClick();
    void PageSetupClick();
    void FillPictureClick();
    void ClearPictureClick();
    void ZoomInClick();
    void ZoomOutClick();
    void FitClick();
    void TrialPrintClick();
    void TrialPreviewClick();
    void InsertMasterFieldClick();
    void InsertDetailFieldClick();
    // The format bar.
    void ApplyFormatFont();
    void AlignClick();
    void DisplayFormatChosen();
    void VariableChosen();

    // The font the format bar describes (9 points when the size is no
    // positive number).
    TLogFont FormatFont() const;
    // Scale and placement.
    void Fit();
    void UpdateOldies();
    void Centre();
    // The zoom that fits a page of the saved size into a window of `window`.
    static int FitZoom(QSize window, int savedPageWidth, int savedPageHeight);

protected:
    void showEvent(QShowEvent* event) override;
    void fitFieldListPanel();
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public:
    // Every way of closing passes the save question.
    void done(int result) override;
    // The save question: false keeps the window open.
    bool CanClose();
    // The template differs from what was last loaded or saved, or a command
    // changed it (typing into a cell and dragging borders count too).
    bool IsChanged();
    // The template as the grid would write it: a stored template (GBK
    // texts), or a page (texts whole).
    QByteArray Snapshot(TStreamKind kind = TStreamKind::Stored);

private:
    void buildMenu();
    void buildBars();
    void setScale(int percent);
    bool hasCurrentCell() const;
    void insertField(QListWidget* list, const QString& open, const QString& close);
    void changed() { Saved = false; }
    void markSaved();
    void forgetRecordQuery();
    // Loads and binds the file; `otherTemplate` drops the record link of the
    // template shown before.
    bool bindFile(const QString& fileName, bool otherTemplate);
    void prepareQuery();
    void loadTrialTemplate();
    // Writes the grid as the data of the record PrintId; true when written.
    bool writeRecordData();
    // Before a template is stored (a file or a record): true when the format
    // keeps every text as it is (GBK, at most 3000 bytes a text), or when the
    // clerk, told which characters of which cells it cannot keep, agrees to
    // store what it keeps of them.
    bool agreeToStoredTexts();
    // After a template was stored: the cells show what was stored.
    void showStoredTexts();
    bool saveToDatabase();
    void openFromDatabase();

    bool m_shown = false;
    bool m_closing = false;
    QWidget* m_sheet = nullptr;
    std::unique_ptr<TQZQuery> m_query;
    std::unique_ptr<TUpdateSQL> m_update;
    // Shows the template rows; it goes before the query it watches.
    std::unique_ptr<TQZDataSource> m_dataSource;
    TCheckDataArray m_checkData;
    TInsertDataArray m_insertData;
    // How a trial print takes what the designer holds: a page opened from the
    // preview with its texts whole, anything else as a stored template.
    TStreamKind shownKind() const { return StreamMode ? TStreamKind::Page : TStreamKind::Stored; }
    // The template as last loaded or saved, its texts whole, so that a
    // change to a character GBK lacks counts as a change.
    QByteArray m_savedBytes;
};

// A cell font from a screen font: its family, its size in points at 96
// pixels per inch (9 when it has none), bold, italic, underline, strike-out.
TLogFont LogFontOf(const QFont& font);

// Makes the designer the run time's and the preview's way to edit a
// template (TReportRunTime::Design and the preview's "修改模板").
void RegisterTemplateDesigner();

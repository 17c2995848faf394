#pragma once
// The configurable-record module: records of one employee each (attendance,
// rewards and punishments) with a few fixed columns and a pool of generic
// numbered columns that the administrator names and places. Everything that
// differs between the kinds is in one parameter table, TConfigRecordModule;
// the tables' rules, the seeds, the list window, the editor and its layout
// and the title dialog read it, so a kind is an instance, not a copy.

#include "Fun/QZFunTypes.h"
#include "Fun/Shared.h"
#include "records/employee/EmployeeLayoutRows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDataSet;

// A pseudo-column shown as one date-and-time value: its date column and its
// time column hold the parts.
struct TRecordDateTimePair {
    QString Column;     // TIME_CARD_DATE_TIME
    QString DateColumn; // TIME_CARD_DATE
    QString TimeColumn; // TIME_CARD_TIME
};

struct TConfigRecordModule {
    // ---- tables and columns
    QString RecordTable;    // QZ_EMPLOYEE_TIME_CARD_TABLE
    QString RecordIdColumn; // TIME_CARD_RECORD_ID: key, made on insert from the time
    QString NumberColumn;   // TIME_CARD_ID: the record number users see (slot 1)
    QString ColumnPrefix;   // TIME_CARD_: <prefix>TEXT_FIELDn, DATE_FIELDn, NUMBER_FIELDn, TEXT_NOTE
    int TextColumns = 12;
    int DateColumns = 2;
    int NumberColumns = 4;
    // The pairs in pool order; the first is the record's event, which a new record gets as now.
    std::vector<TRecordDateTimePair> DateTimePairs;
    QString LayoutTable; // SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE
    // The pick-list table of text column n is "QZ_" + <prefix>TEXT_FIELDn + "_TABLE".
    QString DocumentTable;     // QZ_TIME_CARD_MASTER_FILE_TABLE: the records' documents, by RecordIdColumn
    QString DocumentPrefix;    // "D": the documents' id letter
    QString DocumentGridTable; // SYS_SELECT_EMPLOYEE_TIME_CARD_FILE_TABLE: the document list's saved layouts

    // ---- record rules
    QString ListRecordPrefix; // "S": the prefix of ids made in the list window (the per-employee list: none)
    QString NumberingOption;  // "员工考勤编号": SYS_ID_TABLE option for numbering NumberColumn by year
    QString DuplicateNumberText;      // "员工考勤编号重复"
    bool RecordIdCheckAlways = false; // the record-id rule runs on every save, not only on a change

    // ---- windows
    QString ListFormName;         // "TimeCardForm": the list window's name, grid form name and print key
    QString ListGridTable;        // SYS_EMPLOYEE_TIME_CARD_TABLE
    QString PerEmployeeGridTable; // SYS_SELECT_EMPLOYEE_TIME_CARD_TABLE
    QString ListDefaultOrder;     // " ORDER BY A.TIME_CARD_ID,A.TIME_CARD_DATE"
    int ListFieldCount = 48;      // descriptors and print fields of the list window
    QString ProgramId;            // "3": the module's program in group 1 "人事管理"
    // The per-employee list: its grid form name and print key, its
    // descriptors and print fields, and how many of its print fields go into
    // the employee window's print fields from entry 48 on before a print.
    QString PerEmployeeFormName;     // "SelectTimeCardForm"
    int PerEmployeeFieldCount = 48;  //
    int PerEmployeePrintCount = 68;  //
    int PerEmployeePrintCopied = 43; // entries 0..42 into 48..90
    // The module's title and program name in the logon state, and its flags.
    QString TShared::*Title = nullptr;
    QString TShared::*ProgramName = nullptr;
    QString TShared::*NumberCaption = nullptr;            // TimeCardIdCaption
    QString (TShared::*TextCaptions)[13] = nullptr;       // TimeCardTextFieldCaption
    bool TShared::*ListGridResetPending = nullptr;        // set by a per-employee list's layout change
    bool TShared::*PerEmployeeGridResetPending = nullptr; // set by any layout change
    void (TShared::*SetTitle)(const QString&) = nullptr;
    // The main window's menu item and tool button that carry the program name.
    QString MenuItemName;   // "N1"
    QString ToolButtonName; // "ToolButton5"
    // The default layout rows: the list window's, or the per-employee list's.
    const std::vector<TEmployeeLayoutRow>& (*DefaultRows)(bool perEmployeeList) = nullptr;
    // The layout designer of the list windows' "设 置": runs modally on the
    // opener's open layout query and answers whether a slot dialog ran. None:
    // the button stays hidden.
    bool (*LayoutDesigner)(TDataSet& layoutQuery) = nullptr;

    // ---- where the rewards instance differs (defaults keep attendance as it is)
    // The print keys of the two lists when they differ from the window names
    // (rewards: windows "RewardsAndPunishmentForm" and
    // "SelectRewardsAndPunishmentForm", keys "RewardsForm" and "SelectRewardsForm").
    QString ListPrintKey;        // empty: ListFormName
    QString PerEmployeePrintKey; // empty: PerEmployeeFormName
    // The grid-layout tables the list window empties, in this order, after a
    // layout change; empty: PerEmployeeGridTable, then ListGridTable.
    QStringList ListLayoutResetTables;
    // While the numbering option is on, the record-number rule runs on every save.
    bool NumberCheckAlwaysWhenNumbered = false;
    // The editor as built shows the first date-and-time pair, bound and tab
    // stops, in this slot until a layout row places it (0: out of sight).
    int DesignPairSlot = 0;

    // ---- the documents' editor (defaults keep attendance as it is)
    // Its file button also views or exports the stored copy while the row is browsed.
    bool DocumentEditorOpensStored = false;

    // ---- derived names
    QString TextColumn(int n) const;
    QString DateColumn(int n) const;
    QString NumberColumnName(int n) const;
    QString NoteColumn() const;
    QString PickListTable(int n) const;
    // The text column's number (1..TextColumns) or 0.
    int TextColumnNumber(const QString& column) const;
    // The pair of a pseudo-column, or null.
    const TRecordDateTimePair* PairOf(const QString& column) const;
    // The layout statement "SELECT * FROM <layout> ORDER BY FIELD_ORDER".
    QString LayoutSql() const;
    // The module's title and program name as they are now.
    QString TitleText() const;
    // The print keys and the grid-layout tables a layout change empties, defaults applied.
    QString ListPrintIndex() const;
    QString PerEmployeePrintIndex() const;
    QStringList ListResetTables() const;
};

// ---- record rules

// The rules every window that writes the module's records installs on its
// query: the insert rules (the record id with `idPrefix`, creator, creation
// date, "未审核" and, with `autoNumber`, the record number by year), the edit
// rules, and the three check rules (number unique, employee number and name
// naming an employee, record id unique). User and date as given.
struct TRecordRules {
    TInsertDataArray InsertData;
    TEditDataArray EditData;
    TCheckDataArray CheckData;
};
TInsertDataArray RecordInsertRules(const TConfigRecordModule& m, const QString& idPrefix, bool autoNumber,
                                   const QString& userName, const QString& today);
TEditDataArray RecordEditRules(const QString& userName, const QString& today);
// `autoNumber`: the numbering option is on (see NumberCheckAlwaysWhenNumbered).
TCheckDataArray RecordCheckRules(const TConfigRecordModule& m, bool autoNumber = false);
// The indexes of the check rules.
enum { RecordCheckNumber = 0, RecordCheckEmployee = 1, RecordCheckRecordId = 2 };

// ---- record queries

// Declares a record query's fields before it first opens: STATUS first, then
// the table's columns with each date-and-time pseudo-column (calculated, 18
// characters) after its time column, then COMPANY_ID, EMPLOYEE_ID,
// EMPLOYEE_NAME and the look-up COMPANY_DEPT_NAME (`deptNameWidth`) of
// COMPANY_ID in `departments`. The query keeps that order across reopens.
void DeclareRecordListFields(TDataSet& list, const TConfigRecordModule& m, TDataSet* departments,
                             int deptNameWidth);
// The date-and-time columns of the current record: date "yyyy-mm-dd",
// `separator`, time; an empty part stays empty, the separator stays.
void CalcDateTimeColumns(TDataSet& record, const TConfigRecordModule& m, const QString& separator);
// A new record's event (the first date-and-time pair) is now: today's date
// and the current time, as text. Every window that adds records calls it
// after the insert, so a record gets its date wherever it is made.
void StampNewRecordEvent(TDataSet& record, const TConfigRecordModule& m);
// The ids of the stored copies of one record's documents (its rows with a title).
QStringList RecordDocumentIds(const TConfigRecordModule& m, const QString& recordId);
// A record window's delete: runs `deleteRow` (whose before-delete fills
// `collected` with RecordDocumentIds) and, only when the row is gone,
// removes those copies; a refused or failed delete keeps every file.
void RunRecordDelete(TDataSet& query, QStringList& collected, const std::function<void()>& deleteRow);
// A sort clause on a pseudo-column sorts by its date column (the first
// occurrence of each name is replaced).
QString SortByDateColumns(const TConfigRecordModule& m, QString orderBy);

#pragma once
// The records that windows hand to their queries, grids and find dialogs: a
// column's description, automatic-value rules, edit values and check rules.
// A window owns its arrays; the query and the grid hold pointers to the same
// arrays, so changes one makes are seen by the others.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

class TDataSet;

// A value written into a field on every Edit.
struct TEditData {
    QString FieldName;
    QString Label;
    QString Value;
};
using TEditDataArray = std::vector<TEditData>;

// An automatic-value rule applied when a record is appended.
struct TInsertData {
    QString FieldName;
    QString Label;
    QString Condition; // extra condition of the counter rules
    int Width = 0;
    QString Value; // constant (rules A, L) or source field (rule B)
    TDataSet* SourceDataSet = nullptr;
    QString Rule; // "A", "T", "L", "B", "C", "Y", "M", "D"
    QString Prefix;
};
using TInsertDataArray = std::vector<TInsertData>;

// A column's description, shared by the query, the grid and the find dialogs.
struct TFieldsData {
    QString FieldName;
    QString DisplayLabel;
    int DisplayWidth =
        0; // characters; -1 visible with width 0 in the data set, hidden in the grid; -2 hidden in the grid
    bool MoneyColumn = false;
    int DigitBoxes = 0;
    QString FooterField;
    QString Footer; // "@Sum", "@Count" or a fixed text
    QString FooterFormat;
    QString Decimals;
    QString RoundMode;
    QString DataKind; // "C", "N", "D"
    QString ValueList;
    QString TableAlias;
    QString FindKind;
    QString LookupTable;
    QString LookupColumn;
    QString LookupKeyColumn;
    bool Required = false;
    QPointer<QWidget> Control;
    bool Visible = true;
    QString Spare;
};
using TFieldsDataArray = std::vector<TFieldsData>;

// One printable field of a list window, as the report templates offer it: a
// master field is written "{" + Caption + "}", a detail field "[" + Caption + "]".
// An entry with an empty FieldName is unused.
struct TPrintFields {
    QString FieldName;
    QString Caption;
    QString DataSetName; // "M" master, "D" detail
    bool InMasterList = false;
    bool InDetailList = false;
};
using TPrintFieldsArray = std::vector<TPrintFields>;

// One condition of a check rule.
struct TCheckFieldsData {
    QString FieldName;
    QString ColumnName;
    QString OldValue;
    QString FixedValue;
    QString DataKind; // "N", "C", "D"
};

// A check rule: a SELECT that must find rows (existence) or none (uniqueness).
struct TCheckData {
    std::array<TCheckFieldsData, 11> Fields;
    QString Message;
    QString FillFields;
    QString KeyField;
    QString ExtraCondition;
    bool CheckAlways = false;
    QPointer<QWidget> Control; // guarded: a rule whose control is gone focuses nothing
    QString SqlPrefix;
    bool MustBeUnique = false;
    bool SkipWhenEmpty = false;
    bool WarnOnly = false;
    bool NoRenumber = false;
};
using TCheckDataArray = std::vector<TCheckData>;

struct TFieldName {
    QString FieldName;
    QString ColumnName;
    QString DataKind;
};

// A descriptor for reopening a detail data set on scrolling; kept, not used.
struct TQueryChildOpen {
    std::array<TFieldName, 11> Fields;
    QString SelectText;
    TDataSet* DataSet = nullptr;
    bool Enabled = false;
};

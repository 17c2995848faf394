#pragma once
// The vocabulary of the find dialogs, apart from their forms. A field's find
// kind (TFieldsData.FindKind) decides which value input the form shows, how its
// relation box changes, and the SQL condition that a relation and a value
// become in each SQL dialect. The forms ask FindFieldSetup when a field is
// chosen and BuildFindCondition when a condition is added (or, in the
// single-condition form, confirmed); both answer without touching a widget.
//
// Every typed or picked value enters a condition only as a quoted literal
// (QuotedStr), or, where a number stands bare, after it was checked to be a
// number. The condition texts that the program's own pickers build (the
// pop-up IDs of kinds BS, LBS and BF) go in as they come; column and table
// names come only from the window's descriptors.

#include "Fun/QZFun.h"
#include "Fun/QZFunTypes.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One relation: the SQL operator and its caption.
struct TFindConnectTypeName {
    QString ConnectType;
    QString ConnectName;
};
using TFindConnectNamearray = std::vector<TFindConnectTypeName>;

inline const QString kFindLikeName = QStringLiteral("相似");
inline const QString kFindEqualName = QStringLiteral("等于");

// The relations both find dialogs offer, in this order: "相似" (Like), "等于",
// "不等于", "小于等于", "大于等于". There is no "<" and no ">".
TFindConnectNamearray FindRelations();

// The input that shows a field's value on the find form.
enum class TFindInput {
    Text,      // TextEdit
    ValueBox,  // DateEdit, the edit with a button
    ValueList, // ComboBox3
    YearMonth, // YearEdit and MonthEdit
};

// The text colour of the value box and of its caption.
enum class TFindValueColor { Normal, Red, Blue };

// How the form shows a field (the set-up when the field box changes).
struct TFindSetup {
    bool Known = false; // a kind the dialogs know; otherwise the inputs stay as they are
    QString Kind;       // the form's FieldKind: the kind as set up ("T" for "LT")
    TFindInput Input = TFindInput::Text;
    bool NumberText = false; // the text input takes numbers only (etFloat)
    bool OfferLike = true;   // "相似" stays the relation box's first entry
    bool FixedEqual = false; // the relation box shows "等于"
    bool RelationEnabled = true;
    bool ValueReadOnly = false;
    TFindValueColor ValueColor = TFindValueColor::Normal;
    QStringList ListItems;       // the value list's items (kinds B, BLS)
    bool OwnerFillsList = false; // kind S: the owner fills the value list (SelectSQL)
    bool DateForm = false;       // the value button opens the date form (D, DLS)
    bool Popup = false;          // the value button asks the owner's picker (PopupWindow)
};

// The kind code as the dialogs compare it: trimmed, in upper case.
QString FindKindOf(const TFieldsData& field);
// A descriptor is offered when it has a caption and a kind.
bool IsFindField(const TFieldsData& field);
// Its entry in the field box: the caption, or for kind "Y" its ValueList.
QString FindFieldCaption(const TFieldsData& field);
// The field box's entries, in array order.
QStringList FindFieldCaptions(const TFieldsDataArray& fields);
// The first offered descriptor whose entry is `caption`, or null. One
// descriptor builds a condition even when two fields share a caption.
const TFieldsData* FindFieldByCaption(const TFieldsDataArray& fields, const QString& caption);

TFindSetup FindFieldSetup(const TFieldsData& field);
// Whether the value button of a field set up as `kind` opens the date form
// (D, DLS), or asks the owner's picker (the kinds whose value box is filled by
// a pick).
bool FindKindOpensDateForm(const QString& kind);
bool FindKindAsksPicker(const QString& kind);

// The inputs of the form when a condition is built.
struct TFindValues {
    QString Relation; // the relation box's text ("相似", "等于", ...)
    QString Text;     // TextEdit
    QString Value;    // DateEdit
    QString ListText; // ComboBox3
    QString Year;     // YearEdit
    QString Month;    // MonthEdit
    QString PopupID;  // the ID and value text of the last pop-up choice
    QString PopupValue;
};

// The input a refusal puts the focus on.
enum class TFindFocus { FieldBox, RelationBox, Text, ValueBox, ValueList, Year, Month };

// The multi-condition form joins its conditions with "and"/"or"; the
// single-condition form builds one, with its operator written without the
// trailing blank, no null-safe form, and ")" closing the L kinds.
enum class TFindFormKind { Multi, Single };

struct TFindCondition {
    bool Refused = false;
    QString Message; // the refusal's message
    TFindFocus Focus = TFindFocus::FieldBox;
    QString Sql;   // the condition line
    QString Value; // the value as the condition's description shows it
    // Kind BF only: the relation box after the build (disabled, showing
    // "等于", when the picker's ID carried "@"; enabled otherwise).
    std::optional<bool> RelationEnabled;
};

TFindCondition BuildFindCondition(const TFieldsData& field, const TFindValues& values, TSqlType dialect,
                                  TFindFormKind form);

// The text input's filter, applied on every change: the trimmed text, cut
// after a full-width "；" (twice), before a "?", and after a ";" (three times),
// each cut kept within 200 GBK bytes. `fullWidthQuestion` (the single form)
// first cuts the text before a full-width "？".
QString FilterFindText(const QString& text, bool fullWidthQuestion);

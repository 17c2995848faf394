#pragma once
// The field-layout designer of a configurable record module (attendance,
// rewards): the designer frame on the module's record grid of 5 rows of 4
// slots and the note row, with one read-only sample per column of the
// module's pool (two per text column: a plain edit and a pick-list edit; one
// date edit per date-and-time column, without a time edit beside it), and a
// title button that renames the module through TSetTitleNameForm. Slot 1
// holds the record number and slot 21 the note, both looked up by column;
// the samples of slots 2..20 move into their slots. What differs between the
// modules (the slot dialog, the slots' presets, the hint, which of the title
// dialog's fields names the module) is in TRecordDesignerTable.

#include "records/common/SetTitleNameFormUnit.h"
#include "records/employee_layout/LayoutDesigner.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPushButton;
class TQZDBComboEdit;
class TQZDBEdit;
struct TSlotDialogTable;
struct TConfigRecordModule;

struct TRecordDesignerTable {
    const TConfigRecordModule* Module = nullptr;
    std::unique_ptr<TSlotFieldDialog> (*MakeDialog)() = nullptr; // the module's slot dialog
    QString Hint;                                                // Label10
    std::vector<TDesignerSlotDefault> Defaults;
    // The title dialog's fields that name this module: its current title and its table.
    QString TSetTitleNameForm::*TitleText = nullptr;
    const TConfigRecordModule* TSetTitleNameForm::*TitleModule = nullptr;
    // The window's two panels: the slot area (the hint under its rows) and the buttons' panel.
    int SlotAreaHeight = 160;
    int BottomHeight = 63;
};

class TSetRecordFieldForm : public TLayoutDesignerForm {
    Q_OBJECT
public:
    explicit TSetRecordFieldForm(TRecordDesignerTable table, QWidget* parent = nullptr);

    QPushButton* BitBtn1; // "修改标题"

    // The samples: the record number's and the note's (fixed), pair i's date
    // edit (0-based, pool order), date column n's, text column n's two and
    // number column n's (n from 1).
    TQZDBEdit* NumberIdEdit() const { return m_idEdit; }
    TQZDBEdit* NoteEdit() const { return m_noteEdit; }
    TQZDBComboEdit* PairEdit(int i) const;
    TQZDBComboEdit* DateEdit(int n) const;
    TQZDBEdit* TextEdit(int n) const;
    TQZDBComboEdit* TextComboEdit(int n) const;
    TQZDBEdit* NumberEdit(int n) const;

    // The title button: the module's title dialog, then the caption from the title as it is now.
    void BitBtn1Click();

protected:
    std::unique_ptr<TSlotFieldDialog> CreateSlotDialog() override;

private:
    TRecordDesignerTable m_record;
    TQZDBEdit* m_idEdit = nullptr;
    TQZDBEdit* m_noteEdit = nullptr;
    std::vector<TQZDBComboEdit*> m_pairEdits, m_dateEdits, m_textComboEdits;
    std::vector<TQZDBEdit*> m_textEdits, m_numberEdits;
};

// The slot dialog's table of a module: its twelve text, two date and four
// number columns ("1字符字段", "1日期字段", "1数据字段", ...), then the
// date-and-time columns as "1时间字段", "2时间字段", ... in the order given
// (stored with kind "D", the input kind locked to "选择输入"), the record
// number ("编号字段", slot 1 only) and the note ("备注字段", slot 21 only). A
// text column is stored with "DT" (a pick list) under "选择输入"; a date
// column keeps the input kind it opens with, locked.
TSlotDialogTable RecordSlotDialogTable(const TConfigRecordModule& module, const QStringList& timeColumns);

// Runs a designer modally on the opener's open layout query and answers its LayoutChanged.
bool RunLayoutDesigner(TLayoutDesignerForm& designer, TDataSet& fieldLayoutQuery);

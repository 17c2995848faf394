/*
 * Builds the rewards layout designer from a table: the rewards module, a maker for its slot
 * dialog, a field length hint, presets for slots 1, 2 and 21, title hooks and area heights.
 * RunRewardsLayoutDesigner runs one such designer on the caller's layout query.
 */
#include "records/rewards/SetRewardsFieldFormUnit.h"

#include "records/rewards/RewardsModule.h"
#include "records/rewards/SelectRewardsFieldFormUnit.h"

namespace {

TRecordDesignerTable designerTable() {
    using W = TDesignerSlotDefault;
    const QString T = QStringLiteral("T");
    const TConfigRecordModule& m = RewardsModule();
    TRecordDesignerTable t;
    t.Module = &m;
    // Each call makes a new slot dialog, returned in its own pointer.
    t.MakeDialog = []() -> std::unique_ptr<TSlotFieldDialog> {
        return std::make_unique<TSelectRewardsFieldForm>();
    };
    t.Hint = QStringLiteral(
        "备注字段、字符字段11和字符字段12可以输入160英文字符,其他字符字段可以输入50个英文字符");
    // The presets carry the default layout's captions; the dialog stores the
    // reward's date and time with kind "D" whatever they hand in.
    t.Defaults = {
        {1, m.NumberColumn, QStringLiteral("记录编号"), T, W::NoRow},
        {2, m.DateTimePairs.front().Column, QStringLiteral("奖罚日期"), T, W::NoRowWhileLoaded},
        {21, m.NoteColumn(), QStringLiteral("备注"), T, W::NoRow},
    };
    t.TitleText = &TSetTitleNameForm::RewardsTitleText;
    t.TitleModule = &TSetTitleNameForm::RewardsModule;
    t.SlotAreaHeight = 157;
    t.BottomHeight = 70;
    return t;
}

} // namespace

// The table is built anew for each designer; the module it points at is the one static instance.
TSetRewardsFieldForm::TSetRewardsFieldForm(QWidget* parent) : TSetRecordFieldForm(designerTable(), parent) {
    setObjectName(QStringLiteral("SetRewardsFieldForm"));
}

// The designer lives on the stack for this one run; the answer is RunLayoutDesigner's.
bool RunRewardsLayoutDesigner(TDataSet& fieldLayoutQuery) {
    TSetRewardsFieldForm designer;
    return RunLayoutDesigner(designer, fieldLayoutQuery);
}

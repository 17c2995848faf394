/*
 * Assembles the attendance settings of the generic record designer and runs it. designerTable is
 * built anew for each TSetTimeCardFieldForm. It holds the module, a maker of slot dialogs, the
 * hint, the preset columns and where the title text lives. RunTimeCardLayoutDesigner shows one
 * designer on the caller's layout query and returns RunLayoutDesigner's answer.
 */
#include "records/attendance/SetTimeCardFieldFormUnit.h"

#include "records/attendance/AttendanceModule.h"
#include "records/attendance/SelectTimeCardFieldFormUnit.h"

namespace {

TRecordDesignerTable designerTable() {
    using W = TDesignerSlotDefault;
    const QString T = QStringLiteral("T");
    TRecordDesignerTable t;
    t.Module = &AttendanceModule();
    // A maker rather than a dialog, so each call yields a new dialog that the caller owns through
    // the unique_ptr.
    t.MakeDialog = []() -> std::unique_ptr<TSlotFieldDialog> {
        return std::make_unique<TSelectTimeCardFieldForm>();
    };
    t.Hint = QStringLiteral(
        "备注字段、字符字段11和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");
    // Each preset gives the slot, the column, the caption, the kind and the condition for offering
    // it.
    t.Defaults = {
        {1, QStringLiteral("TIME_CARD_ID"), QStringLiteral("往来编号"), T, W::NoRow},
        {2, QStringLiteral("TIME_CARD_DATE_TIME"), QStringLiteral("往来时间"), T, W::NoRowWhileLoaded},
        {6, QStringLiteral("FINISH_DATE_TIME"), QStringLiteral("结束时间"), T, W::NotLoaded},
        {7, QStringLiteral("TIME_CARD_TEXT_FIELD1"), QStringLiteral("员工反馈"), T, W::NotLoaded},
        {9, QStringLiteral("TIME_CARD_TEXT_FIELD2"), QStringLiteral("处理结果"), T, W::NotLoaded},
        {21, QStringLiteral("TIME_CARD_TEXT_NOTE"), QStringLiteral("备注"), T, W::NoRow},
    };
    t.TitleText = &TSetTitleNameForm::TimeCardTitleText;
    t.TitleModule = &TSetTitleNameForm::TimeCardModule;
    return t;
}

} // namespace

TSetTimeCardFieldForm::TSetTimeCardFieldForm(QWidget* parent) : TSetRecordFieldForm(designerTable(), parent) {
    setObjectName(QStringLiteral("SetTimeCardFieldForm"));
}

bool RunTimeCardLayoutDesigner(TDataSet& fieldLayoutQuery) {
    TSetTimeCardFieldForm designer;
    return RunLayoutDesigner(designer, fieldLayoutQuery);
}

/*
 * Builds the employee slot dialog's table once and gives it to every TSelectEmployeeFieldForm. The
 * table lists sixteen text, five date and six number columns of SYS_EMPLOYEE_FIELD_TABLE. After
 * them come the employee's number, name, sex, birthday, card-id and note columns. It ends with the
 * change rules and the slot pinning of the number (slot "1"), the name ("2") and the note ("37").
 */
#include "records/employee_layout/SelectEmployeeFieldFormUnit.h"

namespace {

TSlotDialogTable makeTable() {
    TSlotDialogTable t;
    t.LayoutTable = QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE");
    const QString text = QStringLiteral("String");
    for (int n = 1; n <= 16; ++n) {
        // Text columns 15 and 16 get the note's wide sizes, 160 and 80, instead of 50 and 20.
        const bool wide = n >= 15;
        t.Items.push_back({QString::number(n) + QStringLiteral("字符字段"),
                           QStringLiteral("EMPLOYEE_TEXT_FIELD") + QString::number(n), text, wide ? 160 : 50,
                           wide ? 80 : 20, QStringLiteral("T"), true});
    }
    for (int n = 1; n <= 5; ++n)
        t.Items.push_back({QString::number(n) + QStringLiteral("日期字段"),
                           QStringLiteral("EMPLOYEE_DATE_FIELD") + QString::number(n), QStringLiteral("Date"),
                           0, 10, QStringLiteral("D"), false, TKindLock::Locked});
    for (int n = 1; n <= 6; ++n)
        t.Items.push_back({QString::number(n) + QStringLiteral("数据字段"),
                           QStringLiteral("EMPLOYEE_NUMBER_FIELD") + QString::number(n),
                           QStringLiteral("Float"), 0, 10, QStringLiteral("T")});
    t.Items.push_back({QStringLiteral("编号字段"), QStringLiteral("EMPLOYEE_ID"), text, 20, 13,
                       QStringLiteral("T"), false, TKindLock::Direct, true});
    t.Items.push_back({QStringLiteral("名称字段"), QStringLiteral("EMPLOYEE_NAME"), text, 20, 20,
                       QStringLiteral("T"), false, TKindLock::Direct, true});
    // Sex is the only item of kind "B", with a size of 4 and 2.
    t.Items.push_back({QStringLiteral("性别字段"), QStringLiteral("EMPLOYEE_SEX"), text, 4, 2,
                       QStringLiteral("B"), false, TKindLock::Pick});
    t.Items.push_back({QStringLiteral("生日字段"), QStringLiteral("EMPLOYEE_BIRTHDAY"),
                       QStringLiteral("Date"), 0, 10, QStringLiteral("D"), false, TKindLock::Pick});
    t.Items.push_back({QStringLiteral("身份证字段"), QStringLiteral("EMPLOYEE_CARD_ID"), text, 20, 18,
                       QStringLiteral("T"), false, TKindLock::Direct});
    t.Items.push_back({QStringLiteral("备注字段"), QStringLiteral("EMPLOYEE_TEXT_NOTE"), text, 160, 80,
                       QStringLiteral("T"), false, TKindLock::Direct, true});

    t.ChangeRules = {{QStringLiteral("日期字段"), true, TKindLock::Pick},
                     {QStringLiteral("数据字段"), true, TKindLock::Direct},
                     {QStringLiteral("编号字段"), false, TKindLock::Direct},
                     {QStringLiteral("名称字段"), false, TKindLock::Direct},
                     {QStringLiteral("备注字段"), false, TKindLock::Direct}};
    // The pinned slots are text, compared as the dialog gives them. "37" is the last slot, after
    // the grid.
    t.FixedSlots = {{QStringLiteral("编号字段"), QStringLiteral("1"), QStringLiteral("第一个字段才能是")},
                    {QStringLiteral("名称字段"), QStringLiteral("2"), QStringLiteral("第二个字段才能是")},
                    {QStringLiteral("备注字段"), QStringLiteral("37"), QStringLiteral("最后一个字段才能是")}};
    return t;
}

} // namespace

const TSlotDialogTable& EmployeeSlotDialogTable() {
    // A function-local static, built on the first call with thread-safe initialisation; each form
    // is then built from this same table object.
    static const TSlotDialogTable table = makeTable();
    return table;
}

TSelectEmployeeFieldForm::TSelectEmployeeFieldForm(QWidget* parent)
    : TSlotFieldDialog(EmployeeSlotDialogTable(), parent) {
    setObjectName(QStringLiteral("SelectEmployeeFieldForm"));
}

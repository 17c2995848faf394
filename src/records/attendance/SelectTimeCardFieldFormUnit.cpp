#include "records/attendance/SelectTimeCardFieldFormUnit.h"

#include "records/attendance/AttendanceModule.h"

namespace {

TSlotDialogTable makeTable() {
    const TConfigRecordModule& m = AttendanceModule();
    TSlotDialogTable t;
    t.LayoutTable = m.LayoutTable;
    const QString text = QStringLiteral("String");
    for (int n = 1; n <= m.TextColumns; ++n)
        t.Items.push_back({QString::number(n) + QStringLiteral("字符字段"), m.TextColumn(n), text, 50, 20,
                           QStringLiteral("T"), true});
    for (int n = 1; n <= m.DateColumns; ++n)
        t.Items.push_back({QString::number(n) + QStringLiteral("日期字段"), m.DateColumn(n),
                           QStringLiteral("Date"), 0, 10, QStringLiteral("D"), false, TKindLock::Locked});
    for (int n = 1; n <= m.NumberColumns; ++n)
        t.Items.push_back({QString::number(n) + QStringLiteral("数据字段"), m.NumberColumnName(n),
                           QStringLiteral("Float"), 0, 10, QStringLiteral("T")});
    // The record's date and time, then the finish before the start.
    const QStringList times{QStringLiteral("1时间字段"), QStringLiteral("2时间字段"),
                            QStringLiteral("3时间字段")};
    const QStringList timeColumns{QStringLiteral("TIME_CARD_DATE_TIME"), QStringLiteral("FINISH_DATE_TIME"),
                                  QStringLiteral("START_DATE_TIME")};
    for (qsizetype i = 0; i < times.size(); ++i)
        t.Items.push_back(
            {times[i], timeColumns[i], text, 17, 17, QStringLiteral("D"), false, TKindLock::Pick});
    t.Items.push_back({QStringLiteral("编号字段"), m.NumberColumn, text, 20, 13, QStringLiteral("T"), false,
                       TKindLock::Direct, true});
    t.Items.push_back({QStringLiteral("备注字段"), m.NoteColumn(), text, 160, 80, QStringLiteral("T"), false,
                       TKindLock::Direct, true});

    t.ChangeRules = {{QStringLiteral("日期字段"), true, TKindLock::Pick},
                     {QStringLiteral("数据字段"), true, TKindLock::Direct},
                     {QStringLiteral("编号字段"), false, TKindLock::Direct},
                     {QStringLiteral("备注字段"), false, TKindLock::Direct}};
    for (const QString& time : times)
        t.ChangeRules.push_back({time, false, TKindLock::Pick});
    t.FixedSlots = {{QStringLiteral("编号字段"), QStringLiteral("1"), QStringLiteral("第一个字段才能是")},
                    {QStringLiteral("备注字段"), QStringLiteral("21"), QStringLiteral("最后一个字段才能是")}};
    return t;
}

} // namespace

const TSlotDialogTable& TimeCardSlotDialogTable() {
    static const TSlotDialogTable table = makeTable();
    return table;
}

TSelectTimeCardFieldForm::TSelectTimeCardFieldForm(QWidget* parent)
    : TSlotFieldDialog(TimeCardSlotDialogTable(), parent) {
    setObjectName(QStringLiteral("SelectTimeCardFieldForm"));
}

/*
 * Holds the default attendance and rewards field layouts as function-local static tables. Each
 * table is built once, on the first call, and returned by reference, so every caller shares the
 * same rows. The per-employee attendance table is a copy of the list table that differs in one
 * field name.
 */
#include "records/employee/RecordLayoutRows.h"

const std::vector<TEmployeeLayoutRow>& DefaultAttendanceLayoutRows(bool perEmployeeList) {
    static const std::vector<TEmployeeLayoutRow> listRows{
        {"1", "TIME_CARD_ID", "记录编号", "String", "T", "20", "13", ""},
        {"2", "TIME_CARD_TEXT_FIELD1", "考勤类别", "String", "DT", "50", "10", ""},
        {"3", "TIME_CARD_DATE_TIME", "迟到时间", "String", "D", "17", "17", ""},
        {"5", "TIME_CARD_TEXT_FIELD2", "迟到原因", "String", "DT", "50", "40", ""},
        {"9", "TIME_CARD_TEXT_FIELD12", "处理结果", "String", "DT", "50", "40", ""},
        {"13", "START_DATE_TIME", "请假时间", "String", "D", "17", "17", ""},
        {"14", "FINISH_DATE_TIME", "返回时间", "String", "D", "17", "17", ""},
        {"15", "TIME_CARD_TEXT_FIELD3", "请假原因", "String", "DT", "50", "40", ""},
        {"21", "TIME_CARD_TEXT_NOTE", "备注", "String", "T", "160", "80", ""},
    };
    static const std::vector<TEmployeeLayoutRow> perEmployeeRows = [] {
        // listRows is declared first in the same function, so it is already built when it is
        // copied here.
        std::vector<TEmployeeLayoutRow> rows = listRows;
        // Index 3 is the fourth row, slot "5". Inserting a row before it would change which slot
        // is renamed.
        rows[3].FieldName = "TIME_CARD_TEXT_FIELD11";
        return rows;
    }();
    // Both tables are statics, so the returned reference stays valid for the rest of the program.
    return perEmployeeList ? perEmployeeRows : listRows;
}

const std::vector<TEmployeeLayoutRow>& DefaultRewardsLayoutRows() {
    static const std::vector<TEmployeeLayoutRow> rows{
        {"1", "REWARDS_ID", "记录编号", "String", "T", "20", "13", ""},
        {"2", "REWARDS_DATE_TIME", "奖罚日期", "String", "D", "17", "17", ""},
        {"3", "REWARDS_TEXT_FIELD1", "奖罚类别", "String", "DT", "50", "40", ""},
        {"5", "REWARDS_TEXT_FIELD8", "奖罚标题", "String", "T", "50", "40", ""},
        {"9", "REWARDS_TEXT_FIELD12", "原因", "String", "DT", "50", "40", ""},
        {"21", "REWARDS_TEXT_NOTE", "备注", "String", "T", "160", "80", ""},
    };
    return rows;
}

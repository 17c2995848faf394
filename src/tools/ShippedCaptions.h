#pragma once
// The captions of the default employee, attendance and rewards layouts, as
// the shipped templates name them. Used by the generator and its test.

#include "records/employee/EmployeeLayoutRows.h"
#include "records/employee/RecordLayoutRows.h"
#include "report/ShippedTemplates.h"

inline TShippedCaptions DefaultLayoutCaptions() {
    auto captionsOf = [](const auto& rows) {
        TLayoutCaptions out;
        for (const TEmployeeLayoutRow& row : rows)
            out.emplace_back(QString::fromUtf8(row.FieldName), QString::fromUtf8(row.FieldDisplayName));
        return out;
    };
    return {captionsOf(DefaultEmployeeLayoutRows()), captionsOf(DefaultAttendanceLayoutRows(false)),
            captionsOf(DefaultRewardsLayoutRows())};
}

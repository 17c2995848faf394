#pragma once
// The documents of a configurable record (attendance, rewards): the attachment
// list and editor on the module's document table, one row per document with
// its id made of the module's letter and the time, its stored copy in
// "DataFile" under that id. The captions and messages carry the module's
// title as it is when the window is made.
//
// The record windows open the list for their current record through
// RunRecordDocuments; the list opens the editor.

#include "records/employee/AttachmentFormUnit.h"

#include <QString>

class TDataSet;
struct TConfigRecordModule;

// The attachment kind of a module's documents.
TAttachmentKind RecordDocumentKind(const TConfigRecordModule& m);

class TEditRecordFileForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditRecordFileForm(const TConfigRecordModule& m, QWidget* parent = nullptr);
};

class TSelectRecordFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectRecordFileForm(const TConfigRecordModule& m, QWidget* parent = nullptr);

    const TConfigRecordModule& Module() const { return m_module; }

    // ---- set by the opener: the record and its employee, for the rows and the header
    QString& RecordId = OwnerRecordId; // the record's key (TIME_CARD_RECORD_ID)
    QString RecordNumber;              // the number users see (TIME_CARD_ID)
    QString EmployeeId, EmployeeName;

    void FormShow() override;

protected:
    TFormPtr<TEditAttachmentForm> CreateEditor() override;

private:
    const TConfigRecordModule& m_module;
};

// Hands the current record of `records` (the module's record id and number,
// EMPLOYEE_ID and EMPLOYEE_NAME) to the list, fixes its height at 360 and runs
// it under the opener's rights (RunAttachmentList: it opens with the edit
// right; storing and deleting need the add right as well).
void RunRecordDocuments(TSelectRecordFileForm& list, const TDataSet& records, const TProgramRights& rights,
                        const QString& programName);

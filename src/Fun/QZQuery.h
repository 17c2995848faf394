#pragma once
// TQZQuery: the query of every record window. On top of the layer's query it
// adds a table binding, its own Open/Close/Append/Edit/Delete/Post/Cancel that
// windows call, record handlers put in front of the window's own, master and
// detail status rules, edit values and automatic values, writing through a key
// condition, field settings and the saved grid layout, and value checks.

#include "Fun/QZFun.h"
#include "Fun/QZFunTypes.h"
#include "Fun/QZLinks.h"
#include "platform/db/Query.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct MasterRefusal;

// ---- check rules (TCheckData) outside a query's record
// A check rule's SELECT: its text, whose conditions compare each column with
// a parameter ":CHECK_VALUE1", ":CHECK_VALUE2", ... in order, and the values
// of those parameters. A value never becomes part of the text, so a quote or
// a NUL character in it is compared like any other character.
struct TCheckSql {
    QString Text;
    QVariantList Values;
    bool isEmpty() const { return Text.isEmpty(); }
    void clear() {
        Text.clear();
        Values.clear();
    }
    bool operator==(const TCheckSql& other) const { return Text == other.Text && Values == other.Values; }
    bool operator!=(const TCheckSql& other) const { return !(*this == other); }
};
// The SELECT that a check rule runs for a record whose field texts `valueOf`
// gives (no field conditions without it); empty when the rule is skipped
// because a value it tests is empty and the rule skips empty values.
TCheckSql CheckRuleSql(const TCheckData& rule, const std::function<QString(const QString&)>& valueOf);
// Opens `query` on the rule's SELECT with its values bound.
void OpenCheckQuery(TQuery& query, const TCheckSql& sql);
// Whether the rule is broken when its SELECT found `found` rows: a uniqueness
// rule by any row, an existence rule by none.
bool CheckRuleFails(const TCheckData& rule, int found);
// Whether a new record, whose field texts `valueOf` gives, breaks one of the
// rules in `db`; `message` is then the first broken rule's message. This is
// the check TQZQuery::Validate runs for a record being inserted, without what
// needs a window: a taken number is not renumbered, warnings are not asked
// and no field is filled in. A check that cannot run raises the engine's error.
bool BreaksCheckRule(TDatabase& db, const TCheckDataArray& rules,
                     const std::function<QString(const QString&)>& valueOf, QString& message);

class TQZQuery : public TQuery {
public:
    explicit TQZQuery(QWidget* owner = nullptr);
    ~TQZQuery() override;

    // ---- properties
    QString TableName() const { return m_tableName; }
    // Stores the name and, when it changed, makes the SQL "SELECT  *  FROM  " + name.
    void SetTableName(const QString& name);
    QString ActiveControl; // name of the owner's control focused on insert and edit
    TSqlType SqlType = urStandard;
    QColor ColorOnFocus;
    bool ActiveStatus = false; // the record's own STATUS is subject to the status rules
    // Each assignment adds to the allowed, respectively blocking, statuses.
    void SetStatusEditValue(const QString& status);
    void SetStatusEditEndValue(const QString& status);
    TQZQuery* QyMaster = nullptr;
    TQZQuery* QyDetail = nullptr;
    QString KeyValue;    // key column shared with DetailTable
    QString DetailTable; // rows with the deleted record's key go with it
    IQZDBGrid* DBGride = nullptr;
    IQZNDBGrid* DBNGride = nullptr;
    QString DetailDError;
    IQZDataSource* QZDS = nullptr;
    QString StatusMsg;
    bool UpDateTable = false;
    bool NotEdit = false;

    // ---- public fields
    bool QuietChange = false;
    bool SkipDeleteConfirm = false;
    bool CollectMessages = false;
    QString CollectedMessages;
    QString YearMonth; // "YYYYMM"
    QString DateStamp; // "YYYYMMDD"
    QString UserName;
    QString Today;
    bool PostDone = false;
    bool OwnSqlWrite = false;
    TCheckSql LastConfirmedSql; // the warning's SELECT the user last answered Yes to
    TQueryChildOpen ChildOpen;

    void SetFieldsData(TFieldsDataArray* array) { m_fieldsData = array; }
    void SetCheckData(TCheckDataArray* array) { m_checkData = array; }
    void SetInsertData(TInsertDataArray* array) { m_insertData = array; }
    void SetEditData(TEditDataArray* array) { m_editData = array; }
    TFieldsDataArray* FieldsData() const { return m_fieldsData; }
    TCheckDataArray* CheckData() const { return m_checkData; }
    TInsertDataArray* InsertData() const { return m_insertData; }
    TEditDataArray* EditData() const { return m_editData; }

    // ---- the operations windows call; they override the data set's, so a
    // cursor move, a data link or a grid click goes through the same rules
    void Open() override;
    void Close() override;
    void Append() override;
    void Insert() override; // as Append, at the cursor
    void Edit() override;
    void Delete() override;
    void Post() override;
    void Cancel() override;
    // The audit: writes STATUS, VERIFY_NAME and VERIFY_DATE without status rules.
    void SetVerifyStatus(const QString& status);
    bool GetActive() const { return Active(); }

    // ---- automatic values
    bool FillAutomaticValues();
    bool ApplyInsertRule(int index, bool renumber);
    bool Renumber(const QString& fieldName);

    // ---- writing through a key condition
    QString BuildKeyCondition();
    bool SaveByKey(const QString& keyCondition, bool editing);
    bool DeleteByKey(const QString& keyCondition);
    bool DeleteDetailRows();
    TQuery& SaveQuery() { return *m_saveQuery; }
    TUpdateSQL& SaveUpdateSql() { return m_saveUpdateSql; }
    const QString& SelectPrefix() const { return m_selectPrefix; }

    // ---- field settings and the saved grid layout
    void ApplySavedLayout();
    void ApplyFieldSettings();

    // ---- value checks
    bool Validate();
    void BuildCheckSql(int index, bool& changed, TCheckSql& sql);
    void ClearCheckValues();

    // ---- focus steps on the owner's controls
    void FocusActiveControl();
    void PaintActiveControl();
    void FocusFieldControl(const QString& fieldName);

    const QStringList& OldValues() const { return m_oldValues; }

private:
    // the record handlers put in front of the window's
    void CheckBeforeInsert(TDataSet* ds);
    void CheckBeforeEdit(TDataSet* ds);
    void ChainAfterOpen(TDataSet* ds);
    void ChainAfterScroll(TDataSet* ds);
    void ChainBeforePost(TDataSet* ds);
    void RecoverUpdateError(TDataSet* ds, const EDatabaseError& e, TUpdateKind kind, TUpdateAction& action);
    void installHandlers();

    // status rules
    bool refusedBy(const QString& status) const;
    void checkOwnStatusForEdit();
    void checkOwnStatusForDelete();
    void checkMaster(const MasterRefusal& texts);
    void checkMasterForAppend();
    void checkMasterForEdit();
    void checkMasterForDelete();

    void enableGrids();
    void setActiveColor(bool on);
    void recomputeFooters(bool toggleControls);
    void takeOldValues();
    void beginNewRecord(bool append);
    // The table the record is written to: TableName, the live table, or the
    // table of the update object's statements.
    QString writtenTable() const;
    // Refuses a record whose key column (of the written table) is empty.
    void checkKeyNotEmpty();
    void writeRecord(const QString& key, bool editing);
    void deleteRecord(const QString& key);
    QString keyValueText(const TField* field, const QString& text) const;
    QString counterSql(const TInsertData& rule, int stampLength, const QString& stamp) const;
    QString newRecordId(const QString& fieldName, const QString& prefix);

    QWidget* m_owner;
    QString m_tableName;
    std::optional<QStringList> m_allowedStatuses;
    std::optional<QStringList> m_blockingStatuses;
    QStringList m_oldValues;
    QStringList m_layoutOrder; // field order of the saved layout, applied once the fields exist
    QString m_keyText;
    bool m_refreshing = false;
    bool m_handlersInstalled = false;
    bool m_ownWrite = false;
    bool m_fillOnAppend = true;
    QString m_selectPrefix;
    std::unique_ptr<TQuery> m_saveQuery;
    TUpdateSQL m_saveUpdateSql;
    TFieldsDataArray* m_fieldsData = nullptr;
    TCheckDataArray* m_checkData = nullptr;
    TInsertDataArray* m_insertData = nullptr;
    TEditDataArray* m_editData = nullptr;

    // the window's handlers, saved by the first Open
    TDataSetNotifyEvent m_windowBeforeInsert, m_windowBeforeEdit, m_windowAfterOpen, m_windowAfterScroll,
        m_windowBeforePost;
    TUpdateErrorEvent m_windowOnUpdateError;
};

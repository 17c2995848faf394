#pragma once
// TDataSet: a result held in a compact row store, with a cursor, an ordered
// list of fields, the data-set states and their events, bookmarks, Locate and
// Lookup, and the editing cycle (Append/Insert/Edit, Post/Cancel, Delete) with
// optional cached updates. A subclass fills the rows (InternalOpen) and makes
// changes permanent (InternalPost, InternalDelete, ApplyOne).
//
// Events are std::function members, so a component can keep a window's handler
// and put its own in front of it. They fire in this order:
//   Open:    BeforeOpen, AfterOpen, AfterScroll (when not empty)
//   Close:   BeforeClose, AfterClose
//   scroll:  BeforeScroll, AfterScroll (every First/Next/Prior/Last/MoveBy/Locate hit)
//   insert:  BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll
//   edit:    BeforeEdit, AfterEdit
//   post:    BeforePost, AfterPost
//   cancel:  BeforeCancel, [BeforeScroll,] AfterCancel, [AfterScroll]  (scroll events when an insert is
//   cancelled) delete:  BeforeDelete, BeforeScroll, AfterDelete, AfterScroll

#include "../Exceptions.h"
#include "Fields.h"
#include "RowStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDataSource;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// What a data set tells its data sources.
enum class TDataEvent {
    FieldChange,     // one field of the current record changed
    RecordChange,    // the current record's values changed
    DataSetChange,   // rows or positions changed at large
    DataSetScroll,   // the cursor moved
    LayoutChange,    // fields added, moved, shown or hidden
    UpdateRecord,    // controls should write their pending text into the fields
    UpdateState,     // the state changed
    CheckBrowseMode, // the record is about to be posted or cancelled
    ActiveChange,    // opened or closed
};

struct TBookmark {
    TRowStore::RowId Id = 0;
    bool IsValid() const { return Id != 0; }
    bool operator==(const TBookmark&) const = default;
};

class TDataSet {
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet*)>;
    using TUpdateErrorEvent =
        std::function<void(TDataSet*, const EDatabaseError&, TUpdateKind, TUpdateAction&)>;

    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    QString Name; // component name, for finding the data set by name
    int Tag = 0;
    // The window (or other object) the data set belongs to, like a component's owner.
    QObject* Owner = nullptr;
    // The data sets that belong to an owner, in the order they were made.
    static QList<TDataSet*> OwnedBy(const QObject* owner);

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, OnNewRecord, AfterInsert;
    TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll, OnCalcFields;
    TUpdateErrorEvent OnUpdateError;

    // ---- opening
    // Opening, closing and the editing cycle are virtual: a subclass that adds
    // rules to them (checks, writing through its own statements) overrides
    // them, so every path in (a cursor move that posts the record, a data
    // link that starts an edit, a grid click) goes through those rules.
    virtual void Open();
    virtual void Close();
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return m_inCalc ? dsCalcFields : m_state; }

    // ---- fields
    int FieldCount() const { return int(m_fields.size()); }
    TField* Fields(int index) const { return m_fields.at(size_t(index)).get(); }
    TField* FindField(const QString& name) const;
    TField* FieldByName(const QString& name) const; // throws EDatabaseError when missing
    // Calculated and lookup fields are declared once and kept across Close/Open;
    // they follow the data fields unless moved.
    TField* AddCalculatedField(const QString& name, TFieldType type, int size = 0);
    TField* AddLookupField(const QString& name, TFieldType type, int size, const QString& keyFields,
                           TDataSet* lookupDataSet, const QString& lookupKeyFields,
                           const QString& lookupResultField);
    void MoveField(TField* field, int index);
    // Persistent fields: declares a data field before the data set opens, so
    // that its place and settings can be arranged while it is closed. The
    // opening binds it to the result column of the same name; a declared field
    // the result lacks is dropped then. Only while the data set is closed.
    TField* DeclareDataField(const QString& name, TFieldType type, int size);
    // When set, every opening keeps the fields in the order they stood before
    // (declared, moved or left by the last opening); result columns without a
    // field follow them in column order. Off: data fields come in column
    // order, calculated and lookup fields after them.
    bool KeepFieldOrder = false;

    // ---- navigation
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecordCount() const { return Active() ? m_store.Count() : 0; }
    int RecNo() const { return Active() && m_cur >= 0 ? m_cur + 1 : 0; } // 1-based, 0 when empty
    void SetRecNo(int recNo);

    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0);
    // The result field(s) of the first row whose key fields hold the values, without moving.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) const;

    TBookmark GetBookmark() const;
    // The bookmark of the row at an index (0-based), without moving.
    TBookmark BookmarkAt(int index) const;
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark) const;
    void FreeBookmark(TBookmark& bookmark) { bookmark = {}; }

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // ---- editing
    virtual void Append();
    virtual void Insert();
    virtual void Edit();
    virtual void Post();
    virtual void Cancel();
    virtual void Delete();
    void CheckBrowseMode(); // posts a modified record, cancels an unmodified one (through Post and Cancel)
    // Refuses ("data too large") a text of the record being edited that is
    // longer than its column; Post runs it before the record is kept.
    void CheckFieldSizes() const;
    void UpdateRecord();
    bool Modified() const { return m_modified; }
    virtual bool CanModify() const { return true; }

    // ---- cached updates
    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool on);
    bool UpdatesPending() const { return !m_pending.empty(); }
    TUpdateStatus UpdateStatus() const;
    // Makes the pending changes permanent in order; a failure goes to
    // OnUpdateError, whose action decides (fail raises, abort aborts silently).
    virtual void ApplyUpdates();
    void CommitUpdates(); // forgets applied changes
    // Counts the pending change of one record as applied (written by other
    // means), so that CommitUpdates forgets it and CancelUpdates leaves it.
    void MarkUpdateApplied(const TBookmark& record);
    void CancelUpdates(); // restores every row as it was read

    // ---- data sources
    void AttachDataSource(TDataSource* source);
    void DetachDataSource(TDataSource* source);

    // ---- reading other rows (grids): runs `read` with row `index` as the active record
    template <typename F> auto ReadRow(int index, F read) const {
        ActiveRowScope scope(const_cast<TDataSet*>(this), index);
        return read();
    }

protected:
    // Fills m_store and declares the data fields (AddDataField), in column order.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Makes a posted record permanent outside the cache (live results). `row`
    // is the record's index; `oldValues` are the stored values before the edit.
    // A subclass may complete newValues (such as a new row's id) before they are kept.
    virtual void InternalPost(bool inserting, int row, std::vector<QVariant>& newValues,
                              const std::vector<QVariant>& oldValues);
    virtual void InternalDelete(int row, const std::vector<QVariant>& oldValues);
    // Applies one cached change; throws on failure.
    virtual void ApplyOne(TUpdateKind kind, TRowStore::RowId id, const std::vector<QVariant>& newValues,
                          const std::vector<QVariant>& oldValues);
    // Wraps the application of all pending changes (a transaction in a query).
    virtual void ApplyAll(const std::function<void()>& apply) { apply(); }

    TField* AddDataField(const QString& name, TFieldType type, int size, const QString& origin);
    void DataEvent(TDataEvent event, TField* field = nullptr);
    [[noreturn]] void DatabaseError(const QString& message) const;
    void CheckActive() const;

    TRowStore m_store;
    int m_hiddenColumns = 0; // trailing store columns that are no field (such as a row id)

private:
    friend class TField;
    struct ActiveRowScope {
        ActiveRowScope(TDataSet* ds, int index);
        ~ActiveRowScope();
        TDataSet* ds;
        int saved;
    };
    struct Pending {
        TRowStore::RowId id;
        TUpdateKind kind;
        uint64_t oldOffset; // the row as read (modify, delete)
        int index;          // where a deleted row stood
        bool applied;
    };

    void setState(TDataSetState state);
    void fire(const TDataSetNotifyEvent& event) {
        if (event)
            event(this);
    }
    void beginInsert(bool append);
    void freeEditBuffers();
    const TRowStore::Cell& cell(int fieldNo) const;
    bool editingActiveRow() const { return (m_state == dsEdit || m_state == dsInsert) && m_active == m_cur; }
    QVariant storedValue(const TField* f) const;
    QVariant oldStoredValue(const TField* f) const;
    int indexOfField(const TField* field) const;
    void setStoredValue(TField* f, const QVariant& stored);
    QVariant calcValue(const TField* f) const;
    QVariant lookupValue(const TField* f) const;
    int findRow(const QList<TField*>& fields, const QVariantList& values, TLocateOptions options) const;
    QList<TField*> fieldList(const QString& names) const;
    Pending* pendingFor(TRowStore::RowId id);
    void recordPending(TUpdateKind kind, TRowStore::RowId id, uint64_t oldOffset, int index);
    void moveTo(int index); // cursor to a row; clears Bof and Eof

    TDataSetState m_state = dsInactive;
    std::vector<std::unique_ptr<TField>> m_fields;   // in field order
    std::vector<std::unique_ptr<TField>> m_reusable; // data fields of the last open, during InternalOpen
    int m_dataFieldCount = 0;
    int m_cur = -1;    // cursor row, -1 when empty
    int m_active = -1; // row the fields read (the cursor row unless a reader borrowed another)
    bool m_bof = true;
    bool m_eof = true;

    // decoded cells of the active row
    mutable std::vector<TRowStore::Cell> m_cells;
    mutable uint64_t m_cellsOffset = UINT64_MAX;

    // editing
    std::vector<QVariant> m_buf; // stored values of the record being edited or inserted
    uint64_t m_editOldOffset = 0;
    bool m_modified = false;
    bool m_insertedRowPlaced = false;

    // calculated and lookup values of the active row
    mutable QHash<const TField*, QVariant> m_calc;
    mutable int m_calcRow = -2;
    bool m_inCalc = false;
    mutable uint64_t m_calcGeneration = 0;
    uint64_t m_generation = 1; // bumped on every change of a row's values

    bool m_cachedUpdates = false;
    std::vector<Pending> m_pending;

    int m_disableCount = 0;
    bool m_stateChangedWhileDisabled = false;
    bool m_activeChangedWhileDisabled = false; // links must find their fields again
    bool m_layoutChangedWhileDisabled = false;
    QList<TDataSource*> m_sources;

    mutable QHash<QString, QHash<QString, int>> m_lookupIndex; // key fields -> key text -> row
    mutable uint64_t m_lookupGeneration = 0;
};

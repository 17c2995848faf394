#pragma once
// TQuery: a data set over one SQL statement of the program's dialect, with
// ":NAME" parameters, live results for a one-table SELECT, cached updates and
// an update object.

#include "DataSet.h"

#include <QStringList>
#include <QVariant>

class TDatabase;
struct sqlite3_stmt;

class TParam {
public:
    explicit TParam(QString name = {}) : m_name(std::move(name)) {}
    const QString& Name() const { return m_name; }
    QVariant Value;
    bool IsNull() const { return !Value.isValid() || Value.isNull(); }
    void Clear() { Value = QVariant(); }
    QString AsString() const { return Value.toString(); }
    void SetAsString(const QString& v) { Value = v; }
    void SetAsInteger(int v) { Value = qlonglong(v); }
    void SetAsFloat(double v) { Value = v; }
    void SetAsDate(const QDate& v) { Value = v; }
    void SetAsDateTime(const QDateTime& v) { Value = v; }
    void SetAsBoolean(bool v) { Value = v; }

private:
    QString m_name;
};

class TParams {
public:
    int Count() const { return int(m_items.size()); }
    TParam& Items(int i) { return m_items[size_t(i)]; }
    TParam* FindParam(const QString& name);
    TParam& ParamByName(const QString& name); // throws EDatabaseError when missing
    void Clear() { m_items.clear(); }
    // Makes the list the given names, keeping the values of names that stay.
    void Rebuild(const QStringList& names);

private:
    std::vector<TParam> m_items;
};

// The names of the ":NAME" parameters of a statement, in order, each once;
// quoted text and "::" are not parameters.
QStringList ParseParamNames(const QString& sql);

class TUpdateSQL {
public:
    QStringList ModifySQL;
    QStringList InsertSQL;
    QStringList DeleteSQL;
    QStringList& SQL(TUpdateKind kind) {
        return kind == ukModify ? ModifySQL : kind == ukInsert ? InsertSQL : DeleteSQL;
    }
    // The three statements that write every column of one of the program's
    // tables, finding the row by the values the key columns were read with.
    void SetForTable(const QString& table, const QStringList& key);
};

class TQuery : public TDataSet {
public:
    TQuery();
    ~TQuery() override;

    // The database reached by name (TDatabase::Find), or set directly.
    QString DatabaseName;
    TDatabase* Database = nullptr;

    QStringList SQL;
    bool ParamCheck = true;
    bool RequestLive = false;
    TUpdateSQL* UpdateObject = nullptr;

    TParams& Params();
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }

    // Runs a statement that returns no rows; RowsAffected tells how many it changed.
    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }

    // Whether the open result writes to its table (a live one-table SELECT).
    bool IsLive() const { return m_live; }
    const QString& LiveTable() const { return m_liveTable; }
    bool CanModify() const override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost(bool inserting, int row, std::vector<QVariant>& newValues,
                      const std::vector<QVariant>& oldValues) override;
    void InternalDelete(int row, const std::vector<QVariant>& oldValues) override;
    void ApplyOne(TUpdateKind kind, TRowStore::RowId id, const std::vector<QVariant>& newValues,
                  const std::vector<QVariant>& oldValues) override;
    void ApplyAll(const std::function<void()>& apply) override;

private:
    TDatabase& database() const;
    void syncParams();
    void bindParams(sqlite3_stmt* stmt);
    void writeRow(TUpdateKind kind, int row, std::vector<QVariant>* newValues,
                  const std::vector<QVariant>& oldValues);
    void runUpdateStatement(TUpdateKind kind, const std::vector<QVariant>& newValues,
                            const std::vector<QVariant>& oldValues);

    TDatabase* m_openOn = nullptr; // the connection the open result is registered with
    TParams m_params;
    QString m_paramsFor; // the SQL text the parameter list was made from
    int m_rowsAffected = 0;
    bool m_live = false;
    QString m_liveTable;
    QStringList m_columnOrigins; // the live table's column behind each data field, or empty
};

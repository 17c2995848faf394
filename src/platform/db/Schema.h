#pragma once
// The one declaration of every table: columns with their kinds and widths
// (widths in code page 936 bytes), keys and indexes, and the rows the database
// ships with. The installer builds the database from it and the data-set layer
// takes its field kinds and sizes from it.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

enum TFieldType {
    ftUnknown,
    ftString,
    ftInteger,
    ftFloat,
    ftCurrency,
    ftBoolean,
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo,
    ftBlob,
};

struct TColumnDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0; // width in GBK bytes for ftString, else 0
};

struct TTableDef {
    QString Name;
    QList<TColumnDef> Columns;
    QStringList Key;
    QList<QStringList> Uniques;
    QList<QStringList> Indexes;

    const TColumnDef* Column(const QString& name) const;
    // CREATE TABLE and CREATE INDEX statements for SQLite.
    QStringList CreateStatements() const;
};

struct TShippedRows {
    QString Table;
    QStringList Columns;
    QList<QStringList> Rows;
};

class TSchema {
public:
    // The program's schema, parsed once from the source compiled into the program.
    static const TSchema& Program();

    // Parses a schema text; throws EDatabaseError with the line number on a fault.
    static TSchema Parse(const QString& text);

    const TTableDef* Table(const QString& name) const;
    const TColumnDef* Column(const QString& table, const QString& column) const;
    const QList<TTableDef>& Tables() const { return m_tables; }
    const QList<TShippedRows>& ShippedRows() const { return m_rows; }

    // The SQL column type that stands for a kind in a CREATE TABLE.
    static QString SqlTypeOf(const TColumnDef& column);

private:
    QList<TTableDef> m_tables;
    QHash<QString, int> m_byName; // upper-case name -> index
    QList<TShippedRows> m_rows;
};

// Name of the collation that orders text as code page 936 does. The program
// registers it on its own connections and names it in its ORDER BY clauses; the
// schema never declares it.
inline constexpr const char* kGbkCollation = "GBK";

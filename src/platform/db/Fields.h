#pragma once
// Fields of a data set: one per result column, plus calculated fields (filled by
// the data set's OnCalcFields) and lookup fields (read from another data set by
// key). A field reads and writes the data set's active record.

#include "Schema.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class TDataSet;

enum TFieldKind { fkData, fkCalculated, fkLookup };

class TField {
public:
    TField(TDataSet* dataSet, QString name, TFieldType type, int size, TFieldKind kind);

    TDataSet* DataSet() const { return m_dataSet; }
    const QString& FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    int Size() const { return m_size; }
    TFieldKind FieldKind() const { return m_kind; }
    bool IsCalculated() const { return m_kind != fkData; }
    // Column of the data set's row, -1 for calculated and lookup fields.
    int FieldNo() const { return m_fieldNo; }
    // "TABLE.COLUMN" for a column read from a table, empty for an expression.
    const QString& Origin() const { return m_origin; }

    // Position in the data set's field order; setting it moves the field.
    int Index() const;
    void SetIndex(int index);

    // Display settings.
    int Tag = 0;
    QString DisplayFormat;
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void SetDisplayLabel(const QString& label);
    int DisplayWidth() const;
    void SetDisplayWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool ReadOnly = false;
    Qt::Alignment Alignment = Qt::AlignLeft;

    // Lookup definition: KeyFields of this data set ("A;B") matched against
    // LookupKeyFields of LookupDataSet, giving its LookupResultField.
    TDataSet* LookupDataSet = nullptr;
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResultField;

    std::function<void(TField*)> OnChange;

    // Values of the active record. Null reads as an invalid QVariant and as "" or 0.
    QVariant Value() const;
    void SetValue(const QVariant& value);
    QVariant OldValue() const; // the value before the current edit
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    QString AsString() const;
    void SetAsString(const QString& text);
    int AsInteger() const;
    void SetAsInteger(int value) { SetValue(QVariant(qlonglong(value))); }
    qlonglong AsLargeInt() const;
    double AsFloat() const;
    void SetAsFloat(double value) { SetValue(QVariant(value)); }
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { SetValue(QVariant(value)); }

    // The text a control shows: AsString, shaped by DisplayFormat for numbers.
    QString DisplayText() const;
    // Whether the field takes a value now (data set editing, field not read-only).
    bool CanModify() const;

    // A stored value (as the row keeps it) read as the field's kind.
    QVariant FromStored(const QVariant& stored) const;
    // A value of any type made into the form the row keeps for this kind;
    // throws EConvertError when it cannot be.
    QVariant ToStored(const QVariant& value) const;

private:
    friend class TDataSet;
    TDataSet* m_dataSet;
    QString m_name;
    TFieldType m_type;
    int m_size;
    TFieldKind m_kind;
    int m_fieldNo = -1;
    QString m_origin;
    QString m_displayLabel;
    int m_displayWidth = -1; // -1: the kind's default
    bool m_visible = true;
};

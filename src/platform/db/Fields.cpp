/*
 * Converts between a field's values and the stored form that the data set keeps. ToStored turns a
 * typed value or text into text in fixed date and time formats, a 64-bit integer for integers and
 * booleans, a double for floats and bytes for blobs, and FromStored turns stored values back into
 * typed ones. Value and SetValue go through the data set's stored values, while the As readers
 * work on the stored value directly and throw EConvertError on text they cannot parse. IsNull and
 * AsString read the browsed row's cell straight from the row store when the active row is not
 * being edited. The label, width and visibility setters send LayoutChange through the data set.
 */
#include "Fields.h"

#include "../Exceptions.h"
#include "DataSet.h"

#include <QLocale>
#include <cmath>

namespace {

// These are the fixed forms that ToStored writes; the parsers below accept them as well as looser
// variants.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

// Month and day may have one or two digits, separated by a dash or a slash, and surrounding blanks
// are trimmed. Text that matches neither form gives an invalid date.
QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f : {"yyyy-M-d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return QDate();
}

// The forms are tried in order; seconds may be left out except with the T separator, and a bare
// date becomes midnight of that day.
QDateTime parseDateTime(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f :
         {"yyyy-M-d H:m:s", "yyyy-M-d H:m", "yyyy/M/d H:m:s", "yyyy/M/d H:m", "yyyy-M-dTH:m:s"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    const QDate d = parseDate(t);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QTime parseTime(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f : {"H:m:s", "H:m"}) {
        const QTime v = QTime::fromString(t, QLatin1String(f));
        if (v.isValid())
            return v;
    }
    return QTime();
}

// Case is ignored. An unknown text, including an empty one, sets ok to false and returns false, so
// callers must check ok.
bool parseBool(const QString& text, bool& ok) {
    const QString t = text.trimmed().toLower();
    ok = true;
    if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1") ||
        t == QStringLiteral("是"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("0") ||
        t == QStringLiteral("否"))
        return false;
    ok = false;
    return false;
}

// Always throws EConvertError, quoting the rejected text.
[[noreturn]] void convertError(const QString& text, const char* what) {
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

// Formats a number by a picture such as "0.00" or "#,##0.00": the digits after
// the point give the decimals, a comma asks for thousands separators.
QString formatFloat(const QString& format, double value) {
    // Example: "#,##0.00" has two 0 or # characters after the point, giving 2 decimals, and it has
    // a comma, so 1234.5 becomes 1,234.50; "0.00" turns 3 into 3.00.
    const int point = format.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (point >= 0)
        for (int i = point + 1;
             i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
            ++decimals;
    if (!format.contains(QLatin1Char(',')))
        return QString::number(value, 'f', decimals);
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions); // the C locale leaves out group separators otherwise
    return c.toString(value, 'f', decimals);
}

} // namespace

TField::TField(TDataSet* dataSet, QString name, TFieldType type, int size, TFieldKind kind)
    : m_dataSet(dataSet), m_name(std::move(name)), m_type(type), m_size(size), m_kind(kind) {}

int TField::Index() const {
    return m_dataSet->indexOfField(this);
}

void TField::SetIndex(int index) {
    m_dataSet->MoveField(this, index);
}

void TField::SetDisplayLabel(const QString& label) {
    m_displayLabel = label;
    m_dataSet->DataEvent(TDataEvent::LayoutChange);
}

// A width below zero means none was set, and the width then comes from the type; for example, a
// string field of size 0 gets 20.
int TField::DisplayWidth() const {
    if (m_displayWidth >= 0)
        return m_displayWidth;
    switch (m_type) {
    case ftString:
        return m_size > 0 ? m_size : 20;
    case ftDate:
        return 10;
    case ftDateTime:
        return 19;
    case ftTime:
        return 8;
    case ftBoolean:
        return 5;
    default:
        return 10;
    }
}

void TField::SetDisplayWidth(int width) {
    m_displayWidth = width;
    m_dataSet->DataEvent(TDataEvent::LayoutChange);
}

// Only a real change sends LayoutChange.
void TField::SetVisible(bool visible) {
    if (m_visible == visible)
        return;
    m_visible = visible;
    m_dataSet->DataEvent(TDataEvent::LayoutChange);
}

// Null or invalid stored values read as a null QVariant. A stored value that does not convert
// comes back unchanged instead of failing, so stored text "abc" in an integer field reads as
// "abc".
QVariant TField::FromStored(const QVariant& stored) const {
    if (!stored.isValid() || stored.isNull())
        return QVariant();
    switch (m_type) {
    case ftString:
    case ftMemo:
        return stored.toString();
    case ftInteger: {
        bool ok = false;
        const qlonglong v = stored.toLongLong(&ok);
        return ok ? QVariant(v) : stored;
    }
    case ftFloat:
    case ftCurrency: {
        bool ok = false;
        const double v = stored.toDouble(&ok);
        return ok ? QVariant(v) : stored;
    }
    case ftBoolean:
        return stored.toLongLong() != 0;
    case ftDate: {
        const QDate d = parseDate(stored.toString());
        return d.isValid() ? QVariant(d) : stored;
    }
    case ftDateTime: {
        const QDateTime d = parseDateTime(stored.toString());
        return d.isValid() ? QVariant(d) : stored;
    }
    case ftTime: {
        const QTime t = parseTime(stored.toString());
        return t.isValid() ? QVariant(t) : stored;
    }
    case ftBlob:
        return stored.toByteArray();
    case ftUnknown:
        break;
    }
    return stored;
}

// Turns what a control or caller gives into the stored form. Text input is trimmed and checked: an
// empty text becomes null except in blob and unknown fields, and unparseable text throws
// EConvertError.
QVariant TField::ToStored(const QVariant& value) const {
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int t = value.typeId();
    const bool isText = t == QMetaType::QString;
    const QString text = isText ? value.toString() : QString();
    switch (m_type) {
    case ftString:
    // A date is written as yyyy-MM-dd and a double with 15 significant digits, both before the
    // empty check.
    case ftMemo: {
        QString s;
        if (t == QMetaType::QDate)
            s = value.toDate().toString(kDateFormat);
        else if (t == QMetaType::Double)
            s = QString::number(value.toDouble(), 'g', 15);
        else
            s = value.toString();
        // An empty text is stored as no value.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case ftInteger: {
        if (isText) {
            if (text.trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            const qlonglong v = text.trimmed().toLongLong(&ok);
            if (!ok)
                convertError(text, "integer value");
            return v;
        }
        // Doubles round half away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
        if (t == QMetaType::Double || t == QMetaType::Float)
            return qlonglong(std::llround(value.toDouble()));
        return value.toLongLong();
    }
    case ftFloat:
    case ftCurrency: {
        if (isText) {
            if (text.trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            const double v = text.trimmed().toDouble(&ok);
            if (!ok)
                convertError(text, "floating point value");
            return v;
        }
        return value.toDouble();
    }
    case ftBoolean: {
        if (isText) {
            if (text.trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            const bool b = parseBool(text, ok);
            if (!ok)
                convertError(text, "boolean value");
            // Booleans are stored as 1 or 0.
            return qlonglong(b ? 1 : 0);
        }
        return qlonglong(value.toBool() ? 1 : 0);
    }
    case ftDate: {
        if (t == QMetaType::QDate)
            return value.toDate().toString(kDateFormat);
        // A date-time loses its time of day.
        if (t == QMetaType::QDateTime)
            return value.toDateTime().date().toString(kDateFormat);
        if (text.trimmed().isEmpty() && isText)
            return QVariant();
        // Other non-text values are parsed from their text form too, so one that does not parse
        // throws.
        const QDate d = parseDate(value.toString());
        if (!d.isValid())
            convertError(value.toString(), "date");
        return d.toString(kDateFormat);
    }
    case ftDateTime: {
        if (t == QMetaType::QDateTime)
            return value.toDateTime().toString(kDateTimeFormat);
        if (t == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0)).toString(kDateTimeFormat);
        if (text.trimmed().isEmpty() && isText)
            return QVariant();
        const QDateTime d = parseDateTime(value.toString());
        if (!d.isValid())
            convertError(value.toString(), "date and time");
        return d.toString(kDateTimeFormat);
    }
    case ftTime: {
        if (t == QMetaType::QTime)
            return value.toTime().toString(kTimeFormat);
        if (text.trimmed().isEmpty() && isText)
            return QVariant();
        const QTime v = parseTime(value.toString());
        if (!v.isValid())
            convertError(value.toString(), "time");
        return v.toString(kTimeFormat);
    }
    case ftBlob:
        // Text is stored as its UTF-8 bytes.
        return t == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    case ftUnknown:
        break;
    }
    return value;
}

QVariant TField::Value() const {
    return FromStored(m_dataSet->storedValue(this));
}

// ToStored runs first, so bad input throws before the data set is touched.
void TField::SetValue(const QVariant& value) {
    m_dataSet->setStoredValue(this, ToStored(value));
}

QVariant TField::OldValue() const {
    return FromStored(m_dataSet->oldStoredValue(this));
}

// For a data field on a row that is not being edited, the cell is read straight from the row
// store; otherwise the stored value decides, which covers the edit buffer and other field kinds.
bool TField::IsNull() const {
    if (m_kind == fkData && !m_dataSet->editingActiveRow())
        return m_dataSet->cell(m_fieldNo).type == TRowStore::Null;
    return m_dataSet->storedValue(this).isNull();
}

QString TField::AsString() const {
    // Reading a browsed row decodes the cell straight into text.
    if (m_kind == fkData && !m_dataSet->editingActiveRow()) {
        const TRowStore::Cell& c = m_dataSet->cell(m_fieldNo);
        switch (c.type) {
        case TRowStore::Null:
            return QString();
        case TRowStore::Text:
            return QString::fromUtf8(c.data, c.size);
        case TRowStore::Int:
            // A boolean stored as an integer reads as True or False, the same text that the
            // stored-value path below gives.
            if (m_type == ftBoolean)
                return c.i ? QStringLiteral("True") : QStringLiteral("False");
            return QString::number(c.i);
        case TRowStore::Real:
            return QString::number(c.d, 'g', 15);
        case TRowStore::Blob:
            return QString::fromUtf8(c.data, c.size);
        }
    }
    // On the edit path and for non-data fields, text comes from the stored QVariant, so a double
    // shows up to 15 significant digits and a blob shows its UTF-8 text.
    const QVariant stored = m_dataSet->storedValue(this);
    if (stored.isNull())
        return QString();
    switch (m_type) {
    case ftBoolean:
        return stored.toLongLong() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat:
    case ftCurrency:
        if (stored.typeId() == QMetaType::Double)
            return QString::number(stored.toDouble(), 'g', 15);
        return stored.toString();
    case ftBlob:
        return QString::fromUtf8(stored.toByteArray());
    default:
        return stored.toString();
    }
}

void TField::SetAsString(const QString& text) {
    SetValue(QVariant(text));
}

// Null reads as 0 and a double is rounded. Text is tried as an integer and then as a number, so
// stored "3.7" gives 4 in a float field, but a string or memo field rejects it with EConvertError.
qlonglong TField::AsLargeInt() const {
    const QVariant stored = m_dataSet->storedValue(this);
    if (stored.isNull())
        return 0;
    if (stored.typeId() == QMetaType::Double)
        return qlonglong(std::llround(stored.toDouble()));
    bool ok = false;
    const qlonglong v = stored.toString().trimmed().toLongLong(&ok);
    if (!ok) {
        const double d = stored.toString().trimmed().toDouble(&ok);
        if (!ok || m_type == ftString || m_type == ftMemo)
            convertError(stored.toString(), "integer value");
        return qlonglong(std::llround(d));
    }
    return v;
}

int TField::AsInteger() const {
    return int(AsLargeInt());
}

double TField::AsFloat() const {
    const QVariant stored = m_dataSet->storedValue(this);
    if (stored.isNull())
        return 0;
    bool ok = false;
    const double v = stored.toDouble(&ok);
    if (!ok)
        convertError(stored.toString(), "floating point value");
    return v;
}

// The stored text goes through parseDateTime, so a date alone gives midnight; null gives an
// invalid QDateTime.
QDateTime TField::AsDateTime() const {
    const QVariant stored = m_dataSet->storedValue(this);
    if (stored.isNull())
        return QDateTime();
    const QDateTime d = parseDateTime(stored.toString());
    if (!d.isValid())
        convertError(stored.toString(), "date");
    return d;
}

void TField::SetAsDateTime(const QDateTime& value) {
    SetValue(QVariant(value));
}

// Null reads as false; stored text is parsed with parseBool, and other stored values are true when
// nonzero.
bool TField::AsBoolean() const {
    const QVariant stored = m_dataSet->storedValue(this);
    if (stored.isNull())
        return false;
    if (stored.typeId() == QMetaType::QString) {
        bool ok = false;
        const bool b = parseBool(stored.toString(), ok);
        if (!ok)
            convertError(stored.toString(), "boolean value");
        return b;
    }
    return stored.toLongLong() != 0;
}

// DisplayFormat applies only to non-null integer, float and currency fields, all formatted through
// AsFloat; with "#,##0.00", a value of 1234.5 shows as 1,234.50. Every other case shows AsString.
QString TField::DisplayText() const {
    if (!DisplayFormat.isEmpty() && !IsNull() &&
        (m_type == ftFloat || m_type == ftCurrency || m_type == ftInteger))
        return formatFloat(DisplayFormat, AsFloat());
    return AsString();
}

// A field not marked ReadOnly can be modified while the set is editing or inserting, or whenever
// the data set's CanModify allows it.
bool TField::CanModify() const {
    const TDataSetState s = m_dataSet->State();
    return !ReadOnly && (s == dsEdit || s == dsInsert || m_dataSet->CanModify());
}

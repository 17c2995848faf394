/*
 * Turns one search field and the values typed into the find form into the text of a SQL condition.
 * FindFieldSetup reads a field's FindKind to tell the form which input to show, whether "相似" is
 * offered, and whether a date form or a picker opens. BuildFindCondition maps the chosen relation
 * name to its operator; build then picks a rule by kind and writes the comparison in the
 * database's dialect. Every failed check throws a Refusal, which BuildFindCondition catches and
 * returns as a refused result carrying a message and the input to focus. Values are spliced into
 * the text either quoted through QuotedStr or checked as numbers.
 */
#include "component/FindConditionUnit.h"

#include "Fun/Decimal.h"
#include "platform/Gbk.h"
#include "platform/db/SqlText.h"

#include <QDate>

namespace {

// The messages shown on refusal; each Refusal pairs one of them with the input that should get the
// focus.
const QString kMsgValue = QStringLiteral("必须有一个查找的值");
const QString kMsgField = QStringLiteral("必须有一个查找字段");
const QString kMsgRelation = QStringLiteral("必须有一个查找关系");
const QString kMsgPick = QStringLiteral("必须从弹出的窗口里选择一个值");
const QString kMsgChanged = QStringLiteral("选择出来的值不能改变");
const QString kMsgDate = QStringLiteral("必须有一个查找的日期");
const QString kMsgDateFormat = QStringLiteral("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”");
const QString kMsgYear = QStringLiteral("必须有一个查找的年份");
const QString kMsgYearFormat = QStringLiteral("错误的年份,正确的年份如2000年是:“2000”");
const QString kMsgMonth = QStringLiteral("必须有一个查找的月份");
const QString kMsgMonthFormat = QStringLiteral("错误的月份,正确的月份如8月是:“08”");

// Compares the kind with the listed ASCII codes exactly, case included, so callers pass a kind
// that is already trimmed and upper-cased, such as FindKindOf's result.
bool isOneOf(const QString& kind, std::initializer_list<const char*> kinds) {
    for (const char* k : kinds)
        if (kind == QLatin1String(k))
            return true;
    return false;
}

// True only for non-empty text made entirely of ASCII digits; a space or a sign fails, so " 2000"
// is not a year.
bool allDigits(const QString& text) {
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// A refusal: its message and the input it focuses.
struct Refusal {
    // Every check below throws a Refusal by value, and only BuildFindCondition catches it.
    QString Message;
    TFindFocus Focus;
};

// The parts one condition is built from.
class Builder {
public:
    // A Builder is made for each call and holds references to the field and the values, so it must
    // not outlive BuildFindCondition's arguments. dataKind is DataKind trimmed and upper-cased,
    // and C marks a text column.
    Builder(const TFieldsData& field, const TFindValues& values, TSqlType dialect, TFindFormKind form,
            const QString& op)
        : f(field), in(values), dialect(dialect), single(form == TFindFormKind::Single), op(op),
          like(values.Relation == kFindLikeName), dataKind(field.DataKind.trimmed().toUpper()) {}

    // The column compared: the alias before the field's name, or before its ValueList.
    QString c() const { return qualified(f.FieldName); }
    // v qualifies the field's ValueList, which the sub-select and picker kinds use as the column
    // to compare.
    QString v() const { return qualified(f.ValueList); }

    // The forms of a comparison of `x` with the value `value` (focus: the
    // input a value that is no number focuses).
    QString likeForm(const QString& x, const QString& value) const {
        // Example: with op Like and value 张, the text is x Like '%张%'.
        return x + QLatin1Char(' ') + op + QLatin1Char(' ') +
               QuotedStr(QLatin1Char('%') + value + QLatin1Char('%'));
    }
    QString quotedForm(const QString& x, const QString& value) const {
        return x + QLatin1Char(' ') + op + QLatin1Char(' ') + QuotedStr(value);
    }
    QString plainForm(const QString& x, const QString& value, TFindFocus focus) const {
        return x + QLatin1Char(' ') + op + QLatin1Char(' ') + number(value, focus);
    }
    QString nullSafeForm(const QString& x, const QString& value, TFindFocus focus) const {
        // ISNULL(x,0) makes a NULL column compare as 0, so a.Age with <= 30 also finds rows that
        // have no age.
        return QStringLiteral("ISNULL(") + x + QStringLiteral(",0) ") + op + QLatin1Char(' ') +
               number(value, focus);
    }
    // TEXT: Like for "相似", quoted on a text column, else bare (null-safe on
    // SQL Server). The single form has no null-safe form.
    QString textRule(const QString& x, const QString& value, TFindFocus focus) const {
        // Like is checked first, so even a number column is matched as quoted text with %. Any
        // other bare value must pass number; for example 12a refuses with the given focus.
        if (like)
            return likeForm(x, value);
        if (dataKind == QLatin1String("C"))
            return quotedForm(x, value);
        if (dialect == urSql_Server && !single)
            return nullSafeForm(x, value, focus);
        return plainForm(x, value, focus);
    }
    // SIMPLE: TEXT without the null-safe form.
    QString simpleRule(const QString& x, const QString& value, TFindFocus focus) const {
        if (like)
            return likeForm(x, value);
        if (dataKind == QLatin1String("C"))
            return quotedForm(x, value);
        return plainForm(x, value, focus);
    }

    // A value written bare: a number by the strict syntax, else a refusal.
    QString number(const QString& value, TFindFocus focus) const {
        // The trimmed text is what goes into the SQL. TDecimal::FromText decides what counts as a
        // number, and a failure refuses with the "value needed" message.
        const QString t = value.trimmed();
        if (!TDecimal::FromText(t))
            throw Refusal{kMsgValue, focus};
        return t;
    }

    // The date number 10000 * year + 100 * month + day, and the dialect's
    // expression comparing the date column `x` with it.
    QString dateRule(const QString& x, const QDate& date, const QString& dateText) const {
        // Example: 2000-08-08 gives 20000808. SQL Server compares the column with the quoted date
        // text itself; the other dialects build the same sum from the column and compare it with
        // the number.
        const QString n = QString::number(10000 * date.year() + 100 * date.month() + date.day());
        switch (dialect) {
        case urSql_Server:
            return x + QLatin1Char(' ') + op + QLatin1Char(' ') + QuotedStr(dateText);
        case urAccess:
            return QStringLiteral("(10000 * YEAR(") + x + QStringLiteral(")") +
                   QStringLiteral(" +100 * MONTH(") + x + QStringLiteral("))") + QStringLiteral(" + DAY(") +
                   x + QStringLiteral(")") + QLatin1Char(' ') + op + QLatin1Char(' ') + n;
        case urStandard:
        default:
            return QStringLiteral("(10000 * EXTRACT(YEAR FROM ") + x + QStringLiteral(")") +
                   QStringLiteral(" +100 * EXTRACT(Month FROM ") + x + QStringLiteral("))") +
                   QStringLiteral(" + EXTRACT(DAY FROM ") + x + QStringLiteral(")") + QLatin1Char(' ') + op +
                   QLatin1Char(' ') + n;
        }
    }

    const TFieldsData& f;
    const TFindValues& in;
    const TSqlType dialect;
    // single marks the single-condition form, which has no null-safe form and no blank after a
    // closing bracket.
    const bool single;
    const QString op; // the relation's operator as the form writes it
    const bool like;
    const QString dataKind;

private:
    QString qualified(const QString& name) const {
        // With no TableAlias the name stays bare; with alias a, the name Age becomes a.Age.
        return f.TableAlias.isEmpty() ? name : f.TableAlias + QLatin1Char('.') + name;
    }
};

void requireValue(const QString& text, TFindFocus focus) {
    if (text.trimmed().isEmpty())
        throw Refusal{kMsgValue, focus};
}

// The date checks of kinds D and DLS: the trimmed value box holds a date "yyyy-mm-dd".
QDate checkedDate(const QString& text) {
    // Exactly ten characters are needed before parsing, so 2000-8-8 is refused. The strict
    // yyyy-MM-dd parse also refuses impossible days such as 2001-02-29.
    const QString t = text.trimmed();
    if (t.isEmpty())
        throw Refusal{kMsgDate, TFindFocus::ValueBox};
    if (t.size() != 10)
        throw Refusal{kMsgDateFormat, TFindFocus::ValueBox};
    const QDate date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw Refusal{kMsgDateFormat, TFindFocus::ValueBox};
    return date;
}

// The year-and-month condition (kind Y).
QString yearMonthRule(const Builder& b, const QString& value) {
    // Year and month are checked untrimmed, as four and two ASCII digits, so 2000 and 08 pass
    // while 8 fails.
    const QString year = b.in.Year;
    const QString month = b.in.Month;
    if (year.trimmed().isEmpty())
        throw Refusal{kMsgYear, TFindFocus::Year};
    if (year.size() != 4 || !allDigits(year))
        throw Refusal{kMsgYearFormat, TFindFocus::Year};
    if (month.trimmed().isEmpty())
        throw Refusal{kMsgMonth, TFindFocus::Month};
    if (month.size() != 2 || !allDigits(month))
        throw Refusal{kMsgMonthFormat, TFindFocus::Month};
    // A text column is compared with the description value, such as '2000年08月'. On the standard
    // dialect it uses the bare field name, without the alias.
    if (b.dataKind == QLatin1String("C"))
        return b.dialect == urStandard ? b.quotedForm(b.f.FieldName, value) : b.quotedForm(b.c(), value);
    const QString c = b.c();
    QString left;
    switch (b.dialect) {
    case urSql_Server:
        left = QStringLiteral("100 * Datepart(yy,") + c + QStringLiteral(") + Datepart(mm,") + c +
               QStringLiteral(")");
        break;
    case urAccess:
        left = QStringLiteral("100 * YEAR(") + c + QStringLiteral(") + MONTH(") + c + QStringLiteral(")");
        break;
    case urStandard:
    default:
        left = QStringLiteral("100 * Extract(YEAR FROM ") + c + QStringLiteral(") + EXTRACT(MONTH FROM ") +
               c + QStringLiteral(")");
        break;
    }
    // Example: 2000 and 08 give 200008, compared with 100 times the column's year plus its month.
    const int n = 100 * year.toInt() + month.toInt();
    return left + QLatin1Char(' ') + b.op + QLatin1Char(' ') + QString::number(n);
}

// The sub-select of kind DS: the compared column among the lookup table's
// column where its key column meets the value.
QString subSelectRule(const Builder& b, const QString& value) {
    QString tail;
    // With Like the value becomes %value%; a text or date column gets it quoted; any other column
    // needs a number. Example: a.Dept IN (SELECT Code FROM Depts WHERE Name = 'x').
    if (b.like)
        tail = QuotedStr(QLatin1Char('%') + value + QLatin1Char('%'));
    else if (b.dataKind == QLatin1String("C") || b.dataKind == QLatin1String("D"))
        tail = QuotedStr(value);
    else
        tail = b.number(value, TFindFocus::ValueBox);
    return b.v() + QStringLiteral(" IN (SELECT ") + b.f.LookupColumn + QStringLiteral(" FROM ") +
           b.f.LookupTable + QStringLiteral(" WHERE ") + b.f.LookupKeyColumn + QLatin1Char(' ') + b.op +
           QLatin1Char(' ') + tail + QStringLiteral(") ");
}

// Kinds ES, ESB, ELS: the value must come from the picker unchanged; the
// picker's ID is compared (a code: "相似" finds the columns that begin with it).
QString pickedCodeRule(const Builder& b) {
    const QString& id = b.in.PopupID;
    // A picked value leaves PopupID and PopupValue behind. If the box's text differs from the
    // picked text, it was edited after picking and is refused. With Like, the ID is matched as a
    // prefix: 01 gives '01%'.
    if (id.isEmpty())
        throw Refusal{kMsgPick, TFindFocus::ValueBox};
    if (b.in.Value != b.in.PopupValue)
        throw Refusal{kMsgChanged, TFindFocus::ValueBox};
    if (b.like)
        return b.v() + QLatin1Char(' ') + b.op + QLatin1Char(' ') + QuotedStr(id + QLatin1Char('%'));
    if (b.dataKind == QLatin1String("C"))
        return b.quotedForm(b.v(), id);
    return b.plainForm(b.v(), id, TFindFocus::ValueBox);
}

// Kind BF: the picker's ID is the condition; a "*" in it marks where the
// comparison of the column with the value goes; "@" and what follows fix the
// relation to "等于".
QString idRule(const Builder& b, std::optional<bool>& relationEnabled) {
    QString id = b.in.PopupID;
    // An ID without a star is returned whole as the condition. Otherwise the text before the star
    // is trimmed and the text after it keeps at most 255 GBK bytes. relationEnabled tells the form
    // whether its relation box stays usable.
    if (id.isEmpty())
        throw Refusal{kMsgPick, TFindFocus::ValueBox};
    const int at = int(id.indexOf(QLatin1Char('@')));
    if (at >= 0) {
        id = id.left(at);
        relationEnabled = false;
    } else {
        relationEnabled = true;
    }
    const int star = int(id.indexOf(QLatin1Char('*')));
    if (star < 0)
        return id;
    const QString comparison = b.simpleRule(b.c(), b.in.Value, TFindFocus::ValueBox);
    return id.left(star).trimmed() + comparison + Gbk::CutToBytes(id.mid(star + 1), 255);
}

// The condition line and the description value of one kind.
QString build(const Builder& b, const QString& kind, QString& value, std::optional<bool>& relationEnabled) {
    const TFindValues& in = b.in;
    // The LS kinds append a closing bracket, followed by a blank in the multi-condition form.
    const QString closeL = b.single ? QStringLiteral(")") : QStringLiteral(") ");
    // A kind with no rule cannot be searched.
    if (!isOneOf(kind, {"T", "LS",  "LT", "DT", "LDT", "Y",   "D",  "DLS", "DS", "DSF",
                        "B", "BLS", "S",  "ES", "ESB", "ELS", "BS", "LBS", "BT", "BF"}))
        throw Refusal{kMsgField, TFindFocus::FieldBox};

    // The text kinds read the text box; T and LT build the same condition, and LS adds the
    // bracket.
    if (isOneOf(kind, {"T", "LT", "LS"})) {
        value = in.Text;
        requireValue(value, TFindFocus::Text);
        const QString sql = b.textRule(b.c(), value, TFindFocus::Text);
        return kind == QLatin1String("LS") ? sql + closeL : sql;
    }
    if (kind == QLatin1String("Y")) {
        // The description value is year年month月, for example 2000年08月.
        value = in.Year + QStringLiteral("年") + in.Month + QStringLiteral("月");
        return yearMonthRule(b, value);
    }
    if (isOneOf(kind, {"D", "DLS"})) {
        value = in.Value;
        const QDate date = checkedDate(value);
        // DLS writes the field name, then the date comparison made on ValueList, then a closing
        // bracket. Under D, a text column compares the date text quoted.
        const QString dateText = value.trimmed();
        if (kind == QLatin1String("DLS"))
            return b.c() + QLatin1Char(' ') + b.dateRule(b.v(), date, dateText) + QLatin1Char(')');
        if (b.dataKind == QLatin1String("C"))
            return b.quotedForm(b.c(), dateText);
        return b.dateRule(b.c(), date, dateText);
    }
    if (isOneOf(kind, {"B", "BLS", "S"})) {
        // The list kinds compare the chosen list text, and an empty choice refuses with the focus
        // on the list.
        value = in.ListText;
        requireValue(value, TFindFocus::ValueList);
        const QString sql = b.textRule(b.c(), value, TFindFocus::ValueList);
        return kind == QLatin1String("BLS") ? sql + closeL : sql;
    }

    // The kinds of the value box.
    value = in.Value;
    // Every remaining kind needs a non-empty value box, including BF, BS and LBS, whose conditions
    // then come from PopupID.
    requireValue(value, TFindFocus::ValueBox);
    if (kind == QLatin1String("DS"))
        return subSelectRule(b, value);
    if (kind == QLatin1String("BF"))
        return idRule(b, relationEnabled);
    if (isOneOf(kind, {"ES", "ESB", "ELS"})) {
        const QString sql = pickedCodeRule(b);
        return kind == QLatin1String("ELS") ? sql + QLatin1Char(')') : sql;
    }
    if (isOneOf(kind, {"DSF", "DT", "LDT"})) {
        const QString sql = b.simpleRule(b.c(), value, TFindFocus::ValueBox);
        return kind == QLatin1String("LDT") ? sql + QLatin1Char(')') : sql;
    }
    // BT ignores the chosen relation and always writes LIKE with %value%.
    if (kind == QLatin1String("BT"))
        return b.c() + QStringLiteral(" LIKE ") +
               QuotedStr(QLatin1Char('%') + value.trimmed() + QLatin1Char('%'));
    // BS, LBS: the picker's condition.
    if (in.PopupID.isEmpty())
        throw Refusal{kMsgPick, TFindFocus::ValueBox};
    // BS uses the picker's ID as the whole condition; LBS puts the field name in front of it and
    // closes a bracket.
    return kind == QLatin1String("BS") ? in.PopupID : b.f.FieldName + in.PopupID + QLatin1Char(')');
}

} // namespace

// Operators paired with relation names. The form shows the names, and BuildFindCondition looks up
// the operator by name.
TFindConnectNamearray FindRelations() {
    return {
        {QStringLiteral("Like"), kFindLikeName},
        {QStringLiteral("="), kFindEqualName},
        {QStringLiteral("<>"), QStringLiteral("不等于")},
        {QStringLiteral("<="), QStringLiteral("小于等于")},
        {QStringLiteral(">="), QStringLiteral("大于等于")},
    };
}

QString FindKindOf(const TFieldsData& field) {
    return field.FindKind.trimmed().toUpper();
}

bool IsFindField(const TFieldsData& field) {
    // A field is searchable when it has a label and a non-blank FindKind. An unknown kind still
    // passes here; FindFieldSetup then reports it as not Known, and build refuses it.
    return !field.DisplayLabel.isEmpty() && !field.FindKind.trimmed().isEmpty();
}

QString FindFieldCaption(const TFieldsData& field) {
    // Kind Y is listed under its ValueList text and every other kind under its label.
    // FindFieldByCaption matches in the same way and returns the first field that fits.
    return FindKindOf(field) == QLatin1String("Y") ? field.ValueList : field.DisplayLabel;
}

QStringList FindFieldCaptions(const TFieldsDataArray& fields) {
    QStringList captions;
    for (const TFieldsData& field : fields)
        if (IsFindField(field))
            captions << FindFieldCaption(field);
    return captions;
}

const TFieldsData* FindFieldByCaption(const TFieldsDataArray& fields, const QString& caption) {
    for (const TFieldsData& field : fields) {
        if (!IsFindField(field))
            continue;
        if (field.DisplayLabel == caption ||
            (FindKindOf(field) == QLatin1String("Y") && field.ValueList == caption))
            return &field;
    }
    return nullptr;
}

TFindSetup FindFieldSetup(const TFieldsData& field) {
    TFindSetup s;
    const QString kind = FindKindOf(field);
    // numberColumn compares DataKind as it stands, untrimmed and case-sensitive, unlike Builder's
    // dataKind.
    const bool numberColumn = field.DataKind == QLatin1String("N");
    s.Kind = kind;
    if (isOneOf(kind, {"T", "LS", "LT"})) {
        s.Input = TFindInput::Text;
        s.NumberText = numberColumn;
        s.OfferLike = !numberColumn;
        // LT is reported as T because both build the same condition; LS keeps its own kind.
        s.Kind = kind == QLatin1String("LS") ? kind : QStringLiteral("T");
    } else if (isOneOf(kind, {"DT", "LDT"})) {
        s.Input = TFindInput::ValueBox;
        s.OfferLike = !numberColumn;
    } else if (kind == QLatin1String("Y")) {
        s.Input = TFindInput::YearMonth;
    } else if (isOneOf(kind, {"D", "DS", "DSF", "BS", "LBS", "ES", "ESB", "ELS", "DLS", "BT", "BF"})) {
        s.Input = TFindInput::ValueBox;
    } else if (isOneOf(kind, {"B", "BLS", "S"})) {
        s.Input = TFindInput::ValueList;
        // For S the owner fills the list. B and BLS take the ';'-separated pieces of ValueList and
        // skip empty ones, so A;;B gives A and B.
        if (kind == QLatin1String("S"))
            s.OwnerFillsList = true;
        else
            for (const QString& piece : field.ValueList.split(QLatin1Char(';')))
                if (!piece.isEmpty())
                    s.ListItems << piece;
    } else {
        // An unknown kind comes back with Known false and an empty Kind.
        s.Kind.clear();
        return s;
    }
    s.Known = true;
    if (isOneOf(kind, {"Y", "D", "B", "BLS", "ES", "ESB", "ELS", "DLS"}))
        s.OfferLike = false;
    // These kinds fix the relation to "等于". Only BF keeps the relation box enabled, and every kind
    // but BT makes the value box read-only and blue.
    if (isOneOf(kind, {"BS", "LBS", "BF", "BT"})) {
        s.FixedEqual = true;
        s.RelationEnabled = kind == QLatin1String("BF");
        s.ValueReadOnly = kind != QLatin1String("BT");
        if (s.ValueReadOnly)
            s.ValueColor = TFindValueColor::Blue;
    }
    if (isOneOf(kind, {"ES", "ELS"}))
        s.ValueColor = TFindValueColor::Red;
    if (kind == QLatin1String("ESB")) {
        s.ValueReadOnly = true;
        s.ValueColor = TFindValueColor::Blue;
    }
    // Both flags are decided from the reported kind: D and DLS open the date form, and the listed
    // picker kinds open a popup.
    s.DateForm = FindKindOpensDateForm(s.Kind);
    s.Popup = FindKindAsksPicker(s.Kind);
    return s;
}

bool FindKindOpensDateForm(const QString& kind) {
    return isOneOf(kind, {"D", "DLS"});
}

bool FindKindAsksPicker(const QString& kind) {
    return isOneOf(kind, {"ESB", "DS", "DSF", "BS", "ES", "ELS", "DT", "LDT", "LBS", "BT", "BF"});
}

TFindCondition BuildFindCondition(const TFieldsData& field, const TFindValues& values, TSqlType dialect,
                                  TFindFormKind form) {
    TFindCondition result;
    QString op;
    // An unknown relation name leaves op empty, which refuses with the focus on the relation box.
    for (const TFindConnectTypeName& relation : FindRelations())
        if (relation.ConnectName == values.Relation)
            op = relation.ConnectType;
    try {
        if (op.isEmpty())
            throw Refusal{kMsgRelation, TFindFocus::RelationBox};
        // The multi-condition form writes the operator with one blank after it.
        if (form == TFindFormKind::Multi)
            op += QLatin1Char(' ');
        const Builder b(field, values, dialect, form, op);
        // build fills in the description value and may set relationEnabled besides returning the
        // condition text.
        result.Sql = build(b, FindKindOf(field), result.Value, result.RelationEnabled);
        // A picker's condition that came back empty is no condition.
        if (result.Sql.trimmed().isEmpty())
            throw Refusal{kMsgPick, TFindFocus::ValueBox};
    } catch (const Refusal& refusal) {
        // A refusal resets every field, so no partial Sql or Value is returned along with it.
        result = TFindCondition();
        result.Refused = true;
        result.Message = refusal.Message;
        result.Focus = refusal.Focus;
    }
    return result;
}

// Cleans a search text. With fullWidthQuestion it is cut at the first full-width question mark.
// Then, up to twice, the part after the first "；" is kept, trimmed and cut to 200 GBK bytes. Next
// it is cut at the first "?", and then up to three times the part after ";" is kept. Example:
// a；b；c?d gives c.
QString FilterFindText(const QString& text, bool fullWidthQuestion) {
    QString t = text.trimmed();
    if (fullWidthQuestion) {
        const int q = int(t.indexOf(QStringLiteral("？")));
        if (q >= 0)
            t = t.left(q);
    }
    auto cutAfter = [&t](const QString& separator) {
        const int at = int(t.indexOf(separator));
        if (at >= 0)
            t = Gbk::CutToBytes(t.mid(at + separator.size()).trimmed(), 200);
    };
    for (int i = 0; i < 2; ++i)
        cutAfter(QStringLiteral("；"));
    const int question = int(t.indexOf(QLatin1Char('?')));
    if (question >= 0)
        t = t.left(question);
    for (int i = 0; i < 3; ++i)
        cutAfter(QStringLiteral(";"));
    return t;
}

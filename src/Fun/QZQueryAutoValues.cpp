// Automatic values of a new record: fixed values, record ids from the time,
// and counters continued from the largest stored value.

#include "Fun/QZFun.h"
#include "Fun/QZQuery.h"
#include "Fun/QZQueryDetail.h"
#include "Fun/Shared.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/SqlText.h"

#include <QDateTime>
#include <QSet>
#include <cmath>

namespace {

// Ids of rule "T" handed out in this run, so two stamps of one second differ.
QSet<QString>& handedOutIds() {
    // Holds every rule "T" id handed out since the process started; nothing shown removes an
    // entry, so an id is never handed out twice in one run.
    static QSet<QString> ids;
    return ids;
}

} // namespace

// ---------------------------------------------------------------- automatic values

bool TQZQuery::FillAutomaticValues() {
    if (!m_insertData)
        return true;
    // Rules are applied in array order, and the first one that fails stops the fill, so later
    // rules leave their fields unset.
    for (int i = 0; i < int(m_insertData->size()); ++i)
        if (!ApplyInsertRule(i, false)) {
            ShowErrorBox(QStringLiteral("数据插入错误"));
            return false;
        }
    return true;
}

// Only a "T" rule or a counter rule ("C", "Y", "M", "D") can succeed here, because rules "A", "L"
// and "B" return false when renumbering; the first matching rule that succeeds ends the search.
bool TQZQuery::Renumber(const QString& fieldName) {
    if (!m_insertData)
        return false;
    for (int i = 0; i < int(m_insertData->size()); ++i)
        if ((*m_insertData)[size_t(i)].FieldName == fieldName && ApplyInsertRule(i, true))
            return true;
    return false;
}

QString TQZQuery::newRecordId(const QString& fieldName, const QString& prefix) {
    QDateTime at = QDateTime::currentDateTime();
    const bool inTable = !m_tableName.isEmpty() && TSchema::Program().Column(m_tableName, fieldName);
    TDatabase* db = Database ? Database : TDatabase::Find(DatabaseName);
    // Tries the current second first, then each later second, until an id is free both in this run
    // and, when the field is a column of the table and a database is found, in the stored rows.
    // For example, a time of 10:30:05 that is taken is followed by a try at 10:30:06.
    for (;;) {
        const QString id = prefix + at.toString(QStringLiteral("yyMMddhhmmss"));
        bool taken = handedOutIds().contains(id);
        if (!taken && inTable && db) {
            auto q = std::make_unique<TQuery>();
            q->Database = db;
            q->SQL =
                QStringList{QStringLiteral("SELECT COUNT(*) FROM ") + m_tableName +
                            QStringLiteral(" WHERE ") + fieldName + QStringLiteral(" = ") + QuotedStr(id)};
            q->Open();
            taken = q->Fields(0)->AsInteger() > 0;
        }
        if (!taken) {
            handedOutIds().insert(id);
            return id;
        }
        at = at.addSecs(1);
    }
}

// Builds the SELECT for the largest stored counter, written as MID(f, start, len) for Access,
// SubString(f FROM start FOR len) for the standard type, and SubString(f, start, len) otherwise.
// For prefix "PO", width 4, no stamp and the standard type: SELECT MAX(SubString(F FROM 3 FOR 4))
// From T WHERE SubString(F FROM 1 FOR 2) = 'PO'.
QString TQZQuery::counterSql(const TInsertData& rule, int stampLength, const QString& stamp) const {
    const bool access = SqlType == urAccess;
    const bool standard = SqlType == urStandard;
    const QString open = access ? QStringLiteral("SELECT MAX(MID(") : QStringLiteral("SELECT MAX(SubString(");
    const QString filter = access ? QStringLiteral(" WHERE MID(") : QStringLiteral(" WHERE SubString(");
    const QString a = standard ? QStringLiteral(" FROM ") : QStringLiteral(",");
    const QString b = standard ? QStringLiteral(" FOR ") : QStringLiteral(",");
    const QString join = access ? QStringLiteral("' AND  MID(") : QStringLiteral("' AND  SubString(");
    const QString& f = rule.FieldName;
    const QString& p = rule.Prefix;
    const int l = int(p.size());
    const QString n = QString::number(rule.Width);
    if (stampLength == 0) {
        // With no stamp and no width, the whole field is the counter.
        if (rule.Width == 0)
            return QStringLiteral("SELECT MAX(") + f + QStringLiteral(") From ") + m_tableName;
        QString sql =
            open + f + a + QString::number(l + 1) + b + n + QStringLiteral(")) From ") + m_tableName;
        if (l > 0)
            sql += filter + f + a + QStringLiteral("1") + b + QString::number(l) + QStringLiteral(") = ") +
                   QuotedStr(p);
        return sql;
    }
    QString lengthText = QString::number(stampLength);
    if (standard && stampLength == 6 && l == 0)
        lengthText += QLatin1Char(' ');
    // Reads Width characters after the prefix and the stamp, from rows whose characters after the
    // prefix equal the stamp; the caller keeps only the counter's own digits.
    QString sql = open + f + a + QString::number(l + 1 + stampLength) + b + n + QStringLiteral(")) From ") +
                  m_tableName + filter + f + a + QString::number(l + 1) + b + lengthText +
                  QStringLiteral(")= '") + stamp;
    // Without a prefix, only the quote around the stamp is closed; otherwise the prefix condition
    // follows with AND.
    if (l == 0)
        sql += QLatin1Char('\'');
    else
        sql += join + f + a + QStringLiteral("1") + b + QString::number(l) + QStringLiteral(") = ") +
               QuotedStr(p);
    return sql;
}

bool TQZQuery::ApplyInsertRule(int index, bool renumber) {
    const TInsertData& rule = (*m_insertData)[size_t(index)];
    const QString kind = rule.Rule.toUpper();
    const QString& f = rule.FieldName;
    // Cancels the record being inserted, so an empty value never leaves a half-filled new record.
    auto emptyValue = [&] {
        ShowInfoBox(rule.Label + QStringLiteral("字段需插入的值是空的"));
        Cancel();
        return false;
    };
    if (kind == QLatin1String("A")) {
        if (renumber)
            return false;
        if (rule.Value.isEmpty())
            return emptyValue();
        FieldByName(f)->SetAsString(rule.Value);
        return true;
    }
    if (kind == QLatin1String("T")) {
        TField* field = FieldByName(f);
        field->SetAsString(newRecordId(f, rule.Prefix));
        return true;
    }
    if (kind == QLatin1String("L")) {
        if (renumber)
            return false;
        if (rule.Value.isEmpty())
            return emptyValue();
        FieldByName(f)->SetAsBoolean(rule.Value == QStringLiteral("是"));
        return true;
    }
    if (kind == QLatin1String("B")) {
        if (renumber)
            return false;
        if (!rule.SourceDataSet)
            return false;
        FieldByName(f)->SetAsString(rule.SourceDataSet->FieldByName(rule.Value)->AsString());
        return true;
    }
    if (kind != QLatin1String("C") && kind != QLatin1String("Y") && kind != QLatin1String("M") &&
        kind != QLatin1String("D"))
        return false;

    // A rule for a field this query does not have counts as done.
    if (!FindField(f))
        return true;
    if (m_tableName.trimmed().isEmpty()) {
        ShowInfoBox(Name + QStringLiteral("必须有一个表名"));
        return false;
    }
    QString stamp;
    if (kind == QLatin1String("Y"))
        stamp = YearMonth.left(4);
    else if (kind == QLatin1String("M"))
        stamp = YearMonth;
    else if (kind == QLatin1String("D")) {
        if (DateStamp.trimmed().isEmpty()) {
            ShowInfoBox(QStringLiteral("没有Day值"));
            return false;
        }
        stamp = DateStamp;
    }
    // "C" has no stamp, "Y" the four-character year, "M" the six-character YearMonth, and "D" the
    // eight-character DateStamp.
    const int stampLength = kind == QLatin1String("C")   ? 0
                            : kind == QLatin1String("Y") ? 4
                            : kind == QLatin1String("M") ? 6
                                                         : 8;
    QString sql = counterSql(rule, stampLength, stamp);
    // The rule's own condition joins any WHERE already in the text with AND.
    if (!rule.Condition.isEmpty())
        sql += (sql.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
               rule.Condition;
    TDatabase* db = Database ? Database : TDatabase::Find(DatabaseName);
    auto q = std::make_unique<TQuery>();
    q->Database = db;
    // The SQL text is not scanned for parameters.
    q->ParamCheck = false;
    q->SQL = QStringList{sql};
    q->Open();
    const QString largest = q->IsEmpty() ? QString() : q->Fields(0)->AsString();
    QString counter;
    // With no width, the number after the largest whole value is used; for example, a largest
    // value of "41" gives "42".
    if (kind == QLatin1String("C") && rule.Width == 0) {
        counter = QString::number(std::llround(ParseMoneyText(largest) + 1));
    } else {
        // The counter has k = Width − stamp length digits. With width 10 and an "M" stamp, k = 4,
        // and a largest value of "0041" gives 42, which is padded to "0042".
        const int k = rule.Width - stampLength;
        if (k > 0) {
            const QString s = (largest + QStringLiteral("000000000")).left(k);
            const long long next = std::llround(ParseMoneyText(s) + 1);
            counter = (QStringLiteral("000000000") + QString::number(next)).right(k);
        }
    }
    // A width no longer than the stamp leaves no digits for the counter, so the record is
    // cancelled.
    if (counter.isEmpty())
        return emptyValue();
    FieldByName(f)->SetAsString(rule.Prefix + stamp + counter);
    return true;
}

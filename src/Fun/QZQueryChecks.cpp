// Value checks of a record and the check rules run against the database.

#include "Fun/QZFun.h"
#include "Fun/QZQuery.h"
#include "Fun/QZQueryDetail.h"
#include "Fun/Shared.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/SqlText.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

// ---------------------------------------------------------------- value checks

namespace {
// Returns the text a control shows, trying the known Qt editor classes in order. Any other widget
// falls back to its "text" property, which gives an empty string when the widget has no such
// property. The caller must pass a non-null widget.
QString controlText(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return p->toPlainText();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text();
    return w->property("text").toString();
}

// Accepts year, month and day separated by either dashes or slashes, with one- or two-digit month
// and day. The text is trimmed first. When neither format matches, an invalid QDate is returned.
QDate parseUserDate(const QString& text) {
    for (const char* f : {"yyyy-M-d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return QDate();
}
} // namespace

// Empties the remembered old value of every condition of every rule. After this, BuildCheckSql
// sees any condition whose field holds text as changed. Nothing happens when there are no check
// rules.
void TQZQuery::ClearCheckValues() {
    if (!m_checkData)
        return;
    for (TCheckData& rule : *m_checkData)
        for (TCheckFieldsData& c : rule.Fields)
            c.OldValue.clear();
}

// Builds the SQL of one check rule. Each condition that has both FieldName and ColumnName adds
// "Column=:CHECK_VALUEn", and the parts are joined by " and ". The count n starts at 1 and follows
// the bound values. ExtraCondition is appended next, and SqlPrefix goes in front of the whole.
// Without valueOf, only the prefix and the extra condition are used. An empty TCheckSql is
// returned to mean the rule is skipped.
TCheckSql CheckRuleSql(const TCheckData& rule, const std::function<QString(const QString&)>& valueOf) {
    TCheckSql sql;
    QString c;
    if (valueOf) {
        for (const TCheckFieldsData& cond : rule.Fields) {
            if (cond.FieldName.isEmpty() || cond.ColumnName.isEmpty())
                continue;
            const QString text = valueOf(cond.FieldName);
            // A FixedValue replaces the record's value for this condition, so the rule compares
            // against a constant.
            const QString value = cond.FixedValue.isEmpty() ? text : cond.FixedValue;
            // Only a condition without a FixedValue and with an empty record value can skip the
            // rule, and only when the rule has SkipWhenEmpty set. Without that flag, the empty
            // text is bound and compared.
            if (cond.FixedValue.isEmpty() && text.isEmpty() && rule.SkipWhenEmpty)
                return TCheckSql();
            // The data kind is compared case-insensitively. A condition of any other kind is
            // dropped entirely: it takes no parameter number and adds no text.
            const QString kind = cond.DataKind.toUpper();
            QVariant bound;
            if (kind == QLatin1String("N")) {
                // A number compares as a number; any other text as text.
                bool ok = false;
                // Integers are tried first, so "12" binds as qlonglong 12. "1.5" fails the integer
                // parse and binds as a double. "abc" fails both and binds as text.
                const qlonglong whole = value.trimmed().toLongLong(&ok);
                if (ok) {
                    bound = whole;
                } else {
                    const double number = value.trimmed().toDouble(&ok);
                    bound = ok ? QVariant(number) : QVariant(value);
                }
            } else if (kind == QLatin1String("C")) {
                bound = value;
            } else if (kind == QLatin1String("D")) {
                // The stored form of the date; a text that is no date raises.
                const QString literal = SqlDateLiteral(value);
                // Drops the first and last character of the literal, so the bound value is the
                // text between them. The date's validity is checked by SqlDateLiteral.
                bound = literal.mid(1, literal.size() - 2);
            } else {
                continue;
            }
            // The separator goes in only after the first bound value, so each placeholder number
            // equals that value's position in Values.
            if (!sql.Values.isEmpty())
                c += QStringLiteral(" and ");
            sql.Values << bound;
            // For conditions on CODE and NAME this gives "CODE=:CHECK_VALUE1 and
            // NAME=:CHECK_VALUE2".
            c += cond.ColumnName + QStringLiteral("=:CHECK_VALUE") + QString::number(sql.Values.size());
        }
    }
    // ExtraCondition is appended with no separator of its own, so any joining word must be part of
    // its text.
    if (!rule.ExtraCondition.isEmpty())
        c += rule.ExtraCondition;
    sql.Text = rule.SqlPrefix + c;
    return sql;
}

// Binds Values[0] to CHECK_VALUE1, Values[1] to CHECK_VALUE2 and so on, which matches the
// numbering CheckRuleSql wrote into the text. Then it opens the query.
void OpenCheckQuery(TQuery& query, const TCheckSql& sql) {
    query.ParamCheck = true;
    query.SQL = QStringList{sql.Text};
    for (int i = 0; i < sql.Values.size(); ++i)
        query.ParamByName(QStringLiteral("CHECK_VALUE") + QString::number(i + 1)).Value = sql.Values[i];
    query.Open();
}

// A unique rule fails when any matching row exists, and an existence rule fails when none does.
// For example, MustBeUnique with found=1 fails, while without MustBeUnique it is found=0 that
// fails.
bool CheckRuleFails(const TCheckData& rule, int found) {
    return (found > 0 && rule.MustBeUnique) || (found == 0 && !rule.MustBeUnique);
}

// Runs each rule against db and stops at the first one that fails, putting that rule's Message
// into message. Rules with a blank prefix are passed over, as are warn-only rules and rules
// skipped because of empty values. When no rule fails, false is returned and message is left
// untouched.
bool BreaksCheckRule(TDatabase& db, const TCheckDataArray& rules,
                     const std::function<QString(const QString&)>& valueOf, QString& message) {
    for (const TCheckData& rule : rules) {
        if (rule.SqlPrefix.trimmed().isEmpty() || rule.WarnOnly)
            continue;
        const TCheckSql sql = CheckRuleSql(rule, valueOf);
        if (sql.isEmpty())
            continue;
        TQuery found;
        found.Database = &db;
        OpenCheckQuery(found, sql);
        if (CheckRuleFails(rule, found.RecordCount())) {
            message = rule.Message;
            return true;
        }
    }
    return false;
}

// Builds the SQL of rule index and sets changed to true when any named condition's field differs
// from its OldValue, or when the record is being inserted. It never resets changed to false. If
// the data set lacks the rule's KeyField, no field values are used and changed is not touched.
void TQZQuery::BuildCheckSql(int index, bool& changed, TCheckSql& sql) {
    const TCheckData& rule = (*m_checkData)[size_t(index)];
    if (!FindField(rule.KeyField)) {
        sql = CheckRuleSql(rule, nullptr);
        return;
    }
    for (const TCheckFieldsData& cond : rule.Fields)
        if (!cond.FieldName.isEmpty() && !cond.ColumnName.isEmpty() &&
            (cond.OldValue != FieldByName(cond.FieldName)->AsString() || State() == dsInsert))
            changed = true;
    // CheckRuleSql calls this lambda only for conditions whose names are both non-empty.
    sql = CheckRuleSql(rule, [this](const QString& name) { return FieldByName(name)->AsString(); });
}

// Checks the record in two stages and returns false at the first failure, after putting focus on
// the related control. The first stage runs the required, number and date checks from the field
// settings. The second stage runs the check rules against the database, which may renumber a key,
// ask to confirm a warning or fill fields from a found row.
bool TQZQuery::Validate() {
    if (m_fieldsData) {
        for (const TFieldsData& d : *m_fieldsData) {
            TField* field = FindField(d.FieldName);
            if (!field)
                continue;
            const QString v = field->AsString();
            bool failed = false;
            // A required field passes if either the field or its bound control has text, so text
            // typed into the control but not yet in the field is accepted.
            if (d.Required && v.isEmpty() && (!d.Control || controlText(d.Control).isEmpty())) {
                ShowInfoBox(d.DisplayLabel + QStringLiteral("必须有一个值"));
                failed = true;
            } else if (d.DataKind == QLatin1String("N") && !v.trimmed().isEmpty()) {
                bool ok = false;
                v.trimmed().toDouble(&ok);
                if (!ok) {
                    ShowInfoBox(d.DisplayLabel + QStringLiteral("是错误的数据"));
                    failed = true;
                }
            } else if (d.DataKind == QLatin1String("D") && !v.trimmed().isEmpty()) {
                const QDate date = parseUserDate(v);
                if (date.isValid()) {
                    // An accepted date is written back in padded yyyy-MM-dd form, so slash input
                    // is stored in the dash form.
                    field->SetAsString(date.toString(QStringLiteral("yyyy-MM-dd")));
                } else {
                    ShowInfoBox(d.DisplayLabel + QStringLiteral("是错误的数据"));
                    failed = true;
                }
            }
            if (failed) {
                if (d.Control)
                    d.Control->setFocus();
                else
                    FocusFieldControl(d.FieldName);
                return false;
            }
        }
    }
    if (!m_checkData)
        return true;
    // The count lambda keeps the opened query in result, so the FillFields step further down can
    // read the found row.
    TDatabase* db = Database ? Database : TDatabase::Find(DatabaseName);
    auto count = [&](const TCheckSql& sql, std::unique_ptr<TQuery>& result) {
        result = std::make_unique<TQuery>();
        result->Database = db;
        OpenCheckQuery(*result, sql);
        return result->RecordCount();
    };
    for (int i = 0; i < int(m_checkData->size()); ++i) {
        TCheckData& rule = (*m_checkData)[size_t(i)];
        if (rule.SqlPrefix.trimmed().isEmpty())
            continue;
        bool changed = false;
        TCheckSql sql;
        BuildCheckSql(i, changed, sql);
        // A unique rule whose values have not changed is not checked again, since the stored
        // record itself would match. Existence rules run on every call.
        if (sql.isEmpty() || (!changed && rule.MustBeUnique))
            continue;
        std::unique_ptr<TQuery> found;
        int n = 0;
        try {
            n = count(sql, found);
        } catch (const Exception&) {
            ShowInfoBox(QStringLiteral("数据库操作过程发生错误"));
            return false;
        }
        const bool failing = CheckRuleFails(rule, n);
        // A unique rule that found a collision may get a new key from Renumber(KeyField). When
        // that succeeds, the SQL is rebuilt with the new values and counted again, and zero rows
        // means the rule now passes. Otherwise failing keeps its first result and the rule fails
        // below.
        if (failing && n > 0 && rule.MustBeUnique && !rule.NoRenumber && Renumber(rule.KeyField)) {
            bool again = false;
            BuildCheckSql(i, again, sql);
            try {
                n = count(sql, found);
            } catch (const Exception&) {
                ShowInfoBox(QStringLiteral("数据库操作过程发生错误"));
                return false;
            }
            if (n == 0)
                continue;
        }
        auto focus = [&] {
            if (rule.Control)
                rule.Control->setFocus();
            else
                FocusFieldControl(rule.KeyField);
        };
        // A blocking failure either shows its message or adds it to CollectedMessages, separated
        // by "\n\r". A message already collected is not added twice.
        if (failing && !rule.WarnOnly) {
            if (!rule.Message.isEmpty()) {
                if (CollectMessages) {
                    if (!CollectedMessages.contains(rule.Message))
                        CollectedMessages +=
                            (CollectedMessages.isEmpty() ? QString() : QStringLiteral("\n\r")) + rule.Message;
                } else {
                    ShowInfoBox(rule.Message);
                }
            }
            focus();
            return false;
        }
        if (failing && rule.WarnOnly) {
            // The user is asked only when the SQL text and values differ from the last confirmed
            // SQL, so validating the same values again does not ask twice. Answering No forgets
            // the confirmed SQL.
            if (sql != LastConfirmedSql && !AskYesNo(rule.Message)) {
                LastConfirmedSql.clear();
                focus();
                return false;
            }
            LastConfirmedSql = sql;
        }
        // Existence rules copy the found row into the record by position: the k-th name gets the
        // found row's k-th column. Blank names still use up their position, so "A, ,B" fills A
        // from column 0 and B from column 2. A missing row or column writes an empty value.
        if (!rule.MustBeUnique && !rule.FillFields.isEmpty()) {
            const QStringList names = rule.FillFields.split(QLatin1Char(','));
            for (int k = 0; k < names.size(); ++k) {
                const QString name = names[k].trimmed();
                if (name.isEmpty())
                    continue;
                const QString value = found && !found->IsEmpty() && k < found->FieldCount()
                                          ? found->Fields(k)->AsString()
                                          : QString();
                FieldByName(name)->SetAsString(value);
            }
        }
    }
    return true;
}

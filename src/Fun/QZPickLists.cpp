/*
 * Maps the forty generic text columns to their pick-list tables and runs the look-up. kKinds is
 * the one table of prefixes and column counts: PickListNames builds names from a kind and number,
 * FindPickListColumn parses a field name back into both, and PickTextFieldValueByName chains the
 * parse with PickTextFieldValue, taking the caption from the shared logon state.
 */
#include "Fun/QZPickLists.h"

#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

namespace {

// The record kinds: the prefix of their text columns and how many there are.
struct KindRow {
    TPickListKind kind;
    const char* prefix;
    int count;
};
// PickListNames and FindPickListColumn both read this table; a new kind also needs a case in
// captionOf.
constexpr KindRow kKinds[] = {
    {TPickListKind::Employee, "EMPLOYEE_TEXT_FIELD", 16},
    {TPickListKind::TimeCard, "TIME_CARD_TEXT_FIELD", 12},
    {TPickListKind::Rewards, "REWARDS_TEXT_FIELD", 12},
};

// Returns nullptr for a kind with no row, which PickListNames turns into empty names.
const KindRow* rowOf(TPickListKind kind) {
    for (const KindRow& r : kKinds)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

// Called only after FindPickListColumn has checked n against the kind's count.
QString captionOf(TPickListKind kind, int n) {
    TShared& s = Shared();
    switch (kind) {
    case TPickListKind::Employee:
        return s.EmployeeTextFieldCaption[n];
    case TPickListKind::TimeCard:
        return s.TimeCardTextFieldCaption[n];
    case TPickListKind::Rewards:
        return s.RewardsTextFieldCaption[n];
    }
    return QString();
}

} // namespace

TPickListNames PickListNames(TPickListKind kind, int n) {
    const KindRow* r = rowOf(kind);
    if (!r || n < 1 || n > r->count)
        return {};
    // For example, Employee with n 7 gives column EMPLOYEE_TEXT_FIELD7 and table
    // QZ_EMPLOYEE_TEXT_FIELD7_TABLE.
    const QString column = QLatin1String(r->prefix) + QString::number(n);
    return {column, QStringLiteral("QZ_") + column + QStringLiteral("_TABLE")};
}

bool FindPickListColumn(const QString& fieldName, TPickListKind& kind, int& n) {
    // Trimmed and upper-cased, so " employee_text_field7 " matches too.
    const QString name = fieldName.trimmed().toUpper();
    for (const KindRow& r : kKinds) {
        const QString prefix = QLatin1String(r.prefix);
        if (!name.startsWith(prefix))
            continue;
        bool ok = false;
        // The rest after the prefix must be a whole number: for "TIME_CARD_TEXT_FIELD12" it is 12.
        const int number = name.mid(prefix.size()).toInt(&ok);
        // Only the plain decimal number of an existing column ("EMPLOYEE_TEXT_FIELD7", not "...07").
        if (ok && number >= 1 && number <= r.count && name == prefix + QString::number(number)) {
            kind = r.kind;
            n = number;
            return true;
        }
    }
    return false;
}

void PickTextFieldValue(TPickListKind kind, int n, QString& value, QString& id, const QString& caption) {
    const TPickListNames names = PickListNames(kind, n);
    // Empty names mean n is outside 1..count for the kind.
    if (names.Column.isEmpty())
        throw Exception(QStringLiteral("no pick list for text column %1").arg(n));
    const QString& c = names.Column;
    TQuery query;
    query.Name = QStringLiteral("Query_Select");
    query.DatabaseName = kProgramDatabaseName;
    query.ParamCheck = false;
    // What the user typed is a value: it reaches the statement quoted.
    query.SQL = QStringList{QStringLiteral("SELECT ") + c + QStringLiteral(" FROM ") + names.Table +
                            QStringLiteral(" WHERE ") + c + QStringLiteral("  LIKE ") +
                            QuotedStr(QLatin1Char('%') + value + QLatin1Char('%')) +
                            QStringLiteral(" ORDER BY ") + c};
    query.Open();
    // The caption becomes the picker's column title.
    query.Fields(0)->SetDisplayLabel(caption);
    if (query.IsEmpty()) {
        ShowInfoBox(QStringLiteral("不能找到符合查找条件的") + caption);
        return;
    }
    // Cancel returns here, leaving value and id unchanged.
    if (!Ui().SelectRecord(nullptr, query, TShared::EditColor))
        return;
    id = QStringLiteral("0");
    value = query.FieldByName(c)->AsString();
}

bool PickTextFieldValueByName(const QString& fieldName, QString& value, QString& id) {
    TPickListKind kind;
    int n = 0;
    if (!FindPickListColumn(fieldName, kind, n))
        return false;
    PickTextFieldValue(kind, n, value, id, captionOf(kind, n));
    return true;
}

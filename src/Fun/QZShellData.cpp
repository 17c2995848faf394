/*
 * Runs queries over the program database's system tables through the BDE helpers. Option rows in
 * SYS_ID_TABLE are read, or updated or inserted, by NAME_ID. Program titles in SYS_PROGRAM_TABLE
 * are read and renamed under a COMPOSE_ID/PROGRAM_ID condition whose ids are checked as integers
 * first. Department paths come from walking the PRIOR_ID links of SYS_COMPANY_TABLE. The date and
 * time are written into the shared logon state from the local clock, and showing a picture is left
 * to the UI service.
 */
#include "Fun/QZShellData.h"

#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

#include <QApplication>
#include <QDateTime>
#include <QSet>

namespace {

const QString& db() {
    return kProgramDatabaseName;
}

// A number typed into SQL text must be a number.
QString number(const QString& text) {
    // The text is trimmed and must parse as a 64-bit integer, with an optional sign. For example,
    // " 12 " gives "12", while "12a" throws EConvertError.
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return text.trimmed();
}

// Both ids pass through number, so a non-integer id throws before any query is sent.
QString programCondition(const QString& composeId, const QString& programId) {
    return QStringLiteral(" WHERE COMPOSE_ID = ") + number(composeId) + QStringLiteral(" And PROGRAM_ID = ") +
           number(programId);
}

// The walk up the department tree: the names from the top level down.
QString deptPath(const QString& companyId, const QString& separator) {
    // Each row found prepends its name, and a PRIOR_ID of "G001" ends the walk without fetching
    // that row. Example: A (prior B, "Sales") and B (prior G001, "East") give "East Sales". If B's
    // row is missing, the result is " Sales" instead. A missing first row gives an empty result.
    QStringList names;
    QSet<QString> seen;
    QString id = companyId;
    bool parentMissing = false;
    for (int level = 0; level < 4; ++level) {
        if (seen.contains(id)) {
            parentMissing = true; // a cycle ends the walk as a missing parent does
            break;
        }
        seen.insert(id);
        auto q = OpenBdeQuery(
            db(), QStringLiteral("SELECT PRIOR_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = ") +
                      QuotedStr(id));
        if (q->IsEmpty()) {
            parentMissing = level > 0;
            break;
        }
        names.prepend(q->FieldByName(QStringLiteral("COMPANY_NAME"))->AsString());
        const QString prior = q->FieldByName(QStringLiteral("PRIOR_ID"))->AsString();
        if (prior == QLatin1String("G001"))
            return names.join(separator);
        id = prior;
        // Four rows were found and none led to "G001", so the path is marked as cut off.
        if (level == 3)
            parentMissing = true; // deeper than the tree can be
    }
    if (names.isEmpty())
        return QString();
    // A parent that cannot be found contributes an empty path before the separator.
    return (parentMissing ? separator : QString()) + names.join(separator);
}

} // namespace

// Matches the first three characters per level of COMPANY_ID. For example, level 2 compares the
// first 6 characters with the quoted deptId.
QString BuildDeptSubtreeCondition(const QString& deptId, int level, const QString& tableAlias) {
    if (level == 0)
        return QString();
    const QString n = QString::number(3 * level);
    if (tableAlias.isEmpty())
        return QStringLiteral(" SUBSTRING(COMPANY_ID FROM 1  FOR  ") + n + QStringLiteral(") = ") +
               QuotedStr(deptId);
    return QStringLiteral(" SUBSTRING(") + tableAlias + QStringLiteral(".COMPANY_ID FROM  1  FOR  ") + n +
           QStringLiteral(") = ") + QuotedStr(deptId);
}

bool GetYesNoOption(const QString& name) {
    return QueryBdeText(db(), QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = ") +
                                  QuotedStr(name)) == QStringLiteral("是");
}

void SaveYesNoOption(const QString& name, const QString& value) {
    // Counting the rows decides between UPDATE and INSERT, so each option keeps one row.
    const double count = QueryBdeNumber(
        db(), QStringLiteral("SELECT COUNT(AUTO_ID) FROM SYS_ID_TABLE WHERE NAME_ID = ") + QuotedStr(name));
    const QString sql = count > 0
                            ? QStringLiteral("UPDATE SYS_ID_TABLE SET AUTO_ID = ") + QuotedStr(value) +
                                  QStringLiteral("  WHERE NAME_ID = ") + QuotedStr(name)
                            : QStringLiteral("INSERT INTO SYS_ID_TABLE(NAME_ID,AUTO_ID) VALUES(") +
                                  QuotedStr(name) + QLatin1Char(',') + QuotedStr(value) + QLatin1Char(')');
    // A failed save is only reported in a box, and the caller is not told.
    if (!ExecBdeSql(db(), sql))
        ShowInfoBoxFor(nullptr, QStringLiteral("参数保存过程发生错误"));
}

void RefreshServerDateTime() {
    // The program's database has no server clock: the local one is the time.
    const QDateTime now = QDateTime::currentDateTime();
    // Both shared fields are overwritten on every call.
    Shared().TodayText = now.toString(QStringLiteral("yyyy-MM-dd"));
    Shared().NowTimeText = now.toString(QStringLiteral("HH:mm"));
}

QString GetDeptPath(const QString& companyId) {
    return deptPath(companyId, QStringLiteral(" "));
}

QString GetDeptPathCompact(const QString& companyId) {
    return deptPath(companyId, QString());
}

QString GetProgramTitle(const QString& composeId, const QString& programId, const QString& suffix) {
    const QString name = QueryBdeText(db(), QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE") +
                                                programCondition(composeId, programId));
    // The name is cut at the first occurrence of the suffix. For example, "Payroll (HR)" with
    // suffix " (HR)" gives "Payroll".
    if (!name.isEmpty() && !suffix.isEmpty() && name.contains(suffix))
        return name.left(name.indexOf(suffix));
    return name;
}

bool RenameProgramTitle(const QString& newTitle, const QString& composeId, const QString& programId,
                        const QString& suffix) {
    const QString where = programCondition(composeId, programId);
    // The row is checked first so that a missing row returns false without running an update.
    if (QueryBdeText(db(), QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE") + where).isEmpty())
        return false;
    // The suffix is stored again after the new title, so GetProgramTitle with the same suffix
    // returns newTitle.
    return ExecBdeSql(db(), QStringLiteral("UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = ") +
                                QuotedStr(newTitle + suffix) + where);
}

void ShowPictureFile(const QString& caption, const QString& fileName, const QString& typeName) {
    // The viewer reports its own loading error first; this message follows it.
    if (!Ui().ShowPicture(QApplication::activeWindow(), caption, fileName, typeName))
        ShowInfoBox(QStringLiteral("图片文件打开错误"));
}

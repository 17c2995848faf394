// Message boxes, the focus step, and the SQL routines of the general unit.

#include "Fun/QZFun.h"
#include "Fun/UiService.h"
#include "platform/db/AliasRegistry.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QComboBox>
#include <QWidget>

namespace {

void showBox(TMessageKind kind, QWidget* owner, const QString& text) {
    // The owner is brought forward before the box opens over it.
    if (owner)
        ForceFocus(owner);
    Ui().Message(kind, owner, text);
}

std::unique_ptr<TQuery> newQuery(const QString& databaseName, const QString& sql) {
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = databaseName;
    q->ParamCheck = false; // colons in the text are no parameters
    // The whole statement goes in as one line of the query's SQL.
    q->SQL = QStringList{sql};
    return q;
}

} // namespace

void ShowInfoBox(const QString& text) {
    showBox(TMessageKind::Info, QApplication::activeWindow(), text);
}

void ShowErrorBox(const QString& text) {
    showBox(TMessageKind::Error, QApplication::activeWindow(), text);
}

bool AskYesNo(const QString& text) {
    QWidget* owner = QApplication::activeWindow();
    if (owner)
        ForceFocus(owner);
    // For a question, Message's result is true on Yes.
    return Ui().Message(TMessageKind::Question, owner, text + QStringLiteral(" ?"));
}

void ShowInfoBoxFor(QWidget* owner, const QString& text) {
    showBox(TMessageKind::Info, owner, text);
}

void ShowErrorBoxFor(QWidget* owner, const QString& text) {
    showBox(TMessageKind::Error, owner, text);
}

void ForceFocus(QWidget* window) {
    if (!window)
        return;
    QWidget* top = window->window();
    // A minimised window is restored first, since raising it alone would leave it minimised.
    if (top->isMinimized())
        top->showNormal();
    top->raise();
    top->activateWindow();
}

QString GetAliasPath(const QString& alias) {
    return AliasRegistry::Path(alias);
}

void FillComboFromField(QComboBox* box, TDataSet* query, const QString& fieldName) {
    QStringList items;
    TField* field = query->FieldByName(fieldName);
    // The field is looked up once. The loop leaves the data set's cursor at its end.
    for (query->First(); !query->Eof(); query->Next())
        items << field->AsString();
    // The items are collected before clear(), so the box is emptied only after the whole data set
    // has been read.
    box->clear();
    box->addItems(items);
}

bool ExecBdeSql(const QString& databaseName, const QString& sql) {
    try {
        // The temporary query is destroyed at the end of the statement. Only database errors give
        // false; any other exception passes on.
        newQuery(databaseName, sql)->ExecSQL();
        return true;
    } catch (const EDatabaseError&) {
        return false;
    }
}

std::unique_ptr<TQuery> OpenBdeQuery(const QString& databaseName, const QString& sql) {
    auto q = newQuery(databaseName, sql);
    q->Open(); // on failure the query is freed with the unwinding
    return q;
}

QString QueryBdeText(const QString& databaseName, const QString& sql) {
    auto q = OpenBdeQuery(databaseName, sql);
    // Only the first field of the first row is read; further rows are ignored.
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

double QueryBdeNumber(const QString& databaseName, const QString& sql) {
    auto q = OpenBdeQuery(databaseName, sql);
    return q->IsEmpty() ? 0.0 : ParseMoneyText(q->Fields(0)->AsString());
}

QVariant QueryBdeValues(const QString& databaseName, const QString& sql) {
    auto q = OpenBdeQuery(databaseName, sql);
    if (q->IsEmpty())
        return QVariant();
    // One field gives its value itself, not a one-element list.
    if (q->FieldCount() == 1)
        return q->Fields(0)->Value();
    QVariantList row;
    for (int i = 0; i < q->FieldCount(); ++i)
        row << q->Fields(i)->Value();
    return row;
}

QString FormatSql(const QString& pattern, const QVariantList& args) {
    QString out;
    int next = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A "%" at the very end of the pattern is copied as it is.
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const QChar spec = pattern[++i];
        if (spec == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        const QString specText = QLatin1Char('%') + spec;
        // An unknown letter, or more placeholders than arguments, raises EConvertError. Extra
        // arguments are ignored.
        if ((spec != QLatin1Char('s') && spec != QLatin1Char('d')) || next >= args.size())
            throw EConvertError(
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(specText));
        const QVariant& arg = args[next++];
        if (spec == QLatin1Char('d')) {
            bool ok = false;
            const qlonglong n = arg.toLongLong(&ok);
            // %d takes only integer-like values: an int 12 gives "12", while the text "12" or the
            // double 3.0 raises, even though both convert.
            if (!ok || arg.typeId() == QMetaType::QString || arg.typeId() == QMetaType::Double)
                throw EConvertError(
                    QStringLiteral("Format '%1' invalid or incompatible with argument").arg(specText));
            out += QString::number(n);
        } else {
            // %s puts the text in unquoted.
            out += arg.toString();
        }
    }
    return out;
}

bool ExecBdeSqlFmt(const QString& databaseName, const QString& pattern, const QVariantList& args) {
    // A formatting error is raised by FormatSql outside ExecBdeSql's catch, so this form raises
    // rather than returning false.
    return ExecBdeSql(databaseName, FormatSql(pattern, args));
}

QString QueryBdeTextFmt(const QString& databaseName, const QString& pattern, const QVariantList& args) {
    return QueryBdeText(databaseName, FormatSql(pattern, args));
}

QVariant QueryBdeValuesFmt(const QString& databaseName, const QString& pattern, const QVariantList& args) {
    return QueryBdeValues(databaseName, FormatSql(pattern, args));
}

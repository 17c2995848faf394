#include "SqlText.h"

#include "../Exceptions.h"
#include "Schema.h"

#include <QList>

QString QuotedStr(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString SqlDateLiteral(const QDate& date) {
    if (!date.isValid())
        throw EConvertError(QStringLiteral("'' is not a valid date"));
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString SqlDateLiteral(const QString& dateText) {
    const QString t = dateText.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy/M/d"));
    if (!d.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(dateText));
    return SqlDateLiteral(d);
}

namespace {

enum class Tok { Word, Quoted, Comment, Space, Open, Close, Comma, Other };

struct Token {
    Tok kind;
    QString text;
};

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

QList<Token> tokenize(const QString& sql) {
    QList<Token> out;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const int start = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') ||
            c == QLatin1Char('`')) {
            // A string literal or quoted name runs to its closing quote; a doubled
            // quote inside stays part of it.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.append({Tok::Quoted, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            out.append({Tok::Comment, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out.append({Tok::Comment, sql.mid(start, i - start)});
        } else if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            out.append({Tok::Space, sql.mid(start, i - start)});
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            out.append({Tok::Word, sql.mid(start, i - start)});
        } else {
            ++i;
            const Tok k = c == QLatin1Char('(')   ? Tok::Open
                          : c == QLatin1Char(')') ? Tok::Close
                          : c == QLatin1Char(',') ? Tok::Comma
                                                  : Tok::Other;
            out.append({k, QString(c)});
        }
    }
    return out;
}

bool isWord(const Token& t, const char* word) {
    return t.kind == Tok::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isBlank(const Token& t) {
    return t.kind == Tok::Space || t.kind == Tok::Comment;
}

// The first token at or after i that is no blank or comment (or the end).
int nextSolid(const QList<Token>& t, int i) {
    while (i < int(t.size()) && isBlank(t[i]))
        ++i;
    return i;
}

// The last token at or before i, and not before b, that is no blank or comment (or b - 1).
int previousSolid(const QList<Token>& t, int i, int b) {
    while (i >= b && isBlank(t[i]))
        --i;
    return i;
}

// Where an ORDER BY clause ends at its own bracket depth: a statement's end, its
// LIMIT, or the frame of a window definition.
bool endsOrderBy(const Token& t) {
    return (t.kind == Tok::Other && t.text == QLatin1String(";")) || isWord(t, "LIMIT") ||
           isWord(t, "ROWS") || isWord(t, "RANGE") || isWord(t, "GROUPS");
}

// The last token of the sort expression of the ORDER BY term [b, e), before its
// ASC/DESC and NULLS FIRST/LAST; -1 for an empty term or one that names its own
// collation.
int sortExpressionEnd(const QList<Token>& t, int b, int e) {
    for (int i = b; i < e; ++i)
        if (isWord(t[i], "COLLATE"))
            return -1;
    int last = previousSolid(t, e - 1, b);
    if (last >= b && (isWord(t[last], "FIRST") || isWord(t[last], "LAST"))) {
        const int nulls = previousSolid(t, last - 1, b);
        if (nulls >= b && isWord(t[nulls], "NULLS"))
            last = previousSolid(t, nulls - 1, b);
    }
    if (last >= b && (isWord(t[last], "ASC") || isWord(t[last], "DESC")))
        last = previousSolid(t, last - 1, b);
    return last >= b ? last : -1;
}

// Names the GBK collation after the expression of every ORDER BY term, so text
// sorts in code page 936 order: "ORDER BY A, B DESC" becomes "ORDER BY A COLLATE
// GBK, B COLLATE GBK DESC". The collation orders text only; numbers and NULLs
// sort as before. A column position stays a position: SQLite reads "1 COLLATE
// GBK" in an ORDER BY as the first result column under that collation. A text
// that creates a schema object (a view, a trigger) is stored in the file as it
// is written, and so is left alone: the file never names the collation.
QList<Token> collateOrderBy(const QList<Token>& t) {
    const int n = int(t.size());
    for (const Token& token : t)
        if (isWord(token, "CREATE"))
            return t;
    std::vector<bool> collateAfter(size_t(n), false);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (!isWord(t[i], "ORDER"))
            continue;
        const int by = nextSolid(t, i + 1);
        if (by >= n || !isWord(t[by], "BY"))
            continue;
        // Terms at the clause's own depth; an ORDER BY inside a bracket of a
        // term is met later by the outer loop.
        int depth = 0;
        int termStart = by + 1;
        for (int k = by + 1;; ++k) {
            const bool end = k >= n || (depth == 0 && (t[k].kind == Tok::Close || endsOrderBy(t[k])));
            if (end || (depth == 0 && t[k].kind == Tok::Comma)) {
                const int last = sortExpressionEnd(t, termStart, k);
                if (last >= 0) {
                    collateAfter[size_t(last)] = true;
                    any = true;
                }
                if (end)
                    break;
                termStart = k + 1;
            } else if (t[k].kind == Tok::Open) {
                ++depth;
            } else if (t[k].kind == Tok::Close) {
                --depth;
            }
        }
    }
    if (!any)
        return t;
    QList<Token> out;
    out.reserve(n + 16);
    for (int i = 0; i < n; ++i) {
        out.append(t[i]);
        if (collateAfter[size_t(i)]) {
            out.append({Tok::Space, QStringLiteral(" ")});
            out.append({Tok::Word, QStringLiteral("COLLATE")});
            out.append({Tok::Space, QStringLiteral(" ")});
            out.append({Tok::Word, QLatin1String(kGbkCollation)});
        }
    }
    return out;
}

// Names the GBK collation after a text literal that an ordering comparison
// ("<", "<=", ">", ">=") compares against, so "NAME >= '张'" holds for the names
// that sort at or after 张 in code page 936 order, as the lists sort them.
// Equality stays exact; a literal that already names a collation, and a text
// that creates a schema object, are left alone.
QList<Token> collateRangeComparisons(const QList<Token>& t) {
    const int n = int(t.size());
    for (const Token& token : t)
        if (isWord(token, "CREATE"))
            return t;
    auto isChar = [&](int i, char c) {
        return i >= 0 && i < n && t[i].kind == Tok::Other && t[i].text == QLatin1Char(c);
    };
    QList<Token> out;
    out.reserve(n + 8);
    for (int i = 0; i < n; ++i) {
        out.append(t[i]);
        if (t[i].kind != Tok::Quoted || !t[i].text.startsWith(QLatin1Char('\'')))
            continue;
        int op = previousSolid(t, i - 1, 0);
        if (isChar(op, '=') && (isChar(op - 1, '<') || isChar(op - 1, '>')))
            --op; // "<=" or ">="
        const bool ordering =
            (isChar(op, '<') && !isChar(op - 1, '<')) || (isChar(op, '>') && !isChar(op - 1, '<'));
        if (!ordering || isChar(op + 1, '>')) // "<>" is no ordering
            continue;
        const int next = nextSolid(t, i + 1);
        if (next < n && isWord(t[next], "COLLATE"))
            continue;
        out.append({Tok::Space, QStringLiteral(" ")});
        out.append({Tok::Word, QStringLiteral("COLLATE")});
        out.append({Tok::Space, QStringLiteral(" ")});
        out.append({Tok::Word, QLatin1String(kGbkCollation)});
    }
    return out;
}

class Translator {
public:
    explicit Translator(QList<Token> tokens) : m_t(std::move(tokens)) {}

    QString run() { return range(0, int(m_t.size())); }

private:
    QList<Token> m_t;

    int skipSpace(int i, int end) const {
        while (i < end && m_t[i].kind == Tok::Space)
            ++i;
        return i;
    }

    // Index of the parenthesis closing the one at `open`, or -1.
    int matching(int open, int end) const {
        int depth = 0;
        for (int i = open; i < end; ++i) {
            if (m_t[i].kind == Tok::Open)
                ++depth;
            else if (m_t[i].kind == Tok::Close && --depth == 0)
                return i;
        }
        return -1;
    }

    // Positions of the words FROM and FOR at the top level of (b, e).
    void splitFromFor(int b, int e, int& from, int& forPos) const {
        from = forPos = -1;
        int depth = 0;
        for (int i = b; i < e; ++i) {
            if (m_t[i].kind == Tok::Open)
                ++depth;
            else if (m_t[i].kind == Tok::Close)
                --depth;
            else if (depth == 0 && from < 0 && isWord(m_t[i], "FROM"))
                from = i;
            else if (depth == 0 && from >= 0 && forPos < 0 && isWord(m_t[i], "FOR"))
                forPos = i;
        }
    }

    QString trimmedRange(int b, int e) { return range(b, e).trimmed(); }

    QString range(int b, int e) {
        QString out;
        for (int i = b; i < e; ++i) {
            const Token& t = m_t[i];
            if (t.kind == Tok::Word && (isWord(t, "SUBSTRING") || isWord(t, "EXTRACT"))) {
                const int open = skipSpace(i + 1, e);
                if (open < e && m_t[open].kind == Tok::Open) {
                    const int close = matching(open, e);
                    if (close > 0) {
                        QString rewritten;
                        if (rewrite(t, open, close, rewritten)) {
                            out += rewritten;
                            i = close;
                            continue;
                        }
                    }
                }
            }
            out += t.text;
        }
        return out;
    }

    bool rewrite(const Token& fn, int open, int close, QString& out) {
        int from = -1, forPos = -1;
        splitFromFor(open + 1, close, from, forPos);
        if (from < 0)
            return false;
        if (isWord(fn, "SUBSTRING")) {
            const QString x = trimmedRange(open + 1, from);
            if (forPos < 0)
                out = QStringLiteral("SUBSTR(%1, %2)").arg(x, trimmedRange(from + 1, close));
            else
                out = QStringLiteral("SUBSTR(%1, %2, %3)")
                          .arg(x, trimmedRange(from + 1, forPos), trimmedRange(forPos + 1, close));
            return true;
        }
        // EXTRACT(part FROM x): ISO date text read by strftime.
        const QString part = trimmedRange(open + 1, from).toUpper();
        static const QList<QPair<QString, QString>> parts = {
            {QStringLiteral("YEAR"), QStringLiteral("%Y")},
            {QStringLiteral("MONTH"), QStringLiteral("%m")},
            {QStringLiteral("DAY"), QStringLiteral("%d")},
            {QStringLiteral("HOUR"), QStringLiteral("%H")},
            {QStringLiteral("MINUTE"), QStringLiteral("%M")},
            {QStringLiteral("SECOND"), QStringLiteral("%S")},
        };
        for (const auto& p : parts) {
            if (p.first == part) {
                out = QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)")
                          .arg(p.second, trimmedRange(from + 1, close));
                return true;
            }
        }
        return false;
    }
};

} // namespace

QString TranslateSql(const QString& sql) {
    // Most statements hold no construct to rewrite: leave them as they are.
    const bool ranges =
        sql.contains(QLatin1Char('\'')) && (sql.contains(QLatin1Char('<')) || sql.contains(QLatin1Char('>')));
    if (!ranges && !sql.contains(QLatin1String("SUBSTRING"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1String("EXTRACT"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1String("ORDER"), Qt::CaseInsensitive))
        return sql;
    QList<Token> tokens = collateOrderBy(tokenize(sql));
    if (ranges)
        tokens = collateRangeComparisons(tokens);
    return Translator(std::move(tokens)).run();
}

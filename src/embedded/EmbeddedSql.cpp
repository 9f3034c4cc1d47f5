/*
 * Turns T-SQL text into text SQLite accepts by editing tokens, without parsing the grammar.
 * tokenize() cuts the text into pieces that together are the whole input; rewrite() walks them
 * once from left to right, marks some as dropped or replaced, and joins what remains. Pieces
 * without a mark come out exactly as written, spacing and comments included. Databases named in a
 * qualified table are collected on the way, for the caller to attach.
 */
#include "embedded/EmbeddedSql.h"

#include <vector>

namespace embedded::sql {

namespace {

// Comments count as Space, so the rules look past them and they still reach the output.
enum class Kind { Space, Str, QuotedName, Word, Number, Punct };

// An edit is a mark on the token. An empty replacement means "use text", so removing a token takes
// drop.
struct Token {
    Kind kind;
    QString text;
    bool drop = false;
    QString replacement; // used instead of text when not empty
};

// With @ and # as word characters, a variable (@id) or a temporary table (#t) is one word and no
// keyword is found inside it.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
}
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#')
           || c == QLatin1Char('$');
}

// Each branch moves i forward by at least one character and stores all it passed, so the loop ends
// and nothing is lost. A literal, quoted name or block comment that is never closed runs to the
// end of the text.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        const QChar c = s[i];
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            out.push_back({Kind::Space, s.mid(start, i - start)});
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            // The line break is left for the next token, so it still ends the comment in the
            // output.
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            out.push_back({Kind::Space, s.mid(start, i - start)});
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out.push_back({Kind::Space, s.mid(start, i - start)});
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n) {
                // A doubled closing character belongs to the content: in 'it''s' the two middle
                // quotes are skipped together and the last one ends the literal.
                if (s[i] == close) {
                    if (i + 1 < n && s[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({c == QLatin1Char('\'') ? Kind::Str : Kind::QuotedName, s.mid(start, i - start)});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            out.push_back({Kind::Word, s.mid(start, i - start)});
        } else if (c.isDigit()) {
            // Letters are taken too, so 0x1F or 1e5 stays one token and its tail is not read as a
            // word.
            while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('.')))
                ++i;
            out.push_back({Kind::Number, s.mid(start, i - start)});
        } else {
            ++i;
            out.push_back({Kind::Punct, QString(c)});
        }
    }
    return out;
}

bool isName(const Token& t) { return t.kind == Kind::Word || t.kind == Kind::QuotedName; }

// The name a word or quoted name stands for.
QString nameOf(const Token& t)
{
    if (t.kind != Kind::QuotedName)
        return t.text;
    // Strips the delimiters and undoubles the closing one: [a]]b] gives a]b.
    const QChar close = t.text.front() == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
    QString inner = t.text.mid(1, t.text.size() - 2);
    inner.replace(QString(2, close), QString(close));
    return inner;
}

// Only bare words match, so a column written [Left] or "Delete" is never taken for the keyword.
bool is(const Token& t, const char* word)
{
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
bool isPunct(const Token& t, char c) { return t.kind == Kind::Punct && t.text == QLatin1Char(c); }

} // namespace

Rewritten rewrite(const QString& tsql, const QString& currentDatabase)
{
    // The vector keeps its size from here on, as edits only set marks; the indices and token
    // pointers used below rely on that.
    std::vector<Token> t = tokenize(tsql);
    const int n = int(t.size());
    Rewritten result;

    // The next token that is neither space, comment nor already dropped, or -1; at() turns -1 into
    // a null pointer.
    auto nextSig = [&](int i) {
        for (int j = i + 1; j < n; ++j)
            if (t[j].kind != Kind::Space && !t[j].drop)
                return j;
        return -1;
    };
    auto prevSig = [&](int i) {
        for (int j = i - 1; j >= 0; --j)
            if (t[j].kind != Kind::Space && !t[j].drop)
                return j;
        return -1;
    };
    auto at = [&](int j) -> const Token* { return j >= 0 && j < n ? &t[j] : nullptr; };

    for (int i = 0; i < n; ++i) {
        Token& tok = t[i];
        if (tok.drop || tok.kind == Kind::Space)
            continue;

        // N'text': the prefix only marks a Unicode literal, which every SQLite text is.
        if (tok.kind == Kind::Word && (tok.text == QLatin1String("N") || tok.text == QLatin1String("n")) && at(i + 1)
            && t[i + 1].kind == Kind::Str) {
            // The literal must follow directly. In "SELECT N 'x'" the N is a separate word and
            // stays.
            tok.drop = true;
            continue;
        }

        // SQLite ends a bracketed name at its first ], so a name holding ] is written in
        // backquotes instead (which, unlike double quotes, never turn into a text literal).
        if (tok.kind == Kind::QuotedName && tok.text.front() == QLatin1Char('[')
            && tok.text.contains(QStringLiteral("]]"))) {
            // A backquote inside the name has to be doubled in the new form: [a`]]b] becomes
            // `a``]b`.
            QString inner = nameOf(tok);
            inner.replace(QLatin1Char('`'), QStringLiteral("``"));
            tok.replacement = QLatin1Char('`') + inner + QLatin1Char('`');
        }

        if (isName(tok)) {
            const Token* p1 = at(i + 1);
            const Token* p2 = at(i + 2);
            const Token* p3 = at(i + 3);
            const Token* p4 = at(i + 4);
            // A name right after a dot is the tail of a longer name, so it cannot start a
            // qualified one. The dot counts even when it has been dropped, because this looks at
            // the token directly before.
            const bool beforeDot = i > 0 && isPunct(t[i - 1], '.');
            // <db>.dbo.<t> and <db>..<t>
            if (!beforeDot && p1 && isPunct(*p1, '.')) {
                // UFSystem.dbo.UA_Period is five tokens; dropping the third and fourth leaves
                // UFSystem.UA_Period. In UFSystem..UA_Period only the second dot goes. The tokens
                // must be adjacent: a name with spaces around its dots is left alone.
                const bool threeParts = p2 && p3 && p4 && isName(*p2)
                                        && nameOf(*p2).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0
                                        && isPunct(*p3, '.') && isName(*p4);
                const bool emptySchema = p2 && p3 && isPunct(*p2, '.') && isName(*p3);
                if (threeParts || emptySchema) {
                    const QString database = nameOf(tok);
                    // SQLite knows the file a connection opened as main, whatever the database is
                    // called. Other names stay as written and are reported once, ignoring case.
                    if (database.compare(currentDatabase, Qt::CaseInsensitive) == 0) {
                        tok.replacement = QStringLiteral("main");
                    } else if (!result.databases.contains(database, Qt::CaseInsensitive)) {
                        result.databases << database;
                    }
                    if (threeParts) {
                        t[i + 2].drop = true; // dbo
                        t[i + 3].drop = true; // its dot
                    } else {
                        t[i + 2].drop = true; // the second dot
                    }
                    continue;
                }
                // dbo.<t>
                if (nameOf(tok).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 && p2 && isName(*p2)) {
                    tok.drop = true;
                    t[i + 1].drop = true;
                    continue;
                }
            }
        }

        if (tok.kind != Kind::Word)
            continue;
        const int nx = nextSig(i);
        const int pv = prevSig(i);
        const Token* next = at(nx);
        const Token* prev = at(pv);
        // In "AFTER DELETE ON t" or "ON DELETE CASCADE" the word names an event and a name follows
        // it; without this test the text would become "DELETE FROM ON t".
        const bool triggerContext =
            prev && (is(*prev, "AFTER") || is(*prev, "BEFORE") || is(*prev, "OF") || is(*prev, "ON"));

        // The name after DELETE may still be a dbo that the loop drops later: DELETE dbo.T becomes
        // DELETE FROM T.
        if (is(tok, "DELETE") && next && isName(*next) && !is(*next, "FROM") && !triggerContext) {
            tok.replacement = tok.text + QStringLiteral(" FROM");
        } else if (is(tok, "INSERT") && next && isName(*next) && !is(*next, "INTO") && !is(*next, "OR")
                   && !triggerContext) {
            tok.replacement = tok.text + QStringLiteral(" INTO");
        } else if (is(tok, "TRUNCATE") && next && is(*next, "TABLE")) {
            tok.replacement = QStringLiteral("DELETE");
            t[nx].replacement = QStringLiteral("FROM");
        } else if (is(tok, "WITH") && next && isPunct(*next, '(')) {
            // Matches only when NOLOCK stands alone in the parentheses. A common table expression
            // has a name after WITH and never gets here; other hint lists stay as they are.
            const int k = nextSig(nx);
            const int close = k < 0 ? -1 : nextSig(k);
            if (k >= 0 && is(t[k], "NOLOCK") && close >= 0 && isPunct(t[close], ')')) {
                for (int j = i; j <= close; ++j)
                    t[j].drop = true;
            }
        } else if ((is(tok, "LEFT") || is(tok, "RIGHT")) && next && isPunct(*next, '(')) {
            // The parenthesis tells the function from the join: LEFT(a,2) becomes vexa_left(a,2),
            // while LEFT JOIN is kept.
            tok.replacement = QStringLiteral("vexa_") + tok.text.toLower();
        } else if (is(tok, "DATEDIFF") && next && isPunct(*next, '(')) {
            // The date part is a bare word in T-SQL; SQLite would take it for a column.
            const int unit = nextSig(nx);
            // The part becomes an upper-case text literal: DATEDIFF(day,a,b) gives
            // vexa_datediff('DAY',a,b). If no bare word stands there, the call is left unchanged.
            if (unit >= 0 && t[unit].kind == Kind::Word) {
                tok.replacement = QStringLiteral("vexa_datediff");
                t[unit].replacement = QLatin1Char('\'') + t[unit].text.toUpper() + QLatin1Char('\'');
            }
        } else if (is(tok, "ISNULL") && next && isPunct(*next, '(') && !(prev && isPunct(*prev, '.'))) {
            // SQLite parses ISNULL as the postfix test "x ISNULL", never as a function call.
            tok.replacement = QStringLiteral("coalesce");
        }
    }

    QString out;
    out.reserve(tsql.size() + 16);
    for (const Token& tok : t) {
        if (tok.drop)
            continue;
        out += tok.replacement.isEmpty() ? tok.text : tok.replacement;
    }
    result.text = out;
    return result;
}

} // namespace embedded::sql

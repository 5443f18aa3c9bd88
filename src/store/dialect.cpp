/*
 * Translates one statement text into SQLite's dialect by cutting it into tokens, rewriting or
 * marking tokens in four passes, and joining the unmarked token texts back together. The tokens
 * cover the input end to end with no gap or overlap, so the join gives back the input except where
 * a pass changed it. The passes after the bracket one work on the significant tokens only (not
 * blank, not comment, not dropped), so a pattern matches across blanks and comments. The public
 * entry keeps the results by input text in a static table that stops growing at a fixed size.
 */
#include "store/dialect.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace
{

// Word covers keywords and names alike; Punct is any single character matched by no other rule, or
// one of the two-character operators listed in tokenize.
enum class Kind { Space, Comment, Word, Number, String, QuotedName, BracketName, Punct };

struct Token {
    Kind kind;
    QString text;
    // The passes set this instead of erasing the token, so the token positions held in a
    // significant() list stay valid while a pass edits.
    bool dropped = false;
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// '$' may follow but not begin a word, so "$1" starts as a Punct token.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Reads a run delimited by `close`, where a doubled `close` stands for one inside the run
// (the rule for '...' and "..." alike). An unterminated run simply ends with the text.
qsizetype delimitedEnd(const QString& s, qsizetype start, QChar close, bool doubling)
{
    qsizetype i = start + 1;
    while (i < s.size()) {
        if (s.at(i) == close) {
            // With doubling, 'it''s' is one run: the quote after "it" is followed by another, so
            // both are skipped and the scan goes on to the last quote.
            if (doubling && i + 1 < s.size() && s.at(i + 1) == close) {
                i += 2;
                continue;
            }
            // One past the closing character, so the token holds both delimiters.
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        qsizetype end = i + 1;
        Kind kind = Kind::Punct;
        if (c.isSpace()) {
            while (end < s.size() && s.at(end).isSpace())
                ++end;
            kind = Kind::Space;
        } else if (c == QLatin1Char('-') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('-')) {
            // A line comment stops before its newline, which becomes part of the next Space token;
            // without a newline it runs to the end.
            end = s.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? s.size() : end;
            kind = Kind::Comment;
        } else if (c == QLatin1Char('/') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('*')) {
            end = s.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? s.size() : end + 2;
            kind = Kind::Comment;
        } else if (c == QLatin1Char('\'')) {
            end = delimitedEnd(s, i, c, true);
            kind = Kind::String;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            end = delimitedEnd(s, i, c, true);
            kind = Kind::QuotedName;
        } else if (c == QLatin1Char('[')) {
            // Brackets do not double: the first ']' closes the name.
            end = delimitedEnd(s, i, QLatin1Char(']'), false);
            kind = Kind::BracketName;
        } else if (isWordStart(c)) {
            while (end < s.size() && isWordChar(s.at(end)))
                ++end;
            kind = Kind::Word;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < s.size() && s.at(i + 1).isDigit())) {
            // Letters and dots are taken in too, so "1e5", "0x1F" and "1.2.3" are each one token;
            // a sign is never part of a number.
            while (end < s.size() && (s.at(end).isLetterOrNumber() || s.at(end) == QLatin1Char('.')))
                ++end;
            kind = Kind::Number;
        } else if (i + 1 < s.size()) {
            static const QStringList pairs = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                              QStringLiteral("!="), QStringLiteral("=="), QStringLiteral("||"),
                                              QStringLiteral("<<"), QStringLiteral(">>")};
            if (pairs.contains(s.mid(i, 2)))
                end = i + 2;
        }
        // end is always past i here, so every turn of the loop moves forward.
        tokens.push_back({kind, s.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

bool isSignificant(const Token& t)
{
    return !t.dropped && t.kind != Kind::Space && t.kind != Kind::Comment;
}

bool isWord(const Token& t, const char* word)
{
    // Only Word tokens match, so a keyword written as a quoted name or inside a string is never
    // taken for one.
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isPunct(const Token& t, const char* text)
{
    return t.kind == Kind::Punct && t.text == QLatin1String(text);
}

bool isName(const Token& t)
{
    // Every form a table or field name can take in the text.
    return t.kind == Kind::Word || t.kind == Kind::QuotedName || t.kind == Kind::BracketName;
}

// Positions of the tokens that carry meaning, so patterns can be matched across blanks.
std::vector<size_t> significant(const std::vector<Token>& tokens)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < tokens.size(); ++i)
        if (isSignificant(tokens[i]))
            out.push_back(i);
    return out;
}

// Drops a token together with the blanks that follow it, so "delete * from" reads
// "delete from" rather than "delete  from".
void dropWithTrailingSpace(std::vector<Token>& tokens, size_t index)
{
    tokens[index].dropped = true;
    // At most one Space token can follow, since tokenize merges a run of blanks into one.
    if (index + 1 < tokens.size() && tokens[index + 1].kind == Kind::Space)
        tokens[index + 1].dropped = true;
}

// Turns each [name] into a double-quoted name: the brackets are stripped, any '"' inside is
// doubled so it stays literal, and the rest is wrapped in '"'; e.g. [a "b" c] becomes "a ""b"" c".
void convertBrackets(std::vector<Token>& tokens)
{
    for (Token& t : tokens) {
        if (t.kind != Kind::BracketName)
            continue;
        QString inner = t.text.mid(1);
        // An unterminated bracket name has no ']' to remove.
        if (inner.endsWith(QLatin1Char(']')))
            inner.chop(1);
        inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
        t.text = QLatin1Char('"') + inner + QLatin1Char('"');
        t.kind = Kind::QuotedName;
    }
}

// Only bare words change, to Number tokens, so a later pass does not see them as names; strings
// and quoted names are other kinds and stay as written.
void convertBooleans(std::vector<Token>& tokens)
{
    const std::vector<size_t> sig = significant(tokens);
    for (size_t k = 0; k < sig.size(); ++k) {
        Token& t = tokens[sig[k]];
        if (t.kind != Kind::Word)
            continue;
        // A word next to a dot is part of a qualified name, never a constant.
        if ((k > 0 && isPunct(tokens[sig[k - 1]], ".")) || (k + 1 < sig.size() && isPunct(tokens[sig[k + 1]], ".")))
            continue;
        if (isWord(t, "yes") || isWord(t, "true")) {
            t.text = QStringLiteral("1");
            t.kind = Kind::Number;
        } else if (isWord(t, "no") || isWord(t, "false")) {
            t.text = QStringLiteral("0");
            t.kind = Kind::Number;
        }
    }
}

// For each DELETE, finds the next FROM and drops what lies between only when it is "*" or
// "name.*"; e.g. "delete t.* from t" has the three tokens t . * between, which all go. Any other
// target stays, and a DELETE with no FROM after it ends the pass.
void dropDeleteTarget(std::vector<Token>& tokens)
{
    const std::vector<size_t> sig = significant(tokens);
    for (size_t k = 0; k + 1 < sig.size(); ++k) {
        if (!isWord(tokens[sig[k]], "delete"))
            continue;
        size_t from = k + 1;
        while (from < sig.size() && !isWord(tokens[sig[from]], "from"))
            ++from;
        if (from == sig.size())
            return;
        const size_t count = from - (k + 1);
        const bool star = count == 1 && isPunct(tokens[sig[k + 1]], "*");
        const bool qualifiedStar = count == 3 && isName(tokens[sig[k + 1]]) && isPunct(tokens[sig[k + 2]], ".") &&
                                   isPunct(tokens[sig[k + 3]], "*");
        if (star || qualifiedStar)
            for (size_t j = k + 1; j < from; ++j)
                dropWithTrailingSpace(tokens, sig[j]);
        // The loop's ++k then moves past FROM, so the span just handled is not searched again.
        k = from;
    }
}

// Handles only the first UPDATE and the first SET after it, stripping the "name." prefix from each
// assignment target until WHERE, FROM, RETURNING or ';' is met outside parentheses.
void unqualifySetTargets(std::vector<Token>& tokens)
{
    const std::vector<size_t> sig = significant(tokens);
    size_t k = 0;
    while (k < sig.size() && !isWord(tokens[sig[k]], "update"))
        ++k;
    while (k < sig.size() && !isWord(tokens[sig[k]], "set"))
        ++k;
    if (k == sig.size())
        return;
    // A target can begin only right after SET or after a comma outside parentheses; depth keeps
    // commas inside function calls or subqueries from counting.
    bool assignmentStart = true;
    int depth = 0;
    for (++k; k < sig.size(); ++k) {
        const Token& t = tokens[sig[k]];
        if (depth == 0 && (isWord(t, "where") || isWord(t, "from") || isWord(t, "returning") || isPunct(t, ";")))
            return;
        // Needs "name . name =" from here; in "t.col = v" the "t" and "." are dropped, leaving
        // "col = v". A target without the dot stays as written.
        if (assignmentStart && k + 3 < sig.size() && isName(t) && isPunct(tokens[sig[k + 1]], ".") &&
            isName(tokens[sig[k + 2]]) && isPunct(tokens[sig[k + 3]], "=")) {
            tokens[sig[k]].dropped = true;
            tokens[sig[k + 1]].dropped = true;
        }
        assignmentStart = false;
        if (isPunct(t, "("))
            ++depth;
        else if (isPunct(t, ")"))
            --depth;
        else if (depth == 0 && isPunct(t, ","))
            assignmentStart = true;
    }
}

// Each later pass takes its significant list after the earlier passes have run, so tokens already
// dropped are skipped.
QString translateUncached(const QString& text)
{
    std::vector<Token> tokens = tokenize(text);
    convertBrackets(tokens);
    convertBooleans(tokens);
    dropDeleteTarget(tokens);
    unqualifySetTargets(tokens);
    QString out;
    out.reserve(text.size());
    for (const Token& t : tokens)
        if (!t.dropped)
            out += t.text;
    return out;
}

} // namespace

QString translateStatement(const QString& text)
{
    // The screens run the same few statement texts again and again (the exam's join, the
    // wrong-answer query, the resets); tokenizing one costs more than the engine's own parse
    // of a short statement, so each text is translated once per run. Texts with values
    // written into them are few, and the cache stops growing at a fixed size. Statements are
    // translated on the thread that runs the screens only, so the cache needs no lock.
    static QHash<QString, QString> translated;
    // Once 256 texts are held, new texts are translated on every call and never kept; kept entries
    // are never removed.
    constexpr qsizetype cacheLimit = 256;
    const auto known = translated.constFind(text);
    if (known != translated.cend())
        return known.value();
    QString out = translateUncached(text);
    if (translated.size() < cacheLimit)
        translated.insert(text, out);
    return out;
}

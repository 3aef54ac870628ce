/*
 * Turns typed text into an FTS5 prefix expression and collects the ids of the people it matches.
 * prefixPattern splits the text into tokens, stars them and has a private in-memory FTS5 table
 * confirm the syntax; its result is what both search overloads take as their pattern. Each
 * overload joins two sources, the people's own fields and the notes of their history, into one
 * set, so a person found by both appears once. They differ in how a matching note is traced to its
 * person: by a join in the database, or through the snapshot with a query for the leftovers.
 */
#include "store/fulltextsearch.h"

#include "store/network.h"

#include <QStringList>

#include <algorithm>
#include <vector>

#include <sqlite3.h>

namespace {

// The "ascii" tokenizer's rule: ASCII letters and digits (capitals folded)
// and every non-ASCII character make up tokens; any other ASCII separates.
QStringList asciiTokens(const QString &text)
{
    // "Ann-Marie O2" gives "ann", "marie" and "o2". Lowering the capitals also keeps a typed "OR"
    // or "NOT" from acting as an FTS5 operator, since those are recognised only in capitals.
    QStringList tokens;
    QString current;
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        // Both halves of a surrogate pair are above 0x80, so characters outside the basic plane
        // stay whole within their token.
        if (unit >= 0x80) {
            current.append(ch);
        } else if ((unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')) {
            current.append(ch);
        } else if (unit >= u'A' && unit <= u'Z') {
            current.append(QChar(unit + (u'a' - u'A')));
        } else if (!current.isEmpty()) {
            tokens << current;
            current.clear();
        }
    }
    // The last token has no separator after it to close it.
    if (!current.isEmpty())
        tokens << current;
    return tokens;
}

// A private in-memory database with an empty FTS5 table, one per thread, to
// ask FTS5 whether it accepts an expression.
class ExpressionChecker
{
public:
    // If any of the three steps fails there is no statement, and accepts() then refuses whatever
    // it is given.
    ExpressionChecker()
    {
        if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                != SQLITE_OK
            || sqlite3_exec(m_db, "CREATE VIRTUAL TABLE probe USING fts5(body)", nullptr, nullptr, nullptr)
                != SQLITE_OK
            || sqlite3_prepare_v2(
                   m_db, "SELECT rowid FROM probe WHERE probe MATCH ?1", -1, &m_statement, nullptr)
                != SQLITE_OK) {
            m_statement = nullptr;
        }
    }
    ~ExpressionChecker()
    {
        // The statement must go first: sqlite3_close refuses to close a connection that still has
        // one. Both calls accept null, which covers a failed constructor.
        sqlite3_finalize(m_statement);
        sqlite3_close(m_db);
    }
    // A copy would finalize the same statement and close the same database twice.
    ExpressionChecker(const ExpressionChecker &) = delete;
    ExpressionChecker &operator=(const ExpressionChecker &) = delete;

    bool accepts(const QString &expression)
    {
        if (!m_statement)
            return false;
        const QByteArray utf8 = expression.toUtf8();
        sqlite3_reset(m_statement);
        sqlite3_bind_text(m_statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        // The expression is a bound value, so FTS5 parses it on the first step, not at prepare. A
        // syntax error therefore shows up here as a result other than SQLITE_DONE. The table is
        // empty, so the step costs little.
        int rc;
        while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW) { }
        sqlite3_reset(m_statement);
        // Releases the copy of the text that SQLITE_TRANSIENT made SQLite keep.
        sqlite3_clear_bindings(m_statement);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace

std::optional<QString> FullTextSearch::prefixPattern(const QString &text)
{
    const QStringList tokens = asciiTokens(text);
    if (tokens.isEmpty())
        return std::nullopt;
    QStringList terms;
    terms.reserve(tokens.size());
    for (const QString &token : tokens)
        terms << token + QLatin1Char('*');
    // FTS5 reads terms separated by spaces as joined by AND, so "ann smi" becomes "ann* smi*" and
    // needs both prefixes in the same indexed row.
    const QString expression = terms.join(QLatin1Char(' '));
    // Built on a thread's first call that has a token and reused after that; no lock is needed, as
    // no other thread sees it.
    thread_local ExpressionChecker checker;
    if (!checker.accepts(expression))
        return std::nullopt;
    return expression;
}

// The two queries stay apart, so the terms must all match within the person's own fields or all
// within one note; a pattern met half by each finds nobody.
QSet<qint64> FullTextSearch::search(db::Connection &connection, const QString &pattern)
{
    QSet<qint64> ids;
    const QList<db::Row> own = connection.fetchAll(
        QStringLiteral("SELECT rowid FROM contactFTS WHERE contactFTS MATCH ?"), { pattern });
    const QList<db::Row> byNote = connection.fetchAll(
        QStringLiteral("SELECT DISTINCT interaction.contactId FROM interaction\n"
                       "JOIN interactionFTS ON interactionFTS.rowid = interaction.id\n" // untranslated: SQL
                       "WHERE interactionFTS MATCH ?"),
        { pattern });
    ids.reserve(own.size() + byNote.size());
    for (const db::Row &row : own)
        ids.insert(row.value(0).toLongLong());
    for (const db::Row &row : byNote)
        ids.insert(row.value(0).toLongLong());
    return ids;
}

QSet<qint64> FullTextSearch::search(
    db::Connection &connection, const QString &pattern, const Network &snapshot)
{
    QSet<qint64> ids;
    for (const db::Row &row : connection.fetchAll(
             QStringLiteral("SELECT rowid FROM contactFTS WHERE contactFTS MATCH ?"), { pattern }))
        ids.insert(row.value(0).toLongLong());

    // The matching notes' rows, as one bit each: only the full-text index
    // is read.
    QList<qint64> hits;
    // The largest id sets the length of the bit array below.
    qint64 largest = 0;
    connection.forEachRow(QStringLiteral("SELECT rowid FROM interactionFTS WHERE interactionFTS MATCH ?"),
        { pattern }, [&](const db::Row &row) {
            const qint64 id = row.value(0).toLongLong();
            hits.append(id);
            largest = std::max(largest, id);
        });
    if (hits.isEmpty())
        return ids;
    const bool negative = std::any_of(hits.cbegin(), hits.cend(), [](qint64 id) { return id < 0; });
    // 2^28 bits take 32 MiB, the most this path spends on the array. A negative id can't be an
    // index. In either case the joining overload does the whole search again.
    if (negative || largest > (qint64(1) << 28))
        return search(connection, pattern); // ids too far apart for a bit each
    std::vector<bool> hit(size_t(largest) + 1, false);
    for (const qint64 id : std::as_const(hits))
        hit[size_t(id)] = true;

    // Counts the hits whose person the snapshot knows. Rowids are unique in the index, so reaching
    // hits.size() means that none is left to look up.
    qsizetype placed = 0;
    for (auto it = snapshot.historyByContact.cbegin(); it != snapshot.historyByContact.cend(); ++it) {
        for (const Interaction &entry : it.value()) {
            // An entry without an id becomes -1 and is skipped by the range test, which must come
            // before the array is indexed.
            const qint64 id = entry.id.value_or(-1);
            if (id < 0 || id > largest || !hit[size_t(id)])
                continue;
            // Clearing the bit keeps a hit from being counted twice and leaves set just those the
            // snapshot lacks. With hits 3, 7 and 9 and a snapshot holding 3 and 9, placed is 2 and
            // bit 7 remains.
            hit[size_t(id)] = false;
            ids.insert(it.key());
            ++placed;
        }
    }
    if (placed == hits.size())
        return ids;

    // Notes written since the snapshot was made.
    QStringList unplaced;
    for (const qint64 id : std::as_const(hits)) {
        if (hit[size_t(id)])
            unplaced.append(QString::number(id));
    }
    // The ids travel as one bound JSON text, "[7]" in that example, so their number isn't bounded
    // by SQLite's limit on bound parameters.
    const QList<db::Row> owners = connection.fetchAll(
        QStringLiteral(
            "SELECT DISTINCT \"contactId\" FROM \"interaction\" WHERE \"id\" IN (SELECT \"value\" FROM "
            "json_each(?1))"),
        { QLatin1Char('[') + unplaced.join(QLatin1Char(',')) + QLatin1Char(']') });
    for (const db::Row &row : owners)
        ids.insert(row.value(0).toLongLong());
    return ids;
}

#include "store/fulltextsearch.h"

#include <QStringList>

#include <sqlite3.h>

namespace {

// The "ascii" tokenizer's rule: ASCII letters and digits (capitals folded)
// and every non-ASCII character make up tokens; any other ASCII separates.
QStringList asciiTokens(const QString &text)
{
    QStringList tokens;
    QString current;
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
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
    if (!current.isEmpty())
        tokens << current;
    return tokens;
}

// A private in-memory database with an empty FTS5 table, one per thread, to
// ask FTS5 whether it accepts an expression.
class ExpressionChecker
{
public:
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
        sqlite3_finalize(m_statement);
        sqlite3_close(m_db);
    }
    ExpressionChecker(const ExpressionChecker &) = delete;
    ExpressionChecker &operator=(const ExpressionChecker &) = delete;

    bool accepts(const QString &expression)
    {
        if (!m_statement)
            return false;
        const QByteArray utf8 = expression.toUtf8();
        sqlite3_reset(m_statement);
        sqlite3_bind_text(m_statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW) { }
        sqlite3_reset(m_statement);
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
    const QString expression = terms.join(QLatin1Char(' '));
    thread_local ExpressionChecker checker;
    if (!checker.accepts(expression))
        return std::nullopt;
    return expression;
}

QSet<qint64> FullTextSearch::search(db::Connection &connection, const QString &pattern)
{
    QSet<qint64> ids;
    const QList<db::Row> own = connection.fetchAll(
        QStringLiteral("SELECT rowid FROM contactFTS WHERE contactFTS MATCH ?"), { pattern });
    const QList<db::Row> byNote
        = connection.fetchAll(QStringLiteral("SELECT DISTINCT interaction.contactId FROM interaction\n"
                                             "JOIN interactionFTS ON interactionFTS.rowid = interaction.id\n"
                                             "WHERE interactionFTS MATCH ?"),
            { pattern });
    ids.reserve(own.size() + byNote.size());
    for (const db::Row &row : own)
        ids.insert(row.value(0).toLongLong());
    for (const db::Row &row : byNote)
        ids.insert(row.value(0).toLongLong());
    return ids;
}

/*
 * Finds, replaces and removes one server's table in codex's TOML text by walking its lines,
 * without a full parser. Reading goes through entryCommand, which stops at the first command key
 * in the table that has a value. Both edits go through edited, which first has layoutOf mark the
 * line ranges of the table and its sub-tables, then cuts those lines and puts the new block in
 * their place, or appends it when there was none. Lines outside the ranges are put back as they
 * were. A clash found by layoutOf ends the edit before anything is changed.
 */
#include "aiapps/codexconfig.h"

#include <QStringDecoder>
#include <QStringList>

#include <vector>

namespace {

QString trimmedOf(QStringView text, QStringView blanks)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blanks.contains(text.at(start)))
        ++start;
    while (end > start && blanks.contains(text.at(end - 1)))
        --end;
    return text.mid(start, end - start).toString();
}

QString trimmedLine(QStringView line)
{
    return trimmedOf(line, u" \t");
}

QString headerOf(const QString &name)
{
    return QStringLiteral("[mcp_servers.") + name + u']';
}

QString quotedHeaderOf(const QString &name)
{
    return QStringLiteral("[mcp_servers.\"") + name + QStringLiteral("\"]");
}

// Where a line stands relative to the entry's table while walking the file for an edit.
enum class Header { none, entry, entrySub, servers, other };

// Expects a header already freed of blanks and comments. The dot that ends each sub-table prefix
// keeps names apart: for velka, [mcp_servers.velka.env] is a sub-table, while [mcp_servers.velka2]
// is another table.
Header headerKind(const QString &trimmed, const QString &name)
{
    if (!trimmed.startsWith(u'['))
        return Header::none;
    if (trimmed == headerOf(name) || trimmed == quotedHeaderOf(name))
        return Header::entry;
    for (const QString &prefix : { QStringLiteral("[mcp_servers.") + name + u'.',
             QStringLiteral("[mcp_servers.\"") + name + QStringLiteral("\".") }) {
        if (trimmed.startsWith(prefix))
            return Header::entrySub;
    }
    if (trimmed == QLatin1String("[mcp_servers]"))
        return Header::servers;
    return Header::other;
}

// Whether a key line starts with `key` as a whole key (followed by a dot, "=" or a blank).
bool keyStartsWith(const QString &trimmed, const QString &key)
{
    if (!trimmed.startsWith(key))
        return false;
    if (trimmed.size() == key.size())
        return true;
    const QChar next = trimmed.at(key.size());
    return next == u'.' || next == u'=' || next == u' ' || next == u'\t';
}

struct Section
{
    qsizetype first = 0; // the header line
    qsizetype end = 0; // one past the last line that belongs to it
};

struct Layout
{
    bool clash = false;
    std::vector<Section> sections; // the entry's table and its sub-tables, in file order
};

Layout layoutOf(const QStringList &lines, const QString &name)
{
    Layout layout;
    Header current = Header::none;
    bool atRoot = true;
    QString multiline; // the closing delimiter of a multi-line string being walked through
    qsizetype lastContent = -1;
    // Ends the open section after its last line of content, so blank lines and comments before the
    // next header survive the edit. With the header at index 3, a key at 4, a blank at 5 and the
    // next header at 6, end is 5.
    auto close = [&](qsizetype) {
        if (!layout.sections.empty() && layout.sections.back().end < 0)
            layout.sections.back().end = lastContent + 1;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = trimmedOf(lines.at(i), u" \t\r");
        // Text inside a multi-line string is skipped, since a line there may look like a header or
        // a key. An odd number of delimiters on a line closes the string.
        if (!multiline.isEmpty()) {
            if (line.count(multiline) % 2 == 1)
                multiline.clear();
            lastContent = i;
            continue;
        }
        QString header = line;
        if (header.startsWith(u'[')) {
            // A header may carry a comment and blanks around its parts; it is still the same table.
            const qsizetype comment = header.indexOf(u'#');
            if (comment > 0)
                header = header.left(comment);
            header.remove(u' ');
            header.remove(u'\t');
        }
        const Header kind = headerKind(header, name);
        if (kind != Header::none) {
            close(i);
            // Root keys can only stand before the first header in TOML, so this never goes back to
            // true.
            atRoot = false;
            current = kind;
            if (kind == Header::entry || kind == Header::entrySub)
                layout.sections.push_back({ i, -1 });
            lastContent = i;
            continue;
        }
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        lastContent = i;
        if (atRoot && keyStartsWith(line, QStringLiteral("mcp_servers"))) {
            // mcp_servers.<name>.command = … or mcp_servers = { … }: a table added below would clash.
            if (keyStartsWith(line, QStringLiteral("mcp_servers.") + name)
                || keyStartsWith(line, QStringLiteral("mcp_servers.\"") + name + u'"')
                || !line.startsWith(QLatin1String("mcp_servers.")))
                layout.clash = true;
        }
        // Below [mcp_servers] the same entry can be written as velka = { … } or velka.command = ….
        if (current == Header::servers
            && (keyStartsWith(line, name) || keyStartsWith(line, u'"' + name + u'"')))
            layout.clash = true;
        // An even count means a string opened on this line is closed on it too; an odd one leaves
        // it open for the next lines.
        for (const QString &delimiter : { QStringLiteral("\"\"\""), QStringLiteral("'''") }) {
            if (line.count(delimiter) % 2 == 1) {
                multiline = delimiter;
                break;
            }
        }
    }
    close(lines.size());
    return layout;
}

QString quoted(const QString &command)
{
    const bool literal = !command.contains(u'\'')
        && std::none_of(command.begin(), command.end(),
            [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    if (literal)
        return u'\'' + command + u'\'';
    QString out = QStringLiteral("\"");
    for (const QChar c : command) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'"')
            out += QStringLiteral("\\\"");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

std::optional<QString> edited(const QString &text, const QString &name, const std::optional<QString> &command)
{
    QStringList lines = text.split(u'\n');
    const Layout layout = layoutOf(lines, name);
    if (layout.clash)
        return std::nullopt;
    const QString eol = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Splitting at the line feed leaves a carriage return at the end of each line of a CRLF file,
    // so new lines need one as well.
    const QString carriage = eol.size() == 2 ? QStringLiteral("\r") : QString();
    QStringList block;
    if (command) {
        block << headerOf(name) + carriage;
        block << QStringLiteral("command = ") + quoted(*command) + carriage;
    }
    if (!layout.sections.empty()) {
        const qsizetype at = layout.sections.front().first;
        // Sections are cut from the last to the first, so the line numbers of those still to be
        // cut stay right, and so does the insertion point.
        for (auto section = layout.sections.rbegin(); section != layout.sections.rend(); ++section)
            lines.erase(lines.begin() + section->first, lines.begin() + section->end);
        for (qsizetype i = 0; i < block.size(); ++i)
            lines.insert(at + i, block.at(i));
        return lines.join(u'\n');
    }
    if (!command)
        return text;
    QString out = text;
    if (!out.isEmpty()) {
        // The new table is set off by a blank line: a = 1 without a line end gets two line ends, a
        // = 1 with one gets one more.
        if (!out.endsWith(u'\n'))
            out += eol;
        if (!out.endsWith(eol + eol) && out != eol)
            out += eol;
    }
    for (const QString &line : block)
        out += line + u'\n';
    return out;
}

} // namespace

namespace CodexConfig {

ConfigEntry entryCommand(const QByteArray &bytes, const QString &name)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return ConfigEntry::absent();
    bool inside = false;
    for (const QStringView raw : QStringView(text).split(u'\n')) {
        const QString line = trimmedLine(raw);
        if (line.startsWith(u'[')) {
            // A sub-table's header also ends the table, so a command key in
            // [mcp_servers.velka.env] is not taken for the entry's.
            inside = line == headerOf(name) || line == quotedHeaderOf(name);
            continue;
        }
        if (!inside)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = trimmedLine(QStringView(line).left(equals));
        const QString value = trimmedLine(QStringView(line).mid(equals + 1));
        if (key.isEmpty() || value.isEmpty() || key != QLatin1String("command"))
            continue;
        if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
            return ConfigEntry::found(value.mid(1, value.size() - 2));
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
            QString inner = value.mid(1, value.size() - 2);
            inner.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            inner.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            return ConfigEntry::found(inner);
        }
        // A value such as '/bin/x' # note lands here, because it doesn't end in its quote.
        return ConfigEntry::unreadable();
    }
    return ConfigEntry::absent();
}

std::optional<QString> withEntry(const QString &text, const QString &name, const QString &command)
{
    return edited(text, name, command);
}

std::optional<QString> withoutEntry(const QString &text, const QString &name)
{
    return edited(text, name, std::nullopt);
}

} // namespace CodexConfig

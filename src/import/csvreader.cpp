// The CSV reader of ContactImport: address-book exports, spreadsheets saved as CSV and LinkedIn's
// connections export.

#include "import/contactimport.h"
#include "import/importlimits.h"
#include "store/linkforms.h"

#include <QRegularExpression>

namespace {

bool isCsvSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isBlank(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), isCsvSpace);
}

// Where reading a record's line left its quoting: whether a quoted field that opened at the start of
// its field is still open at the end of the line, so the record runs on into the next line.
bool endsInsideQuotedField(QStringView line, bool inQuotes, bool openedAtStart, QChar delimiter)
{
    bool fieldStarted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (inQuotes) {
            if (c != u'"')
                continue;
            if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                ++i;
                continue;
            }
            inQuotes = false;
            fieldStarted = true;
            if (i + 1 < line.size() && line.at(i + 1) == delimiter) {
                ++i;
                fieldStarted = false;
            }
            continue;
        }
        if (c == u'"') {
            inQuotes = true;
            openedAtStart = !fieldStarted;
            fieldStarted = true;
        } else if (c == delimiter) {
            fieldStarted = false;
        } else if (!isCsvSpace(c)) {
            fieldStarted = true;
        }
    }
    return inQuotes && openedAtStart;
}

// The records of a CSV text as views into it, each without its line break; a record whose quoted
// field runs over line breaks spans those lines. Strict: a quote still open at the end of the text
// throws UnclosedQuote with the line its record starts on. Otherwise (to tell whether a text is a
// CSV at all) such a record is cut at its own line and reading goes on after that line. At most
// `limit` records when it is not negative. A byte-order mark before the first record is no part of it.
QList<QStringView> recordViews(QStringView text, qsizetype limit, bool strict, QChar delimiter)
{
    QList<QStringView> records;
    qsizetype at = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    qsizetype lineNumber = 0;
    while (at <= text.size() && (limit < 0 || records.size() < limit)) {
        bool open = false;
        qsizetype recordStart = -1;
        qsizetype recordLine = 0;
        qsizetype firstLineEnd = 0;
        qsizetype resumeAt = 0;
        qsizetype resumeLine = 0;
        while (at <= text.size()) {
            qsizetype next = text.indexOf(u'\n', at);
            const qsizetype breakAt = next < 0 ? text.size() : next;
            qsizetype end = breakAt;
            if (end > at && text.at(end - 1) == u'\r')
                --end;
            const QStringView line = text.sliced(at, end - at);
            ++lineNumber;
            const qsizetype following = next < 0 ? text.size() + 1 : next + 1;
            if (!open) {
                if (isBlank(line)) {
                    at = following;
                    continue;
                }
                recordStart = at;
                recordLine = lineNumber;
                firstLineEnd = end;
                resumeAt = following;
                resumeLine = lineNumber;
            }
            open = endsInsideQuotedField(line, open, open, delimiter);
            at = following;
            if (!open) {
                records.append(text.sliced(recordStart, end - recordStart));
                recordStart = -1;
                break;
            }
        }
        if (recordStart < 0)
            continue;
        if (strict)
            throw ContactImport::UnclosedQuote(recordLine);
        // The quote is taken to end with its line; the next record starts on the line after it.
        records.append(text.sliced(recordStart, firstLineEnd - recordStart));
        at = resumeAt;
        lineNumber = resumeLine;
    }
    return records;
}

// The columns a CSV's header gives each field of a person.
struct Columns
{
    QList<qsizetype> fullName;
    QList<qsizetype> first;
    QList<qsizetype> last;
    QList<qsizetype> phone;
    QList<qsizetype> email;
    QList<qsizetype> company;
    QList<qsizetype> role;
    QList<qsizetype> city;
    QList<qsizetype> notes;
    QList<qsizetype> links;
    // Google keeps several values of one kind in one cell, joined by " ::: ".
    bool splitsValues = false;
};

QList<qsizetype> oneColumn(const std::optional<qsizetype> &index)
{
    return index ? QList<qsizetype> { *index } : QList<qsizetype> {};
}

// Any CSV: a field takes the leftmost column whose header contains one of its keywords. A label or
// type column ("E-mail 1 - Label") never holds the value, and a phonetic spelling of a name
// ("Phonetic First Name", "Given Name Yomi") is neither the name nor a phone number.
Columns keywordColumns(const QStringList &cells)
{
    static const QRegularExpression notValues(QStringLiteral("label|type|phonetic|yomi"));
    static const QRegularExpression word(
        QStringLiteral("\\bname\\b"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression notFullName(
        QStringLiteral("first|last|given|family|middle|nick|maiden|company|org|file|phonetic|prefix|suffix"));
    // untranslated: the column names of other programs' exports
    static const QRegularExpression link(
        QStringLiteral("url|linkedin|twitter|website|web page|homepage|profile|instagram|github"));
    static const QRegularExpression linkLabel(QStringLiteral("label|type"));

    QStringList values = cells;
    for (QString &cell : values) {
        if (cell.contains(notValues))
            cell.clear();
    }
    Columns columns;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (cells.at(i).contains(word) && !cells.at(i).contains(notFullName)) {
            columns.fullName = { i };
            break;
        }
    }
    using ContactImport::columnIndex;
    columns.first = oneColumn(columnIndex({ QStringLiteral("first"), QStringLiteral("given") }, values));
    columns.last = oneColumn(
        columnIndex({ QStringLiteral("last"), QStringLiteral("family"), QStringLiteral("surname") }, values));
    columns.phone = oneColumn(
        columnIndex({ QStringLiteral("phone"), QStringLiteral("mobile"), QStringLiteral("tel") }, values));
    columns.email = oneColumn(columnIndex({ QStringLiteral("email"), QStringLiteral("e-mail") }, values));
    columns.company = oneColumn(columnIndex({ QStringLiteral("company"), QStringLiteral("org") }, values));
    columns.role = oneColumn(columnIndex({ QStringLiteral("title"), QStringLiteral("role"),
                                             QStringLiteral("job"), QStringLiteral("position") },
        values));
    columns.city = oneColumn(columnIndex({ QStringLiteral("city"), QStringLiteral("town") }, values));
    columns.notes = oneColumn(columnIndex({ QStringLiteral("note") }, values));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (cells.at(i).contains(link) && !cells.at(i).contains(linkLabel))
            columns.links.append(i);
    }
    return columns;
}

// The header cells that hold one field's values in an export: the exact names, each taken in the
// order given; "#" stands for the number Google writes into a header ("Phone 2 - Value").
QList<qsizetype> exactColumns(const QStringList &cells, const QStringList &names)
{
    QList<qsizetype> found;
    for (const QString &name : names) {
        if (name.contains(u'#')) {
            QStringList parts = name.split(u'#');
            for (QString &part : parts)
                part = QRegularExpression::escape(part);
            const QRegularExpression pattern(u'^' + parts.join(QStringLiteral("[0-9]+")) + u'$');
            for (qsizetype i = 0; i < cells.size(); ++i) {
                if (pattern.match(cells.at(i)).hasMatch() && !found.contains(i))
                    found.append(i);
            }
        } else if (const qsizetype i = cells.indexOf(name); i >= 0 && !found.contains(i)) {
            found.append(i);
        }
    }
    return found;
}

// Google's and Outlook's exports name many columns alike ("Phonetic First Name", "E-mail 1 -
// Label", "Name Prefix", Outlook's "Title" for Mr. or Dr., "Company Main Phone", "Manager's Name"),
// so they are read by the exact names of the columns that hold each field.
std::optional<Columns> exportColumns(const QStringList &cells)
{
    // untranslated: the column names of other programs' exports
    static const QRegularExpression googleNumbered(
        QStringLiteral("^(e-mail|phone|address|website|organization) [0-9]+ - "));
    // untranslated: the column names of other programs' exports
    const bool google = std::any_of(cells.cbegin(), cells.cend(),
                            [](const QString &cell) { return googleNumbered.match(cell).hasMatch(); })
        || (cells.contains(QStringLiteral("name prefix"))
            && cells.contains(QStringLiteral("file as"))); // untranslated: column names
    // untranslated: the column names of other programs' exports
    const bool outlook = cells.contains(QStringLiteral("e-mail address"))
        && cells.contains(QStringLiteral("job title"))
        && (cells.contains(QStringLiteral("business phone")) || cells.contains(QStringLiteral("mobile phone"))
            || cells.contains(QStringLiteral("home phone")));
    if (!google && !outlook)
        return std::nullopt;

    const auto names = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *name : list)
            out.append(QString::fromLatin1(name));
        return out;
    };
    Columns columns;
    columns.splitsValues = google;
    columns.fullName = exactColumns(cells, names({ "name" }));
    // untranslated: the column names of other programs' exports
    columns.first = exactColumns(cells, names({ "first name", "given name" }));
    // untranslated: the column names of other programs' exports
    columns.last = exactColumns(cells, names({ "last name", "family name" }));
    // untranslated: the column names of other programs' exports
    columns.phone = exactColumns(cells,
        names({ "phone # - value", "mobile phone", "primary phone", "business phone", "home phone",
            "other phone", "business phone 2", "home phone 2" }));
    // untranslated: the column names of other programs' exports
    columns.email = exactColumns(
        cells, names({ "e-mail # - value", "e-mail address", "e-mail 2 address", "e-mail 3 address" }));
    // untranslated: the column names of other programs' exports
    columns.company = exactColumns(cells, names({ "organization name", "organization # - name", "company" }));
    // untranslated: the column names of other programs' exports
    columns.role
        = exactColumns(cells, names({ "organization title", "organization # - title", "job title" }));
    // untranslated: the column names of other programs' exports
    columns.city
        = exactColumns(cells, names({ "address # - city", "business city", "home city", "other city" }));
    columns.notes = exactColumns(cells, names({ "notes" }));
    // untranslated: the column names of other programs' exports
    columns.links = exactColumns(cells, names({ "website # - value", "web page", "personal web page" }));
    return columns;
}

// The first value that is not empty among the columns of a field, in their order.
QString valueOf(const QStringList &fields, const QList<qsizetype> &columns, bool splitsValues)
{
    for (qsizetype column : columns) {
        QString value = fields.value(column);
        if (splitsValues)
            value = ContactImport::trimmedSpaces(value.section(QStringLiteral(" ::: "), 0, 0));
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QStringList fieldsOf(QStringView record, QChar delimiter);

QStringList lowerCells(QStringView record, QChar delimiter)
{
    QStringList cells = fieldsOf(record, delimiter);
    for (QString &cell : cells)
        cell = cell.toLower();
    return cells;
}

// The fields of one record. A line break inside a quoted field is kept as a line feed. A field is
// read no further than the longest text kept of it, so a field of megabytes is never copied whole.
QStringList fieldsOf(QStringView record, QChar delimiter)
{
    constexpr qsizetype longest = ImportLimits::noteLength + 1;
    using ContactImport::trimmedSpaces;
    QStringList fields;
    QString field;
    bool inQuotes = false;
    const qsizetype n = record.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = record.at(i);
        if (inQuotes && c == u'"') {
            if (i + 1 < n && record.at(i + 1) == u'"') {
                field.append(u'"');
                ++i;
            } else if (i + 1 < n && record.at(i + 1) == delimiter) {
                inQuotes = false;
                fields.append(trimmedSpaces(field));
                field.clear();
                ++i;
            } else {
                inQuotes = false;
            }
            continue;
        }
        if (c == u'"') {
            inQuotes = true;
        } else if (c == delimiter && !inQuotes) {
            fields.append(trimmedSpaces(field));
            field.clear();
        } else if (c == u'\r' && i + 1 < n && record.at(i + 1) == u'\n') {
            // CR LF between the lines of a record counts as LF.
        } else if (field.size() < longest) {
            field.append(c);
        }
    }
    fields.append(trimmedSpaces(field));
    return fields;
}

// Whether the cells are a header by what they name: a name column beside a way to reach the person
// or their work.
bool namesKnownDetails(const QStringList &cells)
{
    static const QRegularExpression nameCell(QStringLiteral("name|first"));
    static const QRegularExpression detailCell(
        QStringLiteral("phone|mobile|email|e-mail|company|organization|position|title|url|linkedin"));
    const auto has = [&cells](const QRegularExpression &pattern) {
        return std::any_of(
            cells.cbegin(), cells.cend(), [&pattern](const QString &cell) { return cell.contains(pattern); });
    };
    return has(nameCell) && has(detailCell);
}

// Whether the cells could be the header of a list of people at all: one of them names a name
// column, and none holds what only a person's row holds.
bool mayBeHeader(const QStringList &cells)
{
    static const QRegularExpression nameCell(QStringLiteral("name|first|given|surname|family"));
    const bool names = std::any_of(
        cells.cbegin(), cells.cend(), [](const QString &cell) { return cell.contains(nameCell); });
    const bool personal = std::any_of(cells.cbegin(), cells.cend(),
        [](const QString &cell) { return cell.contains(u'@') || cell.contains(QLatin1String("://")); });
    return names && !personal;
}

// Whether every cell that is not empty is a column name address books and spreadsheets use.
bool allKnownColumns(const QStringList &cells)
{
    // untranslated: the column names of other programs' exports
    static const QRegularExpression known(QStringLiteral(
        "name|first|given|last|family|surname|middle|prefix|suffix|phone|mobile|tel|e-?mail|company|org|"
        "title|role|job|position|department|city|town|country|region|address|street|zip|postal|note|url|"
        "linkedin|twitter|website|web page|homepage|profile|instagram|github|birthday|met|tag|label|group|"
        "connected|nickname"));
    return std::all_of(cells.cbegin(), cells.cend(),
        [](const QString &cell) { return cell.isEmpty() || cell.contains(known); });
}

// The header among the first ten records: the first that names a name column and a way to reach
// the person; else the first that names a name column and is made only of known column names or
// splits into as many fields as each record after it (a header Velka does not know is still a
// header, and a file with one is no pasted list).
std::optional<qsizetype> headerIndexOf(const QList<QStringView> &records, QChar delimiter)
{
    const qsizetype looked = std::min<qsizetype>(10, records.size());
    QList<QStringList> cells;
    cells.reserve(looked);
    for (qsizetype i = 0; i < looked; ++i)
        cells.append(lowerCells(records.at(i), delimiter));
    for (qsizetype i = 0; i < looked; ++i) {
        if (cells.at(i).size() >= 2 && namesKnownDetails(cells.at(i)))
            return i;
    }
    for (qsizetype i = 0; i < looked; ++i) {
        const QStringList &line = cells.at(i);
        if (line.size() < 2 || !mayBeHeader(line))
            continue;
        if (allKnownColumns(line))
            return i;
        const bool alike = i + 1 < looked
            && std::all_of(cells.cbegin() + i + 1, cells.cend(),
                [&line](const QStringList &next) { return next.size() == line.size(); });
        if (alike)
            return i;
    }
    return std::nullopt;
}

// The first records, enough to find a header among them, read without refusing an open quote.
QList<QStringView> headRecords(QStringView text, QChar delimiter)
{
    return recordViews(text, 10, false, delimiter);
}

// The field delimiter of a CSV, chosen as spreadsheets do from its header: a comma, a semicolon
// (what Excel and Outlook write in most European locales) or a tab, whichever gives a header; of
// several, the one that splits it into the most columns. A comma when none does.
QChar delimiterOf(QStringView text)
{
    QChar chosen = u',';
    qsizetype bestIndex = -1;
    qsizetype bestCells = 0;
    for (const QChar delimiter : { QChar(u','), QChar(u';'), QChar(u'\t') }) {
        const QList<QStringView> records = headRecords(text, delimiter);
        const std::optional<qsizetype> header = headerIndexOf(records, delimiter);
        if (!header)
            continue;
        const qsizetype count = fieldsOf(records.at(*header), delimiter).size();
        if (bestIndex < 0 || *header < bestIndex || (*header == bestIndex && count > bestCells)) {
            chosen = delimiter;
            bestIndex = *header;
            bestCells = count;
        }
    }
    return chosen;
}

} // namespace

namespace ContactImport {

UnclosedQuote::UnclosedQuote(qsizetype line)
    : std::runtime_error("A quote in the CSV never closes") // untranslated: the sheet says its own sentence
    , m_line(line)
{ }

QStringList csvRecords(const QString &text)
{
    QStringList records;
    for (const QStringView record : recordViews(text, -1, true, delimiterOf(text)))
        records.append(record.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return records;
}

QStringList csvFields(const QString &record, QChar delimiter)
{
    return fieldsOf(record, delimiter);
}

QChar csvDelimiter(const QString &text)
{
    return delimiterOf(text);
}

std::optional<qsizetype> headerRowIndex(const QStringList &records, QChar delimiter)
{
    QList<QStringView> views;
    views.reserve(records.size());
    for (const QString &record : records)
        views.append(record);
    return headerIndexOf(views, delimiter);
}

bool hasCsvHeader(const QString &text)
{
    const QChar delimiter = delimiterOf(text);
    if (headerIndexOf(headRecords(text, delimiter), delimiter))
        return true;
    // A header whose quote never closes ("First Name,Email… with no closing quote) is still a
    // header: the text is a CSV, and reading it says where the quote is.
    QList<QStringView> lines;
    QList<QString> unquoted;
    for (const QStringView record : headRecords(text, delimiter)) {
        if (record.contains(u'"'))
            unquoted.append(record.toString().remove(u'"'));
    }
    for (const QString &line : std::as_const(unquoted))
        lines.append(line);
    return !lines.isEmpty() && headerIndexOf(lines, delimiter).has_value();
}

std::optional<qsizetype> columnIndex(const QStringList &keywords, const QStringList &headerCells)
{
    for (qsizetype i = 0; i < headerCells.size(); ++i) {
        for (const QString &keyword : keywords) {
            if (headerCells.at(i).contains(keyword))
                return i;
        }
    }
    return std::nullopt;
}

QList<ParsedRow> parseCSV(const QString &text, LeftOut *leftOut)
{
    QList<ParsedRow> rows;
    readCSV(
        text, [&rows](qsizetype most) { rows.reserve(most); },
        [&rows](QList<ParsedRow> &&piece) { rows += piece; }, leftOut);
    return rows;
}

void readCSV(const QString &text, const std::function<void(qsizetype)> &expected,
    const std::function<void(QList<ParsedRow> &&)> &take, LeftOut *leftOut)
{
    const QChar delimiter = delimiterOf(text);
    const QList<QStringView> records = recordViews(text, -1, true, delimiter);
    const qsizetype header = headerIndexOf(records, delimiter).value_or(0);
    if (header >= records.size()) {
        expected(0);
        return;
    }
    const QStringList cells = lowerCells(records.at(header), delimiter);
    const Columns columns = exportColumns(cells).value_or(keywordColumns(cells));
    expected(records.size() - header - 1);

    constexpr qsizetype rowsAPiece = 1000;
    QList<ParsedRow> rows;
    qsizetype skipped = 0;
    for (qsizetype r = header + 1; r < records.size(); ++r) {
        if (rows.size() >= rowsAPiece)
            take(std::exchange(rows, {}));
        const QStringList fields = fieldsOf(records.at(r), delimiter);
        const auto value
            = [&](const QList<qsizetype> &field) { return valueOf(fields, field, columns.splitsValues); };
        Contact contact = ParsedRow::emptyContact();
        contact.phone = value(columns.phone);
        contact.email = value(columns.email);
        contact.company = value(columns.company);
        contact.role = value(columns.role);
        contact.city = value(columns.city);
        contact.notes = value(columns.notes);
        for (qsizetype column : columns.links) {
            const QString value = fields.value(column);
            const QStringList links
                = columns.splitsValues ? value.split(QStringLiteral(" ::: ")) : QStringList { value };
            for (const QString &link : links)
                contact.links = LinkForms::adding(link, contact.links);
        }

        const QString fullName = value(columns.fullName);
        const QString first = value(columns.first);
        const QString last = value(columns.last);
        QString name = fullName;
        if (name.isEmpty()) {
            QStringList parts;
            for (const QString &part : { first, last }) {
                if (!part.isEmpty())
                    parts.append(part);
            }
            name = parts.join(u' ');
        }
        if (name.isEmpty() && contact.phone.isEmpty() && contact.email.isEmpty()) {
            // A row of empty cells (spreadsheets write them at the end) is nobody left out.
            if (std::any_of(fields.cbegin(), fields.cend(), [](const QString &f) { return !f.isEmpty(); }))
                ++skipped;
            continue;
        }
        ParsedRow row = ParsedRow::finished(std::move(contact), name);
        // Columns that hold the first and the last name say where one ends ("Ana María" and "Ruiz"),
        // so they are kept as they stand unless the name holds where and when the person was met.
        const bool sameName = fullName.isEmpty()
            || fullName.simplified().compare(
                   first.simplified() + u' ' + last.simplified(), Qt::CaseInsensitive)
                == 0;
        if (!row.conventionMatched && !first.isEmpty() && !last.isEmpty() && sameName) {
            row.contact.firstName = ParsedRow::withoutSymbols(first);
            row.contact.lastName = ParsedRow::withoutSymbols(last);
        }
        rows.append(std::move(row));
    }
    if (!rows.isEmpty())
        take(std::move(rows));
    if (leftOut)
        leftOut->rows += skipped;
}

bool isLinkedInExport(const QString &text)
{
    if (text.contains(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive))
        return false;
    const QChar delimiter = delimiterOf(text);
    const QList<QStringView> records = headRecords(text, delimiter);
    const std::optional<qsizetype> header = headerIndexOf(records, delimiter);
    if (!header)
        return false;
    QStringList cells = lowerCells(records.at(*header), delimiter);
    for (QString &cell : cells)
        cell = trimmedSpaces(cell);
    // untranslated: the column names of other programs' exports
    if (cells.contains(QStringLiteral("connected on")))
        return true;
    // untranslated: the column names of other programs' exports
    return cells.contains(QStringLiteral("position")) && cells.contains(QStringLiteral("url"))
        && cells.contains(QStringLiteral("first name"));
}

} // namespace ContactImport

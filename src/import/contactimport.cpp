#include "import/contactimport.h"

namespace {

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isPhoneRunChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || c.isSpace() || u == u'(' || u == u')' || u == u'.' || u == u'-';
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

namespace ContactImport {

QStringList lines(const QString &text)
{
    // Split first and each CR taken off its line's end after: one copy of a long text, not two.
    QStringList split = text.split(u'\n');
    for (QString &line : split) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return split;
}

QString trimmedSpaces(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text.at(start)))
        ++start;
    while (end > start && isHorizontalSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QStringList keptLines(const QString &text)
{
    QStringList kept;
    for (const QString &line : lines(text)) {
        if (!trimmedSpaces(line).isEmpty())
            kept.append(line);
    }
    return kept;
}

QList<ParsedRow> parse(const QString &text, LeftOut *leftOut)
{
    if (text.contains(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive))
        return parseVCards(text, leftOut);
    if (!hasCsvHeader(text)) {
        QList<ParsedRow> rows;
        for (const QString &line : keptLines(text))
            rows.append(pastedRow(line));
        return rows;
    }
    return parseCSV(text, leftOut);
}

void parseInPieces(const QString &text, const std::function<void(qsizetype)> &expected,
    const std::function<void(QList<ParsedRow> &&)> &take, LeftOut *leftOut)
{
    static const QString begin = QStringLiteral("BEGIN:VCARD");
    constexpr qsizetype aPiece = 1000;
    if (!text.contains(begin, Qt::CaseInsensitive)) {
        if (hasCsvHeader(text)) {
            readCSV(text, expected, take, leftOut);
            return;
        }
        const QStringList kept = keptLines(text);
        expected(kept.size());
        for (qsizetype first = 0; first < kept.size(); first += aPiece) {
            QList<ParsedRow> rows;
            for (const QString &line : kept.mid(first, aPiece))
                rows.append(pastedRow(line));
            take(std::move(rows));
        }
        return;
    }
    // A card runs from one "BEGIN:VCARD" to the next, so the cards read in pieces cut there are the
    // cards read whole.
    QList<qsizetype> starts;
    for (qsizetype at = text.indexOf(begin, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(begin, at + begin.size(), Qt::CaseInsensitive))
        starts.append(at);
    expected(starts.size());
    for (qsizetype first = 0; first < starts.size(); first += aPiece) {
        const qsizetype from = starts.at(first);
        const qsizetype next = first + aPiece;
        const qsizetype to = next < starts.size() ? starts.at(next) : text.size();
        take(parseVCards(text.mid(from, to - from), leftOut));
    }
}

ParsedRow pastedRow(const QString &line)
{
    // The phone number is the longest run at the end of the line of an optional plus, an optional
    // opening parenthesis, a digit and at least six more digits, white space, parentheses, dots or
    // hyphens. Found from the end of the line, so a long line costs one pass.
    const qsizetype n = line.size();
    qsizetype runStart = n;
    while (runStart > 0 && isPhoneRunChar(line.at(runStart - 1)))
        --runStart;
    std::optional<qsizetype> matchStart;
    for (qsizetype i = std::max<qsizetype>(0, runStart - 2); i < n && !matchStart; ++i) {
        qsizetype p = i;
        if (p < n && line.at(p) == u'+')
            ++p;
        if (p < n && line.at(p) == u'(')
            ++p;
        if (p < n && isAsciiDigit(line.at(p)) && p + 1 >= runStart && n - (p + 1) >= 6)
            matchStart = i;
    }

    Contact contact = ParsedRow::emptyContact();
    QString name = line;
    if (matchStart) {
        contact.phone = trimmedSpaces(line.mid(*matchStart));
        // The name without a trailing run of commas and white space, cut by hand: a pattern would
        // try every start in a long run.
        name = trimmedSpaces(line.left(*matchStart));
        while (!name.isEmpty() && (name.back() == u',' || name.back().isSpace()))
            name.chop(1);
    }
    return ParsedRow::finished(std::move(contact), name);
}

} // namespace ContactImport

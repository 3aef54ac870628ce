/*
 * Converts pins to and from their stored lines. Encoding skips pins whose text would break the
 * one-line-per-pin form, and decoding applies the same character check, so both directions agree
 * on which circle names are acceptable. Lists keep their order, and the hash at the end lets
 * decodeList spot repeats with a set.
 */
#include "store/pin.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <QSet>

namespace {

bool holdsLineBreakOrControl(const QString &text)
{
    for (const QChar c : text) {
        // Line feed, carriage return and tab are all in the control category. The Unicode line and
        // paragraph separators have categories of their own, so they are tested by name.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

std::optional<qint64> decimalId(const QString &value)
{
    // The pattern is checked first because toLongLong alone would accept surrounding white space.
    // It also limits digits to ASCII; a number too large for 64 bits passes the pattern and is
    // then refused through ok.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(value).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 id = value.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return id;
}

} // namespace

QString Pin::line() const
{
    switch (m_kind) {
    case Kind::person:
        return QStringLiteral("person:") + QString::number(m_id); // untranslated: a stored line
    case Kind::circle:
        return QStringLiteral("circle:") + m_name; // untranslated: a stored line
    case Kind::project:
        return QStringLiteral("project:") + QString::number(m_id); // untranslated: a stored line
    }
    return QString();
}

bool Pin::isStorable() const
{
    return m_kind != Kind::circle || !holdsLineBreakOrControl(m_name);
}

std::optional<Pin> Pin::decode(const QString &line)
{
    // Leading colons are skipped, so "::person:12" reads like "person:12".
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == u':')
        ++start;
    // Only the first colon after the kind separates, so "circle:Work: Berlin" gives the name
    // "Work: Berlin". A line with no separator or with nothing after it is refused.
    const qsizetype colon = line.indexOf(u':', start);
    if (colon < 0 || colon == start || colon + 1 >= line.size())
        return std::nullopt;
    const QString kind = line.mid(start, colon - start);
    const QString value = line.mid(colon + 1);
    if (kind == QLatin1String("circle")) {
        // A name no circle can carry (control characters) is a damaged or forged line.
        if (holdsLineBreakOrControl(value))
            return std::nullopt;
        return circle(value);
    }
    if (kind != QLatin1String("person") && kind != QLatin1String("project"))
        return std::nullopt;
    const std::optional<qint64> id = decimalId(value);
    if (!id)
        return std::nullopt;
    return kind == QLatin1String("person") ? person(*id) : project(*id);
}

QString Pin::encodeList(const QList<Pin> &pins)
{
    QStringList lines;
    for (const Pin &pin : pins) {
        if (pin.isStorable())
            lines.append(pin.line());
    }
    return lines.join(u'\n');
}

QList<Pin> Pin::decodeList(const std::optional<QString> &text)
{
    QList<Pin> pins;
    if (!text)
        return pins;
    QSet<Pin> seen;
    for (const QString &line : text->split(u'\n', Qt::SkipEmptyParts)) {
        const std::optional<Pin> pin = decode(line);
        // Repeats are judged on the decoded pin, not the text: "person:12" and "person:+12" are
        // the same pin, and the first one keeps its place.
        if (!pin || seen.contains(*pin))
            continue;
        seen.insert(*pin);
        pins.append(*pin);
    }
    return pins;
}

size_t qHash(const Pin &pin, size_t seed)
{
    // Covers the same three fields that equality compares, so equal pins hash alike. Including the
    // kind tells person 3 from project 3.
    return qHashMulti(seed, int(pin.kind()), pin.id(), pin.name());
}

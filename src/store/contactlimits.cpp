#include "store/contactlimits.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

} // namespace

void ContactLimits::oneLine(QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return;
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : std::as_const(text)) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            clean.append(u' ');
        else if (!isControl(c))
            clean.append(c);
    }
    text = clean;
}

namespace {

// Lines of text: tabs and line feeds stay, a CR LF or a lone CR is a line feed, other controls go.
void manyLines(QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return isControl(c) && c != u'\n'; }))
        return;
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 >= text.size() || text.at(i + 1) != u'\n')
                clean.append(u'\n');
        } else if (c == u'\t' || c == u'\n' || !isControl(c)) {
            clean.append(c);
        }
    }
    text = clean;
}

} // namespace

bool ContactLimits::cut(QString &text, qsizetype length)
{
    if (text.size() <= length)
        return false;
    // Only the text around the cut is looked at, however long the rest.
    const QString head = text.left(length + 32);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.setPosition(length - 1);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    const qsizetype keep = std::max<qsizetype>(0, finder.position());
    text = head.left(keep) + QChar(0x2026);
    return true;
}

bool ContactLimits::fit(Contact &c)
{
    bool shortened = false;
    for (QString *field : { &c.firstName, &c.lastName, &c.phone, &c.email, &c.company, &c.role, &c.city,
             &c.metEvent, &c.metDate }) {
        oneLine(*field);
        shortened |= cut(*field, fieldLength);
    }
    manyLines(c.metContext);
    shortened |= cut(c.metContext, contextLength);
    manyLines(c.notes);
    shortened |= cut(c.notes, noteLength);
    for (QStringList *words : { &c.tags, &c.circles }) {
        for (QString &word : *words) {
            oneLine(word);
            shortened |= cut(word, fieldLength);
        }
    }
    const qsizetype links = c.links.size();
    c.links.removeIf([](const QString &link) {
        return link.size() > linkLength || std::any_of(link.cbegin(), link.cend(), isControl);
    });
    shortened |= c.links.size() != links;
    return shortened;
}

/*
 * Fits a person's texts to the stored lengths. fit() walks the ContactField table and picks the
 * treatment by each field's limit: control characters are cleaned first, then what is still too
 * long is cut, while a bad link is dropped whole. Texts are changed in place, and one that needs
 * no cleaning is not copied.
 */
#include "store/contactlimits.h"

#include "store/contactfield.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

bool isControl(QChar c)
{
    // Tabs and line breaks count as controls here too, so the callers decide which of them stay.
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
        // Each character is replaced on its own, so a CR LF becomes two spaces.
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
        // A CR before an LF is skipped, as the next round appends the LF: "a\r\nb" and "a\rb" both
        // become "a\nb".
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
    // The last unit is left for the ellipsis: with length 300, position 299 is tried. If that
    // splits a surrogate pair, the finder steps back to 298 and the result has 299 units.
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
    const auto fitText = [&shortened](QString &text, ContactField::Limit limit) {
        switch (limit) {
        case ContactField::Limit::oneLine:
            // Cleaned before the cut, since removed characters may bring the text under the limit.
            // Cleaning alone does not set shortened.
            oneLine(text);
            shortened |= cut(text, fieldLength);
            break;
        case ContactField::Limit::context:
            manyLines(text);
            shortened |= cut(text, contextLength);
            break;
        case ContactField::Limit::note:
            manyLines(text);
            shortened |= cut(text, noteLength);
            break;
        case ContactField::Limit::link:
            break;
        }
    };
    for (const ContactField &field : ContactField::all()) {
        if (field.text) {
            fitText(c.*field.text, field.limit);
        } else if (field.limit == ContactField::Limit::link) {
            QStringList &links = c.*field.list;
            const qsizetype count = links.size();
            links.removeIf([](const QString &link) {
                return link.size() > linkLength || std::any_of(link.cbegin(), link.cend(), isControl);
            });
            shortened |= links.size() != count;
        } else {
            for (QString &word : c.*field.list)
                fitText(word, field.limit);
        }
    }
    return shortened;
}

#include "import/nameconvention.h"

#include "import/contactimport.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// \s is any Unicode white space and \b sits between a letter, digit or underscore and anything else;
// digits are written [0-9], so a year in other scripts' digits is no year.
const QRegularExpression &whitespaceRuns()
{
    static const QRegularExpression re(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression &fullYear()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(19[0-9]{2}|20[0-9]{2})\\b"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression &shortYear()
{
    static const QRegularExpression re(QStringLiteral("'([0-9]{2})(?![0-9])"));
    return re;
}

// A comma, an en or em dash or a bar with any white space around it, or a hyphen with white space on
// at least one side; a hyphen inside a word (Mary-Jane) does not separate.
const QRegularExpression &separators()
{
    static const QRegularExpression re(QStringLiteral("\\s*[,\u2013\u2014|]\\s*|\\s+-\\s*|\\s*-\\s+"),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

QStringList words(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

NameConvention::Decoded NameConvention::decode(const QString &name)
{
    Decoded decoded;
    QString text = QString(name).replace(whitespaceRuns(), QStringLiteral(" ")).trimmed();

    bool removed = false;
    if (const QRegularExpressionMatch year = fullYear().match(text); year.hasMatch()) {
        decoded.metDate = year.captured(1);
        text.remove(year.capturedStart(), year.capturedLength());
        removed = true;
    } else if (const QRegularExpressionMatch shortMatch = shortYear().match(text); shortMatch.hasMatch()) {
        decoded.metDate = QStringLiteral("20") + shortMatch.captured(1);
        text.remove(shortMatch.capturedStart(), shortMatch.capturedLength());
        removed = true;
    }
    if (removed)
        text = ContactImport::trimmedSpaces(text);

    QStringList segments;
    for (const QString &piece : text.split(separators(), Qt::SkipEmptyParts)) {
        const QString trimmed = ContactImport::trimmedSpaces(piece);
        if (!trimmed.isEmpty())
            segments.append(trimmed);
    }

    QString namePart;
    if (segments.size() >= 2) {
        namePart = segments.first();
        decoded.metEvent = segments.mid(1).join(u' ');
    } else {
        namePart = segments.isEmpty() ? text : segments.first();
        if (!decoded.metDate.isEmpty()) {
            const QStringList nameWords = words(namePart);
            if (nameWords.size() >= 2) {
                namePart = nameWords.first();
                decoded.metEvent = nameWords.mid(1).join(u' ');
            }
        }
    }

    const QStringList nameWords = words(namePart);
    if (!nameWords.isEmpty()) {
        decoded.firstName = nameWords.first();
        decoded.lastName = nameWords.mid(1).join(u' ');
    }
    decoded.matched = !decoded.metEvent.isEmpty() || !decoded.metDate.isEmpty();
    return decoded;
}

#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// The regular-expression wrapper every word pattern of the idea engine goes
// through. Patterns use Unicode properties, so \b, \s and \d behave the same
// for "José" as for "Jose". Matches whose range would split a user-perceived
// character (an accent from its letter, a surrogate pair, CR from LF) are
// ignored, so no operation ever cuts a character in two.
class JSRegex
{
public:
    enum class Option {
        none,
        caseInsensitive,
    };

    // One match: group 0 is the whole match; a group that took no part is
    // absent.
    struct Match
    {
        qsizetype start = 0;
        qsizetype end = 0;
        QList<std::optional<QString>> groups;

        std::optional<QString> group(qsizetype index) const
        {
            return index < groups.size() ? groups[index] : std::nullopt;
        }
    };

    class InvalidPattern : public std::invalid_argument
    {
    public:
        using std::invalid_argument::invalid_argument;
    };

    // Throws InvalidPattern when the pattern does not compile.
    explicit JSRegex(const QString &pattern, Option option = Option::none);

    std::optional<Match> firstMatch(const QString &text) const;
    bool hasMatch(const QString &text) const { return firstMatch(text).has_value(); }
    // The matched texts, in order.
    QStringList allMatches(const QString &text) const;
    // The pieces between non-empty matches; pieces may be empty, and a text
    // without a match is one piece.
    QStringList split(const QString &text) const;
    QString removeFirst(const QString &text) const;
    // Every match replaced by the replacement, taken literally.
    QString replaceAll(const QString &text, const QString &replacement) const;

    const QRegularExpression &expression() const { return m_re; }

private:
    QList<Match> matches(const QString &text, bool firstOnly) const;

    QRegularExpression m_re;
};

// Whether the position falls between two user-perceived characters.
bool isCharacterBoundary(const QString &text, qsizetype position);

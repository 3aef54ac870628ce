#include "keepwarm/agetexts.h"
#include "platform/shorttime.h"

#include "keepwarm/touchstatus.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {
struct SpokenRule
{
    QRegularExpression pattern;
    QString singular;
    QString plural;
};

const QList<SpokenRule> &spokenRules()
{
    static const QList<SpokenRule> rules = [] {
        const auto options = QRegularExpression::UseUnicodePropertiesOption;
        return QList<SpokenRule> {
            { QRegularExpression(QStringLiteral("\\b(\\d+)mo\\b"), options), QStringLiteral("month"),
                QStringLiteral("months") },
            { QRegularExpression(QStringLiteral("\\b(\\d+)d\\b"), options), QStringLiteral("day"),
                QStringLiteral("days") },
            { QRegularExpression(QStringLiteral("\\b(\\d+)y\\b"), options), QStringLiteral("year"),
                QStringLiteral("years") },
        };
    }();
    return rules;
}

QString replaceAll(const QString &text, const SpokenRule &rule)
{
    QString result;
    qsizetype last = 0;
    auto matches = rule.pattern.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const QString n = match.captured(1);
        result += text.mid(last, match.capturedStart() - last);
        result += n + QLatin1Char(' ') + (n == QLatin1String("1") ? rule.singular : rule.plural);
        last = match.capturedEnd();
    }
    result += text.mid(last);
    return result;
}
} // namespace

QString daysAgoText(const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!date)
        return QStringLiteral("never");
    // Whole days as the going-cold rule counts them: floored, kept within a century either way.
    const qint64 d = wholeDaysSince(*date, now);
    if (d <= 0)
        return QStringLiteral("today");
    if (d == 1)
        return QStringLiteral("yesterday");
    if (d <= 29)
        return QString::number(d) + QStringLiteral("d ago");
    if (d <= 364)
        return QString::number(d / 30) + QStringLiteral("mo ago");
    return QString::number(d / 365) + QStringLiteral("y ago");
}

QString minutesAgoText(const QDateTime &date, const QDateTime &now)
{
    // Truncated toward zero, like a whole number of seconds divided by 60.
    const qint64 minutes = date.msecsTo(now) / 1000 / 60;
    if (minutes <= 0)
        return QStringLiteral("just now");
    if (minutes <= 59)
        return QString::number(minutes) + QStringLiteral(" min ago");
    return ShortTime::text(date.toLocalTime().time());
}

QString spokenAgeText(const QString &text)
{
    // By code point, so a numeric character outside the Basic Multilingual Plane counts too.
    const QList<uint> codePoints = text.toUcs4();
    const bool hasNumber = std::any_of(
        codePoints.cbegin(), codePoints.cend(), [](uint ch) { return QChar::isNumber(char32_t(ch)); });
    if (!hasNumber)
        return text;
    QString result = text;
    for (const SpokenRule &rule : spokenRules())
        result = replaceAll(result, rule);
    return result;
}

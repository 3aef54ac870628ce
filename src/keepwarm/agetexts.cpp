#include "keepwarm/agetexts.h"
#include "platform/shorttime.h"

#include "keepwarm/touchstatus.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct AgeTexts
{
    Q_DECLARE_TR_FUNCTIONS(AgeTexts)
};

struct SpokenRule
{
    QRegularExpression pattern;
    // The spoken words for a count: "%n months".
    QString (*words)(int count);
};

const QList<SpokenRule> &spokenRules()
{
    static const QList<SpokenRule> rules = [] {
        const auto options = QRegularExpression::UseUnicodePropertiesOption;
        return QList<SpokenRule> {
            { QRegularExpression(QStringLiteral("\\b(\\d+)mo\\b"), options),
                [](int count) { return AgeTexts::tr("%n months", nullptr, count); } },
            { QRegularExpression(QStringLiteral("\\b(\\d+)d\\b"), options),
                [](int count) { return AgeTexts::tr("%n days", nullptr, count); } },
            { QRegularExpression(QStringLiteral("\\b(\\d+)y\\b"), options),
                [](int count) { return AgeTexts::tr("%n years", nullptr, count); } },
        };
    }();
    return rules;
}

// The spoken words for the number as written: a number written otherwise than plainly ("01", other
// digits) takes the form of many and keeps its digits.
QString spokenCount(const SpokenRule &rule, const QString &number)
{
    bool plain = false;
    int count = number.toInt(&plain);
    plain = plain && QString::number(count) == number;
    if (!plain)
        count = 2;
    QString words = rule.words(count);
    if (!plain) {
        const qsizetype at = words.indexOf(QString::number(count));
        if (at >= 0)
            words.replace(at, QString::number(count).size(), number);
    }
    return words;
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
        result += spokenCount(rule, n);
        last = match.capturedEnd();
    }
    result += text.mid(last);
    return result;
}
} // namespace

QString daysAgoText(const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!date)
        return AgeTexts::tr("never");
    // Whole days as the going-cold rule counts them: floored, kept within a century either way.
    const qint64 d = wholeDaysSince(*date, now);
    if (d <= 0)
        return AgeTexts::tr("today");
    if (d == 1)
        return AgeTexts::tr("yesterday");
    if (d <= 29)
        return AgeTexts::tr("%nd ago", nullptr, int(d));
    if (d <= 364)
        return AgeTexts::tr("%nmo ago", nullptr, int(d / 30));
    return AgeTexts::tr("%ny ago", nullptr, int(d / 365));
}

QString minutesAgoText(const QDateTime &date, const QDateTime &now)
{
    // Truncated toward zero, like a whole number of seconds divided by 60.
    const qint64 minutes = date.msecsTo(now) / 1000 / 60;
    if (minutes <= 0)
        return AgeTexts::tr("just now");
    if (minutes <= 59)
        return AgeTexts::tr("%n min ago", nullptr, int(minutes));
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

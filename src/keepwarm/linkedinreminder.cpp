/*
 * Decides when the board asks for a fresh LinkedIn import, from two values kept in the settings
 * and an import date kept in the network snapshot. The members mirror the settings: the
 * constructor reads both, and a change signal for either key reads that one again. The setters
 * update the member first and store the value after, so a change signal caused by the write finds
 * nothing new and notifies no one twice.
 */
#include "keepwarm/linkedinreminder.h"

#include "keepwarm/agetexts.h"
#include "keepwarm/keepwarmlog.h"
#include "platform/defaults.h"
#include "platform/sharedinstance.h"
#include "store/network.h"

#include <QRegularExpression>

const QString LinkedInReminder::onKey = QStringLiteral("linkedin.reminder");
const QString LinkedInReminder::snoozedUntilKey = QStringLiteral("linkedin.reminder.snoozedUntil");
const QString LinkedInReminder::lastImportKey = QStringLiteral("import.linkedin.lastAt");

namespace {

// Date, "T", time to the second and a zone: "Z" or an offset.
std::optional<QDateTime> parseInternetDateTime(const QString &text)
{
    // Groups 1 to 6 are the date and time, 7 is "Z", and 8 to 10 are the offset's sign, hours and
    // minutes. Fractions of a second do not match; the offset's colon may be left out.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:(Z)|([+-])(\\d{2}):?(\\d{2}))$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    if (match.captured(7).isEmpty()) {
        if (number(9) > 23 || number(10) > 59)
            return std::nullopt;
        // "-05:30" gives -(5 * 3600 + 30 * 60) = -19800 seconds, so 09:30 with that offset becomes
        // 15:00 UTC.
        offsetSeconds
            = (number(9) * 3600 + number(10) * 60) * (match.captured(8) == QLatin1String("-") ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

QString storedForm(const QDateTime &date)
{
    // Milliseconds are kept so that reading the text back gives the very date held in the member,
    // and no second change is seen.
    return date.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

LinkedInReminder &LinkedInReminder::shared()
{
    // Looked up on each call, so an installed reminder is preferred even after the fallback below
    // has been made.
    if (LinkedInReminder *installed = SharedInstance<LinkedInReminder>::installed())
        return *installed;
    static LinkedInReminder instance;
    return instance;
}

LinkedInReminder::LinkedInReminder()
    : LinkedInReminder(Defaults::standard())
{ }

LinkedInReminder::LinkedInReminder(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    readOn();
    readSnoozedUntil();
    connect(&m_defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == onKey)
            readOn();
        else if (key == snoozedUntilKey)
            readSnoozedUntil();
    });
}

void LinkedInReminder::readOn()
{
    // Numbers read as the settings file reads them everywhere; a text or a list reads as off.
    const bool on = m_defaults.boolValue(onKey, false);
    if (on == m_isOn)
        return;
    m_isOn = on;
    Q_EMIT isOnChanged(on);
}

void LinkedInReminder::readSnoozedUntil()
{
    std::optional<QDateTime> until;
    if (m_defaults.kind(snoozedUntilKey) == Defaults::Kind::Text) {
        const QString text = m_defaults.stringValue(snoozedUntilKey);
        // A text without a zone is read as local time, then brought to UTC like the rest.
        const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (date.isValid())
            until = date.toUTC();
        else
            qCWarning(lcKeepwarm) << "The LinkedIn reminder's snooze date is not a date; it is ignored";
    } else if (m_defaults.contains(snoozedUntilKey)) {
        qCWarning(lcKeepwarm) << "The LinkedIn reminder's snooze date is not a text; it is ignored";
    }
    // Reached with nothing after an absent or unreadable value too, which ends a snooze held until
    // then.
    setSnoozedUntil(until);
}

void LinkedInReminder::setSnoozedUntil(const std::optional<QDateTime> &until)
{
    if (until == m_snoozedUntil)
        return;
    m_snoozedUntil = until;
    Q_EMIT snoozedUntilChanged();
}

void LinkedInReminder::setOn(bool on)
{
    if (on != m_isOn) {
        m_isOn = on;
        Q_EMIT isOnChanged(on);
    }
    // Also when unchanged: a value of another kind left in the file by hand is replaced.
    m_defaults.setBool(onKey, on);
}

bool LinkedInReminder::isDue(const Network &network, const QDateTime &now) const
{
    if (!m_isOn)
        return false;
    if (m_snoozedUntil && *m_snoozedUntil > now) {
        // No snooze reaches further than one period ahead: a date beyond that was written by hand (or
        // the clock went back a long way) and holds nothing back.
        if (now.secsTo(*m_snoozedUntil) <= periodSeconds)
            return false;
    }
    const std::optional<QDateTime> last = lastImportedAt(network);
    if (!last)
        return true;
    // An import dated ahead of now gives a negative span and so is not due.
    return last->msecsTo(now) >= periodSeconds * 1000;
}

void LinkedInReminder::snooze(const QDateTime &now)
{
    setSnoozedUntil(now.toUTC().addSecs(periodSeconds));
    // Looks at the member again because receivers of the signal just sent may have changed it.
    if (m_snoozedUntil)
        m_defaults.setString(snoozedUntilKey, storedForm(*m_snoozedUntil));
    else
        m_defaults.remove(snoozedUntilKey);
}

std::optional<QDateTime> LinkedInReminder::lastImportedAt(const Network &network)
{
    const auto found = network.settings.constFind(lastImportKey);
    if (found == network.settings.cend())
        return std::nullopt;
    return parseInternetDateTime(found.value());
}

QString LinkedInReminder::lastBroughtInLabel(const Network &network, const QDateTime &now)
{
    const std::optional<QDateTime> last = lastImportedAt(network);
    if (!last)
        return tr("Not brought in yet");
    return tr("Last brought in %1").arg(daysAgoText(last, now));
}

QUrl LinkedInReminder::exportPageURL()
{
    static const QUrl page(QStringLiteral("https://www.linkedin.com/mypreferences/d/download-my-data"));
    return page;
}

#include "moc_linkedinreminder.cpp"

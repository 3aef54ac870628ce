/*
 * Composes feedback mails and hands them to a mail program. sendFeedback and offerCrashReport both
 * look for the newest recent report and pass it to composeFeedbackMail, which adds the facts about
 * the build and the computer, tries xdg-email and falls back to a mailto: address. Without a
 * usable address no mail is opened, and offerCrashReport returns before it looks for a report. The
 * offer also keeps the file name of the report it last asked about in Defaults.
 */
#include "shell/feedback.h"
#include "platform/shorttime.h"

#include "platform/defaults.h"
#include "platform/urlopener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#ifndef VELKA_FEEDBACK_ADDRESS
#define VELKA_FEEDBACK_ADDRESS ""
#endif
#ifndef VELKA_VERSION
#define VELKA_VERSION "?"
#endif

namespace {

// The texts a person reads, translated under this name.
struct FeedbackTexts
{
    Q_DECLARE_TR_FUNCTIONS(FeedbackTexts)
};

constexpr qint64 reportMaximumAge = 604800; // 7 days in seconds

// Unlike QString::trimmed, this leaves line breaks in place. For a space, a tab, "a@b" and a
// space, start stops at 2 and end at 5, which gives the three characters between. In a text of
// blanks alone start reaches end, so the second loop doesn't run and the result is empty.
QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t'))
        ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

std::optional<QString> feedbackAddress(const QString &configured)
{
    const QString address = trimmedSpacesAndTabs(configured);
    if (!address.contains(u'@') || address.startsWith(QLatin1String("$(")))
        return std::nullopt;
    return address;
}

std::optional<QString> feedbackAddress()
{
    return feedbackAddress(QStringLiteral(VELKA_FEEDBACK_ADDRESS));
}

QString crashReportsFolder()
{
    return {};
}

std::optional<CrashReport> newestCrashReport(const QString &folder, const QDateTime &now)
{
    if (folder.isEmpty())
        return std::nullopt;
    const QDir dir(folder);
    if (!dir.exists())
        return std::nullopt;
    std::optional<CrashReport> newest;
    for (const QFileInfo &entry :
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (!entry.fileName().startsWith(QLatin1String("Velka-")) || entry.suffix() != QLatin1String("ips"))
            continue;
        // Kept in UTC; feedbackBody turns it into local time for the reader.
        const QDateTime modified = entry.lastModified().toUTC();
        if (!modified.isValid())
            continue;
        // A report exactly 604800 seconds old is already too old, while one dated after now gives
        // a negative difference and stays in.
        if (modified.secsTo(now) >= reportMaximumAge)
            continue;
        // The listing is unsorted, so each remaining entry is compared with the best so far; of
        // two with the same time, the one listed first stays.
        if (!newest || modified > newest->modified)
            newest = CrashReport { entry.absoluteFilePath(), modified };
    }
    return newest;
}

QString hardwareModel()
{
    QFile product(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    if (product.open(QIODevice::ReadOnly)) {
        // trimmed() drops the line feed that ends the value; a blank name falls through to the
        // architecture.
        const QString name = QString::fromUtf8(product.readAll()).trimmed();
        if (!name.isEmpty())
            return name;
    }
    const QString architecture = QSysInfo::currentCpuArchitecture();
    return architecture.isEmpty() ? QStringLiteral("computer") : architecture;
}

QString feedbackFacts()
{
    return QStringLiteral("Velka ") + QStringLiteral(VELKA_VERSION) + QStringLiteral(" (")
        + QStringLiteral(VELKA_VERSION) + QStringLiteral(") · ") + QSysInfo::prettyProductName()
        + QStringLiteral(" · ") + hardwareModel();
}

QString feedbackBody(const QString &body, const std::optional<CrashReport> &report)
{
    QString text = body + QStringLiteral("\n\n\n\n---\n") + feedbackFacts() + u'\n';
    if (report) {
        const QLocale locale;
        text += FeedbackTexts::tr("Velka crashed %1. The system's report of it is attached: what the app "
                                  "was doing when it stopped, not anyone's names or notes. Remove it if "
                                  "you'd rather not send it.\n")
                    .arg(locale.toString(report->modified.toLocalTime(),
                        locale.dateFormat(QLocale::ShortFormat) + u' ' + ShortTime::format(locale)));
    }
    return text;
}

QUrl feedbackMailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    // Every part is percent-encoded whole, so nothing in the texts can add query items of its own.
    // untranslated: a URL scheme
    const QByteArray encoded = QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(address, "@")
        + QByteArrayLiteral("?subject=") + QUrl::toPercentEncoding(subject) + QByteArrayLiteral("&body=")
        + QUrl::toPercentEncoding(body);
    // The text is encoded already and has to be parsed as such: a subject "a&b" arrives here as
    // "a%26b", and encoding it again would turn its percent sign into "%25".
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

bool composeFeedbackMail(
    const std::optional<CrashReport> &report, const QString &subject, const QString &body)
{
    const std::optional<QString> address = feedbackAddress();
    if (!address)
        return false;
    const QString text = feedbackBody(body, report);
    // xdg-email takes each part as its own argument: nothing passes through a shell.
    const QString xdgEmail = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (!xdgEmail.isEmpty()) {
        QStringList arguments { QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
            QStringLiteral("--body"), text };
        if (report)
            arguments << QStringLiteral("--attach") << report->path;
        arguments << *address;
        // True means that the program was started, not that a mail was sent. If it can't be
        // started, the mailto: address below gets its turn.
        if (QProcess::startDetached(xdgEmail, arguments))
            return true;
    }
    return UrlOpener::shared().open(feedbackMailtoUrl(*address, subject, text));
}

void sendFeedback()
{
    composeFeedbackMail(newestCrashReport(crashReportsFolder(), QDateTime::currentDateTimeUtc()),
        FeedbackTexts::tr("Velka feedback"),
        FeedbackTexts::tr("What happened, or what you'd like Velka to do:"));
}

void offerCrashReport(
    Defaults &defaults, const std::function<bool()> &ask, const QString &folder, const QDateTime &now)
{
    if (!feedbackAddress())
        return;
    // The default argument is an invalid time, which is taken as the current one.
    const QDateTime at = now.isValid() ? now : QDateTime::currentDateTimeUtc();
    const std::optional<CrashReport> report = newestCrashReport(folder, at);
    if (!report)
        return;
    const QString name = QFileInfo(report->path).fileName();
    if (defaults.stringValue(QStringLiteral("feedback.crashAsked")) == name)
        return;
    // Stored before the question, so a refusal, or a quit while the question is open, still counts
    // as asked.
    defaults.setString(QStringLiteral("feedback.crashAsked"), name);
    if (ask && ask())
        composeFeedbackMail(report, FeedbackTexts::tr("Velka crash report"),
            FeedbackTexts::tr("What were you doing when Velka quit? (If you remember.)"));
}

#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Defaults;

// Feedback by e-mail, and the offer to send a crash report after a crash.
//
// The feedback address is set per build (CMake's VELKA_FEEDBACK_ADDRESS); a build without a usable
// one hides "Send Feedback…" and makes no offer. Mail opens in the user's mail program through
// `xdg-email` (which can attach a file), else through a "mailto:" address.
//
// Crash reports: the desktop keeps no per-application crash reports for Velka to find (there is no
// reports folder on this system), so crashReportsFolder() is empty, no report is ever attached and the
// offer never shows. The logic over a folder of reports is kept and tested.

struct CrashReport
{
    QString path;
    QDateTime modified;

    bool operator==(const CrashReport &) const = default;
};

// The address when `configured`, with spaces and tabs trimmed at both ends, contains "@" and does not
// begin with an unexpanded "$(" build variable.
std::optional<QString> feedbackAddress(const QString &configured);
// The build's address.
std::optional<QString> feedbackAddress();

// Where crash reports of Velka would be: none on this system.
QString crashReportsFolder();
// The newest file named "Velka-….ips" in `folder` modified less than 7 days before `now` (a future
// date counts as recent); none when there is none or the folder cannot be read.
std::optional<CrashReport> newestCrashReport(const QString &folder, const QDateTime &now);

// "Velka 0.1.0 (0.1.0) · Debian GNU/Linux 12 (bookworm) · <hardware model>".
QString feedbackFacts();
// The computer's model name from the firmware tables, else the processor architecture.
QString hardwareModel();
// The caller's text, four line feeds, "---", the facts line and, with a report, the line about it.
QString feedbackBody(const QString &body, const std::optional<CrashReport> &report);
// "mailto:<address>?subject=…&body=…".
QUrl feedbackMailtoUrl(const QString &address, const QString &subject, const QString &body);

// Opens the message; does nothing without an address. Returns whether a mail program was asked.
bool composeFeedbackMail(
    const std::optional<CrashReport> &report, const QString &subject, const QString &body);
// "Send Feedback…": the newest recent report attached when there is one.
void sendFeedback();

// The offer after launch. `ask` shows the question ("Send Report…" answers true). Each report is
// offered at most once: its file name is stored under "feedback.crashAsked" before asking.
// `folder` and `now` are the reports folder and the time (crashReportsFolder() and now by default).
void offerCrashReport(Defaults &defaults, const std::function<bool()> &ask,
    const QString &folder = crashReportsFolder(), const QDateTime &now = QDateTime());

/*
 * Checks the feedback mail and the offer to send a crash report. The configured address comes
 * first: without a usable one there is no offer. A recent report is then picked from a folder by
 * name and age, and its facts go into the mail body, which a mailto link carries along with the
 * subject. The folders and reports are made up in temporary directories, so the results do not
 * depend on the machine.
 */
#include "platform/defaults.h"
#include "shell/feedback.h"
#include "support/testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace tst_feedback {

class TestFeedback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void address_data();
    void address();
    void newestCrashReport();
    void mailtoKeepsTextsInTheirItems();
    void bodyCarriesTheFacts();
    void noAddressNoOffer();
};

// Spaces and tabs around an address are trimmed, but a line break is not. An address needs an @,
// and a build variable left unexpanded is refused even when it has one.
void TestFeedback::address_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("expected"); // empty: none
    QTest::newRow("plain") << QStringLiteral("hello@velka.example") << QStringLiteral("hello@velka.example");
    QTest::newRow("spaces and tabs") << QStringLiteral(" \thello@velka.example\t ")
                                     << QStringLiteral("hello@velka.example");
    QTest::newRow("line break kept") << QStringLiteral("hello@velka.example\n")
                                     << QStringLiteral("hello@velka.example\n");
    QTest::newRow("no at") << QStringLiteral("hello") << QString();
    QTest::newRow("unexpanded") << QStringLiteral("$(FEEDBACK)@x") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestFeedback::address()
{
    QFETCH(QString, configured);
    QFETCH(QString, expected);
    // A missing address turns into an empty string, so the expected column can say "none" without
    // an optional.
    QCOMPARE(feedbackAddress(configured).value_or(QString()), expected);
}

void TestFeedback::newestCrashReport()
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The time is set on a second opening, after the content has been written and closed, because
    // writing would move the modification time back to the present.
    const auto make = [&dir](const QString &name, const QDateTime &modified) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
        file.close();
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    // 7 × 86400 = 604800 seconds. The limit itself is excluded, so the next file, one second
    // younger, still counts.
    make(QStringLiteral("Velka-2026-03-01.ips"), now.addSecs(-604800)); // exactly 7 days: too old
    make(QStringLiteral("Velka-2026-03-02.ips"), now.addSecs(-604799));
    // This file and the next are newer than the accepted one and fail by name alone: one has
    // another program's prefix, the other a different suffix.
    make(QStringLiteral("Other-2026-03-08.ips"), now.addSecs(-10));
    make(QStringLiteral("Velka-2026-03-08.crash"), now.addSecs(-10));
    // The leading :: reaches the free function; inside this class the bare name means the test
    // slot.
    auto report = ::newestCrashReport(dir.path(), now);
    QVERIFY(report);
    QCOMPARE(QFileInfo(report->path).fileName(), QStringLiteral("Velka-2026-03-02.ips"));

    make(QStringLiteral("Velka-2026-03-09.ips"), now.addSecs(3600)); // in the future counts as recent
    report = ::newestCrashReport(dir.path(), now);
    QCOMPARE(QFileInfo(report->path).fileName(), QStringLiteral("Velka-2026-03-09.ips"));

    // A folder that doesn't exist gives no report instead of an error.
    QVERIFY(!::newestCrashReport(dir.filePath(QStringLiteral("missing")), now));
    // This system keeps no crash reports for Velka.
    QVERIFY(crashReportsFolder().isEmpty());
    QVERIFY(!::newestCrashReport(crashReportsFolder(), now));
}

void TestFeedback::mailtoKeepsTextsInTheirItems()
{
    // The body holds the characters that structure a link. Left unencoded, & would start a new
    // item called b and # would begin the fragment, cutting the text short.
    const QUrl url = feedbackMailtoUrl(QStringLiteral("hello@velka.example"),
        QStringLiteral("Velka feedback"), QStringLiteral("a&b=c?d #e\nf"));
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), QStringLiteral("hello@velka.example"));
    const QUrlQuery query(url);
    // Exactly two items: nothing in the body was taken for a third.
    QCOMPARE(query.queryItems().size(), 2);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
        QStringLiteral("Velka feedback"));
    QCOMPARE(
        query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("a&b=c?d #e\nf"));
}

void TestFeedback::bodyCarriesTheFacts()
{
    const QString body = feedbackBody(QStringLiteral("Hi"), std::nullopt);
    // The user's text comes first, then three empty lines to write in, then the facts below a
    // rule.
    QVERIFY(body.startsWith(QStringLiteral("Hi\n\n\n\n---\nVelka ")));
    QVERIFY(body.endsWith(u'\n'));
    QVERIFY(feedbackFacts().contains(QStringLiteral(" · ")));
    // The path names no real file; the report's details are passed in directly.
    const QString withReport = feedbackBody(QStringLiteral("Hi"),
        CrashReport { QStringLiteral("/x/Velka-1.ips"), QDateTime::currentDateTimeUtc() });
    QVERIFY(withReport.contains(QStringLiteral("Velka crashed ")));
}

void TestFeedback::noAddressNoOffer()
{
    // This build has no feedback address: nothing is asked and nothing is stored.
    QVERIFY(!feedbackAddress());
    QTemporaryDir dir;
    // Fresh and named like a report that counts, so the missing address is what holds the offer
    // back, not the lack of a crash.
    QFile file(dir.filePath(QStringLiteral("Velka-1.ips")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Defaults defaults;
    bool asked = false;
    // The callback notes that it was called and answers yes, so a question asked by mistake could
    // not go unnoticed.
    offerCrashReport(
        defaults, [&asked] { return asked = true; }, dir.path());
    QVERIFY(!asked);
    QVERIFY(!defaults.contains(QStringLiteral("feedback.crashAsked")));
}

VELKA_TEST_GUILESS_MAIN(TestFeedback)
} // namespace tst_feedback
#include "tst_feedback.moc"

#include "people/routeopener.h"
#include "people/safelink.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace tst_routeopener {

using Channel = SendRoute::Channel;

namespace {

Contact reachable()
{
    Contact contact;
    contact.firstName = QStringLiteral("Ada");
    contact.phone = QStringLiteral("+44 20 7946 0958");
    contact.email = QStringLiteral("ada@example.com");
    contact.links = { QStringLiteral("https://www.linkedin.com/in/ada") };
    return contact;
}

QList<SendRoute> everyRoute()
{
    return SendRoute::routes(reachable(), QStringLiteral("Hi"), QStringLiteral("Checking in"), std::nullopt);
}

QStringList channelsOf(const QList<SendRoute> &routes)
{
    QStringList channels;
    for (const SendRoute &route : routes)
        channels.append(SendRoute::storedValue(route.channel));
    return channels;
}

} // namespace

class TestRouteOpener : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offeredPerScheme_data();
    void offeredPerScheme();
    void openableLinks_data();
    void openableLinks();
    void openGoesThroughTheOpener_data();
    void openGoesThroughTheOpener();
    void copyFirstRoutesCopyBeforeOpening();
    void nothingIsCopiedForARouteThatCannotOpen();
    void aFailedOpenIsReported();
    void xdgMimeNamesTheHandlers_data();
    void xdgMimeNamesTheHandlers();
    void everyPageAsksTheSharedHandlers();
    void anApplicationInstalledMeanwhileIsSeen();
};

void TestRouteOpener::offeredPerScheme_data()
{
    QTest::addColumn<QStringList>("handlers");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("a desktop with a mail program")
        << QStringList { "mailto", "https" } << QStringList { "email", "linkedIn", "whatsApp", "signal" }
        << QStringList { "No app on this computer opens text messages." };
    QTest::newRow("a text-message handler is set")
        << QStringList { "sms", "mailto", "https" }
        << QStringList { "messages", "email", "linkedIn", "whatsApp", "signal" } << QStringList {};
    QTest::newRow("no mail program either")
        << QStringList { "https" } << QStringList { "linkedIn", "whatsApp", "signal" }
        << QStringList { "No app on this computer opens text messages.",
               RouteOpener::noHandlerNote(Channel::email) };
    QTest::newRow("handlers of other schemes do not count")
        << QStringList { "tel", "whatsapp", "facetime", "mailto", "https" }
        << QStringList { "email", "linkedIn", "whatsApp", "signal" }
        << QStringList { "No app on this computer opens text messages." };
    QTest::newRow("no browser: web routes are left out")
        << QStringList { "sms", "mailto" } << QStringList { "messages", "email" }
        << QStringList { RouteOpener::noHandlerNote(Channel::linkedIn),
               RouteOpener::noHandlerNote(Channel::whatsApp), RouteOpener::noHandlerNote(Channel::signal) };
    QTest::newRow("a handler for plain http only does not open https")
        << QStringList { "http", "mailto" } << QStringList { "email" }
        << QStringList { "No app on this computer opens text messages.",
               RouteOpener::noHandlerNote(Channel::linkedIn), RouteOpener::noHandlerNote(Channel::whatsApp),
               RouteOpener::noHandlerNote(Channel::signal) };
}

void TestRouteOpener::offeredPerScheme()
{
    QFETCH(QStringList, handlers);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, notes);

    RecordingUrlOpener opener;
    const FixedSchemeHandlers fixed(QSet<QString>(handlers.cbegin(), handlers.cend()));
    const RouteOpener routes(opener, fixed);
    QCOMPARE(channelsOf(routes.offered(everyRoute())), offered);
    QCOMPARE(routes.notes(everyRoute()), notes);
}

void TestRouteOpener::openableLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("openable");

    QTest::newRow("https") << "https://www.linkedin.com/in/ada" << true;
    QTest::newRow("http") << "http://example.com/" << true;
    QTest::newRow("mailto") << "mailto:ada@example.com?subject=Hi&body=a%0Ab" << true;
    QTest::newRow("tel") << "tel:+442079460958" << true;
    QTest::newRow("sms with a line break in the body") << "sms:+442079460958?body=Hi%0Athere" << true;
    QTest::newRow("sms with a control character in the number") << "sms:+44%0A2079460958?body=Hi" << false;
    QTest::newRow("sms with an escape in the body") << "sms:+442079460958?body=%1B[2J" << false;
    QTest::newRow("scheme in capitals") << "HTTPS://example.com/" << true;
    QTest::newRow("surrounding spaces") << "  https://example.com/  " << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("javascript in mixed case") << "JavaScript:alert(document.cookie)" << false;
    QTest::newRow("file") << "file:///home/ada/.ssh/id_ed25519" << false;
    QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << false;
    QTest::newRow("vbscript") << "vbscript:msgbox" << false;
    QTest::newRow("other scheme") << "smb://server/share" << false;
    QTest::newRow("no scheme") << "example.com/page" << false;
    QTest::newRow("web link without a host") << "https:///path" << false;
    QTest::newRow("tab inside the scheme") << "java\tscript:alert(1)" << false;
    QTest::newRow("raw line break") << "https://example.com/a\nb" << false;
    QTest::newRow("raw NUL") << QStringLiteral("https://example.com/a") + QChar(0) << false;
    QTest::newRow("escaped NUL in the path") << "https://example.com/a%00b" << false;
    QTest::newRow("escaped line break in the path") << "https://example.com/a%0Ab" << false;
    QTest::newRow("escaped line break in the user name") << "https://a%0Ab@example.com/" << false;
    QTest::newRow("escaped escape in the password") << "https://ada:%1B@example.com/" << false;
    QTest::newRow("escaped escape in the query") << "https://example.com/?q=%1B" << false;
    QTest::newRow("right-to-left override") << "https://example.com/\u202Egnp.exe" << false;
    QTest::newRow("escaped right-to-left override") << "https://example.com/%E2%80%AEgnp.exe" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRouteOpener::openableLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, openable);
    QCOMPARE(SafeLink::openable(link).has_value(), openable);
}

void TestRouteOpener::openGoesThroughTheOpener_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QStringList>("handlers");
    QTest::addColumn<RouteOpener::Outcome>("outcome");

    QTest::newRow("mailto with a mail program")
        << QUrl("mailto:ada@example.com") << QStringList { "mailto" } << RouteOpener::Outcome::opened;
    QTest::newRow("mailto without one")
        << QUrl("mailto:ada@example.com") << QStringList {} << RouteOpener::Outcome::noHandler;
    QTest::newRow("tel with a handler")
        << QUrl("tel:+442079460958") << QStringList { "tel" } << RouteOpener::Outcome::opened;
    QTest::newRow("tel without one") << QUrl("tel:+442079460958") << QStringList {}
                                     << RouteOpener::Outcome::noHandler;
    QTest::newRow("https with a browser") << QUrl("https://wa.me/442079460958?text=Hi")
                                          << QStringList { "https" } << RouteOpener::Outcome::opened;
    QTest::newRow("https without a browser")
        << QUrl("https://wa.me/442079460958?text=Hi") << QStringList {} << RouteOpener::Outcome::noHandler;
    QTest::newRow("http with a browser")
        << QUrl("http://example.com/") << QStringList { "http" } << RouteOpener::Outcome::opened;
    QTest::newRow("sms without a handler")
        << QUrl("sms:+442079460958?body=Hi") << QStringList {} << RouteOpener::Outcome::noHandler;
    QTest::newRow("sms with a handler")
        << QUrl("sms:+442079460958?body=Hi") << QStringList { "sms" } << RouteOpener::Outcome::opened;
    QTest::newRow("javascript even with a handler")
        << QUrl("javascript:alert(1)") << QStringList { "javascript" } << RouteOpener::Outcome::refused;
    QTest::newRow("file") << QUrl("file:///etc/passwd") << QStringList { "file" }
                          << RouteOpener::Outcome::refused;
}

void TestRouteOpener::openGoesThroughTheOpener()
{
    QFETCH(QUrl, url);
    QFETCH(QStringList, handlers);
    QFETCH(RouteOpener::Outcome, outcome);

    RecordingUrlOpener opener;
    const FixedSchemeHandlers fixed(QSet<QString>(handlers.cbegin(), handlers.cend()));
    QCOMPARE(RouteOpener(opener, fixed).open(url), outcome);
    const QList<QUrl> expected
        = outcome == RouteOpener::Outcome::opened ? QList<QUrl> { url } : QList<QUrl> {};
    QCOMPARE(opener.opened, expected);
}

void TestRouteOpener::copyFirstRoutesCopyBeforeOpening()
{
    RecordingUrlOpener opener;
    RecordingClipboard clipboard;
    const FixedSchemeHandlers every({ "sms", "mailto", "https" });
    const RouteOpener routes(opener, every);
    QCOMPARE(routes.offered(everyRoute()).size(), everyRoute().size());

    for (const SendRoute &route : routes.offered(everyRoute())) {
        clipboard.copied.clear();
        opener.opened.clear();
        QCOMPARE(routes.send(route, QStringLiteral("Hi"), clipboard), RouteOpener::Outcome::opened);
        QCOMPARE(opener.opened, QList<QUrl> { route.url });
        QCOMPARE(clipboard.copied, route.copyFirst ? QStringList { "Hi" } : QStringList {});
    }
}

void TestRouteOpener::nothingIsCopiedForARouteThatCannotOpen()
{
    RecordingUrlOpener opener;
    RecordingClipboard clipboard;
    const FixedSchemeHandlers none;
    const RouteOpener routes(opener, none);

    const SendRoute hostile { Channel::linkedIn, QUrl(QStringLiteral("javascript:alert(1)")), true };
    QCOMPARE(routes.send(hostile, QStringLiteral("Hi"), clipboard), RouteOpener::Outcome::refused);
    const SendRoute sms = everyRoute().first();
    QCOMPARE(sms.channel, Channel::messages);
    QCOMPARE(routes.send(sms, QStringLiteral("Hi"), clipboard), RouteOpener::Outcome::noHandler);
    QVERIFY(clipboard.copied.isEmpty());
    QVERIFY(opener.opened.isEmpty());
}

void TestRouteOpener::aFailedOpenIsReported()
{
    RecordingUrlOpener opener;
    opener.answer = false;
    const FixedSchemeHandlers browser({ "https" });
    QCOMPARE(RouteOpener(opener, browser).open(QUrl(QStringLiteral("https://example.com/"))),
        RouteOpener::Outcome::failed);
}

void TestRouteOpener::xdgMimeNamesTheHandlers_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("opens");

    QTest::newRow("a handler is named") << "sms" << true << true;
    QTest::newRow("upper case asks the same") << "SMS" << true << true;
    QTest::newRow("no handler") << "facetime" << false << false;
    QTest::newRow("xdg-mime fails") << "broken" << false << false;
    QTest::newRow("not a scheme name") << "sms;true" << false << false;
    QTest::newRow("web links need a handler like any other") << "https" << false << false;
    QTest::newRow("a browser is named for web links") << "http" << true << true;
    QTest::newRow("e-mail needs a handler like any other") << "mailto" << false << false;
    QTest::newRow("no default, but an installed application declares it") << "webcal" << true << true;
    QTest::newRow("declared in a folder below applications") << "irc" << true << true;
    QTest::newRow("declared only by an entry the user hid") << "gemini" << false << false;
    QTest::newRow("declared only outside the desktop entry group") << "gopher" << false << false;
}

void TestRouteOpener::xdgMimeNamesTheHandlers()
{
    QFETCH(QString, scheme);
    QFETCH(bool, handled);
    QFETCH(bool, opens);

    // A stand-in xdg-mime first on the path: it names a handler for sms and http only, and fails
    // for "broken", as the real one does when its database is unreadable.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    QFile script(bin.filePath(QStringLiteral("xdg-mime")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "case \"$3\" in\n"
                 "  x-scheme-handler/sms) echo org.example.Texts.desktop ;;\n"
                 "  x-scheme-handler/http) echo org.example.Browser.desktop ;;\n"
                 "  x-scheme-handler/broken) exit 4 ;;\n"
                 "esac\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The applications folders hold only the entries written here, whatever this machine has.
    QTemporaryDir home;
    QTemporaryDir system;
    QVERIFY(home.isValid() && system.isValid());
    const auto writeEntry = [](const QString &path, const QByteArray &text) {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile entry(path);
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(text);
    };
    writeEntry(home.filePath(QStringLiteral("applications/calendar.desktop")),
        "[Desktop "
        "Entry]\nType=Application\nName=Calendar\nMimeType=text/calendar;x-scheme-handler/webcal;\n");
    writeEntry(system.filePath(QStringLiteral("applications/org.example/chat.desktop")),
        "[Desktop Entry]\nType=Application\nName=Chat\nMimeType=x-scheme-handler/irc\n");
    writeEntry(home.filePath(QStringLiteral("applications/capsule.desktop")),
        "[Desktop Entry]\nName=Capsule\nMimeType=x-scheme-handler/gemini;\nHidden=true\n");
    writeEntry(system.filePath(QStringLiteral("applications/holes.desktop")),
        "[Desktop Entry]\nName=Holes\nMimeType=text/plain;\n\n[Desktop Action x]\n"
        "MimeType=x-scheme-handler/gopher;\n");

    const QByteArray path = qgetenv("PATH");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(system.path()));

    const XdgSchemeHandlers handlers;
    const bool found = handlers.hasHandler(scheme);
    const bool opensHere = handlers.opens(scheme);
    qputenv("PATH", path);
    const auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_DATA_HOME", dataHome);
    restore("XDG_DATA_DIRS", dataDirs);
    QCOMPARE(found, handled);
    QCOMPARE(opensHere, opens);
}

// The one question the pages ask: the shared handlers decide, SafeLink still refuses.
void TestRouteOpener::everyPageAsksTheSharedHandlers()
{
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> { "sms", "https" }));
    QCOMPARE(channelsOf(RouteOpener::offeredHere(everyRoute())),
        QStringList({ "messages", "linkedIn", "whatsApp", "signal" }));
    QVERIFY(RouteOpener::opensHere(QUrl(QStringLiteral("sms:+442079460958?body=Hi"))));
    QVERIFY(!RouteOpener::opensHere(QUrl(QStringLiteral("mailto:ada@example.com"))));
    QVERIFY(!RouteOpener::opensHere(QUrl(QStringLiteral("sms:+44%0A2079460958?body=Hi"))));

    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> { "mailto", "https" }));
    QCOMPARE(channelsOf(RouteOpener::offeredHere(everyRoute())),
        QStringList({ "email", "linkedIn", "whatsApp", "signal" }));

    // A computer without a browser: no web route is offered, and no web link counts as openable.
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> { "mailto" }));
    QCOMPARE(channelsOf(RouteOpener::offeredHere(everyRoute())), QStringList({ "email" }));
    QVERIFY(!RouteOpener::opensHere(QUrl(QStringLiteral("https://www.linkedin.com/in/ada"))));
    SchemeHandlers::setShared(nullptr);
}

// A mail program installed while Velka runs: the answer "none" is kept for a few seconds, then the
// applications folders are read again.
void TestRouteOpener::anApplicationInstalledMeanwhileIsSeen()
{
    QTemporaryDir bin;
    QTemporaryDir home;
    QTemporaryDir system;
    QVERIFY(bin.isValid() && home.isValid() && system.isValid());
    QFile script(bin.filePath(QStringLiteral("xdg-mime")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 0\n"); // no default for anything
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QByteArray path = qgetenv("PATH");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(system.path()));

    FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));
    const XdgSchemeHandlers handlers;
    const bool before = handlers.opens(QStringLiteral("mailto"));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("applications"))));
    QFile entry(home.filePath(QStringLiteral("applications/mailer.desktop")));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Mailer\nMimeType=x-scheme-handler/mailto;\n");
    entry.close();
    clock.advanceSeconds(2);
    const bool soonAfter = handlers.opens(QStringLiteral("mailto"));
    clock.advanceSeconds(4);
    const bool later = handlers.opens(QStringLiteral("mailto"));
    // A clock set back asks again too.
    QVERIFY(QFile::remove(entry.fileName()));
    clock.advanceSeconds(-60);
    const bool afterRemoval = handlers.opens(QStringLiteral("mailto"));

    qputenv("PATH", path);
    const auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_DATA_HOME", dataHome);
    restore("XDG_DATA_DIRS", dataDirs);
    QVERIFY(!before);
    QVERIFY(!soonAfter);
    QVERIFY(later);
    QVERIFY(!afterRemoval);
}

VELKA_TEST_GUILESS_MAIN(TestRouteOpener)
} // namespace tst_routeopener
#include "tst_routeopener.moc"

/*
 * Checks how the web page in front of the user is worked out from a script's text output, from a
 * window's class and title, and from copied text. The first four tests each run a single FrontTab
 * function over a table of rows. The reader test then combines a window and a clipboard in a
 * FrontStage and follows them from front() to read(). The last test writes window properties on an
 * X server of its own and reads them back through ActiveWindow, and is skipped when there is no
 * such server.
 */
#include "capture/fronttab.h"
#include "support/testmain.h"

#include "frontstage.h"
#include "ownxserver.h"

#include <xcb/xcb.h>

#include <cstdlib>

#include <QTest>

namespace tst_fronttab {

using Kind = FrontTab::Result::Kind;

// Qt Test calls a slot ending in _data first to fill the table, then runs the slot of the same
// name once per row. The two names have to stay in step, or QFETCH finds no data. Because Q_OBJECT
// stands in a source file, the generated moc file has to be included at the end.
class TestFrontTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptOutput_data();
    void scriptOutput();
    void windowTitles_data();
    void windowTitles();
    void browsersByWindowClass_data();
    void browsersByWindowClass();
    void clipboardLinks_data();
    void clipboardLinks();
    void readerPaths_data();
    void readerPaths();
    void activeWindowOnARealXServer();
};

// The first line is the address and what follows the first line break is the title. Rows that end
// in nothingOpen also expect an empty url and title, so a refused address must not be left in the
// result.
void TestFrontTab::scriptOutput_data()
{
    // Values in a row must follow the order and types of these columns. The kind is therefore
    // converted to int on both sides of the comparison.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::newRow("address and title")
        << "https://example.com/a\nA page" << int(Kind::page) << "https://example.com/a"
        << "A page";
    // Address and title are trimmed separately: the space before the line break belongs to
    // neither, and "  Title  " becomes "Title".
    QTest::newRow("padded") << "  http://example.com \n  Title  " << int(Kind::page) << "http://example.com"
                            << "Title";
    QTest::newRow("no title") << "https://example.com/a" << int(Kind::page) << "https://example.com/a"
                              << "";
    QTest::newRow("an empty title") << "https://example.com/a\n"
                                    << int(Kind::page) << "https://example.com/a"
                                    << "";
    // Only the first line break separates, so a later one stays inside the title.
    QTest::newRow("a title on two lines")
        << "https://example.com/a\nFirst\nSecond" << int(Kind::page) << "https://example.com/a"
        << "First\nSecond";
    QTest::newRow("no window") << "" << int(Kind::nothingOpen) << ""
                               << "";
    QTest::newRow("the browser's own page") << "about:preferences\nSettings" << int(Kind::nothingOpen) << ""
                                            << "";
    QTest::newRow("a local file") << "file:///home/a.html\nA" << int(Kind::nothingOpen) << ""
                                  << "";
    QTest::newRow("upper case does not pass") << "HTTPS://EXAMPLE.COM\nA" << int(Kind::nothingOpen) << ""
                                              << "";
}

void TestFrontTab::scriptOutput()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, url);
    QFETCH(QString, title);
    const FrontTab::Result result = FrontTab::parseFrontTab(text);
    QCOMPARE(int(result.kind), kind);
    QCOMPARE(result.page.url, url);
    QCOMPARE(result.page.title, title);
}

// The window class picks the browser, and the browser decides which ending is cut from the window
// title. What is left is the page title.
void TestFrontTab::windowTitles_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("windowTitle");
    QTest::addColumn<QString>("title");
    QTest::newRow("Firefox") << "firefox"
                             << "Kayak trips — Mozilla Firefox"
                             << "Kayak trips";
    QTest::newRow("Firefox, older dash") << "firefox"
                                         << "Kayak trips - Mozilla Firefox"
                                         << "Kayak trips";
    QTest::newRow("Firefox private window") << "firefox"
                                            << "Kayak trips — Mozilla Firefox Private Browsing"
                                            << "Kayak trips";
    // A title that is nothing but the browser's name has no page part, so the result is empty and
    // not the name itself.
    QTest::newRow("Firefox new tab") << "firefox"
                                     << "Mozilla Firefox"
                                     << "";
    // Only the browser's ending goes. Dashes earlier in the title, long or short, belong to the
    // page, so cutting at the first dash would leave just "Kayaks".
    QTest::newRow("a title with dashes of its own") << "firefox"
                                                    << "Kayaks — a guide - part 2 — Mozilla Firefox"
                                                    << "Kayaks — a guide - part 2";
    QTest::newRow("Chrome") << "google-chrome"
                            << "Kayak trips - Google Chrome"
                            << "Kayak trips";
    // The browser's name is not last here: a profile name follows it, and both have to go.
    QTest::newRow("Chrome with a profile") << "google-chrome"
                                           << "Kayak trips - Google Chrome - Work"
                                           << "Kayak trips";
    QTest::newRow("Chromium") << "chromium"
                              << "Kayak trips - Chromium"
                              << "Kayak trips";
    // The name occurs twice and only the last one is the ending. A search from the front would
    // lose the whole page title.
    QTest::newRow("Brave, a page named after it") << "brave-browser"
                                                  << "Brave - review - Brave"
                                                  << "Brave - review";
    QTest::newRow("Edge with its hidden space") << "microsoft-edge"
                                                << "Kayak trips - Microsoft\u200b Edge"
                                                << "Kayak trips";
    QTest::newRow("Edge without") << "microsoft-edge"
                                  << "Kayak trips - Microsoft Edge"
                                  << "Kayak trips";
    QTest::newRow("Vivaldi") << "vivaldi-stable"
                             << "Kayak trips - Vivaldi"
                             << "Kayak trips";
    // With no known ending the title is kept whole, apart from the spaces around it.
    QTest::newRow("no suffix") << "firefox"
                               << "  Kayak trips  "
                               << "Kayak trips";
    QTest::newRow("an address as the title") << "firefox"
                                             << "https://example.com/a — Mozilla Firefox"
                                             << "https://example.com/a";
}

void TestFrontTab::windowTitles()
{
    QFETCH(QString, windowClass);
    QFETCH(QString, windowTitle);
    QFETCH(QString, title);
    const std::optional<FrontTab::Browser> browser = FrontTab::browserFor(windowClass);
    // A failed QVERIFY returns from the test, so the optional is dereferenced below only when it
    // holds a browser.
    QVERIFY(browser);
    QCOMPARE(FrontTab::pageTitle(windowTitle, *browser), title);
}

// The class is compared without regard to letter case: "firefox" and "Firefox" give the same
// browser. An empty name in the second column stands for a class that belongs to no browser.
void TestFrontTab::browsersByWindowClass_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("name");
    QTest::newRow("firefox") << "firefox"
                             << "Firefox";
    QTest::newRow("Firefox, capitalised") << "Firefox"
                                          << "Firefox";
    QTest::newRow("firefox-esr") << "firefox-esr"
                                 << "Firefox";
    QTest::newRow("Chrome") << "Google-chrome"
                            << "Chrome";
    QTest::newRow("Chromium") << "Chromium"
                              << "Chromium";
    QTest::newRow("Brave") << "Brave-browser"
                           << "Brave";
    QTest::newRow("Edge") << "Microsoft-edge"
                          << "Edge";
    QTest::newRow("Vivaldi") << "Vivaldi-stable"
                             << "Vivaldi";
    QTest::newRow("a terminal") << "xterm"
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestFrontTab::browsersByWindowClass()
{
    QFETCH(QString, windowClass);
    QFETCH(QString, name);
    const std::optional<FrontTab::Browser> browser = FrontTab::browserFor(windowClass);
    // A missing browser becomes a null QString, which compares equal to the empty string in the
    // table.
    QCOMPARE(browser ? browser->name : QString(), name);
}

// The whole text, once trimmed, has to be a single http or https address with a host. The accepted
// link comes back as it was typed, with query, fragment and letter case unchanged.
void TestFrontTab::clipboardLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("link");
    QTest::newRow("a link") << "https://example.com/a?b=c#d"
                            << "https://example.com/a?b=c#d";
    QTest::newRow("padded with a line break") << "  http://example.com/a\n"
                                              << "http://example.com/a";
    QTest::newRow("upper-case scheme") << "HTTPS://example.com"
                                       << "HTTPS://example.com";
    // A link is not searched for inside other text, so one extra word is enough to refuse it. Two
    // links on separate lines fail as well.
    QTest::newRow("text around a link") << "look https://example.com/a"
                                        << "";
    QTest::newRow("two links") << "https://example.com/a\nhttps://example.com/b"
                               << "";
    // The scheme is right, but the third slash leaves the host empty.
    QTest::newRow("no host") << "https:///path"
                             << "";
    QTest::newRow("another scheme") << "javascript:alert(1)"
                                    << "";
    QTest::newRow("mail") << "mailto:ada@example.com"
                          << "";
    QTest::newRow("no scheme") << "example.com/a"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestFrontTab::clipboardLinks()
{
    QFETCH(QString, text);
    QFETCH(QString, link);
    QCOMPARE(FrontTab::clipboardLink(text).value_or(QString()), link);
}

// The window supplies the title and the clipboard usually the address. The source column tells
// which of them is credited: the browser's name, "the clipboard", or nothing when no page was
// found.
void TestFrontTab::readerPaths_data()
{
    QTest::addColumn<QString>("window"); // "browser", "other", "own", "none"
    QTest::addColumn<QString>("windowTitle");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("isOwn");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("source");
    const QString link = QStringLiteral("https://example.com/a");
    QTest::newRow("browser and a copied link")
        << "browser"
        << "A page — Mozilla Firefox" << link << false << "Firefox" << int(Kind::page) << link << "A page"
        << "Firefox";
    // The title itself is an address, so the page is found with an empty clipboard. The title is
    // then left empty and does not repeat the url.
    QTest::newRow("browser showing an address") << "browser" << link + " — Mozilla Firefox"
                                                << "" << false << "Firefox" << int(Kind::page) << link << ""
                                                << "Firefox";
    // A page title alone is not enough: without an address from the title or the clipboard the
    // result is nothingOpen.
    QTest::newRow("browser, nothing copied") << "browser"
                                             << "A page — Mozilla Firefox"
                                             << "" << false << "Firefox" << int(Kind::nothingOpen) << ""
                                             << ""
                                             << "Firefox";
    QTest::newRow("browser, a local address as title")
        << "browser"
        << "file:///tmp/a.html — Mozilla Firefox"
        << "" << false << "Firefox" << int(Kind::nothingOpen) << ""
        << ""
        << "Firefox";
    // The window title "Terminal" is not used as the page title, because that window does not show
    // the copied link.
    QTest::newRow("another program and a link")
        << "other"
        << "Terminal" << link << false << "" << int(Kind::page) << link << ""
        << "the clipboard";
    // Copied text that is no link does not count. The kind is notABrowser, which sets this case
    // apart from a browser with no address to offer.
    QTest::newRow("another program, nothing") << "other"
                                              << "Terminal"
                                              << "words" << false << "" << int(Kind::notABrowser) << ""
                                              << ""
                                              << "";
    // Velka's own window has no page, but a copied link is taken from the clipboard.
    QTest::newRow("Velka itself") << "own"
                                  << "Velka" << link << true << "" << int(Kind::page) << link << ""
                                  << "the clipboard";
    // "none" matches no branch in the test body, so the stage keeps no window at all and the
    // clipboard alone decides.
    QTest::newRow("no window known and a link") << "none"
                                                << "" << link << false << "" << int(Kind::page) << link << ""
                                                << "the clipboard";
}

void TestFrontTab::readerPaths()
{
    QFETCH(QString, window);
    QFETCH(QString, windowTitle);
    QFETCH(QString, clipboard);
    QFETCH(bool, isOwn);
    QFETCH(QString, browser);
    QFETCH(int, kind);
    QFETCH(QString, url);
    QFETCH(QString, title);
    QFETCH(QString, source);
    FrontStage stage;
    if (window == QLatin1String("browser"))
        stage.browser(windowTitle);
    else if (window == QLatin1String("other"))
        stage.otherProgram();
    else if (window == QLatin1String("own"))
        stage.velka();
    // The clipboard is filled before front() and read() run, so both see the finished scene.
    stage.copy(clipboard);
    // Reading takes two steps: front() describes the window, and read() turns that description
    // into a page. The fields of the description are checked in between, so a failure shows which
    // step went wrong.
    const FrontTabReader::Front front = stage.reader.front();
    QCOMPARE(front.isOwn, isOwn);
    QCOMPARE(front.browser.value_or(QString()), browser);
    const FrontTab::Result result = stage.reader.read(front);
    QCOMPARE(int(result.kind), kind);
    QCOMPARE(result.page.url, url);
    QCOMPARE(result.page.title, title);
    QCOMPARE(result.browser, source);
}

namespace {

// Turns a name into the server's number for it. Each call waits for a reply, and since
// only_if_exists is 0 an unknown name is created, not refused. A failed request gives
// XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // xcb hands over replies allocated with malloc, so the caller frees them with free; a null
    // reply is harmless here.
    std::free(reply);
    return atom;
}

} // namespace

void TestFrontTab::activeWindowOnARealXServer()
{
    OwnXServer server(190);
    if (server.display.isEmpty())
        QSKIP("No Xvfb to read windows from");
    // No window manager names an active window yet.
    QVERIFY(!ActiveWindow::read(server.display));

    // A browser window, announced as the active one the way a window manager does.
    xcb_connection_t *connection = xcb_connect(server.display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns a connection object even when it fails, so a null check would miss the
    // error.
    QVERIFY(!xcb_connection_has_error(connection));
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    // The window is never mapped. It only has to exist and carry properties.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const QByteArray title = QStringLiteral("Kayak trips — Mozilla Firefox").toUtf8();
    // Format 8 counts bytes, so the length comes from the UTF-8 array: the title has 29 characters
    // but 31 bytes, as the long dash takes three.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, internAtom(connection, "_NET_WM_NAME"),
        internAtom(connection, "UTF8_STRING"), 8, quint32(title.size()), title.constData());
    // WM_CLASS holds two strings, instance and class, each ended by a zero byte: 9 + 1 + 7 + 1 =
    // 18. The explicit length keeps QByteArray from stopping at the first zero. The read below
    // expects the second string, "firefox".
    const QByteArray classes("Navigator\0firefox\0", 18);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
        quint32(classes.size()), classes.constData());
    const quint32 pid = 4242;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, internAtom(connection, "_NET_WM_PID"),
        XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root,
        internAtom(connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &window);
    xcb_flush(connection);
    // Flushing only sends the requests. The server handles one client's requests in order, so once
    // this reply arrives the properties are in place, and a read that is given only the display
    // name can see them.
    xcb_get_input_focus_reply_t *sync
        = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    std::free(sync);

    const std::optional<ActiveWindow> active = ActiveWindow::read(server.display);
    QVERIFY(active);
    QCOMPARE(active->title, QStringLiteral("Kayak trips — Mozilla Firefox"));
    QCOMPARE(active->windowClass, QStringLiteral("firefox"));
    QCOMPARE(active->pid, qint64(4242));

    // A window with only the old title property, in Latin-1.
    const QByteArray legacy("Caf\xe9 - Google Chrome", 20);
    // The UTF-8 title has to go first, otherwise the window would still carry both titles and the
    // fallback would not be reached.
    xcb_delete_property(connection, window, internAtom(connection, "_NET_WM_NAME"));
    // The STRING type means Latin-1, where \xe9 is one byte for é. Read as UTF-8 that byte would
    // be invalid.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
        quint32(legacy.size()), legacy.constData());
    // Waiting for the reply also sends what is still queued, so no separate flush is needed this
    // time.
    sync = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    std::free(sync);
    QCOMPARE(ActiveWindow::read(server.display)->title, QStringLiteral("Café - Google Chrome"));
    xcb_disconnect(connection);
}

VELKA_TEST_GUILESS_MAIN(TestFrontTab)
} // namespace tst_fronttab
#include "tst_fronttab.moc"

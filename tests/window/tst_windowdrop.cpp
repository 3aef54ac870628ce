// What a drop on the main window asks for, and what it hands the workspace, without a display.

#include "support/testmain.h"
#include "window/windowdrop.h"
#include "window/workspace.h"

#include <QMimeData>
#include <QTest>

namespace tst_windowdrop {

// Builds mime data by hand, lets WindowDrop::of() decide what the drop asks for, and in the last
// two tests passes the result to a workspace with deliver(). Reading and delivering are separate
// steps: the first only names a kind with its file or text, and the second changes the workspace.
class TestWindowDrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheFirstItem_data();
    void readsTheFirstItem();
    void nothingDroppedIsRefused();
    void droppedTextIsShared();
    void droppedFileGoesToTheImporter();
};

// Lists what may be dropped with the expected reading. A local file in first place is imported,
// and a web link in first place is shared as text; whatever comes after the first address is
// ignored.
void TestWindowDrop::readsTheFirstItem_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The kind travels as an int, so the enum doesn't have to be known to Qt's meta types. The
    // test casts the real kind the same way.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QUrl>("file");
    QTest::addColumn<QString>("shared");

    const QUrl card = QUrl::fromLocalFile(QStringLiteral("/tmp/card.vcf"));
    const QUrl other = QUrl::fromLocalFile(QStringLiteral("/tmp/other.csv"));
    const QUrl page = QUrl(QStringLiteral("https://example.com/a"));
    const int none = int(WindowDrop::Kind::none);
    const int importFile = int(WindowDrop::Kind::importFile);
    const int shareText = int(WindowDrop::Kind::shareText);

    QTest::newRow("a file") << QList<QUrl> { card } << QString() << true << importFile << card << QString();
    QTest::newRow("only the first file")
        << QList<QUrl> { card, other } << QString() << true << importFile << card << QString();
    QTest::newRow("a file before a link")
        << QList<QUrl> { card, page } << QString() << true << importFile << card << QString();
    QTest::newRow("a link") << QList<QUrl> { page } << QString() << true << shareText << QUrl()
                            << page.toString();
    // The same two addresses as in the row above, swapped: now the link decides and the file is
    // left out.
    QTest::newRow("a link before a file")
        << QList<QUrl> { page, card } << QString() << true << shareText << QUrl() << page.toString();
    QTest::newRow("only the first link")
        << QList<QUrl> { page, QUrl(QStringLiteral("https://example.com/b")) } << QString() << true
        << shareText << QUrl() << page.toString();
    QTest::newRow("text") << QList<QUrl>() << QStringLiteral("Read this") << true << shareText << QUrl()
                          << QStringLiteral("Read this");
    // Browsers may send a title along with the address. When both are there, the text wins.
    QTest::newRow("text beside a link is what is shared")
        << QList<QUrl> { page } << QStringLiteral("A title") << true << shareText << QUrl()
        << QStringLiteral("A title");
    // The row's name matters: readsTheFirstItem() looks for names starting with "empty" to set an
    // empty text. The drop is accepted, yet its kind stays none.
    QTest::newRow("empty text is taken and does nothing")
        << QList<QUrl>() << QString() << true << none << QUrl() << QString();
}

void TestWindowDrop::readsTheFirstItem()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, kind);
    QFETCH(QUrl, file);
    QFETCH(QString, shared);

    QMimeData mime;
    // Addresses are set only when there are some, so a row without them offers no address format
    // at all.
    if (!urls.isEmpty())
        mime.setUrls(urls);
    // Empty text and no text are different drops. Other rows with an empty string leave the text
    // out entirely, and only the "empty" row sets it.
    if (!text.isEmpty() || QByteArray(QTest::currentDataTag()).startsWith("empty"))
        mime.setText(text);
    const WindowDrop drop = WindowDrop::of(&mime);
    QCOMPARE(drop.accepted, accepted);
    QCOMPARE(int(drop.kind), kind);
    QCOMPARE(drop.file, file);
    QCOMPARE(drop.text, shared);
}

// No mime data at all gives the same result as a default WindowDrop, and a format that is neither
// text nor an address, such as raw image data, isn't accepted.
void TestWindowDrop::nothingDroppedIsRefused()
{
    QCOMPARE(WindowDrop::of(nullptr), WindowDrop());
    QMimeData image;
    image.setData(QStringLiteral("image/png"), QByteArray("png"));
    QVERIFY(!WindowDrop::of(&image).accepted);
}

void TestWindowDrop::droppedTextIsShared()
{
    Workspace workspace;
    // A new workspace starts on the share place, so it is moved away first; otherwise the check at
    // the end would pass without a move.
    workspace.setDestination(Destination::contacts());
    QMimeData mime;
    mime.setText(QStringLiteral("https://example.com/read"));
    WindowDrop::of(&mime).deliver(workspace);
    QCOMPARE(workspace.share().content(), QStringLiteral("https://example.com/read"));
    QCOMPARE(workspace.destination(), std::optional(Destination::share()));
}

// Two files are dropped, and only the first becomes the pending import. The test creates neither
// of them, so the drop has to pass the address on without opening it.
void TestWindowDrop::droppedFileGoesToTheImporter()
{
    const QUrl card = QUrl::fromLocalFile(QStringLiteral("/tmp/card.vcf"));
    const QUrl blank = QUrl::fromLocalFile(QStringLiteral("/tmp/blank.vcf"));
    Workspace workspace;
    workspace.setDestination(Destination::contacts());

    // The sheet reads the file, whatever it holds; it is never shared as text.
    QMimeData mime;
    mime.setUrls({ card, blank });
    WindowDrop::of(&mime).deliver(workspace);
    // Checked first because a failed QVERIFY leaves the test, which keeps the next line from
    // reading an empty optional.
    QVERIFY(workspace.pendingImport());
    QCOMPARE(workspace.pendingImport()->file, card);
    QVERIFY(workspace.share().isBlank());
    // The import sheet opens over the current place, so unlike shared text a file doesn't move the
    // window.
    QCOMPARE(workspace.destination(), std::optional(Destination::contacts()));
}

VELKA_TEST_GUILESS_MAIN(TestWindowDrop)
} // namespace tst_windowdrop

#include "tst_windowdrop.moc"

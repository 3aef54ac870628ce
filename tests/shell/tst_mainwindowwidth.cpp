// The main window keeps the width it was given whatever its panes show: a long import preview, the
// import landing, long names on the person page and the share page. Over a real encrypted database.

#include "import/views/importpreviewpage.h"
#include "import/views/importsheetview.h"
#include "platform/defaults.h"
#include "shell/views/mainscene.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "support/testmain.h"
#include "ui/textsize.h"
#include "ui/undo.h"
#include "window/rootreactions.h"
#include "window/views/rootview.h"
#include "window/views/sheetpresenter.h"
#include "window/workspace.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace tst_mainwindowwidth {

namespace {

// A LinkedIn-style export with very long names, companies and roles and more columns than Velka reads.
QString longExport(int people)
{
    // Thirteen columns, and each row below fills all thirteen. No field holds a comma, so nothing
    // needs quoting.
    QString csv = QStringLiteral("First Name,Last Name,URL,Email Address,Company,Position,Connected On,"
                                 "Notes,City,Tags,Birthday,Extra One,Extra Two\n");
    for (int i = 0; i < people; ++i) {
        // Each arg() fills the lowest marker left: %1 takes the row number wherever it stands, so
        // no two people share a name, address or link; %2 takes 40 times "note ", 200 characters;
        // %3 puts 120 unbroken letters in both extra columns, text that can't wrap at a space.
        csv += QStringLiteral(
            "Maximiliana-Anastasia%1,Wolfeschlegelsteinhausen-Bergerdorff%1,"
            "https://www.linkedin.com/in/maximiliana%1,"
            "maximiliana.anastasia.wolfeschlegelsteinhausen%1@consolidated-holdings.example,"
            "International Consolidated Holdings of the Northern Territories %1,"
            "Senior Principal Vice President of Strategic Partnerships %1,12 Mar 2023,"
            "%2,San Francisco,a;b,1990-01-01,%3,%3\n")
                   .arg(i)
                   .arg(QString(40, u'n').replace(u'n', QStringLiteral("note ")))
                   .arg(QString(120, u'x'));
    }
    return csv;
}

} // namespace

class TestMainWindowWidth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void staysPutThroughAnImport_data();
    void staysPutThroughAnImport();
};

void TestMainWindowWidth::staysPutThroughAnImport_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("100%") << 1.0;
    // Larger text gives the panes wider least widths, so the same content presses harder on the
    // window.
    QTest::newRow("150%") << 1.5;
}

void TestMainWindowWidth::staysPutThroughAnImport()
{
    QFETCH(double, scale);
    TextSize::shared().setScale(scale);
    // The text size is shared by the whole process; the guard puts it back even when a failed
    // check returns early.
    const auto restore = qScopeGuard([] { TextSize::shared().setScale(1.0); });
    EncryptedStore data;
    QTRY_VERIFY(data.store->isLoaded());
    Workspace workspace;
    Defaults defaults;
    // Declared after the store, the workspace and the settings, so it is destroyed before them,
    // while what the window points to still exists.
    MainScene scene(&defaults);
    auto *root = new RootView(&workspace, data.store.get());
    scene.setContent(root);
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene));
    // One pass may not be enough: a reaction that runs in settle() can post layout work that only
    // the next round's processEvents() delivers.
    const auto settleWindow = [&] {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            root->reactions()->settle();
        }
    };
    settleWindow();
    // The window's least size is what would make it grow: it stays put too (this test's screen is
    // small, and a window larger than its screen is not grown by it).
    const int width = scene.width();
    // The window sets this least size on its content from what the panes need, so it shows a pane
    // pushing outwards even when the window itself doesn't move.
    const QSize least = root->minimumSize();
    // A failure returns from the lambda only, so the later steps still run and report under their
    // own names. The whole least size is compared but only widths are printed: equal numbers in
    // the message mean its height changed.
    const auto keepsItsWidth = [&](const char *when) {
        settleWindow();
        QVERIFY2(scene.width() == width && root->minimumSize() == least,
            qPrintable(QStringLiteral("%1: %2 → %3 wide, at least %4 → %5")
                           .arg(QLatin1String(when))
                           .arg(width)
                           .arg(scene.width())
                           .arg(least.width())
                           .arg(root->minimumWidth())));
    };

    QTemporaryDir files;
    QFile file(files.filePath(QStringLiteral("Connections.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(longExport(40).toUtf8());
    // Closing flushes the buffered rows, so the import reads all 40.
    file.close();
    workspace.setPendingImport(PendingImport { QUrl::fromLocalFile(file.fileName()) });
    workspace.setImporting(true);
    QTRY_VERIFY(root->sheets()->dialog());
    auto *sheet = root->sheets()->dialog()->findChild<ImportSheetView *>();
    QVERIFY(sheet);
    auto *pages = sheet->findChild<QStackedWidget *>(QStringLiteral("importPages"));
    auto *preview = sheet->findChild<ImportPreviewPage *>(QStringLiteral("importPreview"));
    QVERIFY(pages && preview);
    // The sheet gets to the preview in its own time; measuring sooner would miss the long rows.
    QTRY_COMPARE(pages->currentWidget(), static_cast<QWidget *>(preview));
    keepsItsWidth("the preview");

    auto *primary = preview->findChild<QPushButton *>(QStringLiteral("importPrimary"));
    QVERIFY(primary);
    primary->click();
    // The click only starts the import; the person page below also needs a contact to be there.
    QTRY_VERIFY_WITH_TIMEOUT(data.store->network()->contacts.size() >= 40, 20000);
    keepsItsWidth("the import landed");
    root->sheets()->dialog()->reject();

    const qint64 someone = *data.store->network()->contacts.first().id;
    workspace.setDestination(Destination::contacts());
    workspace.setSelectedContactIds({ someone });
    keepsItsWidth("the person page");
    workspace.setDestination(Destination::share());
    keepsItsWidth("the share page");
    workspace.setDestination(Destination::keepWarm());
    keepsItsWidth("Keep Warm");
}

VELKA_TEST_WIDGETS_MAIN(TestMainWindowWidth)
} // namespace tst_mainwindowwidth
#include "tst_mainwindowwidth.moc"

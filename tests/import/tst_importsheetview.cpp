#include "import/views/importsheetview.h"
#include "support/testmain.h"

#include "import/addressbook.h"
#include "import/importpreviewmodel.h"
#include "import/views/importchoosepage.h"
#include "import/views/importdonepage.h"
#include "import/views/importpreviewpage.h"
#include "people/views/inlinenotice.h"
#include "support/encryptedstore.h"
#include "support/pseudotranslation.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "window/workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace tst_importsheetview {

static const QString twoPeople = QStringLiteral("Maya Design Week 2024, +1 415 555 0134\nTom\u00E1s Herrera");

// The widget of `parent` named `name`: the sheet's pages and controls are found as a user knows
// them, not by their (translated) texts.
template <typename T> T *named(const QWidget *parent, const char *name)
{
    T *found = parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("No widget named %s", name);
    return found;
}

// The sheet over a real store, as the window shows it.
struct Sheet
{
    EncryptedStore data;
    Workspace workspace;
    std::unique_ptr<ImportSheetView> view;
    QTemporaryDir files;

    // As the window does when a file is dropped on it.
    void handIn(const QString &name, const QString &text)
    {
        QFile file(files.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        workspace.setPendingImport(PendingImport { QUrl::fromLocalFile(file.fileName()) });
        workspace.setImporting(true);
    }

    void open(ImportSheet::Services services = {})
    {
        view = std::make_unique<ImportSheetView>(data.store.get(), &workspace, std::move(services));
        view->takePendingImport();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QVERIFY(settled(view.get()));
    }

    // The file or text handed in has been read, off the main thread.
    static bool settled(ImportSheetView *view)
    {
        return settle([view] { return view->sheet()->stage() != ImportSheet::Stage::reading; });
    }
    QWidget *current() const { return named<QStackedWidget>(view.get(), "importPages")->currentWidget(); }
    ImportChoosePage *choose() const { return named<ImportChoosePage>(view.get(), "importChoose"); }
    ImportPreviewPage *preview() const { return named<ImportPreviewPage>(view.get(), "importPreview"); }
    ImportDonePage *done() const { return named<ImportDonePage>(view.get(), "importDone"); }
    QWidget *reading() const { return named<QWidget>(view.get(), "importReading"); }
    QPlainTextEdit *pasted() const { return named<QPlainTextEdit>(choose(), "importPasted"); }
    QPushButton *previewList() const { return named<QPushButton>(choose(), "importPreviewList"); }
    InlineNotice *chooseNotice() const { return named<InlineNotice>(choose(), "importChooseNotice"); }
    QPushButton *contacts() const { return named<QPushButton>(choose(), "importContacts"); }
    QLabel *source() const { return named<QLabel>(preview(), "importSource"); }
    QTableView *table() const { return named<QTableView>(preview(), "importTable"); }
    QPushButton *primary() const { return named<QPushButton>(preview(), "importPrimary"); }
    QPushButton *back() const { return named<QPushButton>(preview(), "importBack"); }
    QCheckBox *tickAll() const { return named<QCheckBox>(preview(), "importTickAll"); }
};

// Clicks the tick box of the table's line `row`.
static void clickTick(QTableView *table, int row)
{
    const QModelIndex index = table->model()->index(row, ImportPreviewModel::includeColumn);
    const QRect cell = table->visualRect(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

class TestImportSheetView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Under a made-up translation the sources page shows only translated texts.
    void theChoosePageIsTranslatedWhole()
    {
        PseudoTranslation pseudo;
        Sheet s;
        s.open();
        QCOMPARE(s.current(), s.choose());
        const QStringList unwrapped = PseudoTranslation::unwrappedTexts(*s.view);
        QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(u" | ")));
    }

    // The preview shows what each person does and where, and its columns fit the sheet's table at
    // the usual and at larger text: the phone or address is whole where it can be.
    void thePreviewShowsWorkAndFitsTheTable_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("100%") << 1.0;
        QTest::newRow("150%") << 1.5;
    }
    void thePreviewShowsWorkAndFitsTheTable()
    {
        QFETCH(double, scale);
        TextSize::shared().setScale(scale);
        const auto restore = qScopeGuard([] { TextSize::shared().setScale(1.0); });
        const QString address = QStringLiteral("ada@engines.example");
        QString csv = QStringLiteral("First Name,Last Name,Company,Position,Email Address,Notes,City\n"
                                     "Ada,Lovelace,Analytical Engines,Mathematician,%1,,London\n")
                          .arg(address);
        for (int i = 0; i < 30; ++i)
            csv += QStringLiteral(
                "Maximiliana%1,Wolfeschlegelsteinhausen-Bergerdorff,International "
                "Consolidated Holdings,Senior Principal Vice President,m%1@ex.example,%2,Rome\n")
                       .arg(i)
                       .arg(QString(300, u'n'));
        Sheet s;
        s.handIn(QStringLiteral("connections.csv"), csv);
        s.open();
        // The sheet's size at this text size on a screen that holds it (the test's screen is small).
        s.view->setFixedSize(
            int(ImportSheetView::widthPoints * scale), int(ImportSheetView::heightPoints * scale));
        QCOMPARE(s.current(), s.preview());
        QTableView *table = s.table();
        const QAbstractItemModel *model = table->model();
        QCOMPARE(model->headerData(ImportPreviewModel::workColumn, Qt::Horizontal).toString(),
            QStringLiteral("Work"));
        int ada = -1;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, ImportPreviewModel::reachColumn).data().toString() == address)
                ada = row;
        }
        QVERIFY(ada >= 0);
        QCOMPARE(model->index(ada, ImportPreviewModel::workColumn).data().toString(),
            QStringLiteral("Mathematician \u00B7 Analytical Engines"));
        QHeaderView *columns = table->horizontalHeader();
        QTRY_VERIFY2(columns->length() <= table->viewport()->width(),
            qPrintable(QStringLiteral("%1 > %2").arg(columns->length()).arg(table->viewport()->width())));
        QVERIFY(columns->sectionSize(ImportPreviewModel::reachColumn)
            >= QFontMetrics(tabularFont(12)).horizontalAdvance(address));
    }

    // So do the preview, with its counts and the note about the target, and the done page.
    void thePreviewAndDonePagesAreTranslatedWhole()
    {
        PseudoTranslation pseudo;
        Sheet s;
        s.handIn(QStringLiteral("friends.txt"), twoPeople);
        s.open();
        QCOMPARE(s.current(), s.preview());
        QStringList unwrapped = PseudoTranslation::unwrappedTexts(*s.view);
        QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(u" | ")));
        QTest::mouseClick(s.primary(), Qt::LeftButton);
        QVERIFY(settle([&] { return s.current() == s.done(); }));
        unwrapped = PseudoTranslation::unwrappedTexts(*s.view);
        QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(u" | ")));
    }

    // A file handed to the window while the sheet was closed opens the preview, once.
    void aPendingImportIsReadOnce()
    {
        Sheet s;
        s.handIn(QStringLiteral("friends.txt"), twoPeople);
        QVERIFY(s.workspace.importing());
        s.open();
        QCOMPARE(s.current(), s.preview());
        QCOMPARE(s.source()->text(), QStringLiteral("in friends.txt"));
        QVERIFY(!s.workspace.pendingImport());
        ImportSheetView again(s.data.store.get(), &s.workspace, {});
        again.takePendingImport();
        QCOMPARE(named<QStackedWidget>(&again, "importPages")->currentWidget(),
            named<QWidget>(&again, "importChoose"));
    }

    void pastingAListPreviewsIt()
    {
        Sheet s;
        s.open();
        QCOMPARE(s.current(), s.choose());
        QVERIFY(!s.previewList()->isEnabled());
        s.pasted()->setPlainText(QStringLiteral("  \n "));
        QVERIFY(!s.previewList()->isEnabled());
        QTest::mouseClick(named<QPushButton>(s.choose(), "importExample"), Qt::LeftButton);
        QCOMPARE(s.pasted()->toPlainText(), ImportSheet::exampleList());
        QVERIFY(s.previewList()->isEnabled());
        QTest::mouseClick(s.previewList(), Qt::LeftButton);
        QVERIFY(Sheet::settled(s.view.get()));
        QCOMPARE(s.current(), s.preview());
        QCOMPARE(s.table()->model()->rowCount(), 5);
        QCOMPARE(s.primary()->text(), QStringLiteral("Import 5 People"));
        // Nobody stored, no new jobs, no sample people: neither option shows.
        QVERIFY(!named<QCheckBox>(s.preview(), "importJobs")->isVisibleTo(s.preview()));
        QVERIFY(!named<QCheckBox>(s.preview(), "importRemoveSample")->isVisibleTo(s.preview()));
        // Back keeps the list; the problem of an empty list shows on the choose page.
        QTest::mouseClick(s.back(), Qt::LeftButton);
        QCOMPARE(s.current(), s.choose());
        // A card list without a card holds nobody.
        s.pasted()->setPlainText(QStringLiteral("BEGIN:VCARD\nEND:VCARD"));
        QTest::mouseClick(s.previewList(), Qt::LeftButton);
        QVERIFY(Sheet::settled(s.view.get()));
        QCOMPARE(s.current(), s.choose());
        QVERIFY(s.chooseNotice()->text().startsWith(QStringLiteral("No one found in your list.")));
    }

    // A file dropped on the sources is read like a chosen one; the page is outlined while it hovers.
    void aFileDroppedOnTheSources()
    {
        Sheet s;
        s.open();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("friends.vcf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Lovelace\r\nN:Lovelace;Ada;;;\r\nEND:VCARD\r\n");
        file.close();
        QMimeData mime;
        mime.setUrls({ QUrl::fromLocalFile(path) });
        const QPoint at = s.choose()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s.choose(), &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(s.view->sheet()->dropTargeted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s.choose(), &drop);
        QVERIFY(drop.isAccepted());
        QVERIFY(!s.view->sheet()->dropTargeted());
        QVERIFY(Sheet::settled(s.view.get()));
        QCOMPARE(s.current(), s.preview());
        QCOMPARE(s.source()->text(), QStringLiteral("in friends.vcf"));
    }

    // A file of about 50 MB is read off the main thread: the sheet shows that it is reading, with
    // a Cancel, and the window's events go on being handled until the preview comes up.
    void theWindowAnswersWhileABigFileIsRead()
    {
        Sheet s;
        s.open();
        const QString path = s.files.filePath(QStringLiteral("everyone.vcf"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray card;
            for (int i = 0; file.size() + card.size() < 48 * 1000 * 1000; ++i) {
                card = QStringLiteral(
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Person%1;Sam;;;\r\nFN:Sam Person%1\r\n"
                    "EMAIL:sam%1@example.org\r\nTEL;TYPE=CELL:+1 555 %2\r\nNOTE:Met at the "
                    "spring meetup. Into ceramics\\, cycling and long walks.\r\nEND:VCARD\r\n")
                           .arg(i)
                           .arg(1000000 + i % 9000000)
                           .toUtf8();
                file.write(card);
            }
        }
        int ticks = 0;
        int ticksWhileReading = 0;
        QTimer beat;
        beat.setInterval(10);
        connect(&beat, &QTimer::timeout, [&] {
            ++ticks;
            if (s.current() == s.reading())
                ++ticksWhileReading;
        });
        beat.start();
        s.view->sheet()->openFile(QUrl::fromLocalFile(path));
        QCOMPARE(s.current(), s.reading());
        auto *cancel = s.reading()->findChild<QPushButton *>(QStringLiteral("cancelReading"));
        QVERIFY(cancel);
        QVERIFY(cancel->isVisible());
        QVERIFY(settle([&] { return s.current() == s.preview(); }, std::chrono::minutes(2)));
        QVERIFY2(ticksWhileReading >= 3, qPrintable(QString::number(ticksWhileReading)));
        QVERIFY(s.view->sheet()->rows().size() > 100 * 1000);
    }

    // Cancel on the reading page goes back to the sources.
    void cancelWhileReading()
    {
        Sheet s;
        auto release = std::make_shared<QSemaphore>();
        ImportSheet::Services services;
        services.readImportFile = [release](const QUrl &) {
            release->acquire();
            return ImportFileText { QStringLiteral("Ann Lee"), QString() };
        };
        s.open(services);
        s.view->sheet()->openFile(QUrl::fromLocalFile(QStringLiteral("/tmp/people.txt")));
        QCOMPARE(s.current(), s.reading());
        QTest::mouseClick(
            s.reading()->findChild<QPushButton *>(QStringLiteral("cancelReading")), Qt::LeftButton);
        QCOMPARE(s.current(), s.choose());
        release->release();
        flushPool();
        QCoreApplication::processEvents();
        QCOMPARE(s.current(), s.choose());
    }

    // A file dropped on the people list comes to the sheet as the window hands it in; one that
    // can't be read says why on the sources page, as File → Import does.
    void aDroppedFileThatCantBeReadSaysWhy()
    {
        Sheet s;
        const QString path = s.files.filePath(QStringLiteral("pipe.vcf"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QVERIFY(s.workspace.openImport(QUrl::fromLocalFile(path)));
        QVERIFY(s.workspace.importing());
        s.open();
        QCOMPARE(s.current(), s.choose());
        QCOMPARE(s.chooseNotice()->text(), QStringLiteral("“pipe.vcf” isn’t a file Velka can read."));
        QVERIFY(s.chooseNotice()->isVisibleTo(s.choose()));
    }

    // The address book that cannot be read shows its notice instead of a reading page.
    void anUnreadableAddressBookShowsTheNotice()
    {
        Sheet s;
        ImportSheet::Services services;
        services.contactsAccessMissing = [] { return QtFuture::makeReadyFuture(true); };
        services.readContactsApp = [] { return QtFuture::makeReadyFuture(QList<ParsedRow> {}); };
        s.open(services);
        QTest::mouseClick(s.contacts(), Qt::LeftButton);
        QVERIFY(settle([&] { return s.view->sheet()->noContactsAccess(); }));
        QCOMPARE(s.current(), s.choose());
        QCOMPARE(s.chooseNotice()->text(), AddressBook::noAccessNotice());
        QVERIFY(s.chooseNotice()->isWarning());
    }

    // The desktop's address book, as the window wires it: its people come up in the preview.
    void theAddressBookPreviewsItsPeople()
    {
        auto book = std::make_shared<FakeAddressBook>();
        AddressCard ada;
        ada.givenName = QStringLiteral("Ada");
        ada.familyName = QStringLiteral("Lovelace");
        ada.emailAddresses = { QStringLiteral("ada@example.org") };
        AddressCard firm;
        firm.isPerson = false;
        firm.organizationName = QStringLiteral("Analytical Engines");
        book->stored = { ada, firm };
        AddressBook::setShared(book);
        Sheet s;
        s.open(ImportSheet::Services::desktop(s.data.store.get()));
        QTest::mouseClick(s.contacts(), Qt::LeftButton);
        QVERIFY(settle([&] { return s.current() == s.preview(); }));
        QCOMPARE(s.source()->text(), QStringLiteral("in Contacts"));
        QCOMPARE(s.table()->model()->rowCount(), 1);
        // Unreadable: the notice, and the sources stay.
        book->readable = false;
        QTest::mouseClick(s.back(), Qt::LeftButton);
        QTest::mouseClick(s.contacts(), Qt::LeftButton);
        QVERIFY(settle([&] { return s.view->sheet()->noContactsAccess(); }));
        QCOMPARE(s.current(), s.choose());
        QCOMPARE(s.chooseNotice()->text(), AddressBook::noAccessNotice());
        AddressBook::setShared(nullptr);
    }

    void ticksFilterAndTheButton()
    {
        Sheet s;
        s.handIn(QStringLiteral("friends.txt"), twoPeople);
        s.open();
        QTableView *table = s.table();
        clickTick(table, 0);
        QCOMPARE(s.view->sheet()->tickedCount(), 1);
        QCOMPARE(s.primary()->text(), QStringLiteral("Import 1 Person"));
        QCOMPARE(s.tickAll()->checkState(), Qt::PartiallyChecked);
        clickTick(table, 1);
        QVERIFY(!s.primary()->isEnabled());
        QTest::mouseClick(s.tickAll(), Qt::LeftButton);
        QCOMPARE(s.view->sheet()->tickedCount(), 2);
        QCOMPARE(s.tickAll()->text(), QStringLiteral("Select All"));
        QTest::keyClicks(named<QLineEdit>(s.preview(), "importFilter"), QStringLiteral("herr"));
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(s.tickAll()->text(), QStringLiteral("Select All Shown"));
        named<QLineEdit>(s.preview(), "importFilter")->setText(QStringLiteral("nobody"));
        QCOMPARE(table->model()->rowCount(), 0);
        QVERIFY(!s.tickAll()->isEnabled());
    }

    // A name typed into its cell is split into first and last name.
    void aNameCellEditsTheRow()
    {
        Sheet s;
        s.handIn(QStringLiteral("friends.txt"), twoPeople);
        s.open();
        QAbstractItemModel *model = s.table()->model();
        const QModelIndex name = model->index(1, ImportPreviewModel::nameColumn);
        QVERIFY(model->setData(name, QStringLiteral("Tomás de la Cruz")));
        const auto row = s.view->sheet()->rows().at(1);
        QCOMPARE(row.parsed.contact.firstName, QStringLiteral("Tomás"));
        QCOMPARE(row.parsed.contact.lastName, QStringLiteral("de la Cruz"));
        QCOMPARE(model->data(name).toString(), QStringLiteral("Tomás de la Cruz"));
        const QModelIndex where = model->index(0, ImportPreviewModel::whereColumn);
        QVERIFY(model->data(where, ImportPreviewModel::highlightRole).toBool());
        QCOMPARE(model->data(where, Qt::ToolTipRole).toString(),
            QStringLiteral("Read from how the name was saved"));
        QVERIFY(model->setData(where, QString()));
        QVERIFY(!model->data(where, ImportPreviewModel::highlightRole).toBool());
        QVERIFY(!model->data(where, Qt::ToolTipRole).isValid());
    }

    // Return ends the typing in a cell; it does not press the sheet's default button.
    void returnInACellKeepsThePreview()
    {
        Sheet s;
        s.handIn(QStringLiteral("friends.txt"), twoPeople);
        // As the window shows it: inside a dialog, whose default button Return would press.
        QDialog dialog;
        auto *view = new ImportSheetView(s.data.store.get(), &s.workspace, {}, &dialog);
        (new QVBoxLayout(&dialog))->addWidget(view);
        view->takePendingImport();
        QVERIFY(Sheet::settled(view));
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTableView *table = named<QTableView>(view, "importTable");
        const QModelIndex name = table->model()->index(1, ImportPreviewModel::nameColumn);
        table->edit(name);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Tom Herrera"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(settle(
            [&] { return view->sheet()->rows().at(1).parsed.contact.firstName == QLatin1String("Tom"); }));
        flush();
        QCOMPARE(named<QStackedWidget>(view, "importPages")->currentWidget(),
            named<QWidget>(view, "importPreview"));
        QVERIFY(!view->sheet()->importing());
        QVERIFY(dialog.isVisible());
    }

    // The import button saves, the done page says so, and its button shows the people.
    void importingEndsOnTheDonePage()
    {
        Sheet s;
        s.handIn(QStringLiteral("friends.txt"), twoPeople);
        s.open();
        QSignalSpy finished(s.view.get(), &ImportSheetView::finished);
        QTest::mouseClick(s.primary(), Qt::LeftButton);
        QVERIFY(settle([&] { return s.current() == s.done(); }));
        QCOMPARE(named<QLabel>(s.done(), "importDoneTitle")->text(), QStringLiteral("Added 2 people"));
        QVERIFY(s.data.catchUp());
        QCOMPARE(s.workspace.selectedContactIds().size(), 1);
        QCOMPARE(named<QPushButton>(s.done(), "importDoneButton")->text(), QStringLiteral("Show Contacts"));
        s.workspace.setDestination(Destination::keepWarm());
        QTest::mouseClick(named<QPushButton>(s.done(), "importDoneButton"), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(s.workspace.destination(), std::optional<Destination>(Destination::contacts()));
    }

    // Escape cancels on the choose page and on the preview.
    void escapeCancels()
    {
        Sheet s;
        s.open();
        QSignalSpy finished(s.view.get(), &ImportSheetView::finished);
        QApplication::setActiveWindow(s.view.get());
        QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
        // A button's shortcut clicks it a moment later, as a click the user can see.
        QTest::keyClick(named<QPushButton>(s.choose(), "importChooseCancel"), Qt::Key_Escape);
        QVERIFY(settle([&] { return finished.size() == 1; }));
        s.view->sheet()->load(twoPeople, QStringLiteral("x"));
        QVERIFY(Sheet::settled(s.view.get()));
        QTest::keyClick(named<QPushButton>(s.preview(), "importPreviewCancel"), Qt::Key_Escape);
        QVERIFY(settle([&] { return finished.size() == 2; }));
    }
};

VELKA_TEST_WIDGETS_MAIN(TestImportSheetView)
} // namespace tst_importsheetview
#include "tst_importsheetview.moc"

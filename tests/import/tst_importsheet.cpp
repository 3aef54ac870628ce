/*
 * Drives the import sheet from choosing a source to the done page, and checks its stages, counts
 * and sentences as well as what reaches the store. Reading and saving end some time after the call
 * that starts them, so a test starts one and waits with readingEnds() or settle() before it looks.
 * Tests of the preview mostly skip the reading and hand rows from parsed() straight to
 * showPreview(). Others swap the sheet's services to hold a reading back, or to play the address
 * book or the backup import. The class keeps no shared state: a test that needs data makes its own
 * store, and calls catchUp() before reading people from it.
 */
#include "import/importsheet.h"
#include "support/testmain.h"

#include "import/importfile.h"
#include "import/importgate.h"
#include "import/importlimits.h"
#include "import/importtext.h"
#include "import/webbackupimport.h"
#include "keepwarm/linkedinreminder.h"
#include "support/encryptedstore.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

#include <sys/stat.h>

namespace tst_importsheet {

namespace {

Contact person(const QString &first, const QString &last, const QString &email = {})
{
    Contact c;
    c.firstName = first;
    c.lastName = last;
    c.email = email;
    return c;
}

// A row as the reader would give it, for tests that begin at the preview. It isn't marked as
// decoded by the naming convention; tests that need such rows load a text instead.
ParsedRow parsed(const QString &first, const QString &last, const QString &email = {})
{
    ParsedRow row;
    row.contact = person(first, last, email);
    row.contact.cadenceDays = 0;
    // The name as it stood in the source, kept apart from the split name. The filter searches it
    // too.
    row.rawName = first + QLatin1Char(' ') + last;
    return row;
}

// The number goes into both name and address, so the rows are distinct people, and a filter such
// as "person1" finds exactly one of them in the short lists used here.
QList<ParsedRow> newPeople(int count)
{
    QList<ParsedRow> rows;
    for (int i = 0; i < count; ++i)
        rows << parsed(QStringLiteral("Person%1").arg(i), QStringLiteral("Lee"),
            QStringLiteral("p%1@example.org").arg(i));
    return rows;
}

// Fakes the outcome of an import, so that the result texts can be checked without a store. The ids
// are made up and matter by their number: three added people get 100, 101 and 102.
ContactImport::Summary summary(
    int added, int jobs, int websites = 0, QStringList circles = {}, bool sample = false)
{
    ContactImport::Summary s;
    for (int i = 0; i < added; ++i)
        s.ids << 100 + i;
    s.jobChanges = jobs;
    s.websitesFromEmail = websites;
    s.eventCircles = circles;
    s.replacedSample = sample;
    return s;
}

// A card that can't be read becomes an empty text, which then fails the check for exactly one row.
QString clientCard(const QString &file)
{
    return readImportText(QUrl::fromLocalFile(QStringLiteral(VELKA_FIXTURES "/import/clients/") + file))
        .value_or(QString());
}

// The reading started on the sheet (a file, a text) has ended, off the main thread.
bool readingEnds(const ImportSheet &sheet)
{
    // True once the sheet has left the reading stage, whichever way it went. The caller still has
    // to check whether that led to the preview or back to the choose stage.
    return settle([&sheet] { return sheet.stage() != ImportSheet::Stage::reading; });
}

// Tells a key that was never stored from one stored with an empty value, which value() alone would
// not.
std::optional<QString> storedSetting(Store &store, const QString &key)
{
    const auto settings = store.network()->settings;
    if (!settings.contains(key))
        return std::nullopt;
    return settings.value(key);
}

} // namespace

class TestImportSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- Choosing and reading ---

    void nobodyFoundStaysInTheChooseStage()
    {
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        // Nothing but white space does not count as a pasted list, so its preview stays disabled.
        sheet.setPasted(QStringLiteral("   \n\n  \t "));
        QVERIFY(!sheet.canPreviewPasted());
        // load() goes past that check, which makes the reading itself find nobody. The label
        // passed here comes back in the message.
        sheet.load(QStringLiteral("\n\n"), QStringLiteral("your list"));
        QVERIFY(readingEnds(sheet));
        QCOMPARE(sheet.stage(), ImportSheet::Stage::choose);
        QCOMPARE(sheet.problem().value_or(QString()),
            QStringLiteral(
                "No one found in your list. Contacts files end in .vcf or .csv; a pasted list needs one "
                "person per line."));
    }

    void theExampleListPreviewsFivePeople()
    {
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        // Fills the paste field with the example and doesn't read it yet; the preview is a step of
        // its own, as for a text the user pasted.
        sheet.tryExample();
        QVERIFY(sheet.canPreviewPasted());
        sheet.previewPasted();
        QVERIFY(readingEnds(sheet));
        QCOMPARE(sheet.stage(), ImportSheet::Stage::preview);
        QCOMPARE(sheet.source(), QStringLiteral("your list"));
        QCOMPARE(sheet.rows().size(), 5);
        QVERIFY(!sheet.problem());
        // Four of the five lines carry an event and a year.
        QCOMPARE(sheet.decodedCount(), 4);
        // The hint in the empty field is the first line of the example, so the two can't drift
        // apart.
        QCOMPARE(
            ImportSheet::examplePlaceholder(), ImportSheet::exampleList().split(QLatin1Char('\n')).first());
    }

    void aChosenFileThatIsNotTextSaysSo()
    {
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo.vcf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The literal is in two pieces because the A would otherwise be taken as a further hex
        // digit of the escape before it.
        file.write(QByteArray("\xFF\xFE"
                              "A",
            3)); // UTF-16 cut in the middle of a code unit
        file.close();
        sheet.openFile(QUrl::fromLocalFile(path));
        QVERIFY(readingEnds(sheet));
        QCOMPARE(sheet.stage(), ImportSheet::Stage::choose);
        QCOMPARE(sheet.problem().value_or(QString()),
            QStringLiteral("Couldn\u2019t read photo.vcf \u2014 is it a text file?"));
        // Dropped, the same file says the same.
        ImportSheet other(data.store.get());
        // A drop without files is turned down by the return value alone. It starts no reading and
        // sets no problem.
        QVERIFY(!other.dropFiles({}));
        QVERIFY(!other.problem());
        QVERIFY(other.dropFiles({ QUrl::fromLocalFile(path) }));
        QVERIFY(readingEnds(other));
        QCOMPARE(other.stage(), ImportSheet::Stage::choose);
        // Compares with the first sheet and not with a text, so choosing and dropping can't end up
        // with different wording.
        QCOMPARE(other.problem(), sheet.problem());
    }

    // A file past the size cap is not read; the sheet says why.
    void aFileTooLargeIsRefused()
    {
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("everyone.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte past the limit, the smallest size that has to be refused. Resizing sets the
        // length without writing that much data.
        QVERIFY(file.resize(maxImportFileBytes + 1));
        file.close();
        sheet.openFile(QUrl::fromLocalFile(path));
        QVERIFY(readingEnds(sheet));
        QCOMPARE(sheet.stage(), ImportSheet::Stage::choose);
        // Takes the expected sentence from the file reader itself: the sheet has to pass it on
        // unchanged.
        QCOMPARE(sheet.problem().value_or(QString()), readImportFile(QUrl::fromLocalFile(path)).problem);
        // Without this, two empty sentences would also be equal above.
        QVERIFY(!sheet.problem()->isEmpty());
    }

    void aDroppedFileOpensItsPreview()
    {
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("friends.vcf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Lovelace\r\nN:Lovelace;Ada;;;\r\nEND:VCARD\r\n");
        file.close();
        // A drop needs no further step. The reading starts at once and the preview opens under the
        // name of the file.
        QVERIFY(sheet.dropFiles({ QUrl::fromLocalFile(path) }));
        QVERIFY(readingEnds(sheet));
        QCOMPARE(sheet.stage(), ImportSheet::Stage::preview);
        QCOMPARE(sheet.source(), QStringLiteral("friends.vcf"));
        QCOMPARE(sheet.rows().first().parsed.contact.fullName(), QStringLiteral("Ada Lovelace"));
    }

    // A quote that never closes refuses the file, naming its line, instead of reading everyone
    // after it into one field.
    void anUnclosedQuoteIsRefusedWithItsLine()
    {
        EncryptedStore data;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("people.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name,Email,Where met\r\nAnn Lee,ann@example.org,\"Berlin\r\n");
        // Without the refusal, these 2000 lines would all become part of the one open field, and
        // the file would seem to hold a single person.
        for (int i = 0; i < 2000; ++i)
            file.write(QStringLiteral("Person %1,p%1@example.org,Expo\r\n").arg(i).toUtf8());
        file.close();
        ImportSheet sheet(data.store.get());
        sheet.openFile(QUrl::fromLocalFile(path));
        QVERIFY(readingEnds(sheet));
        QCOMPARE(sheet.stage(), ImportSheet::Stage::choose);
        // No part of the file is offered, so nobody can import a list that is silently cut short.
        QVERIFY(sheet.rows().isEmpty());
        QCOMPARE(sheet.problem().value_or(QString()),
            QStringLiteral("Line 2 of people.csv opens a quote that never closes, so nobody after it could "
                           "be read. Close the quote or remove it, and import the file again."));
    }

    // What can't be read as a file says why, the same whether it was chosen or dropped.
    void refusedFilesSayWhy_data()
    {
        // The kind decides what the test creates and also gives the file its name, which is why
        // the expected sentences repeat it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a pipe") << QStringLiteral("fifo")
                                << QStringLiteral("“fifo.vcf” isn’t a file Velka can read.");
        QTest::newRow("a link to /dev/zero")
            << QStringLiteral("zero") << QStringLiteral("“zero.vcf” isn’t a file Velka can read.");
        QTest::newRow("a link loop") << QStringLiteral("loop")
                                     << QStringLiteral("The file “loop.vcf” couldn’t be opened.");
        QTest::newRow("a folder") << QStringLiteral("folder")
                                  << QStringLiteral("“folder.vcf” is a folder. Choose a file instead.");
        QTest::newRow("too large") << QStringLiteral(
            "large") << QStringLiteral("The file “large.vcf” is too large to import (over 50 MB).");
        QTest::newRow("not text") << QStringLiteral("binary")
                                  << QStringLiteral("Couldn’t read binary.vcf — is it a text file?");
    }

    void refusedFilesSayWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        EncryptedStore data;
        QTemporaryDir dir;
        const QString path = dir.filePath(kind + QStringLiteral(".vcf"));
        // mkfifo takes a path in the encoding of the file system, not a QString.
        const QByteArray name = QFile::encodeName(path);
        if (kind == QLatin1String("fifo")) {
            // Opening a pipe nobody writes to blocks, so the reader has to find out what it is
            // before it opens it the usual way.
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            // Reading this to the end would never finish. The link has an ordinary name, so the
            // check must look at what it leads to.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("loop")) {
            // Two links that point at each other. Following them leads nowhere, and the system
            // gives up with an error.
            QVERIFY(QFile::link(path + QStringLiteral(".2"), path));
            QVERIFY(QFile::link(path, path + QStringLiteral(".2")));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(kind + QStringLiteral(".vcf")));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("large")) {
                // One megabyte over the limit named in the message, made by length alone.
                QVERIFY(file.resize(51 * 1024 * 1024));
            } else {
                // The bytes contain zeros, so the length comes from the array, less the closing
                // zero. A length taken as for a C string would stop at the first zero.
                static const char png[] = "\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR\x00\x00\x00\x10";
                file.write(png, sizeof png - 1);
            }
        }
        // Both ways in are tried on a new sheet each, so that a problem left by the first can't
        // pass for the second.
        for (const bool dropped : { false, true }) {
            ImportSheet sheet(data.store.get());
            if (dropped)
                QVERIFY(sheet.dropFiles({ QUrl::fromLocalFile(path) }));
            else
                sheet.openFile(QUrl::fromLocalFile(path));
            QVERIFY(readingEnds(sheet));
            QCOMPARE(sheet.stage(), ImportSheet::Stage::choose);
            QCOMPARE(sheet.problem().value_or(QString()), problem);
        }
    }

    // Values past the stored limits are cut, and the preview says which rows were.
    void longValuesAreCutAndSaySo()
    {
        EncryptedStore data;
        // A million characters for the place, and 11 characters repeated 50,000 times, 550,000 in
        // all, for the note. Both are meant to be far over their limits.
        const QString where = QString(1000 * 1000, u'w');
        const QString note = QStringLiteral("Long note. ").repeated(50 * 1000);
        ImportSheet sheet(data.store.get());
        // A comma in the name: what follows is where they met.
        sheet.load(QStringLiteral("Name,Email,Notes\n\"Ann Lee, ") + where
                + QStringLiteral("\",ann@example.org,\"") + note
                + QStringLiteral("\"\nBob Ray,bob@example.org,Fine\n"),
            QStringLiteral("your list"));
        QVERIFY(readingEnds(sheet));
        QCOMPARE(sheet.rows().size(), 2);
        const ImportSheet::PreviewRow ann = sheet.rows().at(0);
        QVERIFY(ann.shortened);
        // Exactly the limit and no less: the ellipsis checked next is counted in it.
        QCOMPARE(ann.parsed.contact.metEvent.size(), ImportLimits::fieldLength);
        QVERIFY(ann.parsed.contact.metEvent.endsWith(QChar(0x2026)));
        QCOMPARE(ann.parsed.contact.notes.size(), ImportLimits::noteLength);
        // The second row fits, so the mark belongs to single rows and not to the whole file.
        QVERIFY(!sheet.rows().at(1).shortened);
        sheet.startImport();
        QVERIFY(settle([&] { return sheet.stage() == ImportSheet::Stage::done; }));
        QVERIFY(data.catchUp());
        const QList<Contact> stored = data.store->network()->contacts;
        QCOMPARE(stored.size(), 2);
        // Looks at the stored people as well, since the preview and the write are different steps
        // and the limits have to hold in the store.
        for (const Contact &person : stored) {
            QVERIFY(person.metEvent.size() <= ImportLimits::fieldLength);
            QVERIFY(person.notes.size() <= ImportLimits::noteLength);
        }
    }

    // Read in pieces, a file gives the rows it gives read whole, in order.
    void readingInPiecesGivesTheSameRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("people");
        // Text before the first card, between cards, and a lower-case "begin:vcard": a cut between
        // two pieces has to cope with all of them. Every round adds one named card and one with
        // nothing but a company, which is no person, so 2500 people come from 5000 cards.
        QString cards = QStringLiteral("Some text before the first card\r\n");
        for (int i = 0; i < 2500; ++i)
            cards += QStringLiteral("begin:vcard\r\nFN:Ann %1\r\nEND:VCARD\r\nafter the end %1\r\n"
                                    "BEGIN:VCARD\r\nORG:Only a company\r\nEND:VCARD\r\n")
                         .arg(i);
        QString csv = QStringLiteral("Name,Email,Notes\n");
        QString list;
        for (int i = 0; i < 2500; ++i) {
            // The note runs over two lines inside quotes. A piece that ended at any line break
            // would tear such a row apart.
            csv += QStringLiteral("Ann %1,a%1@b.org,\"over\ntwo lines\"\n").arg(i);
            // The example has five people, so 2500 copies make 12,500 rows.
            list += ImportSheet::exampleList() + u'\n';
        }
        QTest::newRow("vCards") << cards << 2500;
        QTest::newRow("a CSV") << csv << 2500;
        QTest::newRow("a pasted list") << list << 12500;
    }

    void readingInPiecesGivesTheSameRows()
    {
        QFETCH(QString, text);
        // The reading in one go is the measure for the reading in pieces.
        const QList<ParsedRow> whole = ContactImport::parse(text);
        QList<ParsedRow> pieces;
        // Starts below any real count, so the check at the end also fails when the callback is
        // never called.
        qsizetype most = -1;
        int calls = 0;
        // The first callback hears how many rows to expect at most, the second takes over the rows
        // piece by piece.
        ContactImport::parseInPieces(
            text, [&](qsizetype expected) { most = expected; },
            [&](QList<ParsedRow> &&piece) {
                ++calls;
                pieces += piece;
            });
        QCOMPARE(pieces.size(), whole.size());
        for (qsizetype i = 0; i < whole.size(); ++i) {
            // Made a moment apart.
            pieces[i].contact.createdAt = whole.at(i).contact.createdAt;
            QCOMPARE(pieces.at(i), whole.at(i));
        }
        // The expected number may be too high, as some cards or lines turn out to be nobody, but
        // it must not be too low.
        QVERIFY(most >= whole.size());
        // Ties both readings to a known number. Otherwise two equally empty results would count as
        // the same.
        QTEST(int(whole.size()), "people");
        // About a thousand at a time.
        QVERIFY(calls >= 3);
    }

    // Cancel leaves the reading stage at once; what the reading finds later is dropped.
    void cancellingAReadingDropsItsResult()
    {
        EncryptedStore data;
        ImportSheet::Services services;
        // Shared with the service, because the reading runs on another thread and must not depend
        // on this function's variables.
        auto release = std::make_shared<QSemaphore>();
        // Stands in for the file reader and waits for a permit, so the test decides when a reading
        // ends. The path given to openFile() therefore needs no real file.
        services.readImportFile = [release](const QUrl &) {
            release->acquire();
            return ImportFileText { QStringLiteral("Ann Lee\nBob Ray"), QString() };
        };
        ImportSheet sheet(data.store.get(), services);
        sheet.openFile(QUrl::fromLocalFile(QStringLiteral("/tmp/people.txt")));
        QCOMPARE(sheet.stage(), ImportSheet::Stage::reading);
        // The reader is still waiting for its permit here, so the stage changes without the
        // reading having ended.
        sheet.cancelReading();
        QCOMPARE(sheet.stage(), ImportSheet::Stage::choose);
        // Now the cancelled reading may finish. Its result has to arrive before the checks below
        // mean anything.
        release->release();
        // First lets the pool finish its work, then lets the main thread handle what was sent to
        // it. Without both, the late result might not have had its chance to show up.
        flushPool();
        QCoreApplication::processEvents();
        QCOMPARE(sheet.stage(), ImportSheet::Stage::choose);
        QVERIFY(sheet.rows().isEmpty());
        QVERIFY(!sheet.problem());
        // A later reading is not superseded by the cancelled one.
        release->release();
        // The permit was given beforehand, so this reading doesn't wait. It has to reach the
        // preview although an earlier one was cancelled.
        sheet.openFile(QUrl::fromLocalFile(QStringLiteral("/tmp/people.txt")));
        QVERIFY(readingEnds(sheet));
        QCOMPARE(sheet.rows().size(), 2);
    }

    // --- The preview ---

    void theTargetIsPresetFromTheTickedCount_data()
    {
        QTest::addColumn<int>("fresh");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("target");
        // The last count that gets the target of 90 days; with one person more, the next row
        // expects none.
        QTest::newRow("50 new") << 50 << 0 << 90;
        QTest::newRow("51 new") << 51 << 0 << 0;
        // 52 rows, but the stored two start unticked. The 50 ticked ones decide, so the target is
        // preset after all.
        QTest::newRow("50 new and 2 stored") << 50 << 2 << 90;
    }
    void theTargetIsPresetFromTheTickedCount()
    {
        QFETCH(int, fresh);
        QFETCH(int, stored);
        QFETCH(int, target);
        EncryptedStore data;
        QList<ParsedRow> rows = newPeople(fresh);
        for (int i = 0; i < stored; ++i) {
            const QString email = QStringLiteral("here%1@example.org").arg(i);
            // The same address goes into the store and into a row, which is what makes that row a
            // known person.
            data.add(person(QStringLiteral("Here%1").arg(i), QStringLiteral("Lee"), email));
            rows << parsed(QStringLiteral("Here%1").arg(i), QStringLiteral("Lee"), email);
        }
        ImportSheet sheet(data.store.get());
        // The last argument tells whether the rows come from a LinkedIn export. It has no part in
        // the target, but decides whether an import leaves the LinkedIn stamp.
        sheet.showPreview(rows, QStringLiteral("a.csv"), false);
        QCOMPARE(sheet.tickedCount(), fresh);
        QCOMPARE(sheet.options().cadenceDays, target);
    }

    // A stored person starts unticked under their stored name; a sample person is never matched.
    void storedPeopleStartUnticked()
    {
        EncryptedStore data;
        data.add(person(QStringLiteral("Ada"), QStringLiteral("Byron"), QStringLiteral("ada@example.org")));
        // Has the same name and address as the second row and would match it, were it not for the
        // sample mark.
        Contact sample
            = person(QStringLiteral("Sam"), QStringLiteral("Sample"), QStringLiteral("sam@example.org"));
        sample.isSample = true;
        data.add(sample);
        ImportSheet sheet(data.store.get());
        // The first row differs from the stored person in last name and in the case of the
        // address. The address is enough to recognise her.
        sheet.showPreview(
            { parsed(QStringLiteral("Ada"), QStringLiteral("Lovelace"), QStringLiteral("ADA@example.org")),
                parsed(QStringLiteral("Sam"), QStringLiteral("Sample"), QStringLiteral("sam@example.org")) },
            QStringLiteral("a.vcf"), false);
        const ImportSheet::PreviewRow ada = sheet.rows().at(0);
        QVERIFY(!ada.include);
        // The stored name is shown and not the one from the file, so the user sees who is meant.
        QCOMPARE(ada.existing.value_or(QString()), QStringLiteral("Ada Byron"));
        // Neither side has a company or role, so there is no job to report.
        QVERIFY(!ada.newJob);
        QVERIFY(ada.jobLine.isEmpty());
        const ImportSheet::PreviewRow sam = sheet.rows().at(1);
        QVERIFY(sam.include);
        QVERIFY(!sam.existing);
        QVERIFY(sheet.showsSampleOption());
        // Counts one and not two: the row that resembles a sample person is a newcomer.
        QCOMPARE(sheet.summaryLine(), QStringLiteral("1 already in Velka, left out"));
    }

    void aNewJobIsDescribed_data()
    {
        QTest::addColumn<QString>("oldRole");
        QTest::addColumn<QString>("oldCompany");
        QTest::addColumn<QString>("newRole");
        QTest::addColumn<QString>("newCompany");
        QTest::addColumn<QString>("line");
        QTest::newRow("both sides whole") << "Engineer"
                                          << "Acme"
                                          << "CTO"
                                          << "Globex"
                                          << "Ada Byron: Engineer \u00B7 Acme \u2192 CTO \u00B7 Globex";
        // A missing part takes its separator with it, so no dot is left standing alone at either
        // side of the arrow.
        QTest::newRow("no old role") << ""
                                     << "Acme"
                                     << "CTO"
                                     << "Globex"
                                     << "Ada Byron: Acme \u2192 CTO \u00B7 Globex";
        QTest::newRow("no new role") << "Engineer"
                                     << "Acme"
                                     << ""
                                     << "Globex"
                                     << "Ada Byron: Engineer \u00B7 Acme \u2192 Globex";
        // The file gives no company, so the stored one is carried over and the line still shows a
        // whole job on the right.
        QTest::newRow("new role, company kept")
            << "Engineer"
            << "Acme"
            << "Manager"
            << ""
            << "Ada Byron: Engineer \u00B7 Acme \u2192 Manager \u00B7 Acme";
    }
    void aNewJobIsDescribed()
    {
        QFETCH(QString, oldRole);
        QFETCH(QString, oldCompany);
        QFETCH(QString, newRole);
        QFETCH(QString, newCompany);
        QFETCH(QString, line);
        EncryptedStore data;
        Contact ada
            = person(QStringLiteral("Ada"), QStringLiteral("Byron"), QStringLiteral("ada@example.org"));
        ada.role = oldRole;
        ada.company = oldCompany;
        // The stored copy has the id that the offered job must point to; the contact built above
        // has none yet.
        const Contact stored = data.add(ada);
        ParsedRow row
            = parsed(QStringLiteral("Ada"), QStringLiteral("Byron"), QStringLiteral("ada@example.org"));
        row.contact.role = newRole;
        row.contact.company = newCompany;
        ImportSheet sheet(data.store.get());
        sheet.showPreview({ row }, QStringLiteral("Connections.csv"), true);
        const ImportSheet::PreviewRow shown = sheet.rows().first();
        QVERIFY(shown.newJob);
        QCOMPARE(shown.newJob->contactID, *stored.id);
        QCOMPARE(shown.jobLine, line);
        QCOMPARE(sheet.newJobCount(), 1);
        // The job counts right away: updating jobs is on unless the user turns it off.
        QCOMPARE(sheet.jobUpdates().size(), 1);
    }

    // The same person exported by another address book differs in the organisation's units, letter
    // case and punctuation: that is no new job, and neither is a card read again.
    void anotherClientsCardIsNoNewJob_data()
    {
        // The test tells the two forms apart by the ending ".vcf". Anything else is read as
        // company and role with a bar between them.
        QTest::addColumn<QString>("storedFrom"); // a client's card, or the fields an earlier import kept
        QTest::addColumn<QString>("card");
        // The organisation comes in capitals with a full stop and a unit after the semicolon, and
        // the title in lower case.
        const QString webmail = QStringLiteral(
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:John Public\r\nN:Public;John;;;\r\nORG:ACME Corp.;Legal\r\n"
            "TITLE:counsel\r\nEMAIL;TYPE=work:john.public@acme.example\r\nEND:VCARD\r\n");
        QTest::newRow("webmail after the phone") << QStringLiteral("iphone.vcf") << webmail;
        // Here the units are part of the stored company. A comparison of the plain texts would
        // take the shorter name on the card for a new employer.
        QTest::newRow("units kept by an earlier import")
            << QStringLiteral("Acme Corp;Legal;EMEA|Counsel") << clientCard(QStringLiteral("iphone.vcf"));
        // Each card is compared with itself, so that reading the same file again reports nothing.
        for (const char *file :
            { "iphone.vcf", "android.vcf", "google.vcf", "outlook.vcf", "thunderbird.vcf", "fastmail.vcf" })
            QTest::newRow(file) << QString::fromLatin1(file) << clientCard(QString::fromLatin1(file));
    }
    void anotherClientsCardIsNoNewJob()
    {
        QFETCH(QString, storedFrom);
        QFETCH(QString, card);
        const QList<ParsedRow> rows = ContactImport::parse(card);
        QCOMPARE(rows.size(), 1);
        Contact here;
        if (storedFrom.endsWith(QLatin1String(".vcf"))) {
            // value(0) gives an empty row when the card can't be read. The check for a known
            // person fails then, without reaching outside the list.
            here = ContactImport::parse(clientCard(storedFrom)).value(0).contact;
        } else {
            // Starts from the person on the card, so name and address match for certain and the
            // job is the only thing that differs.
            here = rows.first().contact;
            here.company = storedFrom.section(u'|', 0, 0);
            here.role = storedFrom.section(u'|', 1, 1);
        }
        EncryptedStore data;
        data.add(here);
        ImportSheet sheet(data.store.get());
        sheet.showPreview(rows, QStringLiteral("contacts.vcf"), false);
        const ImportSheet::PreviewRow shown = sheet.rows().first();
        // Has to hold first: a row that matched nobody would have no new job either, and the
        // checks after it would prove nothing.
        QVERIFY(shown.existing);
        QVERIFY(!shown.newJob);
        QVERIFY(shown.jobLine.isEmpty());
        QCOMPARE(sheet.newJobCount(), 0);
        QVERIFY(sheet.jobUpdates().isEmpty());
    }

    // Colleagues' cards carry their company's website. Bob's card, read after Alice's, is Bob: the
    // default button adds him and changes nothing of Alice.
    void colleaguesWithOneCompanySiteStayTwoPeople()
    {
        const QString alice = QStringLiteral(
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Alice Smith\r\nN:Smith;Alice;;;\r\nORG:IBM\r\n"
            "TITLE:Engineer\r\nEMAIL;TYPE=WORK:alice.smith@ibm.com\r\nURL;WORK:http://www.ibm.com\r\n"
            "END:VCARD\r\n");
        const QString bob = QStringLiteral(
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob Jones\r\nN:Jones;Bob;;;\r\nORG:IBM\r\n"
            "TITLE:Account Manager\r\nEMAIL;TYPE=WORK:bob.jones@ibm.com\r\nURL;WORK:http://www.ibm.com\r\n"
            "END:VCARD\r\n");
        EncryptedStore data;
        // Both cards go through the same store with a sheet of their own, so the second is
        // compared with the person the first one added.
        for (const QString &card : { alice, bob }) {
            ImportSheet sheet(data.store.get());
            sheet.load(card, QStringLiteral("card.vcf"));
            QVERIFY(readingEnds(sheet));
            QCOMPARE(sheet.rows().size(), 1);
            const ImportSheet::PreviewRow row = sheet.rows().first();
            QVERIFY(row.include);
            QVERIFY(!row.existing);
            QVERIFY(!row.newJob);
            // The line may be missing or say something else, as long as it doesn't claim that
            // someone is already here.
            QVERIFY(sheet.summaryLine().isEmpty() || !sheet.summaryLine().contains(QLatin1String("already")));
            QCOMPARE(sheet.primaryTitle(), QStringLiteral("Import 1 Person"));
            sheet.startImport();
            QVERIFY(settle([&] { return sheet.stage() == ImportSheet::Stage::done; }));
            // The next sheet looks for known people in the snapshot. Without waiting, Alice might
            // not be in it yet and the website would have nobody to match.
            QVERIFY(data.catchUp());
        }
        const auto network = data.store->network();
        QCOMPARE(network->contacts.size(), 2);
        QVERIFY(network->profileChanges.isEmpty());
        // The roles show that neither card has overwritten the other person.
        for (const Contact &c : network->contacts)
            QCOMPARE(c.role,
                c.firstName == QLatin1String("Alice") ? QStringLiteral("Engineer")
                                                      : QStringLiteral("Account Manager"));
    }

    // A link identifies a stored person only when it is their own profile, and only when no other
    // row of the file carries it too; a website counts together with the name.
    void whichLinksRecogniseSomeone_data()
    {
        QTest::addColumn<QStringList>("storedLinks");
        QTest::addColumn<QStringList>("rowLinks"); // one row each, named Ben Ode
        QTest::addColumn<bool>("recognised"); // the first row
        QTest::newRow("own profile") << QStringList { "https://www.linkedin.com/in/ann-lee" }
                                     << QStringList { "http://linkedin.com/in/ann-lee/" } << true;
        // The stored side has one owner for this link, but two rows claim it, so it can't say
        // which of them is her.
        QTest::newRow("a profile two rows share")
            << QStringList { "https://github.com/ann" }
            << QStringList { "https://github.com/ann", "https://github.com/ann" } << false;
        // The host is the same as for a personal profile. It is the path that makes it a page many
        // people may list.
        QTest::newRow("a company page") << QStringList { "https://www.linkedin.com/company/ibm" }
                                        << QStringList { "https://www.linkedin.com/company/ibm" } << false;
        // A website of one's own is not a profile, so it would need the name to go with it, and
        // the rows are named differently.
        QTest::newRow("a website without the name") << QStringList { "https://ann.example.org" }
                                                    << QStringList { "https://ann.example.org" } << false;
    }
    void whichLinksRecogniseSomeone()
    {
        QFETCH(QStringList, storedLinks);
        QFETCH(QStringList, rowLinks);
        QFETCH(bool, recognised);
        EncryptedStore data;
        Contact ann = person(QStringLiteral("Ann"), QStringLiteral("Lee"));
        ann.links = storedLinks;
        data.add(ann);
        QList<ParsedRow> rows;
        for (const QString &link : rowLinks) {
            // The name shares nothing with the stored one, which leaves the link as the sole
            // reason to recognise anyone.
            ParsedRow row = parsed(QStringLiteral("Ben"), QStringLiteral("Ode"));
            row.contact.links = { link };
            rows << row;
        }
        ImportSheet sheet(data.store.get());
        sheet.showPreview(rows, QStringLiteral("a.vcf"), false);
        QCOMPARE(sheet.rows().first().existing.has_value(), recognised);
        // Being recognised and being ticked are opposites here: a known person is not added again
        // unless the user asks for it.
        QCOMPARE(sheet.rows().first().include, !recognised);
    }

    // Someone who has only the name in common with a stored person (another e-mail, another phone)
    // is not ticked and brings no new job: the row asks, and a tick adds them as someone new.
    void aNameAloneIsNoNewJob_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("asks");
        QTest::newRow("another e-mail and phone")
            << QStringLiteral("ana.ruiz@initech.example") << QStringLiteral("+34 699 111 222") << true;
        QTest::newRow("another phone") << QString() << QStringLiteral("+34 699 111 222") << true;
        // With no e-mail or phone to speak against it, the same name is enough. The row counts as
        // the stored person, and its other job is offered as new.
        QTest::newRow("nothing but the name") << QString() << QString() << false;
    }
    void aNameAloneIsNoNewJob()
    {
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(bool, asks);
        EncryptedStore data;
        Contact ana = person(
            QStringLiteral("Ana María"), QStringLiteral("Ruiz"), QStringLiteral("ana@globex.example"));
        ana.phone = QStringLiteral("+34 600 000 001");
        ana.company = QStringLiteral("Globex");
        ana.role = QStringLiteral("Engineer");
        data.add(ana);
        ParsedRow row = parsed(QStringLiteral("Ana María"), QStringLiteral("Ruiz"), email);
        row.contact.phone = phone;
        row.contact.company = QStringLiteral("Initech");
        row.contact.role = QStringLiteral("Director");
        ImportSheet sheet(data.store.get());
        sheet.showPreview({ row }, QStringLiteral("contacts.csv"), false);
        const ImportSheet::PreviewRow shown = sheet.rows().first();
        // Unticked in all three cases, but for different reasons: the row is either a known person
        // or an open question.
        QVERIFY(!shown.include);
        // A row has either a namesake or a known person. The first is asked about, the second is
        // settled.
        QCOMPARE(shown.namesake.has_value(), asks);
        QCOMPARE(shown.existing.has_value(), !asks);
        if (asks) {
            QVERIFY(!shown.newJob);
            QVERIFY(sheet.jobUpdates().isEmpty());
            // The one row is unticked and brings no job, so there is nothing the button could do.
            QVERIFY(!sheet.primaryEnabled());
            QCOMPARE(sheet.summaryLine(), QStringLiteral("1 named like someone here, not ticked"));
            QCOMPARE(ImportSheet::namesakeQuestion(*shown.namesake),
                QStringLiteral("Same person as the Ana Mar\u00EDa Ruiz here?"));
        } else {
            QVERIFY(shown.newJob);
        }
    }

    // An older file read again offers the job the person had before as new: the profile change
    // that recorded the move says it is the old one.
    void anOldJobIsNoNewJob()
    {
        EncryptedStore data;
        Contact ana
            = person(QStringLiteral("Ana"), QStringLiteral("Ruiz"), QStringLiteral("ana@ruiz.example"));
        ana.company = QStringLiteral("Globex");
        ana.role = QStringLiteral("Engineer");
        const Contact stored = data.add(ana);
        // Moves her to the other company through the import itself, which leaves a profile change
        // with the job she had before. That record is what the preview has to consult.
        const QFuture<ContactImport::Summary> moved = ContactImport::importContacts(*data.store, {}, {},
            { ContactImport::JobUpdate {
                *stored.id, QStringLiteral("Initech"), QStringLiteral("Director") } });
        QVERIFY(settle([&] { return moved.isFinished(); }));
        QCOMPARE(moved.result().jobChanges, 1);
        // The preview reads the snapshot, so both the new job and the record of the old one have
        // to be in it.
        QVERIFY(data.catchUp());

        ParsedRow old
            = parsed(QStringLiteral("Ana"), QStringLiteral("Ruiz"), QStringLiteral("ana@ruiz.example"));
        // The earlier job in another spelling, with a company suffix and a role in lower case. It
        // still has to be recognised as the old one.
        old.contact.company = QStringLiteral("Globex Inc.");
        old.contact.role = QStringLiteral("engineer");
        // Differs from the old row in the company alone, so it's the company that turns the same
        // role into news.
        ParsedRow next = old;
        next.contact.company = QStringLiteral("Umbrella");
        ImportSheet sheet(data.store.get());
        sheet.showPreview({ old }, QStringLiteral("old.csv"), false);
        // Makes sure that she was recognised, since a stranger's row would show no new job either.
        QVERIFY(sheet.rows().first().existing);
        QVERIFY(!sheet.rows().first().newJob);
        // A job the person never had is still news.
        sheet.showPreview({ next }, QStringLiteral("new.csv"), false);
        QVERIFY(sheet.rows().first().newJob);
    }

    // What the reader passed over is said in the preview, with why.
    void whatIsLeftOutIsSaid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("summary");
        // Wraps the given lines into a whole card, so each case spells out just what matters to
        // it.
        const auto card = [](const QString &body) {
            return QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\n") + body
                + QStringLiteral("\r\nEND:VCARD\r\n");
        };
        // Three cards, two people. An e-mail alone is enough for a person, a company and a title
        // are not.
        QTest::newRow("a card without a name, e-mail or phone")
            << card(QStringLiteral("FN:Ann Lee")) + card(QStringLiteral("ORG:Acme\r\nTITLE:CEO"))
                + card(QStringLiteral("EMAIL:bob@example.org"))
            << QStringLiteral("2 people found")
            << QStringLiteral("1 card left out: no name, e-mail or phone");
        QTest::newRow("two such cards") << card(QStringLiteral("FN:Ann Lee"))
                + card(QStringLiteral("NOTE:hi")) + card(QStringLiteral("TITLE:CEO"))
                                        << QStringLiteral("1 person found")
                                        << QStringLiteral("2 cards left out: no name, e-mail or phone");
        // The line with a company but no person is counted as left out. The line of bare commas is
        // empty and isn't mentioned, so the count is 1 and not 2.
        QTest::newRow("a row of a CSV")
            << QStringLiteral("Name,Email,Company\nAnn Lee,ann@example.org,\n,,Acme\n,,\n")
            << QStringLiteral("1 person found") << QStringLiteral("1 row left out: no name, e-mail or phone");
        // With nothing left out the line is empty; it doesn't report a zero.
        QTest::newRow("nothing left out")
            << card(QStringLiteral("FN:Ann Lee")) << QStringLiteral("1 person found") << QString();
    }
    void whatIsLeftOutIsSaid()
    {
        QFETCH(QString, text);
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        sheet.load(text, QStringLiteral("contacts"));
        QVERIFY(readingEnds(sheet));
        QCOMPARE(sheet.stage(), ImportSheet::Stage::preview);
        QTEST(sheet.foundTitle(), "found");
        QTEST(sheet.summaryLine(), "summary");
    }

    // A semicolon CSV with a byte-order mark, as Excel writes it in most European locales, is read
    // as a CSV: its people, none made of its header, the birthday no day they met.
    void aSemicolonFileIsACsv()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kontakte.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first three bytes are the UTF-8 byte-order mark. Kept as text, they would stick to
        // the first column name, right before its quote.
        file.write("\xEF\xBB\xBF\"Title\";\"First Name\";\"Last Name\";\"Company\";\"Job Title\";"
                   "\"Mobile Phone\";\"E-mail Address\";\"Birthday\"\r\n"
                   "\"\";\"J\xC3\xBCrgen\";\"M\xC3\xBCller\";\"Acme GmbH\";\"Einkauf\";\"+49 151 0000 0001\";"
                   "\"juergen@acme.example\";\"1.2.1980\"\r\n"
                   "\"\";\"Eva\";\"Schulz\";\"\";\"\";\"\";\"eva@example.de\";\"\"\r\n");
        file.close();
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        sheet.openFile(QUrl::fromLocalFile(path));
        QVERIFY(readingEnds(sheet));
        // Two people: the header has not become a third.
        QCOMPARE(sheet.rows().size(), 2);
        const Contact first = sheet.rows().first().parsed.contact;
        // The lists stand in parentheses because the macro would otherwise take the commas inside
        // the braces as separators of its own arguments. The last entry is the met date, which
        // stays empty although the row has a birthday.
        QCOMPARE((QStringList { first.firstName, first.lastName, first.company, first.role, first.email,
                     first.metDate }),
            (QStringList { QStringLiteral("J\u00FCrgen"), QStringLiteral("M\u00FCller"),
                QStringLiteral("Acme GmbH"), QStringLiteral("Einkauf"),
                QStringLiteral("juergen@acme.example"), QString() }));
        QCOMPARE(sheet.tickedCount(), 2);
    }

    // Back and another source: new rows, the filter cleared, job updates and the target preset again,
    // the user's tags and sample choices kept.
    void anotherPreviewKeepsTheUsersChoices()
    {
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        sheet.showPreview(newPeople(3), QStringLiteral("a.csv"), false);
        // Sets everything that can be set, each to something other than its preset, so that the
        // second preview shows what it resets and what it keeps.
        sheet.setFilter(QStringLiteral("person1"));
        sheet.setSuggestTags(false);
        sheet.setReplaceSample(false);
        sheet.setUpdateJobs(false);
        sheet.setCadenceDays(30);
        sheet.back();
        QCOMPARE(sheet.stage(), ImportSheet::Stage::choose);
        // Going back doesn't throw the rows or the filter away. They are replaced when another
        // preview is shown.
        QCOMPARE(sheet.rows().size(), 3);
        QCOMPARE(sheet.filter(), QStringLiteral("person1"));
        sheet.showPreview(newPeople(2), QStringLiteral("b.csv"), false);
        QCOMPARE(sheet.rows().size(), 2);
        QCOMPARE(sheet.source(), QStringLiteral("b.csv"));
        QVERIFY(sheet.filter().isEmpty());
        QVERIFY(sheet.updateJobs());
        // Two new people get the usual 90 days again, not the 30 chosen for the first source.
        QCOMPARE(sheet.options().cadenceDays, 90);
        // These two choices are about how the user wants to import and not about one file, so they
        // outlast the change of source.
        QVERIFY(!sheet.options().suggestTags);
        QVERIFY(!sheet.options().replaceSample);
    }

    void theFilterMatchesEveryWord_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("tickLabel");
        QTest::newRow("nothing") << "" << QStringList { "Ada", "Ben", "Cy" } << "Select All";
        // A filter of spaces has no words to look for, so everybody matches.
        QTest::newRow("only spaces") << "   " << QStringList { "Ada", "Ben", "Cy" } << "Select All Shown";
        // One word is found in the company and the other in the raw name. The words needn't stand
        // in the same field, and their case doesn't matter.
        QTest::newRow("raw name and company") << "GLOBEX conf" << QStringList { "Ben" } << "Select All Shown";
        QTest::newRow("words in any order") << "conf globex" << QStringList { "Ben" } << "Select All Shown";
        QTest::newRow("met event") << "summit" << QStringList { "Ada", "Cy" } << "Select All Shown";
        QTest::newRow("e-mail") << "cy@" << QStringList { "Cy" } << "Select All Shown";
        QTest::newRow("nobody") << "zebra" << QStringList {} << "Select All Shown";
    }
    void theFilterMatchesEveryWord()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        EncryptedStore data;
        ParsedRow ada = parsed(QStringLiteral("Ada"), QStringLiteral("Lee"));
        ada.contact.metEvent = QStringLiteral("Climate Summit");
        ParsedRow ben = parsed(QStringLiteral("Ben"), QStringLiteral("Ode"));
        // "Conf" stands in the raw name alone, so a hit on that word proves that the raw name is
        // searched.
        ben.rawName = QStringLiteral("Ben Conf");
        ben.contact.company = QStringLiteral("Globex");
        ParsedRow cy = parsed(QStringLiteral("Cy"), QStringLiteral("Ray"), QStringLiteral("cy@example.org"));
        cy.contact.metEvent = QStringLiteral("Summit");
        ImportSheet sheet(data.store.get());
        sheet.showPreview({ ada, ben, cy }, QStringLiteral("list"), false);
        sheet.setFilter(filter);
        QStringList names;
        for (const ImportSheet::PreviewRow &row : sheet.shownRows())
            names << row.parsed.contact.firstName;
        QCOMPARE(names, shown);
        // All rows start ticked, so the box is empty exactly when the filter shows nobody.
        QCOMPARE(sheet.tickAll() == ImportSheet::TickAll::none, shown.isEmpty());
    }

    // With a filter, the tick-all box ticks and unticks only the shown rows.
    void tickAllTouchesOnlyShownRows()
    {
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        sheet.showPreview(newPeople(4), QStringLiteral("list"), false);
        const QUuid hidden = sheet.rows().at(3).id;
        // From here on three of the four rows are ticked, which is what the states below build on.
        sheet.setInclude(sheet.rows().at(0).id, false);
        sheet.setFilter(QStringLiteral("person0"));
        // The shown row is the unticked one, so the box is empty although three hidden rows are
        // ticked.
        QCOMPARE(sheet.tickAll(), ImportSheet::TickAll::none);
        sheet.setFilter(QStringLiteral("lee"));
        QCOMPARE(sheet.tickAll(), ImportSheet::TickAll::some);
        // From a partly ticked state a click ticks the rest; it doesn't clear the ones already
        // ticked.
        sheet.clickTickAll();
        QCOMPARE(sheet.tickAll(), ImportSheet::TickAll::all);
        QCOMPARE(sheet.tickedCount(), 4);
        sheet.setFilter(QStringLiteral("person1"));
        // The one shown row is ticked, so the click unticks it and the count goes from 4 to 3.
        sheet.clickTickAll();
        QCOMPARE(sheet.tickedCount(), 3);
        QVERIFY(sheet.row(hidden)->include);
        // With everyone shown again, the one row unticked under the filter makes the box partly
        // ticked.
        sheet.setFilter(QString());
        QCOMPARE(sheet.tickAll(), ImportSheet::TickAll::some);
    }

    void typedNamesSplitAtTheFirstSpace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("three words") << "Ana Maria Lopez"
                                     << "Ana"
                                     << "Maria Lopez";
        QTest::newRow("one word") << "Ana"
                                  << "Ana"
                                  << "";
        QTest::newRow("cleared") << ""
                                 << ""
                                 << "";
        // Spaces in front are dropped before the split. Otherwise the first name would be empty
        // and the rest would land in the last name.
        QTest::newRow("leading spaces") << "  Ana"
                                        << "Ana"
                                        << "";
        // The first of the two spaces separates, the second stays in front of the last name. The
        // text is kept as typed, so it doesn't change under the user's hands.
        QTest::newRow("rest as typed") << "Ana  de la Cruz"
                                       << "Ana"
                                       << " de la Cruz";
    }
    void typedNamesSplitAtTheFirstSpace()
    {
        QFETCH(QString, typed);
        QFETCH(QString, first);
        QFETCH(QString, last);
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        sheet.showPreview(newPeople(1), QStringLiteral("list"), false);
        // Rows are edited by id and not by position, so an edit reaches the same row whatever the
        // filter shows.
        const QUuid id = sheet.rows().first().id;
        sheet.setName(id, typed);
        QCOMPARE(sheet.row(id)->parsed.contact.firstName, first);
        QCOMPARE(sheet.row(id)->parsed.contact.lastName, last);
        // A row that is gone ignores edits.
        sheet.setName(QUuid::createUuid(), QStringLiteral("Nobody"));
        // A lookup with an unknown id gives nothing, and no row to edit by mistake.
        QVERIFY(!sheet.row(QUuid::createUuid()));
    }

    void emptyingTheEventEndsItsHighlight()
    {
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        // Name, event and year in one line: the convention the reader decodes. Rows made by
        // parsed() would have nothing to highlight.
        sheet.load(QStringLiteral("Maya Design Week 2024"), QStringLiteral("your list"));
        QVERIFY(readingEnds(sheet));
        // A copy from before the edit. It won't show the change, so the checks after the edit
        // fetch the row again by its id.
        const ImportSheet::PreviewRow row = sheet.rows().first();
        QVERIFY(row.parsed.conventionMatched);
        QVERIFY(ImportSheet::eventHighlighted(row));
        QVERIFY(ImportSheet::dateHighlighted(row));
        sheet.setMetEvent(row.id, QString());
        QVERIFY(!ImportSheet::eventHighlighted(*sheet.row(row.id)));
        // Event and date are judged separately: clearing one leaves the highlight of the other.
        QVERIFY(ImportSheet::dateHighlighted(*sheet.row(row.id)));
    }

    void theTargetNote_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("ticked");
        QTest::addColumn<QString>("note");
        // With one person there is nothing to spread, so the note speaks of a single reminder.
        QTest::newRow("one person") << 90 << 1 << "Keep Warm will remind you when it\u2019s been 90 days.";
        QTest::newRow("nobody") << 30 << 0 << "Keep Warm will remind you when it\u2019s been 30 days.";
        // Half of 30 is 15, less than the 40 people, so the reminders spread over 15 days.
        QTest::newRow("spread by half the target")
            << 30 << 40 << "First reminders start in 30 days, spread over 15 days, not all on one morning.";
        // Half of 60 is 30, but 10 people fill just 10 days. The smaller number is the one named.
        QTest::newRow("spread by the count")
            << 60 << 10 << "First reminders start in 60 days, spread over 10 days, not all on one morning.";
        QTest::newRow("no target, 50")
            << 0 << 50 << "Nobody gets a target. You can set one for anyone later.";
        // Past 50 people the note gives advice instead, the same border at which the preview stops
        // presetting a target.
        QTest::newRow("no target, 51") << 0 << 51
                                       << "With 51 people, choose who to keep warm afterwards: select them "
                                          "in Contacts and use Stay in Touch.";
    }
    void theTargetNote()
    {
        QFETCH(int, days);
        QFETCH(int, ticked);
        QFETCH(QString, note);
        QCOMPARE(ImportSheet::cadenceNote(days, ticked), note);
    }

    void theSummaryLineJoinsItsParts()
    {
        EncryptedStore data;
        QList<ParsedRow> rows;
        for (int i = 0; i < 3; ++i) {
            Contact here = person(QStringLiteral("Here%1").arg(i), QStringLiteral("Lee"),
                QStringLiteral("h%1@example.org").arg(i));
            here.company = QStringLiteral("Acme");
            here.role = QStringLiteral("Engineer");
            data.add(here);
            ParsedRow row = parsed(here.firstName, here.lastName, here.email);
            // The first row gets another company and the other two keep theirs, which gives the
            // one new job among three known people.
            row.contact.company = i == 0 ? QStringLiteral("Globex") : QStringLiteral("Acme");
            row.contact.role = QStringLiteral("Engineer");
            rows << row;
        }
        ImportSheet sheet(data.store.get());
        // The text is loaded just to get two rows that the reader decoded.
        sheet.load(QStringLiteral("Maya Design Week 2024\nJonas - Climate Summit 2023"), QStringLiteral("x"));
        QVERIFY(readingEnds(sheet));
        QList<ParsedRow> all;
        for (const ImportSheet::PreviewRow &row : sheet.rows())
            all << row.parsed;
        // Five rows in one preview: two decoded newcomers and three known people. The new job is
        // counted among the known ones, hence "of them".
        sheet.showPreview(all + rows, QStringLiteral("x"), false);
        QCOMPARE(sheet.summaryLine(),
            QStringLiteral(
                "2 names decoded \u00B7 3 already in Velka, left out \u00B7 1 of them with a new job"));
    }

    void thePrimaryButton_data()
    {
        QTest::addColumn<int>("ticked");
        QTest::addColumn<bool>("jobs");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("one person") << 1 << false << "Import 1 Person" << true;
        QTest::newRow("three people") << 3 << false << "Import 3 People" << true;
        // The number stays in the title at zero, but the button is disabled.
        QTest::newRow("nobody, no jobs") << 0 << false << "Import 0 People" << false;
        QTest::newRow("nobody, two jobs") << 0 << true << "Update 2 People" << true;
        // As soon as somebody is ticked, the title speaks of people to import. The job updates go
        // along without a mention.
        QTest::newRow("people and jobs") << 1 << true << "Import 1 Person" << true;
    }
    void thePrimaryButton()
    {
        QFETCH(int, ticked);
        QFETCH(bool, jobs);
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        EncryptedStore data;
        QList<ParsedRow> rows = newPeople(ticked);
        if (jobs) {
            for (int i = 0; i < 2; ++i) {
                Contact here = person(QStringLiteral("Job%1").arg(i), QStringLiteral("Lee"),
                    QStringLiteral("j%1@example.org").arg(i));
                here.company = QStringLiteral("Acme");
                data.add(here);
                ParsedRow row = parsed(here.firstName, here.lastName, here.email);
                // Another company for a person who is stored, so the row starts unticked and
                // brings a job instead.
                row.contact.company = QStringLiteral("Globex");
                rows << row;
            }
        }
        ImportSheet sheet(data.store.get());
        sheet.showPreview(rows, QStringLiteral("x"), false);
        QCOMPARE(sheet.primaryTitle(), title);
        QCOMPARE(sheet.primaryEnabled(), enabled);
        // Turning job updates off removes the last thing to do, so both the title and the state of
        // the button have to change with it.
        if (jobs && ticked == 0) {
            // Without job updates there is nothing left to do.
            sheet.setUpdateJobs(false);
            QCOMPARE(sheet.primaryTitle(), QStringLiteral("Import 0 People"));
            QVERIFY(!sheet.primaryEnabled());
        }
    }

    // --- The result ---

    void theResult_data()
    {
        QTest::addColumn<ContactImport::Summary>("done");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one new person") << summary(1, 0) << 0 << "Added 1 person" << QStringList {};
        // With nobody added, the title reports the jobs, and the line below it needn't repeat
        // their number.
        QTest::newRow("two jobs, nobody new")
            << summary(0, 2) << 0 << "Brought in 2 new jobs"
            << QStringList { "Keep Warm has a congratulations ready for each of them." };
        // With people added, the jobs move from the title to a line of their own, and one job is
        // worded in the singular.
        QTest::newRow("three new and a job") << summary(3, 1) << 0 << "Added 3 people"
                                             << QStringList { "Brought in 1 new job for people already here.",
                                                    "Keep Warm has a congratulations ready for them." };
        // Nothing at all still gets a plain title and no lines.
        QTest::newRow("nothing recorded") << summary(0, 0) << 0 << "Added 0 people" << QStringList {};
        // Every extra line at once, to fix their order: left out, circles, websites, sample.
        QTest::newRow("left out, circles, websites, sample")
            << summary(2, 0, 1, { "A", "B" }, true) << 2 << "Added 2 people"
            << QStringList { "2 left out, as you chose.", "People from the same event are now circles: A, B.",
                   "1 company website added from work emails.",
                   "The sample network was removed so it doesn\u2019t mix with real people." };
        QTest::newRow("two websites") << summary(2, 0, 2) << 0 << "Added 2 people"
                                      << QStringList { "2 company websites added from work emails." };
    }
    void theResult()
    {
        QFETCH(ContactImport::Summary, done);
        QFETCH(int, leftOut);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QCOMPARE(ImportSheet::resultTitle(done), title);
        QCOMPARE(ImportSheet::resultLines(done, leftOut), lines);
    }

    void theLeftOutCountNeverGoesBelowZero()
    {
        // The first number less the other two: 10 - 6 - 2 = 2.
        QCOMPARE(ImportSheet::leftOutCount(10, 6, 2), 2);
        // 10 - 9 - 3 would be -2. A negative count can't be shown to anyone, so it becomes 0.
        QCOMPARE(ImportSheet::leftOutCount(10, 9, 3), 0);
    }

    // --- Importing ---

    // One new person from a LinkedIn export: saved, selected, the stamp written, "Show Contacts".
    void aLinkedInImportEndsOnTheDonePage()
    {
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        // The spies are set up before the import starts, so they can't miss a signal.
        QSignalSpy selected(&sheet, &ImportSheet::selectionRequested);
        QSignalSpy closing(&sheet, &ImportSheet::closeRequested);
        sheet.showPreview(
            { parsed(QStringLiteral("Ada"), QStringLiteral("Lee"), QStringLiteral("ada@example.org")) },
            QStringLiteral("Connections.csv"), true);
        sheet.startImport();
        // Set by the time startImport() returns, which keeps a second press from starting the same
        // import again.
        QVERIFY(sheet.importing());
        QVERIFY(!sheet.primaryEnabled());
        QVERIFY(settle([&] { return sheet.stage() == ImportSheet::Stage::done; }));
        QVERIFY(!sheet.importing());
        QCOMPARE(sheet.doneTitle(), QStringLiteral("Added 1 person"));
        QVERIFY(!sheet.doneShowsKeepWarm());
        QVERIFY(data.catchUp());
        QCOMPARE(selected.size(), 1);
        // The signal carries an optional id: someone to select, or empty to clear the selection as
        // in onlyJobUpdatesLeadToKeepWarm.
        const auto id = selected.first().first().value<std::optional<qint64>>();
        QVERIFY(id);
        QCOMPARE(data.store->network()->contact(*id)->fullName(), QStringLiteral("Ada Lee"));
        // Just that the stamp exists is checked, as its value depends on the time of the run.
        QVERIFY(storedSetting(*data.store, LinkedInReminder::lastImportKey));
        // The button of the done page asks the window to close the sheet and says where to go
        // next; the sheet doesn't switch views itself.
        sheet.showResult();
        QCOMPARE(closing.size(), 1);
        QCOMPARE(closing.first().first().value<ImportSheet::Goal>(), ImportSheet::Goal::contacts);
    }

    // A LinkedIn import goes on when the sheet is closed while it is saved, and its moment is kept.
    void aClosedSheetStillStampsItsLinkedInImport()
    {
        EncryptedStore data;
        auto sheet = std::make_unique<ImportSheet>(data.store.get());
        sheet->showPreview(
            { parsed(QStringLiteral("Ada"), QStringLiteral("Lee"), QStringLiteral("ada@example.org")) },
            QStringLiteral("Connections.csv"), true);
        sheet->startImport();
        // Destroys the sheet while the import may still be under way. Writing the stamp must
        // therefore not depend on the sheet being there.
        sheet.reset();
        // Nobody is left to ask for a stage, so the test waits for the stamp to appear in the
        // store.
        QVERIFY(
            settle([&] { return storedSetting(*data.store, LinkedInReminder::lastImportKey).has_value(); }));
        QCOMPARE(data.store->network()->contacts.size(), 1);
    }

    // Only job updates: the window's selection is cleared and the button leads to Keep Warm; a list
    // that is not a LinkedIn export leaves the LinkedIn stamp alone.
    void onlyJobUpdatesLeadToKeepWarm()
    {
        EncryptedStore data;
        Contact here
            = person(QStringLiteral("Ada"), QStringLiteral("Lee"), QStringLiteral("ada@example.org"));
        here.company = QStringLiteral("Acme");
        here.role = QStringLiteral("Engineer");
        data.add(here);
        ParsedRow row = parsed(here.firstName, here.lastName, here.email);
        row.contact.company = QStringLiteral("Globex");
        row.contact.role = QStringLiteral("CTO");
        ImportSheet sheet(data.store.get());
        QSignalSpy selected(&sheet, &ImportSheet::selectionRequested);
        QSignalSpy closing(&sheet, &ImportSheet::closeRequested);
        sheet.showPreview({ row }, QStringLiteral("people.vcf"), false);
        // A single job is worded in the singular, and the title says "Update" because nobody is
        // added.
        QCOMPARE(sheet.primaryTitle(), QStringLiteral("Update 1 Person"));
        sheet.startImport();
        QVERIFY(settle([&] { return sheet.stage() == ImportSheet::Stage::done; }));
        QCOMPARE(sheet.doneTitle(), QStringLiteral("Brought in 1 new job"));
        QVERIFY(sheet.doneShowsKeepWarm());
        // The signal is sent even though nobody was added, with an empty id. Leaving it out would
        // keep an old selection in the window.
        QCOMPARE(selected.size(), 1);
        QVERIFY(!selected.first().first().value<std::optional<qint64>>());
        QVERIFY(data.catchUp());
        QVERIFY(!storedSetting(*data.store, LinkedInReminder::lastImportKey));
        sheet.showResult();
        QCOMPARE(closing.first().first().value<ImportSheet::Goal>(), ImportSheet::Goal::keepWarm);
    }

    // A failed import keeps the preview as it was and says why; pressing again retries the same rows.
    void aFailedImportCanBeTriedAgain()
    {
        EncryptedStore data;
        ImportSheet sheet(data.store.get());
        sheet.showPreview(newPeople(2), QStringLiteral("Connections.csv"), true);
        // One row is unticked and the target changed, so that the checks after the failure can
        // tell a kept preview from one built anew.
        sheet.setInclude(sheet.rows().at(1).id, false);
        sheet.setCadenceDays(30);
        // Refuses the writing of contacts until allow() below takes it back.
        data.refuse({ QStringLiteral("contact") });
        sheet.startImport();
        // Waits for the saving to end and not for a stage, because a failed import stays in the
        // preview.
        QVERIFY(settle([&] { return !sheet.importing(); }));
        QCOMPARE(sheet.stage(), ImportSheet::Stage::preview);
        QCOMPARE(sheet.problem().value_or(QString()),
            QStringLiteral("Couldn\u2019t import: ") + RefusedWrites::diskRefused());
        QCOMPARE(sheet.tickedCount(), 1);
        QCOMPARE(sheet.options().cadenceDays, 30);
        QVERIFY(data.catchUp());
        QCOMPARE(data.store->network()->contacts.size(), 0);
        // The stamp goes with a successful import. Left behind here, it would count an export as
        // brought in that never was.
        QVERIFY(!storedSetting(*data.store, LinkedInReminder::lastImportKey));
        data.allow({ QStringLiteral("contact") });
        sheet.startImport();
        QVERIFY(settle([&] { return sheet.stage() == ImportSheet::Stage::done; }));
        QVERIFY(data.catchUp());
        // One person and not two: the row unticked before the failure stays out of the retry.
        QCOMPARE(data.store->network()->contacts.size(), 1);
    }

    // A LinkedIn export brought in again after someone changed jobs: the newcomer is ticked, the
    // person who moved is offered as a new job, and both land in one import.
    void aChangedLinkedInExportBringsTheNewJob()
    {
        EncryptedStore data;
        const QUrl first
            = QUrl::fromLocalFile(QStringLiteral(VELKA_FIXTURES "/import/linkedin-connections.csv"));
        const QUrl again
            = QUrl::fromLocalFile(QStringLiteral(VELKA_FIXTURES "/import/linkedin-connections-changed.csv"));
        {
            // In a scope of its own, so the first sheet is gone before the second is opened, as
            // when a user comes back later.
            ImportSheet sheet(data.store.get());
            sheet.openFile(first);
            QVERIFY(readingEnds(sheet));
            QCOMPARE(sheet.source(), QStringLiteral("linkedin-connections.csv"));
            QVERIFY(sheet.fromLinkedIn());
            sheet.startImport();
            QVERIFY(settle([&] { return sheet.stage() == ImportSheet::Stage::done; }));
            QVERIFY(data.catchUp());
        }
        const qsizetype before = data.store->network()->contacts.size();
        ImportSheet sheet(data.store.get());
        sheet.openFile(again);
        QVERIFY(readingEnds(sheet));
        // The rows for people who are already stored start unticked, so just the newcomer is
        // counted.
        QCOMPARE(sheet.tickedCount(), 1);
        QCOMPARE(sheet.newJobCount(), 1);
        // The count of one new job checked above makes sure that the search finds a row before its
        // result is used.
        const auto moved = std::find_if(sheet.rows().cbegin(), sheet.rows().cend(),
            [](const ImportSheet::PreviewRow &row) { return row.newJob.has_value(); });
        QCOMPARE(moved->parsed.contact.fullName(), QStringLiteral("Theo Brandt"));
        QCOMPARE(moved->jobLine,
            QStringLiteral("Theo Brandt: Staff Engineer \u00B7 Brightline \u2192 Engineering Manager \u00B7 "
                           "Lumen Labs"));
        QCOMPARE(sheet.primaryTitle(), QStringLiteral("Import 1 Person"));
        sheet.startImport();
        QVERIFY(settle([&] { return sheet.stage() == ImportSheet::Stage::done; }));
        QCOMPARE(sheet.doneTitle(), QStringLiteral("Added 1 person"));
        // Compares the first two lines alone, so the test doesn't depend on other lines the
        // fixture may cause.
        QCOMPARE(sheet.doneLines().mid(0, 2),
            QStringList({ QStringLiteral("Brought in 1 new job for people already here."),
                QStringLiteral("Keep Warm has a congratulations ready for them.") }));
        QVERIFY(data.catchUp());
        QCOMPARE(data.store->network()->contacts.size(), before + 1);
        // Finds the person by the id in the offered job, which shows that the update reached the
        // very person the preview named.
        const Contact theo = *data.store->network()->contact(moved->newJob->contactID);
        QCOMPARE(theo.company, QStringLiteral("Lumen Labs"));
        QCOMPARE(theo.role, QStringLiteral("Engineering Manager"));
    }

    // Two imports at once: while another is being written (its ticket held here, so the test does
    // not race a quick write), the sheet is told to wait and nothing of it is written.
    void aSecondImportWaitsForTheFirst()
    {
        EncryptedStore data;
        ImportSheet second(data.store.get());
        second.showPreview(
            { parsed(QStringLiteral("Zed"), QStringLiteral("Lee"), QStringLiteral("z@example.org")) },
            QStringLiteral("b.csv"), false);
        // Takes the place of another import that is still being written. As long as this ticket is
        // held, the gate counts as busy for every sheet.
        std::shared_ptr<ImportGate::Ticket> first = ImportGate::tryEnter();
        QVERIFY(first);
        second.startImport();
        // The refusal leaves the sheet in the preview, so the end of the attempt is all there is
        // to wait for.
        QVERIFY(settle([&] { return !second.importing(); }));
        QCOMPARE(second.stage(), ImportSheet::Stage::preview);
        QCOMPARE(second.problem().value_or(QString()),
            QStringLiteral("Couldn\u2019t import: ") + ImportGate::busySentence());
        QVERIFY(data.catchUp());
        QCOMPARE(data.store->network()->contacts.size(), 0);
        // Once the first has finished, the second goes through.
        first.reset();
        // The gate opens when the ticket is let go. Nothing else has to be called.
        QVERIFY(!ImportGate::busy());
        // The same sheet tries again with the rows it kept, without another reading.
        second.startImport();
        QVERIFY(settle([&] { return second.stage() == ImportSheet::Stage::done; }));
        QVERIFY(data.catchUp());
        QCOMPARE(data.store->network()->contacts.size(), 1);
    }

    // --- The address book ---

    void theAddressBook_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("problem");
        QTest::newRow("people") << "people" << int(ImportSheet::Stage::preview) << "";
        QTest::newRow("nobody") << "nobody" << int(ImportSheet::Stage::choose)
                                << "There\u2019s no one in Contacts on this computer yet.";
        QTest::newRow("failed") << "failed" << int(ImportSheet::Stage::choose)
                                << "Couldn\u2019t read Contacts: The address book stopped answering.";
    }
    void theAddressBook()
    {
        QFETCH(QString, outcome);
        QFETCH(int, stage);
        QFETCH(QString, problem);
        EncryptedStore data;
        ImportSheet::Services services;
        // Answers that access is not missing, which lets the sheet go on to the reading.
        services.contactsAccessMissing = [] { return QtConcurrent::run([] { return false; }); };
        // The outcome is copied into the inner function, because that one runs on a thread of the
        // pool.
        services.readContactsApp = [outcome] {
            return QtConcurrent::run([outcome]() -> QList<ParsedRow> {
                // Thrown on the other thread; the future carries it to the sheet, which puts its
                // text into the problem.
                if (outcome == QLatin1String("failed"))
                    throw std::runtime_error("The address book stopped answering.");
                return outcome == QLatin1String("people") ? newPeople(2) : QList<ParsedRow> {};
            });
        };
        ImportSheet sheet(data.store.get(), services);
        // Notes the stages in order without repeats, as a change signal may come without a new
        // stage.
        QList<ImportSheet::Stage> stages;
        connect(&sheet, &ImportSheet::changed, &sheet, [&] {
            if (stages.isEmpty() || stages.last() != sheet.stage())
                stages << sheet.stage();
        });
        sheet.previewContactsApp();
        // Waits for three entries: the stage before the reading, the reading, and the one it ends
        // in. A check of the last stage alone could not show that the reading page was ever there.
        QVERIFY(settle([&] { return stages.size() >= 3; }));
        // The reading page shows while the address book is read.
        QCOMPARE(stages.at(1), ImportSheet::Stage::reading);
        QCOMPARE(int(sheet.stage()), stage);
        QCOMPARE(sheet.problem().value_or(QString()), problem);
        if (outcome == QLatin1String("people")) {
            QCOMPARE(sheet.source(), QStringLiteral("Contacts"));
            QVERIFY(!sheet.fromLinkedIn());
            QCOMPARE(sheet.rows().size(), 2);
        }
    }

    // Refused access shows the access notice and never the reading stage.
    void refusedAccessShowsTheNotice()
    {
        EncryptedStore data;
        ImportSheet::Services services;
        bool read = false;
        services.contactsAccessMissing = [] { return QtConcurrent::run([] { return true; }); };
        // Notes that it was called at all. Without access the address book must not even be asked.
        services.readContactsApp = [&read] {
            read = true;
            return QtConcurrent::run([] { return QList<ParsedRow> {}; });
        };
        ImportSheet sheet(data.store.get(), services);
        // Remembers whether the reading stage was seen at any change, since a short visit to it
        // would be over by the final check.
        bool sawReading = false;
        connect(&sheet, &ImportSheet::changed, &sheet,
            [&] { sawReading = sawReading || sheet.stage() == ImportSheet::Stage::reading; });
        sheet.previewContactsApp();
        QVERIFY(settle([&] { return sheet.noContactsAccess(); }));
        QCOMPARE(sheet.stage(), ImportSheet::Stage::choose);
        // Lets work in the pool finish first, so the two checks after it don't pass just because
        // they came too early.
        flushPool();
        QVERIFY(!read);
        QVERIFY(!sawReading);
    }

    // --- The web version's backup ---

    // The web version's backup through the store's own import: a real backup brings its people,
    // another file, or a folder, leaves the choose stage with the reason.
    void theWebBackupThroughTheStore_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("people");
        // The -1 is a filler: a backup that is read leaves the test before this number is
        // compared.
        QTest::newRow("backup") << QStringLiteral(VELKA_FIXTURES "/webbackup/velka-backup-2024-06-02.json")
                                << QString() << -1;
        // A good file of another kind. It can be read, so the reason has to come from the backup
        // import and not from the file reader.
        QTest::newRow("not a backup")
            << QStringLiteral(VELKA_FIXTURES "/import/linkedin-connections.csv")
            << WebBackupImport::ImportError::sentenceFor(WebBackupImport::ImportError::Kind::notABackup) << 0;
        QTest::newRow("a folder") << QStringLiteral(VELKA_FIXTURES "/webbackup")
                                  << ImportFile::Failure::sentenceFor(
                                         ImportFile::Failure::Kind::folder, QStringLiteral("webbackup"))
                                  << 0;
    }
    void theWebBackupThroughTheStore()
    {
        QFETCH(QString, file);
        QFETCH(QString, problem);
        QFETCH(int, people);
        EncryptedStore data;
        // Uses the desktop services, so the backup goes through the store's own import.
        // theWebBackup below replaces that part.
        ImportSheet sheet(data.store.get(), ImportSheet::Services::desktop(data.store.get()));
        sheet.importBackupFile(QUrl::fromLocalFile(file));
        // Success shows in the stage and failure in the problem. Waiting for either ends the wait
        // in both cases.
        QVERIFY(settle([&] { return sheet.stage() == ImportSheet::Stage::done || sheet.problem(); }));
        QVERIFY(data.catchUp());
        if (problem.isEmpty()) {
            QCOMPARE(sheet.doneTitle(), QStringLiteral("Your network is here"));
            QCOMPARE(sheet.doneLines().size(), 1);
            QVERIFY(!data.store->network()->contacts.isEmpty());
            return;
        }
        QCOMPARE(sheet.stage(), ImportSheet::Stage::choose);
        QCOMPARE(sheet.problem().value_or(QString()), problem);
        // The store must still be empty: a refused file brings in nobody.
        QCOMPARE(int(data.store->network()->contacts.size()), people);
    }

    void theWebBackup_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("title");
        QTest::newRow("people came") << 3 << false << "Your network is here";
        // The import worked, but everybody was here before. The title says so and doesn't promise
        // a new network.
        QTest::newRow("all here already") << 0 << false << "Nothing new to import";
        QTest::newRow("not a backup") << 0 << true << "";
    }
    void theWebBackup()
    {
        QFETCH(int, added);
        QFETCH(bool, fails);
        QFETCH(QString, title);
        EncryptedStore data;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velka-backup.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
        file.close();
        ImportSheet::Services services;
        QByteArray seen;
        // Stands in for the store's backup import. It keeps the bytes it was given and returns a
        // future that is already finished, with a result or with an exception.
        services.importWebBackup = [&seen, added, fails](const QByteArray &bytes) {
            seen = bytes;
            QPromise<ImportSheet::WebBackupResult> promise;
            promise.start();
            if (fails)
                promise.setException(
                    std::make_exception_ptr(std::runtime_error("That file isn\u2019t a backup.")));
            else
                promise.addResult(
                    ImportSheet::WebBackupResult { added, QStringLiteral("Brought in everyone.") });
            promise.finish();
            return promise.future();
        };
        ImportSheet sheet(data.store.get(), services);
        QSignalSpy selected(&sheet, &ImportSheet::selectionRequested);
        sheet.importBackupFile(QUrl::fromLocalFile(path));
        // Right after the call the sheet isn't importing yet, since the file has to be read before
        // there is anything to hand to the service.
        QVERIFY(!sheet.importing());
        QVERIFY(settle([&] { return sheet.stage() == ImportSheet::Stage::done || sheet.problem(); }));
        // The service gets the content of the file as it is, without any conversion to text on the
        // way.
        QCOMPARE(seen, QByteArray("{}"));
        if (fails) {
            QCOMPARE(sheet.stage(), ImportSheet::Stage::choose);
            QCOMPARE(sheet.problem().value_or(QString()), QStringLiteral("That file isn\u2019t a backup."));
            return;
        }
        QCOMPARE(sheet.doneTitle(), title);
        QCOMPARE(sheet.doneLines(), QStringList { QStringLiteral("Brought in everyone.") });
        QVERIFY(!sheet.doneShowsKeepWarm());
        // A backup brings a whole network and not one new person, so the window is not asked to
        // select anybody.
        QCOMPARE(selected.size(), 0);
    }
};

VELKA_TEST_GUILESS_MAIN(TestImportSheet)
} // namespace tst_importsheet
#include "tst_importsheet.moc"

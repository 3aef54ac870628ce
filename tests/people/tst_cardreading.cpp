/*
 * Checks how a photo of a business card becomes a notice and a changed draft, and which reads may
 * still report. CardReading::outcome() is tested as a plain function from card, failure and draft
 * to a result. The order of reads is tested with HeldReader, whose futures finish only when the
 * test says so, in any order. The last test uses the real scan on files that hold no usable
 * picture.
 */
#include "import/cards/cardscan.h"
#include "people/cardreading.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QImage>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_cardreading {

namespace {

CardReader::Card card(
    const QString &first, const QString &last, const QString &email, const QString &role = {})
{
    CardReader::Card card;
    card.firstName = first;
    card.lastName = last;
    card.email = email;
    card.role = role;
    return card;
}

// A reader whose reads finish when the test says so.
struct HeldReader
{
    // In the order the reads were started, so an index is the number of the start() call. Reads
    // that were dropped or replaced keep their place.
    QList<std::shared_ptr<QPromise<CardReader::Card>>> reads;

    // The returned function keeps a pointer to this object, so a HeldReader must outlive the
    // CardReading that uses it. The tests declare it first for that reason.
    CardReading::Reader reader()
    {
        return [this](const CardReading::Photo &) {
            // Shared because a QPromise cannot be copied, and it has to stay alive in the list
            // after the reader has returned its future.
            auto promise = std::make_shared<QPromise<CardReader::Card>>();
            promise->start();
            reads.append(promise);
            return promise->future();
        };
    }
    void finish(int index, const CardReader::Card &card)
    {
        reads[index]->addResult(card);
        reads[index]->finish();
    }
    void fail(int index, const CardScanFailure &failure)
    {
        // The failure travels inside the future as an exception, and CardReading has to turn it
        // into a sentence.
        reads[index]->setException(std::make_exception_ptr(failure));
        reads[index]->finish();
    }
};

// The checksum that PNG puts after each chunk, worked out bit by bit. When the lowest bit is 1, 0
// - 1 wraps around to all ones and lets the polynomial through; when it is 0, the mask is 0 and
// only the shift remains.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims a picture of width × height pixels.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    // The header chunk's data starts after the signature (8), its length (4) and its type (4).
    QByteArray header = png.mid(12, 4 + 13);
    // Here `header` starts with the four letters of the chunk type, so the width is at 4 to 7 and
    // the height at 8 to 11, highest byte first. For example, 20000 is 0x4e20 and is written as 00
    // 00 4e 20.
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = char((width >> (24 - 8 * i)) & 0xff);
        header[8 + i] = char((height >> (24 - 8 * i)) & 0xff);
    }
    png.replace(12, header.size(), header);
    // The checksum covers the type and the data but not the length, which is why `header` starts
    // at byte 12. It has to be worked out again: with the old one the file could be refused as
    // damaged, and the claimed size would never be put to the test.
    const quint32 crc = crc32(header);
    for (int i = 0; i < 4; ++i)
        png[12 + header.size() + i] = char((crc >> (24 - 8 * i)) & 0xff);
    return png;
}

} // namespace

class TestCardReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data()
    {
        QTest::addColumn<std::optional<CardReader::Card>>("card");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("hasDraft");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QString>("notice");
        const QString read = QStringLiteral("Read from the card. Check it, then save.");
        const QString nothing = QStringLiteral("Velka couldn’t find a name, email, or phone on it.");
        const QString noText
            = QStringLiteral("Velka couldn’t find any writing on it. Try a closer, sharper photo.");
        // Company, role and a link are not enough: without a name, e-mail or phone the card counts
        // as having nothing on it, and the draft stays as it was.
        CardReader::Card badge;
        badge.company = QStringLiteral("Acme");
        badge.role = QStringLiteral("CTO");
        badge.links = { QStringLiteral("https://acme.example") };
        QTest::newRow("name and e-mail")
            << std::optional(card(QStringLiteral("Jo"), QStringLiteral("Park"), QStringLiteral("jo@acme.io")))
            << QString() << true << true << read;
        QTest::newRow("only company and role")
            << std::optional(badge) << QString() << true << false << nothing;
        // The card does hold a name, but there is no draft to put it in, so the outcome carries no
        // draft either.
        QTest::newRow("no draft any more") << std::optional(card(QStringLiteral("Jo"), QString(), QString()))
                                           << QString() << false << false << nothing;
        // A failure's sentence is passed on as the notice word for word.
        QTest::newRow("failure") << std::optional<CardReader::Card>() << noText << true << false << noText;
    }

    void outcomes()
    {
        QFETCH(std::optional<CardReader::Card>, card);
        QFETCH(QString, failure);
        QFETCH(bool, hasDraft);
        QFETCH(bool, changes);
        QFETCH(QString, notice);
        Contact typed;
        typed.role = QStringLiteral("Founder");
        const CardReading::Outcome outcome
            = CardReading::outcome(card, failure, hasDraft ? std::optional(typed) : std::nullopt);
        QCOMPARE(outcome.notice, notice);
        // The outcome holds a draft only when the card changed something; otherwise it is empty,
        // even though a draft was passed in.
        QCOMPARE(outcome.draft.has_value(), changes);
        if (changes) {
            QCOMPARE(outcome.draft->firstName, QStringLiteral("Jo"));
            QCOMPARE(outcome.draft->email, QStringLiteral("jo@acme.io"));
            // What the user typed is never overwritten.
            QCOMPARE(outcome.draft->role, QStringLiteral("Founder"));
        }
    }

    void aReadAppliesOnlyToItsOwnEdit()
    {
        HeldReader held;
        CardReading reading(held.reader());
        QSignalSpy finished(&reading, &CardReading::finished);

        reading.start({ QStringLiteral("a.jpg"), QImage() });
        reading.beginEdit(); // the user moved on to somebody else
        // The read still finishes after beginEdit(); it is its result that must be dropped, or
        // Jo's details would land on somebody else.
        held.finish(0, card(QStringLiteral("Jo"), QString(), QString()));
        // Gives a late result the chance to arrive, so that the count of 0 means it was dropped
        // and not just still waiting.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);

        reading.start({ QStringLiteral("b.jpg"), QImage() });
        // Index 1, because the dropped read still has place 0 in the list.
        held.finish(1, card(QStringLiteral("Kim"), QString(), QString()));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(
            finished.at(0).at(0).value<std::optional<CardReader::Card>>()->firstName, QStringLiteral("Kim"));
    }

    void aNewerReadSupersedesAnOlderOne()
    {
        HeldReader held;
        CardReading reading(held.reader());
        QSignalSpy finished(&reading, &CardReading::finished);
        reading.start({ QStringLiteral("a.jpg"), QImage() });
        reading.start({ QStringLiteral("b.jpg"), QImage() });
        // The newer read finishes first, so the older one arrives when nothing is being read any
        // more and must still be ignored.
        held.finish(1, card(QStringLiteral("New"), QString(), QString()));
        held.finish(0, card(QStringLiteral("Old"), QString(), QString()));
        QTRY_COMPARE(finished.count(), 1);
        // The wait above ends at the first signal; this turn of the event loop would bring a
        // second one from the older read.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(
            finished.at(0).at(0).value<std::optional<CardReader::Card>>()->firstName, QStringLiteral("New"));
        QVERIFY(!reading.isReading());
    }

    void aFailureBringsItsSentence()
    {
        HeldReader held;
        CardReading reading(held.reader());
        QSignalSpy finished(&reading, &CardReading::finished);
        reading.start({ QStringLiteral("a.jpg"), QImage() });
        held.fail(0, CardScanFailure(CardScanFailure::Kind::noText));
        QTRY_COMPARE(finished.count(), 1);
        // The signal carries the card first and the failure sentence second; on a failure the card
        // is empty.
        QVERIFY(!finished.at(0).at(0).value<std::optional<CardReader::Card>>());
        QCOMPARE(finished.at(0).at(1).toString(),
            QStringLiteral("Velka couldn’t find any writing on it. Try a closer, sharper photo."));
    }

    void unreadableAndHugeFilesAreNoPhoto_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text") << QByteArray("BEGIN:VCARD\nFN:Jo\nEND:VCARD\n");
        // The signature and the whole header chunk take 8 + 25 = 33 bytes, so a cut at 30 falls
        // inside the header's checksum.
        QTest::newRow("cut off png") << pngClaiming(4, 4).left(30);
        // The file is tiny and its header is well formed; only the claimed size is wrong. At 4
        // bytes a pixel, 20000 × 20000 would need about 1.6 GB, so it has to be refused before the
        // picture is decoded.
        QTest::newRow("a header claiming 400 million pixels") << pngClaiming(20000, 20000);
    }

    void unreadableAndHugeFilesAreNoPhoto()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // Each file is named as a PNG, whatever it holds, so the name alone cannot decide the
        // outcome.
        const QString path = dir.filePath(QStringLiteral("card.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        CardReading reading; // the real card scan
        QSignalSpy finished(&reading, &CardReading::finished);
        // The image is left empty, so the reader has to load the photo from the path.
        reading.start({ path, QImage() });
        // Waits up to 20 seconds, as this is the real scan and not a held one.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(finished.at(0).at(1).toString(), QStringLiteral("That isn’t a photo Velka can read."));
    }
};

VELKA_TEST_GUILESS_MAIN(TestCardReading)
} // namespace tst_cardreading
#include "tst_cardreading.moc"

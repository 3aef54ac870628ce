/*
 * Checks how a photo of a business card becomes a contact card, from image file to sorted fields.
 * The scanning tests load a file or paint an image and run without a usable language model, so
 * their results rest on text recognition and the sorting rules. The model tests skip images: they
 * feed plain lines to a scripted fake model or merge a ready-made answer into the rules' card.
 * Expected failures are turned into values, so they can be compared like any other result.
 */
#include "import/cards/cardscan.h"
#include "platform/fakelanguagemodel.h"
#include "support/testmain.h"

#include <QFont>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace tst_cardscan {

using Kind = CardScanFailure::Kind;
using Answer = std::optional<CardScan::Sorted>;

} // namespace tst_cardscan
// The macro specialises a Qt template in the global namespace, so the test namespace is closed
// around it and reopened. Test columns of this type depend on it.
Q_DECLARE_METATYPE(tst_cardscan::Answer)
namespace tst_cardscan {

namespace {

// Flattens a card so that one comparison covers it all. Empty fields keep their place as empty
// strings, and links come last, so a card without links gives exactly six entries and an
// unexpected link makes the list too long to match.
QStringList fields(const CardReader::Card &card)
{
    return QStringList { card.firstName, card.lastName, card.role, card.company, card.email, card.phone }
    + card.links;
}

// The failure a blocking call throws, or nothing.
template <typename Call> std::optional<Kind> failureOf(Call call)
{
    try {
        call();
    } catch (const CardScanFailure &failure) {
        // Other exception types aren't caught here, so they surface as test errors instead of
        // passing for a scan failure.
        return failure.kind();
    }
    return std::nullopt;
}

QString fixture(const QString &name)
{
    return QStringLiteral(VELKA_FIXTURES "/cards/") + name;
}

// Black text on white, one line each, at a size a phone photo of a card gives.
QImage printedCard(const QStringList &lines)
{
    // The height grows with the text: five lines give 140 + 550 = 690 pixels, and the last
    // baseline sits at 130 + 440 = 570, leaving a margin below it.
    QImage image(1400, 140 + 110 * int(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(56);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPoint(80, 130 + 110 * int(i)), lines.at(i));
    // Painting has to be over before the image is handed to the caller.
    painter.end();
    return image;
}

} // namespace

class TestCardScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureSentences_data();
    void failureSentences();
    void photosThatCannotBeRead_data();
    void photosThatCannotBeRead();
    void aBlankPhotoHasNoWriting();
    void readsAPrintedCard();
    void linesAreOrderedTopToBottom();
    void modelAnswersAreCheckedAgainstTheCard_data();
    void modelAnswersAreCheckedAgainstTheCard();
    void theModelSeesTwentyLines();
    void anUnavailableOrFailingModelGivesNothing_data();
    void anUnavailableOrFailingModelGivesNothing();
};

void TestCardScan::failureSentences_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("no image") << Kind::noImage << "That isn’t a photo Velka can read.";
    QTest::newRow("no text") << Kind::noText
                             << "Velka couldn’t find any writing on it. Try a closer, sharper photo.";
}

void TestCardScan::failureSentences()
{
    QFETCH(Kind, kind);
    QFETCH(QString, sentence);
    const CardScanFailure failure(kind);
    QCOMPARE(failure.sentence(), sentence);
    // Both accessors must give the same words. The text is read back as UTF-8, which matters for
    // the curly apostrophes.
    QCOMPARE(QString::fromStdString(failure.what()), sentence);
}

void TestCardScan::photosThatCannotBeRead_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("text with an image's name") << fixture(QStringLiteral("not-a-photo.png"));
    QTest::newRow("a header claiming 30,000 by 30,000 pixels") << fixture(QStringLiteral("huge.png"));
    QTest::newRow("a missing file") << fixture(QStringLiteral("no-such-photo.png"));
}

void TestCardScan::photosThatCannotBeRead()
{
    QFETCH(QString, path);

    // The future carries the failure; waiting on it throws it here.
    QFuture<CardReader::Card> scan = CardScan::scanFile(path, nullptr, PhoneDetector(QStringLiteral("US")));
    const auto failure = failureOf([&] { scan.waitForFinished(); });
    // A scan that succeeds leaves an empty optional, which fails this comparison too.
    QCOMPARE(failure, Kind::noImage);

    // A null image skips file loading altogether, yet must end in the same kind of failure as an
    // unreadable file.
    QCOMPARE(failureOf([] { CardScan::scanNow(QImage(), UnsupportedLanguageModel(), PhoneDetector()); }),
        Kind::noImage);
}

void TestCardScan::aBlankPhotoHasNoWriting()
{
    QImage blank(600, 400, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled first. The image is valid, which is why
    // the expected failure is missing text and not a missing image.
    blank.fill(Qt::white);
    QCOMPARE(failureOf([&] { CardScan::scanNow(blank, UnsupportedLanguageModel(), PhoneDetector()); }),
        Kind::noText);
}

void TestCardScan::readsAPrintedCard()
{
    // The folder is deleted with this object, so it has to outlive the scan that reads from it.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("card.png"));
    QVERIFY(printedCard(
        { "Maya Lindqvist", "Head of Product", "Northwind Labs", "maya@northwindlabs.io", "+1 415 555 0132" })
                .save(path));

    QFuture<CardReader::Card> scan = CardScan::scanFile(path, nullptr, PhoneDetector(QStringLiteral("US")));
    scan.waitForFinished();
    const CardReader::Card card = scan.result();
    QCOMPARE(fields(card),
        (QStringList { "Maya", "Lindqvist", "Head of Product", "Northwind Labs", "maya@northwindlabs.io",
            "+1 415 555 0132" }));
}

void TestCardScan::linesAreOrderedTopToBottom()
{
    // The number is the vertical position, smallest at the top. "left" and "right" share 400 and
    // keep the order they were given in.
    const QStringList lines = CardScan::orderedLines(
        { { "footer", 900 }, { "name", 120 }, { "left", 400 }, { "right", 400 }, { "title", 250 } });
    QCOMPARE(lines, (QStringList { "name", "title", "left", "right", "footer" }));
}

void TestCardScan::modelAnswersAreCheckedAgainstTheCard_data()
{
    QTest::addColumn<QStringList>("lines");
    // An empty optional means the model gave no answer, which differs from an answer made of three
    // empty strings.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("expected");

    const QStringList card
        = { "MAYA LINDQVIST", "Head of Product", "Northwind Labs", "maya@northwindlabs.io" };
    QTest::newRow("no answer keeps the rules' card") << card << Answer()
                                                     << QStringList { "MAYA", "LINDQVIST", "Head of Product",
                                                            "Northwind Labs", "maya@northwindlabs.io", "" };
    // The model's spelling differs from the card only in letter case, so it counts as being on the
    // card and replaces the capitals.
    QTest::newRow("the name as the model spells it")
        << card << Answer({ "Maya Lindqvist", "Head of Product", "Northwind Labs" })
        << QStringList { "Maya", "Lindqvist", "Head of Product", "Northwind Labs", "maya@northwindlabs.io",
               "" };
    // "Northwind" alone is printed on the card, but the whole name isn't, so the rules' company
    // stays. The empty name likewise leaves the capitals alone.
    QTest::newRow("a company not on the card") << card << Answer({ "", "", "Northwind Robotics" })
                                               << QStringList { "MAYA", "LINDQVIST", "Head of Product",
                                                      "Northwind Labs", "maya@northwindlabs.io", "" };
    QTest::newRow("an empty title keeps the role") << card << Answer({ "Maya Lindqvist", "", "" })
                                                   << QStringList { "Maya", "Lindqvist", "Head of Product",
                                                          "Northwind Labs", "maya@northwindlabs.io", "" };
    // Part of a line is enough to be accepted: "Labs" comes from "Northwind Labs". An accepted
    // name replaces both name fields, so "Lindqvist" doesn't linger behind "Maya".
    QTest::newRow("a one-word name clears the last name")
        << card << Answer({ "Maya", "Product", "Labs" })
        << QStringList { "Maya", "", "Product", "Labs", "maya@northwindlabs.io", "" };
    QTest::newRow("an invented company leaves it empty")
        << QStringList { "Maya Lindqvist", "maya@gmail.com" } << Answer({ "", "", "Acme" })
        << QStringList { "Maya", "Lindqvist", "", "", "maya@gmail.com", "" };
}

void TestCardScan::modelAnswersAreCheckedAgainstTheCard()
{
    QFETCH(QStringList, lines);
    QFETCH(Answer, answer);
    QFETCH(QStringList, expected);

    // The rules sort first and the answer is laid over their result. The same lines go to both
    // steps, since the merge needs them to check the answer.
    const CardReader::Card sorted = CardReader::sort(lines, PhoneDetector(QStringLiteral("US")));
    QCOMPARE(fields(CardScan::merged(sorted, answer, lines)), expected);
}

void TestCardScan::theModelSeesTwentyLines()
{
    QStringList lines;
    for (int i = 1; i <= 25; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    // Index 22 is the 23rd line, past the twenty that reach the prompt, so only a check against
    // the full list can find this name.
    lines[22] = QStringLiteral("Maya Lindqvist");

    FakeLanguageModel model;
    model.setResponder([](const FakeLanguageModel::Request &) {
        return QJsonObject { { "name", "Maya Lindqvist" }, { "title", "" }, { "company", "" } };
    });
    const Answer answer = CardScan::askModel(lines, model);
    // The name comes back although the prompt never held it: asking passes the answer on
    // unchecked, and the merge does the checking.
    QCOMPARE(answer, Answer({ "Maya Lindqvist", "", "" }));

    const auto requests = model.requests();
    // One question means one request, with no second attempt.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().instructions, CardScan::instructions());
    QCOMPARE(requests.first().prompt, QStringLiteral("The card:\n") + lines.mid(0, 20).join(u'\n'));
    QCOMPARE(requests.first().schema, CardScan::schema());
    QVERIFY(requests.first().describeShapeInPrompt);
    QCOMPARE(requests.first().options, GenerationOptions());
    // The answer is still checked against all 25 lines.
    QCOMPARE(CardScan::merged(CardReader::Card(), answer, lines).firstName, QStringLiteral("Maya"));
}

void TestCardScan::anUnavailableOrFailingModelGivesNothing_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("fails");

    QTest::newRow("unsupported") << int(LanguageModel::State::unsupported) << false;
    QTest::newRow("getting ready") << int(LanguageModel::State::gettingReady) << false;
    QTest::newRow("on but failing") << int(LanguageModel::State::on) << true;
}

void TestCardScan::anUnavailableOrFailingModelGivesNothing()
{
    QFETCH(int, state);
    QFETCH(bool, fails);

    FakeLanguageModel model { LanguageModel::State(state) };
    // With a model that isn't on, the responder would still give a good answer, so an empty result
    // there can't be blamed on a bad reply.
    model.setResponder([fails](const FakeLanguageModel::Request &) -> QJsonObject {
        if (fails)
            throw LanguageModelError(LanguageModelError::Kind::guardrailViolation);
        return QJsonObject { { "name", "Maya Lindqvist" }, { "title", "" }, { "company", "" } };
    });
    // The model's error must not escape to the caller; it ends as an empty optional, just like an
    // unavailable model.
    QCOMPARE(CardScan::askModel({ "Maya Lindqvist" }, model), Answer());
}

// Painting text with fonts needs a GUI application, not just a core one.
VELKA_TEST_GUI_MAIN(TestCardScan)
} // namespace tst_cardscan
#include "tst_cardscan.moc"

#include "import/cards/cardscan.h"

#include "import/cards/importlog.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The texts a person reads, translated under this name.
struct CardScanTexts
{
    Q_DECLARE_TR_FUNCTIONS(CardScanTexts)
};

bool isHuge(const QSize &size)
{
    return qint64(size.width()) * qint64(size.height()) > CardScan::maximumPixels;
}

// Splits a name at spaces: the first piece and the rest joined by one space.
void setName(CardReader::Card &card, const QString &name)
{
    QStringList pieces = name.split(u' ', Qt::SkipEmptyParts);
    card.firstName = pieces.isEmpty() ? QString() : pieces.takeFirst();
    card.lastName = pieces.join(u' ');
}

} // namespace

CardScanFailure::CardScanFailure(Kind kind, const QString &sentence)
    : std::runtime_error((sentence.isEmpty() ? CardScanFailure::sentenceFor(kind) : sentence).toStdString())
    , m_kind(kind)
    , m_sentence(sentence.isEmpty() ? sentenceFor(kind) : sentence)
{ }

QString CardScanFailure::sentenceFor(Kind kind)
{
    switch (kind) {
    case Kind::noImage:
        return CardScanTexts::tr("That isn’t a photo Velka can read.");
    case Kind::noText:
        return CardScanTexts::tr("Velka couldn’t find any writing on it. Try a closer, sharper photo.");
    case Kind::reader:
        return CardScanTexts::tr("Velka couldn’t start reading text on this computer.");
    }
    return {};
}

QString CardScan::instructions()
{
    // untranslated: the on-device model is told what to do in English
    return QStringLiteral(
        "You read the text from a business card or a conference badge. Say which line is the person\u2019s "
        "name, which is their job title, and which is their company. Copy each exactly as printed. Leave a "
        "field empty when the card doesn\u2019t say. A badge may also name the event; that is not the "
        "company.");
}

AnswerShape CardScan::schema()
{
    AnswerShape schema;
    schema.typeName = QStringLiteral("Sorted"); // untranslated: the answer's type name
    // untranslated: the on-device model reads the answer's fields in English
    schema.properties = {
        { QStringLiteral("name"), GeneratedProperty::Type::text,
            QStringLiteral("The person's full name, exactly as printed, or empty"), std::nullopt, {} },
        { QStringLiteral("title"), GeneratedProperty::Type::text,
            QStringLiteral("Their job title, exactly as printed, or empty"), std::nullopt, {} },
        { QStringLiteral("company"), GeneratedProperty::Type::text,
            QStringLiteral("Their company or organization, exactly as printed, or empty"), std::nullopt, {} },
    };
    return schema;
}

QString CardScan::prompt(const QStringList &lines)
{
    const QString heading = QStringLiteral("The card:\n"); // untranslated: read by the on-device model
    return heading + lines.mid(0, 20).join(u'\n');
}

std::optional<CardScan::Sorted> CardScan::askModel(const QStringList &lines, const LanguageModel &model)
{
    if (!model.isAvailable())
        return std::nullopt;
    try {
        const auto session = model.makeSession(instructions());
        const QJsonObject content = session->respond(prompt(lines), schema(), true, GenerationOptions {});
        return Sorted { generatedText(content, QStringLiteral("name")),
            generatedText(content, QStringLiteral("title")),
            generatedText(content, QStringLiteral("company")) };
    } catch (const std::exception &error) {
        // The rules' card stands; the model only ever corrects it.
        qCDebug(lcImport) << "The model did not sort the card:" << error.what();
        return std::nullopt;
    }
}

CardReader::Card CardScan::merged(
    const CardReader::Card &sorted, const std::optional<Sorted> &answer, const QStringList &lines)
{
    CardReader::Card card = sorted;
    if (!answer)
        return card;
    if (CardReader::isInText(answer->name, lines))
        setName(card, answer->name);
    if (CardReader::isInText(answer->title, lines))
        card.role = answer->title;
    if (CardReader::isInText(answer->company, lines))
        card.company = answer->company;
    return card;
}

QStringList CardScan::orderedLines(QList<std::pair<QString, int>> linesWithLowerEdge)
{
    // In image coordinates the top is y = 0, so the highest lower edge on the card is the smallest.
    std::stable_sort(linesWithLowerEdge.begin(), linesWithLowerEdge.end(),
        [](const auto &a, const auto &b) { return a.second < b.second; });
    QStringList lines;
    for (const auto &line : std::as_const(linesWithLowerEdge))
        lines.append(line.first);
    return lines;
}

QStringList CardScan::recognizeLines(const QImage &bitmap)
{
    const QImage gray = bitmap.convertToFormat(QImage::Format_Grayscale8);
    // tesseract asks OpenMP for a fixed number of threads per step, and they spin while they wait
    // for each other: on a busy computer one card took a minute of every core instead of a
    // second. Dynamic threads let the runtime hand out only the cores that are free; a card is
    // small, and this is a pool thread of its own.
    omp_set_dynamic(1);
    omp_set_num_threads(1);

    tesseract::TessBaseAPI reader;
    // No dictionary correction: names, addresses and handles are not dictionary words.
    const std::vector<std::string> names = { "load_system_dawg", "load_freq_dawg" };
    const std::vector<std::string> values = { "0", "0" };
    if (reader.Init(nullptr, "eng", tesseract::OEM_DEFAULT, nullptr, 0, &names, &values, false) != 0) {
        qCWarning(lcImport) << "tesseract could not start with its English data";
        throw CardScanFailure(CardScanFailure::Kind::reader);
    }
    // Cards scatter short lines over the face: find as much text as possible, in no fixed order.
    reader.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    reader.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    reader.SetSourceResolution(300);
    if (reader.Recognize(nullptr) != 0) {
        qCWarning(lcImport) << "tesseract could not read the image";
        throw CardScanFailure(CardScanFailure::Kind::reader);
    }

    QList<std::pair<QString, int>> found;
    std::unique_ptr<tesseract::ResultIterator> it(reader.GetIterator());
    if (it) {
        do {
            if (it->Empty(tesseract::RIL_TEXTLINE))
                continue;
            const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text)
                continue;
            int left = 0, top = 0, right = 0, bottom = 0;
            it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
            QString line = QString::fromUtf8(text.get());
            // The reader ends every line with a line feed of its own; it is not on the card.
            if (line.endsWith(u'\n'))
                line.chop(1);
            found.append({ line, bottom });
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    reader.End();
    return orderedLines(found);
}

QImage CardScan::loadPhoto(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!reader.canRead() || (size.isValid() && isHuge(size))) {
        qCDebug(lcImport) << "A card photo was refused:"
                          << (reader.canRead() ? "too large" : reader.errorString()); // untranslated: logged
        throw CardScanFailure(CardScanFailure::Kind::noImage);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        qCDebug(lcImport) << "A card photo could not be decoded:" << reader.errorString();
        throw CardScanFailure(CardScanFailure::Kind::noImage);
    }
    return image;
}

CardReader::Card CardScan::scanNow(
    const QImage &photo, const LanguageModel &model, const PhoneDetector &phones)
{
    if (photo.isNull() || photo.width() < 1 || photo.height() < 1 || isHuge(photo.size()))
        throw CardScanFailure(CardScanFailure::Kind::noImage);
    QImage bitmap = photo;
    if (std::max(bitmap.width(), bitmap.height()) > readingSide)
        bitmap = bitmap.scaled(readingSide, readingSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    const QStringList lines = recognizeLines(bitmap);
    if (lines.isEmpty())
        throw CardScanFailure(CardScanFailure::Kind::noText);
    const CardReader::Card sorted = CardReader::sort(lines, phones);
    return merged(sorted, askModel(lines, model), lines);
}

namespace {

template <typename Load>
QFuture<CardReader::Card> runScan(
    Load load, std::shared_ptr<LanguageModel> model, const PhoneDetector &phones)
{
    return QtConcurrent::run(QThreadPool::globalInstance(),
        [load = std::move(load), model = std::move(model), phones](QPromise<CardReader::Card> &promise) {
            try {
                static const UnsupportedLanguageModel none;
                const LanguageModel &used = model ? static_cast<const LanguageModel &>(*model) : none;
                promise.addResult(CardScan::scanNow(load(), used, phones));
            } catch (...) {
                promise.setException(std::current_exception());
            }
        });
}

} // namespace

QFuture<CardReader::Card> CardScan::scan(
    const QImage &photo, std::shared_ptr<LanguageModel> model, const PhoneDetector &phones)
{
    return runScan([photo] { return photo; }, std::move(model), phones);
}

QFuture<CardReader::Card> CardScan::scanFile(
    const QString &path, std::shared_ptr<LanguageModel> model, const PhoneDetector &phones)
{
    return runScan([path] { return loadPhoto(path); }, std::move(model), phones);
}

#pragma once

// Reading a photo of a business card or a conference badge into a card: tesseract reads the
// printed lines, CardReader sorts them by fixed rules, and, where the on-device model is
// available, the model is asked which line is the name, the job title and the company. Its
// answers replace the rules' only when their words are really on the card, so the model can
// correct the sorting but cannot invent a person. E-mail, phone and links always come from the
// rules.

#include "import/cards/cardreader.h"
#include "platform/languagemodel.h"

#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

// Why a photo gave no card, with the sentence to show the user unchanged.
class CardScanFailure : public std::runtime_error
{
public:
    enum class Kind {
        // Not an image, unreadable, or too large to read.
        noImage,
        // The text reader found no writing at all.
        noText,
        // The text reader itself failed (its data is missing, say).
        reader,
    };

    explicit CardScanFailure(Kind kind, const QString &sentence = {});

    Kind kind() const { return m_kind; }
    // The user-facing sentence.
    QString sentence() const { return m_sentence; }

    static QString sentenceFor(Kind kind);

private:
    Kind m_kind;
    QString m_sentence;
};

class CardScan
{
public:
    // The model's answer: each field exactly as printed, or empty.
    struct Sorted
    {
        QString name;
        QString title;
        QString company;

        friend bool operator==(const Sorted &, const Sorted &) = default;
    };

    CardScan() = delete;

    // Images above this many pixels are refused as not readable: decoding them alone would take
    // hundreds of megabytes.
    static constexpr qint64 maximumPixels = 60'000'000;
    // Longer sides are scaled down to this before reading; a card photographed that large reads
    // no better and far slower.
    static constexpr int readingSide = 4000;

    // Reads the photo on the thread pool. The future holds the card, or a CardScanFailure.
    static QFuture<CardReader::Card> scan(const QImage &photo,
        std::shared_ptr<LanguageModel> model = LanguageModel::shared(),
        const PhoneDetector &phones = PhoneDetector());
    // The same for a photo in a file, which is opened and checked on the thread pool too.
    static QFuture<CardReader::Card> scanFile(const QString &path,
        std::shared_ptr<LanguageModel> model = LanguageModel::shared(),
        const PhoneDetector &phones = PhoneDetector());

    // The whole scan, blocking: for the thread pool and for tests. Throws CardScanFailure.
    static CardReader::Card scanNow(
        const QImage &photo, const LanguageModel &model, const PhoneDetector &phones);
    // The photo in the file as an image to read; throws noImage when it is none or too large.
    static QImage loadPhoto(const QString &path);

    // The printed lines, top of the card first; blocking. Throws CardScanFailure (reader) when the
    // text reader cannot start.
    static QStringList recognizeLines(const QImage &bitmap);
    // Lines with their lower edges, ordered top to bottom; lines on one edge keep the reader's
    // order.
    static QStringList orderedLines(QList<std::pair<QString, int>> linesWithLowerEdge);

    // What the model says of the lines, or nothing when it is unavailable or fails. Never throws.
    static std::optional<Sorted> askModel(const QStringList &lines, const LanguageModel &model);
    // The sorted card with the model's name, title and company where they are on the card.
    static CardReader::Card merged(
        const CardReader::Card &sorted, const std::optional<Sorted> &answer, const QStringList &lines);

    static QString instructions();
    static AnswerShape schema();
    // "The card:", a line feed and the first 20 lines.
    static QString prompt(const QStringList &lines);
};

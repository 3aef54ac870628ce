/*
 * Photos are read asynchronously, and only a result that still matters is let through. start
 * stamps each read with the current edit and run numbers, beginEdit moves the edit number on, and
 * the completion compares both stamps before it emits finished. outcome then turns what finished
 * carried into a new draft and a notice, without using the object's state.
 */
#include "people/cardreading.h"
#include "platform/whenfinished.h"

#include "import/cards/cardscan.h"
#include "people/peoplelog.h"

#include <QPointer>

CardReading::CardReading(Reader reader, QObject *parent)
    : QObject(parent)
    , m_reader(std::move(reader))
{
    if (!m_reader) {
        // When a photo has both a path and an image, the path wins.
        m_reader = [](const Photo &photo) {
            return photo.path.isEmpty() ? CardScan::scan(photo.image) : CardScan::scanFile(photo.path);
        };
    }
}

void CardReading::beginEdit()
{
    ++m_edit;
    // Cleared here because a dropped read returns before it reaches the line that clears it.
    m_reading = false;
}

void CardReading::start(const Photo &photo)
{
    const quint64 edit = m_edit;
    const quint64 run = ++m_run;
    m_reading = true;
    QPointer<CardReading> self(this);
    whenFinished(m_reader(photo), this, [self, edit, run](QFuture<CardReader::Card> done) {
        if (!self)
            return;
        // If run 5 is superseded by run 6, run 5 ends here and m_reading stays true for run 6.
        if (edit != self->m_edit || run != self->m_run) {
            qCDebug(lcPeople) << "A card read finished for an edit that is over; dropped";
            return;
        }
        self->m_reading = false;
        std::optional<CardReader::Card> card;
        QString failure;
        try {
            // result() rethrows what the reader threw. A CardScanFailure brings its own sentence;
            // other exceptions get the noImage one.
            card = done.result();
        } catch (const CardScanFailure &error) {
            failure = error.sentence();
            qCWarning(lcPeople).noquote() << "Reading a card failed:" << failure;
        } catch (const std::exception &error) {
            failure = CardScanFailure::sentenceFor(CardScanFailure::Kind::noImage);
            qCWarning(lcPeople) << "Reading a card failed:" << error.what();
        } catch (...) {
            failure = CardScanFailure::sentenceFor(CardScanFailure::Kind::noImage);
            qCWarning(lcPeople) << "Reading a card failed";
        }
        Q_EMIT self->finished(card, failure);
    });
}

CardReading::Outcome CardReading::outcome(
    const std::optional<CardReader::Card> &card, const QString &failure, const std::optional<Contact> &draft)
{
    // A failure's sentence wins even if a card came with it.
    if (!failure.isEmpty() || !card)
        return { std::nullopt, failure.isEmpty() ? nothingFoundNotice() : failure };
    if (card->isEmpty() || !draft)
        return { std::nullopt, nothingFoundNotice() };
    return { card->apply(*draft), readNotice() };
}

QString CardReading::readingNotice()
{
    return tr("Reading the card…");
}

QString CardReading::nothingFoundNotice()
{
    return tr("Velka couldn’t find a name, email, or phone on it.");
}

QString CardReading::readNotice()
{
    return tr("Read from the card. Check it, then save.");
}

#include "moc_cardreading.cpp"

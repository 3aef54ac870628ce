#pragma once

// Reading a card or badge photo into the person being edited. The photo is read away from the main
// thread; its card is applied to the draft as it is when the read finishes, so what the user typed
// meanwhile wins, and only to the edit it was started for: a read that finishes after the form
// moved on to another person, or closed, or after a newer read began, is dropped. Main thread only.

#include "import/cards/cardreader.h"
#include "store/contact.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CardReading : public QObject
{
    Q_OBJECT

public:
    // A photo in a file, or one handed over as an image (a drop of image data).
    struct Photo
    {
        QString path;
        QImage image;
    };
    // Reads a photo; the future holds the card or throws the failure with its sentence.
    using Reader = std::function<QFuture<CardReader::Card>(const Photo &photo)>;

    // Without a reader, photos are read by the card scan (tesseract).
    explicit CardReading(Reader reader = {}, QObject *parent = nullptr);

    // Another edit began, or the form closed: reads started before no longer apply.
    void beginEdit();
    // Starts reading for the current edit; a read still running is superseded.
    void start(const Photo &photo);
    bool isReading() const { return m_reading; }

    struct Outcome
    {
        // The draft with the card applied, when the card gives a person and there is a draft.
        std::optional<Contact> draft;
        QString notice;
    };
    // What a finished read (its card, or its failure's sentence) does to the draft as it is now.
    static Outcome outcome(const std::optional<CardReader::Card> &card, const QString &failure,
        const std::optional<Contact> &draft);

    static QString readingNotice();
    static QString nothingFoundNotice();
    static QString readNotice();

Q_SIGNALS:
    // A read finished for the edit it was started for: its card, or the sentence of its failure.
    void finished(const std::optional<CardReader::Card> &card, const QString &failure);

private:
    Reader m_reader;
    quint64 m_edit = 0;
    quint64 m_run = 0;
    bool m_reading = false;
};

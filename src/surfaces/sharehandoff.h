#pragma once

// What `velka --share` hands to quick capture: the links, texts and files another program passed
// ("Open with" from a file manager or a browser), turned into one "velka://capture" address with the
// query items `url` (the first link) and `text` (the text given with --text, else the first text read),
// each only when present. A file is read only when it is a small readable text file: a link file gives
// its link, another text file its text; anything else is refused with a sentence.

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class QUrl;

class ShareHandOff
{
public:
    // The largest file taken, in bytes.
    static constexpr qint64 fileLimit = 1024 * 1024;

    class Refused : public std::runtime_error
    {
    public:
        explicit Refused(const QString &sentence);
        QString sentence() const { return m_sentence; }

    private:
        QString m_sentence;
    };

    // Reads the arguments after "--share" (relative paths from `workingFolder`): "--text T" is the
    // shared text; an http or https address is a link; a "file:" address or an existing path is a
    // file; anything else is text. Throws Refused for a file it won't take.
    static ShareHandOff fromArguments(const QStringList &arguments, const QString &workingFolder);

    std::optional<QString> link;
    std::optional<QString> sharedText;
    std::optional<QString> loadedText;

    // "velka://capture", then "?url=…" and "&text=…" (or "?text=…") as present, percent-encoded so
    // the capture route reads back exactly the strings sent.
    QString captureAddress() const;

private:
    void take(const QString &value);
    void readFile(const QString &path);
};

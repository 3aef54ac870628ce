#pragma once

// The one decoder of import files: a vCard, CSV or plain list that another program wrote, in
// UTF-16 with its byte-order mark, UTF-8 or Windows-1252, turned into text for the import readers.

#include <QString>
#include <QUrl>

#include <optional>

// The largest file read for an import; a bigger one is refused before it is read.
inline constexpr qint64 maxImportFileBytes = 50LL * 1024 * 1024;

// A read import file: its text, or none with the sentence that says why (empty when the reason is
// the plain "cannot be read" the callers word themselves).
struct ImportFileText
{
    std::optional<QString> text;
    QString problem;
};

// The file's text, or none when it cannot be used (missing, not a regular file, unreadable, empty,
// too large or not decodable). Reads the whole file synchronously.
std::optional<QString> readImportText(const QUrl &file);
// The same, with the sentence for a file that is too large to import.
ImportFileText readImportFile(const QUrl &file);
// The text of an import file's bytes: UTF-16 after its byte-order mark, else UTF-8, else
// Windows-1252, without a leading byte-order mark; none for no bytes or bytes that do not decode.
std::optional<QString> decodeImportText(const QByteArray &bytes);

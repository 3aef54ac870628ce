#pragma once

// The one decoder of import files: a vCard, CSV or plain list that another program wrote, in
// UTF-16 (with its byte-order mark or without), UTF-8 or Windows-1252, turned into text for the
// import readers.

#include "import/importfile.h"

#include <QString>
#include <QUrl>

#include <optional>

// The largest file read for an import; a bigger one is refused before it is read.
inline constexpr qint64 maxImportFileBytes = ImportFile::sizeLimit;

// A read import file: its text, or none with the sentence that says why (empty when the file was
// read but is no text, which the callers word themselves).
struct ImportFileText
{
    std::optional<QString> text;
    QString problem;
};

// The file's text, or none when it cannot be used (missing, not a regular file, unreadable, empty,
// too large or not decodable). Reads the whole file synchronously.
std::optional<QString> readImportText(const QUrl &file);
// The same, with the sentence of a file that can't be read: a folder, a pipe or device, one that
// can't be opened, or one too large to import.
ImportFileText readImportFile(const QUrl &file);
// The text of an import file's bytes: UTF-16 after its byte-order mark or when every other byte is
// zero, else UTF-8, each line that isn't UTF-8 read as Windows-1252; without a leading byte-order
// mark, NUL or the other control characters but tab and line breaks. None for no bytes, a binary
// file or bytes that do not decode. The bytes are let go once decoded.
std::optional<QString> decodeImportText(QByteArray bytes);

#pragma once

// Turns the bytes of a page into text. The character set comes from a byte-order mark, else the
// Content-Type header, else a meta tag near the top of the page, else UTF-8. The Latin names
// decode as Windows-1252, whose five unassigned bytes become the C1 controls of the same value
// instead of failing the page. Ill-formed bytes become U+FFFD; decoding never fails.

#include <QByteArray>
#include <QString>

QString decodePageText(const QByteArray &bytes, const QByteArray &headerCharset);

// The charset parameter of a Content-Type value, lower-cased and unquoted; empty when none.
QByteArray charsetOfContentType(const QByteArray &contentType);
// The media type of a Content-Type value without parameters, lower-cased.
QByteArray mediaTypeOfContentType(const QByteArray &contentType);

#pragma once

#include <QByteArray>
#include <QString>

// Lower-case hexadecimal text of bytes, two digits a byte, no separators:
// the database key's text, backup keys and code-identity fingerprints.
QString hexString(const QByteArray &bytes);

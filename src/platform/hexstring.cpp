/*
 * Turns bytes into hexadecimal text; empty bytes give empty text.
 */
#include "platform/hexstring.h"

QString hexString(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

#pragma once

#include <QStringView>

#include <optional>

// An optional sign then decimal digits only, within the 64-bit range; none for anything else.
// QString::toLongLong would also take surrounding spaces, which a stored id or a key's number
// never carries.
std::optional<qint64> strictInteger(QStringView text);

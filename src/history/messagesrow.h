#pragma once

#include <QDateTime>
#include <QString>

namespace MessagesHistory {

// One row read from the Messages history: a handle (a phone number or an e-mail address, exactly as
// Messages stores it) and a message date.
struct Row
{
    QString handle;
    QDateTime date;

    friend bool operator==(const Row &, const Row &) = default;
};

} // namespace MessagesHistory

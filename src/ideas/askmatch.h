#pragma once

#include "store/contact.h"

#include <QStringList>

// One person answering a question about people: why they fit, and the
// matcher's score when the question had topics (1 otherwise).
struct AskMatch
{
    Contact contact;
    QStringList reasons;
    qint64 score = 0;

    qint64 id() const { return contact.id.value_or(-1); }

    friend bool operator==(const AskMatch &, const AskMatch &) = default;
};

size_t qHash(const AskMatch &match, size_t seed = 0);

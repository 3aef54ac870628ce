#pragma once

#include "store/contact.h"

#include <QStringList>

// One person ranked for a link or text: the score and the sentences that
// explain it, in the order tags, notes, conversations, landed finds, overdue
// (or the single circle sentence for a member of the chosen circle who earned
// nothing).
struct MatchResult
{
    Contact contact;
    qint64 score = 0;
    QStringList reasons;

    std::optional<qint64> id() const { return contact.id; }

    friend bool operator==(const MatchResult &, const MatchResult &) = default;
};

size_t qHash(const MatchResult &result, size_t seed = 0);

#pragma once

#include "ideas/askids.h"
#include "ideas/introcache.h"
#include "ideas/meetfacts.h"
#include "ideas/wordpairs.h"
#include "ideas/wordtable.h"
#include "store/contact.h"
#include "store/ideamark.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// What the introductions keep of a run for the next one (read and written only by their builder).
struct IntroCache::State
{
    int limit = -1;
    QHash<QString, IdeaMark> marks;

    // A person's slot stays theirs while they are in the network; a run's positions shift when
    // people come and go.
    QHash<qint64, int> slotOf;
    std::vector<qint64> idOf; // by slot
    std::vector<int> freeSlots;

    // What the last run read of each person, by slot.
    struct Person
    {
        bool present = false;
        quint64 made = 0; // the digest's making
        int group = 0; // 0 for sample people, 1 for the others
        std::vector<int> interests; // interest word ids in the person's order
        // Tags and inferred tags, which an ask's concepts meet; role words, which an ask's words
        // meet; and note words, which add to an offer.
        WordSet tags;
        WordSet inferred;
        WordSet offerWords;
        WordSet noteWords;
        // What else a helper's outcome reads of them: who may meet whom, their age in the
        // network, and the words of their reason line.
        Contact looks;
        std::optional<QString> companyKey;
        QList<introwork::HelperOutcome> outcomes; // as an asker, helpers by slot
        // Their asks as ids, looked up when the table had `askIdsAt` words (-1: not yet); one
        // naming a word the table did not hold then is looked up again once it has grown.
        std::vector<introwork::AskIds> askIds;
        qsizetype askIdsAt = -1;
        bool askIdsMissing = false;
        std::shared_ptr<const Contact> shared; // the record the ideas naming them share
    };
    std::vector<Person> people;

    // The word ids are those of the digests' table, which the runs of a sequence extend, so an
    // id is never given to another word while the table's lineage is the same.
    quint64 lineage = 0;
    size_t wordCount = 0;

    struct Group
    {
        qsizetype bound = 0;
        std::vector<std::vector<int>> holders; // word → slots in id order
        // word → where it was first seen: the id of its first holder and its place in their words
        std::vector<qint64> firstHolder;
        std::vector<int> firstPlace;
        // word → the pairs whose first shared counting word it is, in id order (none when empty)
        std::vector<introwork::SharedPairs> pairs;
    };
    std::array<Group, 2> groups;
    std::vector<quint64> askPairs; // the asks' pairs as slot codes, ascending
    // What the pair checks read of each person, by slot, with the small integers their company,
    // circles and tags stand for (given out in order of first sight, never taken back).
    std::vector<introwork::Facts> facts;
    QHash<QString, int> companyIds;
    QHash<QString, int> circleIds;
    QHash<QString, int> tagIds;

    void growWords(size_t count)
    {
        wordCount = std::max(wordCount, count);
        for (Group &group : groups) {
            group.holders.resize(wordCount);
            group.firstHolder.resize(wordCount, -1);
            group.firstPlace.resize(wordCount, -1);
            group.pairs.resize(wordCount);
        }
    }
};

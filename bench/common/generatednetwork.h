/*
 * Fills a database with made-up rows in fixed proportions, so that benchmarks of one size work on
 * alike data. A single random generator, seeded with the number of people, feeds the random
 * choices, so the draws repeat from run to run while the dates move with the clock. Rows go in
 * parent first, because a touch or a feed item needs the id its contact or source has once
 * inserted. Adding, removing or reordering a draw shifts the draws after it.
 */
#pragma once

// The generated network the benchmarks share: people with names, work, notes, tags, a circle each
// (thirty circles) and twenty touches with notes, a dismissed idea mark per ten people, a project per
// hundred and one feed of fifty items, written into a real encrypted database.

#include "platform/clock.h"
#include "store/appdatabase.h"
#include "store/network.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace bench {

// The generator's words, apart from those of the idea engine's generated network (ideasnetwork.h).
namespace generated {

// The command bar benchmark types "carla" and "ann coffee", so Ann and Carla here, and coffee and
// podcast among the words below, give its searches something to find.
inline const QStringList firstNames = { "Ann", "Bo", "Carla", "Dev", "Elif", "Femi", "Greta", "Hiro", "Ines",
    "Jonas", "Kira", "Luis", "Mara", "Nils", "Omar", "Pia" };
inline const QStringList lastNames = { "Lee", "Okafor", "Ström", "Patel", "Novak", "García", "Kim", "Rossi" };
inline const QStringList tags
    = { "design", "ai", "health", "climate", "investor", "founder", "media", "music" };
inline const QStringList words = { "coffee", "launch", "intro", "hiring", "podcast", "funding", "travel",
    "garden", "robots", "startup", "dinner", "conference", "article", "book" };

// Draws with replacement, so a word can come twice; a count of 0 gives an empty string.
inline QString sentence(QRandomGenerator &random, int count)
{
    QStringList picked;
    for (int i = 0; i < count; ++i)
        picked.append(words.at(random.bounded(words.size())));
    return picked.join(QLatin1Char(' '));
}

} // namespace generated

inline void build(const AppDatabase &database, int people)
{
    using namespace generated;
    QRandomGenerator random(people);
    const QDateTime now = Clock::now();
    database.writer()->write<void>([&](db::Connection &c) {
        for (int i = 0; i < people; ++i) {
            Contact person;
            person.firstName = firstNames.at(random.bounded(firstNames.size()));
            // The loop number keeps full names distinct, as Lee17 for i = 17, though both names
            // are drawn from short lists.
            person.lastName = lastNames.at(random.bounded(lastNames.size())) + QString::number(i);
            person.email = QStringLiteral("p%1@example.com").arg(i);
            // Remainders spread people evenly: with 10,000 there are 20 to a company, 250 to a
            // role and 333 or 334 to a circle.
            person.company = QStringLiteral("Company %1").arg(i % 500);
            person.role = QStringLiteral("Role %1").arg(i % 40);
            person.city = QStringLiteral("City %1").arg(i % 60);
            person.notes = sentence(random, 12);
            person.tags = { tags.at(random.bounded(tags.size())), tags.at(random.bounded(tags.size())) };
            person.circles = { QStringLiteral("Circle %1").arg(i % 30) };
            person.createdAt = now.addDays(-random.bounded(900));
            Table<Contact>::insert(c, person);
            for (int t = 0; t < 20; ++t) {
                Interaction touch;
                touch.contactId = *person.id;
                touch.date = now.addSecs(-qint64(random.bounded(86400 * 700)));
                touch.kind = Interaction::allKinds().at(random.bounded(Interaction::allKinds().size()));
                touch.note = sentence(random, 6);
                Table<Interaction>::insert(c, touch);
            }
            if (i % 10 == 0) {
                IdeaMark mark;
                mark.key = QStringLiteral("intro:%1-%2").arg(i).arg(i + 1);
                mark.state = IdeaMark::State::dismissed;
                Table<IdeaMark>::insert(c, mark);
            }
        }
        // The floor of five matters below 500 people: 200 would otherwise give 2, while 10,000
        // give 100.
        for (int p = 0; p < std::max(5, people / 100); ++p) {
            Project project;
            project.name = QStringLiteral("Project %1").arg(p);
            project.need = sentence(random, 8);
            Table<Project>::insert(c, project);
        }
        FeedSource source;
        source.feedURL = QStringLiteral("https://example.com/feed");
        Table<FeedSource>::insert(c, source);
        for (int f = 0; f < 50; ++f) {
            FeedItem item;
            item.sourceId = *source.id;
            item.guid = QStringLiteral("g%1").arg(f);
            item.title = sentence(random, 5);
            item.summary = sentence(random, 20);
            item.link = QStringLiteral("https://example.com/%1").arg(f);
            // One item an hour going back from now, so the last, f = 49, is 49 hours old.
            item.published = now.addSecs(-3600 * f);
            Table<FeedItem>::insert(c, item);
        }
    });
}

} // namespace bench

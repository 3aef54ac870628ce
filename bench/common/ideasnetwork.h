#pragma once

// The in-memory network the idea and board benchmarks share: people with roles, companies, tags,
// circles and notes drawn from topic words (a few common, most rare, as interests are), asks and
// plans in some notes, logged and observed touches, twelve projects (every fourth an event) and a
// dismissed introduction per fifty people. Made in memory, so the ideas come out the same on
// every run of a size.

#include "store/network.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace bench {

inline const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

inline const QStringList firstNames = { "Ana", "Theo", "Maria", "Jonas", "Priya", "Sam", "Lea", "Omar",
    "Yuki", "Carlos", "Ines", "Noah", "Zoe", "Ivan", "Mei", "Lucas", "Sara", "Amir", "Elena", "Tom" };
inline const QStringList lastNames = { "Lind", "Okafor", "Novak", "Garcia", "Chen", "Dubois", "Rossi", "Khan",
    "Berg", "Silva", "Tanaka", "Muller", "Haddad", "Kowalski", "Nguyen", "Larsen" };
inline const QStringList roles = { "Designer", "Product designer", "Software engineer", "CTO", "Founder",
    "Investor", "Partner at a seed fund", "Journalist", "Podcast host", "Recruiter", "Lawyer", "Accountant",
    "Marketing lead", "Growth marketer", "Product manager", "Doctor", "Realtor", "Data scientist",
    "Community manager", "Sales lead", "", "", "" };
inline const QStringList builtInTags = { "design", "engineering", "founder", "investor", "marketing", "sales",
    "product", "ai", "crypto", "finance", "legal", "media", "realestate", "recruiting", "events", "health" };
inline const QStringList personalTags = { "friends", "family", "oslo", "berlin", "climbing-club", "school",
    "neighbours", "book-club", "runners", "ex-colleagues" };
inline const QStringList hobbies = { "climbing", "sourdough", "pottery", "woodworking", "chess", "sailing",
    "marathons", "cycling", "birdwatching", "photography", "gardening", "knitting", "surfing", "skiing",
    "jazz", "opera", "poetry", "baking", "beekeeping", "astronomy", "calligraphy", "fermentation", "kayaking",
    "bouldering", "triathlons", "vinyl", "synthesizers", "origami", "tango", "salsa", "kombucha",
    "permaculture", "cheesemaking", "drones", "robotics", "quilting", "hiking", "camping", "fishing", "wine",
    "whisky", "coffee", "tea", "cooking", "painting", "sketching", "sculpture", "ceramics", "guitar",
    "piano" };
inline const QStringList asks
    = { "Is hiring a designer for her team.", "Raising a seed round and wants a cofounder.",
          "Wants intros to investors in climate.", "Looking for a lawyer who knows leases.",
          "Needs a good accountant for the studio.", "Wants to meet other founders in health.",
          "Asked me for some pricing advice.", "Is looking for office space near the station.",
          "Hiring two engineers for the platform team.", "Wants warm intros to journalists." };
inline const QStringList plans = { "About to launch her podcast.", "Moving to Lisbon, which is exciting.",
    "Interviewing for a new role at a bank.", "Writing a book about cities.", "Renovating the old farmhouse.",
    "Training for the Berlin marathon.", "Opening a second cafe in spring.",
    "Shipping the new app next month." };

// The two workloads: the default one, where the common topic words put most people in reach of
// most others and every project fits about one person in ten; and a realistic one, where notes
// draw from a steeper Zipf-like vocabulary of a few thousand words, each project's need fits one
// to five people in a hundred, and the touches per person have a long tail.
enum class Workload { worstCase, realistic };

inline const QStringList narrowNeeds = { "A lawyer who knows leases.", "An accountant for the studio.",
    "A journalist for the launch story.", "A realtor near the station.", "A doctor for the health panel.",
    "A recruiter for the platform team.", "A data scientist for the pricing model.",
    "A podcast host for the launch episode." };

class Generator
{
public:
    // How many projects the network has (twelve unless set; every fourth an event).
    void setProjects(int count) { m_projects = count; }

    // touches: logged touches per person; 0 draws up to four per person (with a long tail in the
    // realistic workload).
    explicit Generator(quint32 seed, int touches = 0, Workload workload = Workload::worstCase)
        : m_random(seed)
        , m_touches(touches)
        , m_workload(workload)
    {
        // Topic words: a few thousand made-up but word-like terms, drawn with a
        // skew so some are common and most are rare, as interests are.
        const QStringList syllables = { "bar", "len", "tor", "ves", "mar", "kin", "dal", "rou", "sen", "fal",
            "nor", "vik", "lum", "pra", "tes", "gor", "han", "mel", "ost", "ria" };
        for (const QString &a : syllables) {
            for (const QString &b : syllables) {
                for (const QString &c : { QStringLiteral("a"), QStringLiteral("o"), QStringLiteral("en"),
                         QStringLiteral("is"), QStringLiteral("um") })
                    m_topics.append(a + b + c);
            }
        }
        m_topics += hobbies;
        if (m_workload == Workload::realistic) {
            // A few thousand words, shuffled so the common ones are not all alike.
            for (const QString &a : syllables) {
                for (const QString &b : { QStringLiteral("ni"), QStringLiteral("ke"), QStringLiteral("sa") })
                    m_topics.append(a + b + QStringLiteral("ro"));
            }
            std::shuffle(m_topics.begin(), m_topics.end(), m_random);
        }
    }

    int pick(int size) { return std::uniform_int_distribution<int>(0, size - 1)(m_random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }

    // Zipf-like: index i is drawn with weight 1 / (i + 10).
    QString topic()
    {
        if (!m_weightsReady) {
            m_weightsReady = true;
            std::vector<double> weights;
            for (int i = 0; i < m_topics.size(); ++i)
                weights.push_back(m_workload == Workload::realistic ? 1.0 / (i + 1) : 1.0 / (i + 10));
            m_weights = std::discrete_distribution<int>(weights.begin(), weights.end());
        }
        return m_topics[m_weights(m_random)];
    }

    Network network(int people)
    {
        Network network;
        qint64 interactionId = 1;
        for (int i = 0; i < people; ++i) {
            Contact c;
            c.id = i + 1;
            c.firstName = firstNames[pick(firstNames.size())];
            c.lastName = lastNames[pick(lastNames.size())];
            c.role = roles[pick(roles.size())];
            c.company = chance(0.1) ? QStringLiteral("Freelance")
                                    : QStringLiteral("Company %1").arg(pick(people / 4 + 1));
            c.metEvent = chance(0.5) ? QStringLiteral("Web Summit %1").arg(2018 + pick(8)) : QString();
            c.cadenceDays = chance(0.6) ? 30 * (1 + pick(6)) : 0;
            c.createdAt = now.addDays(-pick(900));
            c.isSample = i < 40;
            if (chance(0.5))
                c.tags.append(builtInTags[pick(builtInTags.size())]);
            if (chance(0.3))
                c.tags.append(personalTags[pick(personalTags.size())]);
            if (chance(0.2))
                c.circles.append(QStringLiteral("Circle %1").arg(pick(30)));
            QStringList notes;
            notes.append(QStringLiteral("Into %1 and %2.").arg(topic(), topic()));
            if (chance(0.5))
                notes.append(QStringLiteral("Talked about %1, %2 and %3.").arg(topic(), topic(), topic()));
            if (chance(0.3))
                notes.append(asks[pick(asks.size())]);
            if (chance(0.2))
                notes.append(plans[pick(plans.size())]);
            c.notes = notes.join(u' ');
            if (chance(0.4))
                c.metContext = QStringLiteral("Introduced by a friend at a %1 meetup.").arg(topic());
            network.contacts.append(c);

            const int touches = m_touches > 0       ? m_touches
                : m_workload == Workload::realistic ? longTail()
                                                    : pick(5);
            QList<Interaction> history;
            for (int t = 0; t < touches; ++t) {
                Interaction touch;
                touch.id = interactionId++;
                touch.contactId = *c.id;
                touch.date = now.addSecs(-qint64(pick(600)) * 86400 - pick(86400));
                touch.kind = chance(0.2) ? Interaction::Kind::sharedLink : Interaction::Kind::call;
                touch.note = chance(0.3) ? plans[pick(plans.size())]
                                         : QStringLiteral("Caught up about %1 and %2.").arg(topic(), topic());
                history.append(touch);
            }
            std::sort(history.begin(), history.end(),
                [](const Interaction &a, const Interaction &b) { return a.date > b.date; });
            if (!history.isEmpty())
                network.historyByContact.insert(*c.id, history);
            if (chance(0.2))
                network.observedByContact.insert(*c.id,
                    { ObservedTouch { *c.id, ObservedTouch::Source::messages, now.addDays(-pick(200)) } });
        }
        for (int p = 0; p < m_projects; ++p) {
            Project project;
            project.id = p + 1;
            project.name = QStringLiteral("Project %1").arg(p + 1);
            project.need = m_workload == Workload::realistic ? narrowNeeds[p % narrowNeeds.size()]
                                                             : asks[p % asks.size()];
            project.isEvent = p % 4 == 0;
            project.audience = QStringLiteral("founders and designers");
            project.createdAt = now.addDays(-p);
            network.projects.append(project);
        }
        for (int m = 0; m < people / 50; ++m) {
            IdeaMark mark;
            mark.key = QStringLiteral("intro:%1-%2").arg(m + 1).arg(people - m);
            mark.state = IdeaMark::State::dismissed;
            network.ideaMarks.insert(mark.key, mark);
        }
        return network;
    }

private:
    // Most people have a few touches, a few have hundreds: a Pareto-like draw, at most 400.
    int longTail()
    {
        const double u = std::uniform_real_distribution<double>(0.0001, 1.0)(m_random);
        return std::min(400, int(1.5 * std::pow(u, -1.1)) - 1);
    }

    std::mt19937 m_random;
    int m_touches = 0;
    int m_projects = 12;
    Workload m_workload = Workload::worstCase;
    QStringList m_topics;
    std::discrete_distribution<int> m_weights;
    bool m_weightsReady = false;
};

} // namespace bench

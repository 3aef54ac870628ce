#include "ideas/digestcache.h"
#include "ideas/ideaengine.h"
#include "ideas/introideas.h"
#include "ideas/matcher.h"
#include "ideas/rankindex.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QtTest>

#include <random>

namespace tst_incrementalideas {

namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// A person known only by these notes, met long ago, with no touch target.
void addPerson(Network &network, qint64 id, const QString &notes)
{
    Contact c;
    c.id = id;
    c.firstName = QStringLiteral("P%1").arg(id);
    c.notes = notes;
    c.cadenceDays = 0;
    c.createdAt = now.addDays(-40);
    network.contacts.append(c);
}

// People `first` to `last`, each with a word of their own: enough others that three holders of a
// word still count.
void addLoners(Network &network, qint64 first, qint64 last)
{
    for (qint64 id = first; id <= last; ++id) {
        QString own = QStringLiteral("solo");
        for (qint64 n = id; n > 0; n /= 26)
            own += QChar(char16_t(u'a' + n % 26));
        addPerson(network, id, own + QStringLiteral("word"));
    }
}

// A seeded network of a few hundred people whose notes draw made-up words with a long tail (a few
// common, most rare), with asks, plans, tags, roles, companies, circles, touches and projects,
// and the changes a user makes to one.
class Changes
{
public:
    explicit Changes(quint32 seed)
        : m_random(seed)
    {
        const QStringList syllables = { QStringLiteral("ka"), QStringLiteral("lo"), QStringLiteral("mi"),
            QStringLiteral("ru"), QStringLiteral("ten"), QStringLiteral("vab"), QStringLiteral("qui"),
            QStringLiteral("dor"), QStringLiteral("pe"), QStringLiteral("zu") };
        for (const QString &first : syllables) {
            for (const QString &second : syllables) {
                for (const QString &third :
                    { QStringLiteral("lom"), QStringLiteral("rin"), QStringLiteral("tav") })
                    m_words.append(first + second + third);
            }
        }
    }

    // With `broad`, a fourth project most people fit, more than a run keeps of a list.
    Network start(int people, bool broad = false)
    {
        Network network;
        for (int i = 0; i < people; ++i)
            network.contacts.append(newPerson(i < 12));
        for (const Contact &contact : std::as_const(network.contacts)) {
            for (int t = int(below(4)); t > 0; --t)
                addTouch(network, *contact.id);
        }
        network.projects = { project(1, QStringLiteral("Studio"), QStringLiteral("a designer"), false),
            project(2, QStringLiteral("Seed round"), QStringLiteral("an investor for the seed round"), false),
            project(3, QStringLiteral("Supper club"), QStringLiteral("founders and writers"), true) };
        if (broad) {
            network.projects.append(project(4, QStringLiteral("Open house"),
                QStringLiteral("a designer, an investor, a founder, an engineer or a writer"), true));
            m_markedProjects = 4;
        }
        return network;
    }

    // One change of a kind chosen at random; returns its name, for the failure message.
    QString change(Network &network)
    {
        const int kind = int(below(10));
        // Half the changes are to the earliest people, who hold most words first.
        const quint32 among = below(2) ? quint32(network.contacts.size()) : 30u;
        Contact &someone
            = network.contacts[qsizetype(below(std::min(among, quint32(network.contacts.size()))))];
        switch (kind) {
        case 0:
            someone.notes = notes();
            return QStringLiteral("notes of %1").arg(*someone.id);
        case 1:
            someone.tags = tags();
            return QStringLiteral("tags of %1").arg(*someone.id);
        case 2:
            addTouch(network, *someone.id);
            return QStringLiteral("a touch with %1").arg(*someone.id);
        case 3:
            network.contacts.append(newPerson(below(10) == 0));
            return QStringLiteral("new person %1").arg(*network.contacts.last().id);
        case 4: {
            const qint64 id = *someone.id;
            network.contacts.removeIf([id](const Contact &c) { return c.id == id; });
            network.historyByContact.remove(id);
            return QStringLiteral("deleted %1").arg(id);
        }
        case 5: {
            Project &project = network.projects[qsizetype(below(quint32(network.projects.size())))];
            if (below(3) == 0) {
                // An event no longer, or again: its invitations go and come back.
                project.isEvent = !project.isEvent;
                return QStringLiteral("event switched of project %1").arg(*project.id);
            }
            project.need
                = QStringLiteral("a %1 who knows %2").arg(pick({ "designer", "writer", "investor" }), word());
            return QStringLiteral("project %1").arg(*project.id);
        }
        case 6:
            someone.role = pick({ "Designer", "Engineer", "Investor", "Lawyer", "Writer", "" });
            someone.company = pick({ "Acme", "Birch", "Cobalt", "Freelance", "" });
            return QStringLiteral("work of %1").arg(*someone.id);
        case 7:
            someone.circles = below(2) ? QStringList { QStringLiteral("family") } : QStringList();
            return QStringLiteral("circles of %1").arg(*someone.id);
        case 8: {
            const quint32 which = below(3);
            if (which == 1) {
                // The user dismisses a plan someone wrote down: their follow-up goes.
                const qsizetype start = qsizetype(below(quint32(network.contacts.size())));
                for (qsizetype k = 0; k < network.contacts.size(); ++k) {
                    const Contact &planner = network.contacts[(start + k) % network.contacts.size()];
                    for (const char *plan :
                        { "About to launch a podcast", "Building a boat house", "Training for a marathon" }) {
                        const QString said = QString::fromLatin1(plan);
                        if (!planner.notes.contains(said))
                            continue;
                        IdeaMark mark;
                        mark.key = FollowUp::makeKey(*planner.id, said.toLower());
                        mark.state = IdeaMark::State::dismissed;
                        mark.at = now;
                        network.ideaMarks.insert(mark.key, mark);
                        return QStringLiteral("dismissed %1").arg(mark.key);
                    }
                }
            }
            if (which == 0) {
                // The user adds someone to a project, or has asked them already.
                IdeaMark mark;
                mark.key = QStringLiteral("%1:%2:%3")
                               .arg(below(4) == 0 && m_markedProjects > 3 ? "invite" : "ask")
                               .arg(1 + below(m_markedProjects))
                               .arg(*someone.id);
                mark.state = below(2) ? IdeaMark::State::picked : IdeaMark::State::done;
                mark.at = now;
                network.ideaMarks.insert(mark.key, mark);
                return QStringLiteral("marked %1").arg(mark.key);
            }
            const qint64 other = *network.contacts[qsizetype(below(quint32(network.contacts.size())))].id;
            IdeaMark mark;
            mark.key = IntroIdea::makeKey(std::min(*someone.id, other), std::max(*someone.id, other));
            mark.state = IdeaMark::State::dismissed;
            mark.at = now;
            network.ideaMarks.insert(mark.key, mark);
            return QStringLiteral("dismissed %1").arg(mark.key);
        }
        default:
            someone.notes += u' ' + word() + u' ' + word();
            someone.metContext = below(2) ? QString() : QStringLiteral("At the %1 meetup").arg(word());
            return QStringLiteral("more notes of %1").arg(*someone.id);
        }
    }

    // A find of a few of the notes' words and a tag, as someone shares one.
    QString find()
    {
        return QStringLiteral("%1 %2 %3 for a %4")
            .arg(word(), word(), word(), pick({ "designer", "founder" }));
    }

private:
    quint32 below(quint32 bound) { return std::uniform_int_distribution<quint32>(0, bound - 1)(m_random); }

    // Low indices far more often than high ones.
    QString word()
    {
        const double u = std::uniform_real_distribution<double>(0, 1)(m_random);
        return m_words[qsizetype(u * u * u * double(m_words.size()))];
    }

    QString pick(std::initializer_list<const char *> choices)
    {
        return QString::fromLatin1(*(choices.begin() + below(quint32(choices.size()))));
    }

    QString notes()
    {
        QStringList parts;
        for (int n = 2 + int(below(4)); n > 0; --n)
            parts.append(word());
        QString text = parts.join(u' ') + u'.';
        if (below(4) == 0)
            text += pick(
                { " Is hiring a designer.", " Looking for an investor.", " Needs a lawyer for the lease." });
        if (below(5) == 0)
            text += pick(
                { " About to launch a podcast.", " Building a boat house.", " Training for a marathon." });
        return text;
    }

    QStringList tags()
    {
        QStringList chosen;
        for (int n = int(below(3)); n > 0; --n)
            chosen.append(pick({ "design", "investor", "founder", "engineer", "writer" }));
        return chosen;
    }

    Contact newPerson(bool sample)
    {
        Contact c;
        c.id = m_nextId++;
        c.firstName = QStringLiteral("P%1").arg(*c.id);
        c.lastName = pick({ "Lind", "Okafor", "Berg", "" });
        c.notes = notes();
        c.tags = tags();
        c.role = pick({ "Designer", "Engineer", "Investor", "Lawyer", "Writer", "" });
        c.company = pick({ "Acme", "Birch", "Cobalt", "Freelance", "" });
        if (below(10) == 0)
            c.circles = { pick({ "family", "work" }) };
        c.cadenceDays = qint64(pick({ "0", "30", "90" }).toInt());
        c.createdAt = now.addDays(-qint64(20 + below(400)));
        c.isSample = sample;
        return c;
    }

    void addTouch(Network &network, qint64 contactId)
    {
        Interaction touch;
        touch.id = m_nextTouch++;
        touch.contactId = contactId;
        touch.kind = Interaction::Kind::call;
        touch.note = below(3) == 0 ? QString() : notes();
        touch.date = now.addDays(-qint64(below(300)));
        network.historyByContact[contactId].append(touch);
    }

    static Project project(qint64 id, const QString &name, const QString &need, bool isEvent)
    {
        Project p;
        p.id = id;
        p.name = name;
        p.need = need;
        p.isEvent = isEvent;
        p.audience = isEvent ? QStringLiteral("founders and writers") : QString();
        p.createdAt = now.addDays(-3);
        return p;
    }

    std::mt19937 m_random;
    QStringList m_words;
    qint64 m_nextId = 1;
    qint64 m_nextTouch = 1;
    quint32 m_markedProjects = 3;
};

} // namespace

class TestIncrementalIdeas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // After every change of a random sequence, a run that keeps what it can from the last one
    // finds exactly what a run from nothing finds.
    void keptRunsEqualFreshRuns_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("people");
        QTest::addColumn<bool>("broad");
        QTest::newRow("300 people") << 7u << 300 << false;
        QTest::newRow("another 300") << 20260301u << 300 << false;
        QTest::newRow("120 people") << 99u << 120 << false;
        // More fits than a run keeps of each list: the runs after a change place the people read
        // again among the kept best, and read everyone again when too few of those are left.
        QTest::newRow("500 people, a project most fit") << 31u << 500 << true;
    }

    void keptRunsEqualFreshRuns()
    {
        QFETCH(quint32, seed);
        QFETCH(int, people);
        QFETCH(bool, broad);
        Changes changes(seed);
        Network network = changes.start(people, broad);
        DigestCache cache;
        QCOMPARE(IdeaEngine::ideas(network, now, 20, &cache), IdeaEngine::ideas(network, now, 20));
        int kept = 0;
        for (int step = 0; step < 40; ++step) {
            const QString change = changes.change(network);
            // A day passes between changes, so what the moment decides moves too.
            const QDateTime at = now.addDays(step);
            const Ideas incremental = IdeaEngine::ideas(network, at, 20, &cache);
            if (!cache.intros().lastWasFull())
                ++kept;
            const Ideas fresh = IdeaEngine::ideas(network, at, 20);
            if (!(incremental.intros == fresh.intros)) {
                QStringList first;
                for (qsizetype i = 0; i < std::min(incremental.intros.size(), fresh.intros.size()); ++i) {
                    if (!(incremental.intros.at(i) == fresh.intros.at(i))) {
                        first = { incremental.intros.at(i).key, fresh.intros.at(i).key };
                        break;
                    }
                }
                QFAIL(qPrintable(QStringLiteral("step %1 (%2): %3 introductions kept, %4 fresh; first "
                                                "difference %5")
                                     .arg(step)
                                     .arg(change)
                                     .arg(incremental.intros.size())
                                     .arg(fresh.intros.size())
                                     .arg(first.join(QStringLiteral(" / ")))));
            }
            QVERIFY2(incremental == fresh, qPrintable(QStringLiteral("step %1: %2").arg(step).arg(change)));
            // Every fit written out, past the best a run keeps too.
            for (const auto *lists : { &incremental.fits, &incremental.invites }) {
                const auto &freshLists = lists == &incremental.fits ? fresh.fits : fresh.invites;
                QCOMPARE(lists->keys().size(), freshLists.keys().size());
                for (auto it = lists->cbegin(); it != lists->cend(); ++it)
                    QVERIFY2(it.value().written() == freshLists.value(it.key()).written(),
                        qPrintable(
                            QStringLiteral("step %1: %2, list %3").arg(step).arg(change).arg(it.key())));
            }
            // The ranking index the run kept ranks a find as one made from nothing does.
            Matcher::Options options;
            options.now = at;
            const QString find = changes.find();
            QVERIFY2(Matcher::rank(*incremental.ranking, find, {}, {}, options)
                    == Matcher::rank(*fresh.ranking, find, {}, {}, options),
                qPrintable(QStringLiteral("step %1: %2, find %3").arg(step).arg(change, find)));
        }
        // Most single changes are read incrementally; only marks and wide changes start afresh.
        QVERIFY2(kept >= 20, qPrintable(QString::number(kept)));
    }

    // The introductions and project fits a run handed out stay as they were found while later runs
    // change what the runs keep (a view may still be showing them, or writing their texts out).
    void handedOutIdeasOutliveLaterRuns()
    {
        Changes changes(11);
        Network network = changes.start(200);
        DigestCache cache;
        const auto fitsWritten = [](const Ideas &ideas) {
            QMap<qint64, QList<ProjectFit>> written;
            for (auto it = ideas.fits.cbegin(); it != ideas.fits.cend(); ++it)
                written.insert(it.key(), it.value().written());
            for (auto it = ideas.invites.cbegin(); it != ideas.invites.cend(); ++it)
                written.insert(-it.key(), it.value().written());
            return written;
        };
        Ideas before = IdeaEngine::ideas(network, now, 20, &cache);
        Ideas fresh = IdeaEngine::ideas(network, now, 20);
        QList<IntroIdea> written = fresh.intros.toList();
        QMap<qint64, QList<ProjectFit>> fits = fitsWritten(fresh);
        int kept = 0;
        for (int step = 0; step < 15; ++step) {
            const QString change = changes.change(network);
            const QDateTime at = now.addDays(step + 1);
            const Ideas after = IdeaEngine::ideas(network, at, 20, &cache);
            if (!cache.intros().lastWasFull())
                ++kept;
            QVERIFY2(before.intros.toList() == written,
                qPrintable(QStringLiteral("step %1: %2").arg(step).arg(change)));
            QVERIFY2(
                fitsWritten(before) == fits, qPrintable(QStringLiteral("step %1: %2").arg(step).arg(change)));
            before = after;
            fresh = IdeaEngine::ideas(network, at, 20);
            written = fresh.intros.toList();
            fits = fitsWritten(fresh);
        }
        QVERIFY2(kept >= 5, qPrintable(QString::number(kept)));
    }

    // Two people who share two words list them in the order the network first shows them: when
    // the first person to hold them writes them the other way round, the pair's reason turns
    // round too, though neither of the two changed.
    void sharedWordsFollowTheirFirstHolder()
    {
        Network network;
        addPerson(network, 1, QStringLiteral("zorbal quirin"));
        addPerson(network, 2, QStringLiteral("quirin zorbal"));
        addPerson(network, 3, QStringLiteral("zorbal quirin"));
        addLoners(network, 4, 100);
        DigestCache cache;
        const auto reasonsOf = [](const Ideas &ideas, const QString &key) {
            for (const IntroIdea &idea : ideas.intros) {
                if (idea.key == key)
                    return idea.reasons;
            }
            return QStringList();
        };
        QCOMPARE(reasonsOf(IdeaEngine::ideas(network, now, 20, &cache), QStringLiteral("intro:2-3")),
            QStringList { QStringLiteral("zorbal and quirin come up for both") });
        network.contacts[0].notes = QStringLiteral("quirin zorbal");
        const Ideas kept = IdeaEngine::ideas(network, now, 20, &cache);
        QVERIFY(!cache.intros().lastWasFull());
        QCOMPARE(reasonsOf(kept, QStringLiteral("intro:2-3")),
            QStringList { QStringLiteral("quirin and zorbal come up for both") });
        QCOMPARE(kept, IdeaEngine::ideas(network, now, 20));
    }

    // The runs keep each asker's asks as word ids; an ask naming a word nobody held yet finds the
    // first person to take it on, though the asker did not change.
    void anAskFindsTheFirstHolderOfAWordNobodyHad()
    {
        Network network;
        addPerson(network, 1, QStringLiteral("Needs a good accountant for the studio."));
        addLoners(network, 2, 100);
        DigestCache cache;
        const auto names = [](const Ideas &ideas, const QString &key) {
            for (const IntroIdea &idea : ideas.intros) {
                if (idea.key == key)
                    return true;
            }
            return false;
        };
        QVERIFY(!names(IdeaEngine::ideas(network, now, 20, &cache), QStringLiteral("intro:1-50")));
        network.contacts[49].role = QStringLiteral("Accountant, CFO");
        const Ideas kept = IdeaEngine::ideas(network, now, 20, &cache);
        QVERIFY(!cache.intros().lastWasFull());
        QVERIFY(names(kept, QStringLiteral("intro:1-50")));
        QCOMPARE(kept, IdeaEngine::ideas(network, now, 20));
    }

    // A run from nothing that a newer change made stale stops and finds nothing; the run after it
    // starts afresh and finds what a run from nothing finds.
    void aStaleRunStopsAndTheNextStartsAfresh()
    {
        Changes changes(5);
        const Network network = changes.start(200);
        DigestCache cache;
        const QList<PersonDigest> people = cache.people(network.contacts, network.historyByContact, {});
        const std::atomic_bool stale { true };
        QVERIFY(IntroIdeas::find(people, {}, 20, &cache.intros(), &stale).isEmpty());
        const std::atomic_bool current { false };
        const IntroList found = IntroIdeas::find(people, {}, 20, &cache.intros(), &current);
        QVERIFY(cache.intros().lastWasFull());
        QVERIFY(!found.isEmpty());
        QCOMPARE(found, IntroIdeas::find(people, {}, 20));
        // A store run stopped by a newer change publishes nothing.
        QCOMPARE(
            IdeaEngine::recompute(std::make_shared<const Network>(network), now, stale, &cache), nullptr);
    }
};

VELKA_TEST_GUILESS_MAIN(TestIncrementalIdeas)
} // namespace tst_incrementalideas
#include "tst_incrementalideas.moc"

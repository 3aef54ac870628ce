// Measures the people list on generated networks of 10,000 and 50,000 people: putting everyone in
// name order, and what one keystroke in the list's search field costs (the store's search, the
// list's rows with the circle filter and the count line, and updating the keyed list model), typed
// one character at a time, with the worst and the median keystroke.

#include "../common/generatednetwork.h"
#include "../common/samplestore.h"
#include "../common/sizes.h"
#include "people/peoplelist.h"
#include "people/peoplelistmodel.h"
#include "store/appdatabase.h"
#include "store/network.h"
#include "store/peoplesearch.h"
#include "store/store.h"

#include <QCollator>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

namespace {

double ms(qint64 nanoseconds)
{
    return nanoseconds / 1e6;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Everyone in name order the way the snapshot orders them: one collation key per full name, a
// stable sort of the keys.
qint64 nameOrder(const QList<Contact> &people)
{
    QList<Contact> shuffled = people;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    QElapsedTimer timer;
    timer.start();
    const QCollator collator = Contact::nameCollator();
    QList<QCollatorSortKey> keys;
    keys.reserve(shuffled.size());
    for (const Contact &contact : std::as_const(shuffled))
        keys.append(collator.sortKey(contact.fullName()));
    QList<qsizetype> order(shuffled.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return keys.at(a).compare(keys.at(b)) < 0; });
    QList<Contact> sorted;
    sorted.reserve(shuffled.size());
    for (const qsizetype index : std::as_const(order))
        sorted.append(shuffled.at(index));
    return timer.nsecsElapsed();
}

struct Typing
{
    QList<qint64> search;
    QList<qint64> rows;
    QList<qint64> model;
    QList<qint64> total;
    qsizetype shownAtEnd = 0;
};

// Types `text` one character at a time, then deletes it again, as the list does on each change: the
// search from the snapshot's index when `index` is given (the list's way once the index is built),
// else the store's full-text search.
Typing type(
    Store &store, const PeopleSearch *index, const QString &text, const std::optional<QString> &circle)
{
    PeopleListModel model;
    PeopleList::Inputs inputs;
    inputs.circle = circle;
    model.setPeople(PeopleList::compute(*store.network(), store.network()->contacts, inputs).people);
    QStringList steps;
    for (int i = 1; i <= text.size(); ++i)
        steps.append(text.left(i));
    for (int i = text.size() - 1; i >= 0; --i)
        steps.append(text.left(i));
    Typing typing;
    QElapsedTimer timer;
    for (const QString &query : std::as_const(steps)) {
        inputs.query = query;
        timer.start();
        std::optional<QStringList> terms;
        if (index)
            terms = PeopleSearch::terms(query);
        QList<Contact> found;
        if (terms) {
            for (const int position : index->search(*terms))
                found.append(store.network()->contacts.at(position));
        } else {
            found = store.search(query);
        }
        const qint64 searched = timer.nsecsElapsed();
        const PeopleList::View view = PeopleList::compute(*store.network(), found, inputs);
        const qint64 computed = timer.nsecsElapsed();
        model.setPeople(view.people);
        const qint64 updated = timer.nsecsElapsed();
        typing.search.append(searched);
        typing.rows.append(computed - searched);
        typing.model.append(updated - computed);
        typing.total.append(updated);
        if (query == text)
            typing.shownAtEnd = view.people.size();
    }
    return typing;
}

void print(const char *label, const Typing &typing)
{
    std::printf("  %-22s worst %7.1f ms, median %6.1f ms per keystroke (search %.1f, rows %.1f, model %.1f; "
                "%lld shown)\n",
        label, ms(*std::max_element(typing.total.cbegin(), typing.total.cend())), ms(median(typing.total)),
        ms(median(typing.search)), ms(median(typing.rows)), ms(median(typing.model)),
        static_cast<long long>(typing.shownAtEnd));
}

void run(int people)
{
    QTemporaryDir dir;
    AppDatabase database = bench::openSampleDatabase(dir.path());
    QElapsedTimer timer;
    timer.start();
    bench::build(database, people);
    const double buildSeconds = timer.elapsed() / 1000.0;
    Store store(database);
    bench::waitUntilLoaded(store);
    const QList<Contact> &everyone = store.network()->contacts;

    qint64 sortBest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i)
        sortBest = std::min(sortBest, nameOrder(everyone));

    qint64 indexBest = std::numeric_limits<qint64>::max();
    std::shared_ptr<const PeopleSearch> index;
    for (int i = 0; i < 3; ++i) {
        timer.restart();
        index = PeopleSearch::build(store.network());
        indexBest = std::min(indexBest, timer.nsecsElapsed());
    }

    // The first search warms the page cache.
    store.search(QStringLiteral("coffee"));
    std::printf("%6d people (built in %.1f s)\n", people, buildSeconds);
    std::printf("  name order             %7.1f ms (collation keys, best of 3)\n", ms(sortBest));
    std::printf("  search index           %7.1f ms (the snapshot's words, on a pool thread, best of 3)\n",
        ms(indexBest));
    for (const PeopleSearch *by : { static_cast<const PeopleSearch *>(nullptr), index.get() }) {
        std::printf("  %s\n", by ? "searching the index:" : "searching the store (full-text):");
        print("typing \"carla\"", type(store, by, QStringLiteral("carla"), std::nullopt));
        print("typing \"ann coffee\"", type(store, by, QStringLiteral("ann coffee"), std::nullopt));
        print("typing \"podcast\"", type(store, by, QStringLiteral("podcast"), std::nullopt));
        print("\"carla\" in a circle", type(store, by, QStringLiteral("carla"), QStringLiteral("Circle 7")));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> sizes = sizesFromArguments(argc, argv, { 10000, 50000 });
    for (const int size : sizes)
        run(size);
    return 0;
}

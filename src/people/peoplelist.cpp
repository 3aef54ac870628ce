/*
 * Works out what the people list shows, as plain values for a view to display. compute() narrows
 * the search results to a circle if one is chosen, moves people whose names match the query to the
 * front, and then derives the count line and the empty state from the number shown and the total.
 * The smaller functions settle a row's second line, what a drag carries and is labelled with, and
 * whether a delete concerns one person or several. Nothing is kept between calls.
 */
#include "people/peoplelist.h"

#include "people/peopleselection.h"
#include "store/foldedtext.h"
#include "store/network.h"
#include "store/peoplesearch.h"
#include "store/splitwords.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct PeopleListTexts
{
    Q_DECLARE_TR_FUNCTIONS(PeopleListTexts)
};

// Counts terms, not matches: "an" and "be" against "anna" and "anton" give 1. Serves byte and text
// words alike, as a QStringList is a QList<QString>.
template <typename Word> int wordsBegun(const QList<Word> &terms, const QList<Word> &words)
{
    int begun = 0;
    for (const Word &term : terms) {
        if (std::any_of(
                words.cbegin(), words.cend(), [&](const Word &word) { return word.startsWith(term); }))
            ++begun;
    }
    return begun;
}

// How many of the query's words begin a word of the person's name, folded as the search folds them
// (case and the accents of Latin letters aside), or as words are compared elsewhere.
int nameWordsBegun(
    const Contact &contact, const QList<QByteArray> &asciiTerms, const QStringList &foldedTerms)
{
    const QString name = contact.firstName + u' ' + contact.lastName;
    // Both foldings describe the same query words, so the larger count is taken; a sum would count
    // a word twice.
    return std::max(wordsBegun(asciiTerms, PeopleSearch::words(name)),
        wordsBegun(foldedTerms, splitWords(foldedText(name))));
}

// The people the search found, those whose name holds more of the query's words first: searching a
// name lists that person before those whose notes or history mention it. The order is otherwise kept.
QList<Contact> namesFirst(const QList<Contact> &found, const QString &query)
{
    const QList<QByteArray> asciiTerms = PeopleSearch::words(query);
    const QStringList foldedTerms = splitWords(foldedText(query));
    // Without terms each count would be 0 and the order unchanged, so the sorting is skipped.
    if (asciiTerms.isEmpty() && foldedTerms.isEmpty())
        return found;
    QList<std::pair<int, qsizetype>> order;
    order.reserve(found.size());
    // Negated so that an ascending sort puts high counts first: counts 0, 2, 1 become 0, -2, -1
    // and give the positions 1, 2, 0.
    for (qsizetype i = 0; i < found.size(); ++i)
        order.append({ -nameWordsBegun(found.at(i), asciiTerms, foldedTerms), i });
    // Compares the counts alone; being stable, the sort leaves people with equal counts in the
    // order the search gave.
    std::stable_sort(
        order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Contact> sorted;
    sorted.reserve(found.size());
    for (const auto &[begun, at] : std::as_const(order))
        sorted.append(found.at(at));
    return sorted;
}

} // namespace

PeopleList::View PeopleList::compute(
    const Network &network, const QList<Contact> &results, const Inputs &inputs)
{
    View view;
    if (inputs.circle) {
        const QString &circle = *inputs.circle;
        view.people.reserve(results.size());
        for (const Contact &contact : results) {
            if (contact.circles.contains(circle))
                view.people.append(contact);
        }
        // Counted over the whole network, not the results, so that a search shows how many of the
        // circle's people it found.
        for (const Contact &contact : network.contacts) {
            if (contact.circles.contains(circle))
                ++view.total;
        }
        view.title = circle;
        view.newContactHelp = PeopleListTexts::tr("Add someone to %1").arg(circle);
    } else {
        view.people = results;
        view.total = network.contacts.size();
        view.title = PeopleListTexts::tr("Contacts");
        view.newContactHelp = PeopleListTexts::tr("Add someone");
    }

    if (!inputs.query.trimmed().isEmpty())
        view.people = namesFirst(view.people, inputs.query);

    const qsizetype shown = view.people.size();
    if (!inputs.loaded) {
        // The first snapshot is still being read: no count and no empty state yet.
        view.countLine = loadingLine();
        return view;
    }
    // %n takes the total and also picks the plural form, while %1 takes the number shown: 3 found
    // among 12 reads "3 of 12".
    if (!inputs.query.isEmpty())
        view.countLine = PeopleListTexts::tr("%1 of %n", nullptr, int(view.total)).arg(shown);
    else
        view.countLine = PeopleListTexts::tr("%n people", nullptr, int(shown));

    // Tested before the total, so a fruitless search in an empty circle speaks of the query and
    // not of the circle.
    if (!inputs.query.isEmpty() && shown == 0) {
        view.empty = EmptyState::searchUnavailable;
        view.emptyTitle = PeopleListTexts::tr("No Results for “%1”").arg(inputs.query);
        view.emptyDescription = PeopleListTexts::tr("Check the spelling or try a new search.");
    } else if (view.total == 0 && inputs.loaded) {
        if (inputs.circle) {
            view.empty = EmptyState::noOneInCircle;
            view.emptyTitle = PeopleListTexts::tr("No One in %1").arg(*inputs.circle);
            view.emptyDescription = PeopleListTexts::tr("Add the people you know from here.");
        } else {
            view.empty = EmptyState::noContactsYet;
            view.emptyTitle = PeopleListTexts::tr("No Contacts Yet");
            view.emptyDescription = PeopleListTexts::tr(
                "Bring in your phone’s contacts, a LinkedIn export, or add someone you just met.");
        }
    }
    return view;
}

QString PeopleList::loadingLine()
{
    return PeopleListTexts::tr("Loading people…");
}

QString PeopleList::contextLine(const Contact &contact)
{
    // Falls back to the met line when there is no work line; the result is empty when both are.
    const QString work = contact.workLine();
    return work.isEmpty() ? contact.metLine() : work;
}

QList<qint64> PeopleList::dragIds(const Contact &contact, const QSet<qint64> &selected)
{
    if (!contact.id)
        return {};
    // Dragging a selected person takes the whole selection along, in no set order, since a QSet
    // has none. With 3 and 7 selected, dragging 7 carries both, and dragging 5 carries 5 alone.
    if (selected.contains(*contact.id))
        return QList<qint64>(selected.cbegin(), selected.cend());
    return { *contact.id };
}

QString PeopleList::badgeText(const QList<Contact> &people)
{
    // An empty list takes the counted text below, with 0.
    if (people.size() == 1)
        return people.first().fullName();
    return PeopleListTexts::tr("%n people", nullptr, int(people.size()));
}

PeopleList::DeleteRequest PeopleList::deleteRequest(const Network &network, const QSet<qint64> &selected)
{
    DeleteRequest request;
    // One person fills `one`, two or more fill `several`, and an empty selection returns the
    // request with its defaults.
    if (selected.size() < 2) {
        if (!selected.isEmpty())
            request.one = network.contact(*selected.cbegin());
        return request;
    }
    request.several = PeopleSelection::people(network, selected);
    return request;
}

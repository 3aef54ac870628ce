// Times finding the people in one 5,000-word note against 10,000 people (the aim is 200 ms or
// less), and the plain suggestions made from what it found. Run by hand: see bench/README.md.

#include "notes/meetingnotes.h"
#include "notes/meetingnotesreader.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>

namespace {

// Builds a network and a note from fixed word lists, then times the search for people together
// with the suggestions made from its result. people makes the contacts, and note draws names from
// those same contacts, so the text mentions people who can be found. main repeats the timed part
// seven times on the same input and turns the median into the exit code.
const QStringList firstNames = { "Ann", "Bo", "Carla", "Dev", "Elif", "Femi", "Greta", "Hiro", "Ines",
    "Jonas", "Kira", "Luis", "Mara", "Nils", "Omar", "Pia", "Will", "May", "Mark", "Priya" };
const QStringList lastNames
    = { "Lee", "Okafor", "Ström", "Patel", "Novak", "García", "Kim", "Rossi", "Ng", "Ode" };
const QStringList words
    = { "coffee", "launch", "intro", "hiring", "podcast", "funding", "travel", "garden", "robots", "startup",
          "dinner", "conference", "article", "book", "the", "team", "is", "raising", "and", "we" };

// Every fourth person has a plain first name and the others a numbered one. As 20 names divide
// evenly by 4, the plain ones are just Ann, Elif, Ines, Mara and Will, each shared by 500 of
// 10,000 people.
QList<Contact> people(int count)
{
    QList<Contact> out;
    for (int i = 0; i < count; ++i) {
        Contact c;
        c.id = i + 1;
        // Unique-ish first names too, so the first-name groups are many and small.
        c.firstName = i % 4 == 0 ? firstNames.at(i % firstNames.size())
                                 : firstNames.at(i % firstNames.size()) + QString::number(i);
        // Twenty people in a row share a last name, and the number keeps later blocks apart: i =
        // 4321 gives index 216 % 10 = 6 and 4321 / 200 = 21, so "Bo4321 Kim21".
        c.lastName = lastNames.at((i / firstNames.size()) % lastNames.size()) + QString::number(i / 200);
        c.company = QStringLiteral("Company %1").arg(i % 300);
        c.role = QStringLiteral("Role %1").arg(i % 50);
        out.append(c);
    }
    return out;
}

// Sentences of eight to fifteen words; about one in three names someone by first or full name, or
// someone new.
QString note(int wordCount, const QList<Contact> &network)
{
    // The fixed seed gives the same note on each run, so times can be compared.
    QRandomGenerator random(7);
    QStringList sentences;
    int total = 0;
    while (total < wordCount) {
        QStringList sentence;
        const int length = 8 + int(random.bounded(8));
        for (int i = 0; i < length; ++i)
            sentence.append(words.at(random.bounded(words.size())));
        // Values 0 to 2 add a name and 3 to 5 add none, so about half of the sentences have one.
        // The inserts at 2 and 3 always fit, as a sentence has at least eight words.
        const int kind = int(random.bounded(6));
        // Needs a network that isn't empty.
        const Contact &someone = network.at(random.bounded(network.size()));
        if (kind == 0)
            sentence.prepend(someone.fullName());
        else if (kind == 1)
            sentence.insert(3, QStringLiteral("with ") + someone.firstName);
        else if (kind == 2)
            sentence.insert(2, QStringLiteral("met Zora Quill%1").arg(random.bounded(50)));
        sentence[0][0] = sentence[0][0].toUpper();
        // Counts only the drawn words, not added names, so the note runs somewhat past wordCount.
        total += length;
        sentences.append(sentence.join(QLatin1Char(' ')) + QLatin1Char('.'));
    }
    return sentences.join(QLatin1Char(' '));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QList<Contact> network = people(10000);
    const QString text = note(5000, network);
    out << "note: " << text.split(QLatin1Char(' ')).size() << " words, " << text.size() << " characters; "
        << network.size() << " people\n";

    QList<qint64> times;
    QList<MeetingNotes::Person> found;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        found = MeetingNotes::people(text, network, {}, QStringLiteral("Jo Doe"));
        MeetingNotesReader::Request request;
        request.notes = text;
        request.batch = QStringLiteral("B");
        // Made inside the timed part, so its cost is included though the rows are not used.
        const QList<Suggestion> rows = MeetingNotesReader::plainSuggestions(found, request, Clock::now());
        times.append(timer.elapsed());
        Q_UNUSED(rows);
    }
    std::sort(times.begin(), times.end());
    out << "people found: " << found.size() << "\n";
    out << "finding people and plain suggestions: median " << times.at(times.size() / 2) << " ms, best "
        << times.first() << " ms (aim: 200 ms or less)\n";
    // Of seven sorted times index 3 is the median; over 200 ms the program exits with 1, which a
    // script can check.
    return times.at(times.size() / 2) <= 200 ? 0 : 1;
}

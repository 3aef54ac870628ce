/*
 * Turns the text of meeting notes into suggested contact updates, first by plain rules and then,
 * where a language model can be used, with the model's help. read finds the people and builds a
 * plain suggestion for each; without a model these are the result. With one, a pool thread goes
 * through the people in turn: readOne asks about a person, and applyUpdate copies over the parts
 * of the answer that the person's excerpt backs up. People and suggestions are paired by list
 * position, so both lists must keep the same order until that loop is over.
 */
#include "notes/meetingnotesreader.h"

#include "ideas/touchfacts.h"
#include "notes/notesintake.h"
#include "platform/clock.h"
#include "platform/graphemes.h"
#include "platform/languagemodel.h"
#include "store/contacttidy.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QtConcurrent>

#include <algorithm>

namespace {

// Lower-cased, with the accents taken off, for comparing terms with the notes.
QString folded(const QString &text)
{
    // The KD form splits an accented letter into a base letter and separate marks, and the loop
    // then drops the marks, so “Café” and “cafe” both end up as “cafe”.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (!c.isMark())
            out += c;
    }
    return out.toLower();
}

// Posts one progress step from the pool thread to the application object's event loop and returns
// without waiting for it. With no application object there is nothing to post to, and the step is
// dropped.
void report(const QPointer<NotesIntake> &intake, int done, int of)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The weak pointer is only looked at on the intake's (the main) thread.
    QMetaObject::invokeMethod(
        app,
        [intake, done, of] {
            if (intake)
                intake->setReading(NotesIntake::Progress { done, of });
        },
        Qt::QueuedConnection);
}

} // namespace

MeetingNotesReader::Update MeetingNotesReader::Update::fromContent(const QJsonObject &content)
{
    Update update;
    update.note = generatedText(content, QStringLiteral("note"));
    update.role = generatedText(content, QStringLiteral("role"));
    update.company = generatedText(content, QStringLiteral("company"));
    update.tags = generatedTextList(content, QStringLiteral("tags"));
    update.onlyInPassing = generatedBool(content, QStringLiteral("onlyInPassing"));
    return update;
}

// Uses the same property names that fromContent reads and schema declares, so a renamed property
// has to change in all three.
QJsonObject MeetingNotesReader::Update::toContent() const
{
    return { { QStringLiteral("note"), note }, { QStringLiteral("role"), role },
        { QStringLiteral("company"), company }, { QStringLiteral("tags"), QJsonArray::fromStringList(tags) },
        { QStringLiteral("onlyInPassing"), onlyInPassing } };
}

QString MeetingNotesReader::instructions()
{
    // untranslated: the model's instructions, written and answered in English
    return QStringLiteral(
        "You help someone keep notes on the people they know. You're given what their meeting notes say "
        "about "
        "one person. Write what came up about that person: what they're working on, looking for, or could "
        "help "
        "with, and anything else worth remembering next time. Use only what the notes say about this person, "
        "never anything about someone else, and never add details. Write it plainly, in the third person, "
        "without their name.");
}

const AnswerShape &MeetingNotesReader::schema()
{
    using Type = GeneratedProperty::Type;
    // untranslated: the answer's shape, described to the model in English
    static const AnswerShape schema { QStringLiteral("Update"), QString(),
        { GeneratedProperty::make(QStringLiteral("note"), Type::text,
              QStringLiteral(
                  "What came up about this person, in one or two short sentences, close to the notes' "
                  "own words")),
            GeneratedProperty::make(QStringLiteral("role"), Type::text,
                QStringLiteral("Their job title, only if the notes say it; otherwise empty")),
            GeneratedProperty::make(QStringLiteral("company"), Type::text,
                QStringLiteral("Where they work, only if the notes say it; otherwise empty")),
            GeneratedProperty::make(QStringLiteral("tags"), Type::textList,
                QStringLiteral("Up to three single-word interests or fields of work the notes mention"), 3),
            GeneratedProperty::make(QStringLiteral("onlyInPassing"), Type::boolean,
                QStringLiteral(
                    "True when the notes only mention them in passing, with nothing about them worth "
                    "keeping")) } };
    return schema;
}

QString MeetingNotesReader::prompt(
    const QString &name, const QString &excerpt, const std::optional<Contact> &person)
{
    // untranslated: the model's prompt
    QString prompt = QStringLiteral("What the notes say about ") + name;
    // untranslated: the model's prompt
    if (person && !person->workLine().isEmpty())
        prompt += QStringLiteral(" (") + person->workLine() + QStringLiteral(", as far as you knew)");
    return prompt + QStringLiteral(":\n") + excerpt;
}

// The new session for each call keeps what was said about one person out of the next answer.
// Errors from the session or from decoding pass through to the caller; read catches them for each
// person.
MeetingNotesReader::Update MeetingNotesReader::readOne(const LanguageModel &model, const QString &name,
    const QString &excerpt, const std::optional<Contact> &person)
{
    const std::unique_ptr<LanguageModelSession> session = model.makeSession(instructions());
    GenerationOptions options;
    options.sampling = GenerationOptions::Sampling::greedy;
    return Update::fromContent(session->respond(prompt(name, excerpt, person), schema(), true, options));
}

// Gives one entry per person, in the order of people, which read relies on when it pairs entry i
// with person i.
QList<Suggestion> MeetingNotesReader::plainSuggestions(
    const QList<MeetingNotes::Person> &people, const Request &request, const QDateTime &now)
{
    QList<Suggestion> out;
    for (const MeetingNotes::Person &person : people) {
        Suggestion s;
        s.batch = request.batch;
        s.about = request.about;
        s.contactId = person.contactID;
        if (!person.contactID) {
            // Splits at the first space only: “Ana de la Cruz” becomes “Ana” and “de la Cruz”. A
            // single word is all first name, with an empty last name.
            const qsizetype space = person.name.indexOf(QLatin1Char(' '));
            s.firstName = space < 0 ? person.name : person.name.left(space);
            s.lastName = space < 0 ? QString() : person.name.mid(space + 1);
            s.metEvent = request.about;
        }
        s.kind = Interaction::Kind::meeting;
        s.date = request.date;
        // The excerpt is stored twice because applyUpdate may replace note, while excerpt stays as
        // the source the model's answer is checked against.
        s.note = person.excerpt;
        s.excerpt = person.excerpt;
        s.createdAt = now;
        out.append(s);
    }
    return out;
}

bool MeetingNotesReader::applyUpdate(Suggestion &suggestion, const Update &update,
    const std::optional<Contact> &person, const QSet<QString> &vocabulary)
{
    // Returns before anything is changed, so a dropped suggestion is still the plain one if read
    // falls back on it. For someone new the flag is ignored and the suggestion stays.
    if (update.onlyInPassing && person)
        return false;
    const QString note = update.note.trimmed();
    // An empty note, or one that strays from the excerpt, fails this test and leaves the excerpt
    // itself as the note.
    if (isGrounded(note, suggestion.excerpt))
        suggestion.note = note;
    const QString role = update.role.trimmed();
    // An empty role is too short for isSupported and so is not set. A role the contact already
    // has, apart from case, is left out as well; the company below follows the same rule.
    if (isSupported(role, suggestion.excerpt) && !(person && person->role.toLower() == role.toLower()))
        suggestion.role = role;
    const QString company = update.company.trimmed();
    if (isSupported(company, suggestion.excerpt)
        && !(person && person->company.toLower() == company.toLower()))
        suggestion.company = company;
    QStringList tags;
    for (const QString &tag : fittedTags(update.tags, suggestion.excerpt, vocabulary)) {
        if (!person || !person->tags.contains(tag))
            tags.append(tag);
    }
    suggestion.addTags = tags;
    return true;
}

QSet<QString> MeetingNotesReader::stems(const QString &text)
{
    QSet<QString> out;
    QString word;
    const auto take = [&] {
        // Both tests look at the whole word, before the cut. Cutting lets different endings meet:
        // “gardens” and “gardening” both become “garden”.
        if (graphemeCount(word) >= 4 && !MeetingNotes::stopWords().contains(word))
            out.insert(graphemePrefix(word, 6));
        word.clear();
    };
    for (QChar c : text.toLower()) {
        // A letter outside the basic plane arrives as two surrogates, neither a letter by itself;
        // without this test it would split the word.
        if (c.isLetterOrNumber() || c.isSurrogate())
            word += c;
        else
            take();
    }
    // The text may end inside a word, with no separator left to trigger the last take.
    take();
    return out;
}

bool MeetingNotesReader::isGrounded(const QString &note, const QString &source)
{
    const QSet<QString> mine = stems(note);
    if (mine.isEmpty())
        return false;
    const QSet<QString> theirs = stems(source);
    qsizetype shared = 0;
    for (const QString &stem : mine)
        shared += theirs.contains(stem) ? 1 : 0;
    const qsizetype n = mine.size();
    // A note with one stem needs that stem in the source; a longer one needs at least two shared
    // stems and 60 percent of its own. So two stems must both match, 2 of 3 passes, 2 of 4 fails
    // and 3 of 5 just passes.
    const bool enough = n == 1 ? shared >= 1 : shared >= 2;
    return enough && double(shared) / double(n) >= 0.6;
}

bool MeetingNotesReader::isSupported(const QString &rawTerm, const QString &source)
{
    const QString term = rawTerm.trimmed();
    if (graphemeCount(term) < 2)
        return false;
    if (folded(source).contains(folded(term)))
        return true;
    // Past this point only a single longer word gets a second chance; a phrase or a short word has
    // to appear in the source as written, apart from case and accents.
    if (term.contains(QLatin1Char(' ')) || graphemeCount(term) < 5)
        return false;
    // Five characters fit inside the six that stems keeps, so other endings can match: “designer”
    // gives “desig”, which starts the stem “design” of “designing”.
    const QString head = graphemePrefix(term.toLower(), 5);
    const QSet<QString> all = stems(source);
    return std::any_of(all.cbegin(), all.cend(), [&](const QString &stem) { return stem.startsWith(head); });
}

QStringList MeetingNotesReader::relatedTags(const QString &tag, const QSet<QString> &vocabulary)
{
    QStringList out;
    for (const QString &word : vocabulary) {
        if (graphemeCount(word) >= 4 && (word.startsWith(tag) || tag.startsWith(word)))
            out.append(word);
    }
    // A QSet has no fixed order, so without sorting, a tie in length in fittedTags could go to a
    // different word from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Maps the model's tags onto words already in the vocabulary and drops the rest, so no new tag
// comes out of here and an empty vocabulary gives an empty list.
QStringList MeetingNotesReader::fittedTags(
    const QStringList &tags, const QString &source, const QSet<QString> &vocabulary)
{
    QStringList supported;
    for (const QString &tag : tags) {
        if (isSupported(tag, source))
            supported.append(tag);
    }
    QStringList mapped;
    for (const QString &tag : normalizedTags(supported)) {
        if (vocabulary.contains(tag)) {
            mapped.append(tag);
            continue;
        }
        const QStringList related = relatedTags(tag, vocabulary);
        if (related.isEmpty())
            continue;
        // Takes the shortest related word, and the first in sorted order on a tie: for “design”,
        // “designs” wins over “designer”.
        mapped.append(*std::min_element(related.cbegin(), related.cend(),
            [](const QString &a, const QString &b) { return graphemeCount(a) < graphemeCount(b); }));
    }
    // Two tags may have landed on the same vocabulary word, so the mapped list is normalized
    // again.
    return normalizedTags(mapped);
}

QFuture<QList<Suggestion>> MeetingNotesReader::read(const Request &request,
    std::shared_ptr<const Network> network, QPointer<NotesIntake> intake,
    std::shared_ptr<LanguageModel> model)
{
    QList<MeetingNotes::Person> people = MeetingNotes::people(
        request.notes, network->contacts, TouchFacts::lastTouches(*network), request.ownName);
    if (request.focus)
        people = MeetingNotes::including(people, *request.focus, request.notes);
    const QList<Suggestion> plain = plainSuggestions(people, request, Clock::now());
    if (!request.useModel || !model || !model->isAvailable())
        return QtFuture::makeReadyFuture<QList<Suggestion>>(QList<Suggestion>(plain));

    // Copies made for the pool thread, which doesn't use network itself. A contact without an id
    // can't be looked up, but its tags still count towards the vocabulary.
    QHash<qint64, Contact> byId;
    QSet<QString> vocabulary;
    for (const Contact &person : network->contacts) {
        if (person.id)
            byId.insert(*person.id, person);
        for (const QString &tag : person.tags)
            vocabulary.insert(tag);
    }
    // The model answers off the main thread, one person at a time, each in a fresh session.
    return QtConcurrent::run([people, plain, byId, vocabulary, intake, model] {
        QList<Suggestion> working = plain;
        QSet<qsizetype> dropped;
        const int n = int(people.size());
        for (int i = 0; i < n; ++i) {
            report(intake, i, n);
            const MeetingNotes::Person &person = people.at(i);
            // An id that isn't in byId gives no record, and the person is then handled like
            // someone new: no work line in the prompt, and no dropping.
            const std::optional<Contact> record = person.contactID && byId.contains(*person.contactID)
                ? std::optional<Contact>(byId.value(*person.contactID))
                : std::nullopt;
            try {
                const Update update = readOne(*model, person.name, person.excerpt, record);
                // Positions are only marked here, since removing an entry now would shift the
                // later ones away from their people.
                if (!applyUpdate(working[i], update, record, vocabulary))
                    dropped.insert(i);
            } catch (...) {
                // This person keeps the plain suggestion.
            }
        }
        report(intake, n, n);
        QList<Suggestion> kept;
        for (qsizetype i = 0; i < working.size(); ++i) {
            if (!dropped.contains(i))
                kept.append(working.at(i));
        }
        // If each suggestion was dropped, the whole list goes back instead of an empty one.
        return kept.isEmpty() ? working : kept;
    });
}

#pragma once

// The answers of the intents other programs run (velka intent …, the launcher's actions): each a
// plain function of a snapshot, the time and the arguments, so it runs without a bus. People go out
// as PersonEntity values; the kinds of touch that may be logged are TouchKind's.

#include "store/interaction.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

class RankIndex;

struct Contact;
struct Network;
class Store;

namespace Intents {

// What a person looks like to another program: the id, the display name and the work line (may be
// empty).
struct PersonEntity
{
    qint64 id = -1;
    QString name;
    QString detail;

    static PersonEntity of(const Contact &contact);
    friend bool operator==(const PersonEntity &, const PersonEntity &) = default;
};

// A failed intent; the sentence is what the caller shows.
class Failure : public std::runtime_error
{
public:
    enum class Case { unavailable, notFound, badArgument };

    Failure(Case failureCase, const QString &sentence);
    static Failure unavailable();
    static Failure notFound();
    static Failure badArgument(const QString &sentence);

    Case failureCase() const { return m_case; }
    QString sentence() const { return m_sentence; }

private:
    Case m_case;
    QString m_sentence;
};

// A dialog and the people it is about.
struct Answer
{
    QString dialog;
    QList<PersonEntity> people;
};

// The kinds of touch an intent may log, by their raw values "text", "email", "call", "meeting" and
// "other" (exactly, letter case as written); none for any other text.
std::optional<Interaction::Kind> touchKind(const QString &raw);
QStringList touchKindNames();

// The longest link or text "who should get this" takes and the longest note of a logged touch, in
// UTF-16 code units: beyond them the argument is refused, not cut.
constexpr qsizetype textLimit = 20000;
constexpr qsizetype noteLimit = 5000;

// Everyone past their stay-in-touch target, most overdue first; the dialog names the first three.
Answer goingCold(const Network &network, const QDateTime &now);
// The people who would like this link or text, best first (at most five). With the ranking index of
// the store's ideas, ranked through it (the same people and reasons) instead of over everyone's texts.
Answer whoShouldGetThis(
    const Network &network, const QString &text, const QDateTime &now, const RankIndex *index = nullptr);

// The person with this id, or Failure::notFound.
Contact person(const Network &network, qint64 id);
// "Log a met up with Ana Lee, Founder · Acme?"
QString logTouchQuestion(const Contact &contact, Interaction::Kind kind);
// "Logged a met up with Ana Lee."
QString loggedDialog(const Contact &contact, Interaction::Kind kind);
// The Keep Warm notice: "Logged a met up with Ana Lee from the command line. Ctrl+Z undoes."
QString loggedNotice(const Contact &contact, Interaction::Kind kind, const QString &undoKeys);
// The undo step's name: "Log Met up with Ana".
QString undoName(const Contact &contact, Interaction::Kind kind);
// The source a touch logged from outside carries; it counts as a note the user wrote.
inline const QString touchSource = Interaction::intentSource;

// The people with these ids, in the order of the ids; ids of people who are gone are left out.
QList<PersonEntity> entitiesFor(const Network &network, const QList<qint64> &ids);
// The first 20 people the store's search finds for the typed text, those whose name it is first:
// the whole name, then the first name, then every word a whole word of the name, then the starts
// of name words, then matches elsewhere; each group in the snapshot's order.
QList<PersonEntity> entitiesMatching(const Store &store, const QString &text);
// The people a name given on the command line stands for: when some fit it exactly (the whole name,
// else the first name, else whole words of the name), only those of the best such fit; otherwise
// everyone entitiesMatching gives.
QList<PersonEntity> entitiesNamed(const Store &store, const QString &text);
// The going-cold people first, then everyone else in the snapshot's order; at most 30.
QList<PersonEntity> suggestedEntities(const Network &network, const QDateTime &now);

} // namespace Intents

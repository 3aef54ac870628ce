#pragma once

// Bringing people in from text and saving them: the readers of vCard files, CSV files (LinkedIn's
// connections export among them) and pasted lists, which never fail and give one ParsedRow per
// person found; the matching of imported people with the people already stored; and the import
// write, which adds the chosen people and records the new jobs of stored ones in one transaction.
//
// The readers and the matching are pure and safe on any thread. save() and applyJobUpdates() run
// inside a write transaction the caller opens; importContacts() opens it on the store's writer.

#include "import/parsedrow.h"
#include "store/contact.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

class Store;

namespace db {
class Connection;
}

namespace ContactImport {

// What the import sheet hands to the import write.
struct Options
{
    // Add the tags the matcher suggests to each new person.
    bool suggestTags = true;
    // The stay-in-touch target of every new person; 0 gives none.
    int cadenceDays = 90;
    // Remove the sample network before saving.
    bool replaceSample = true;

    friend bool operator==(const Options &, const Options &) = default;
};

// A new job found for a person already stored.
struct JobUpdate
{
    qint64 contactID = 0;
    QString company;
    QString role;

    friend bool operator==(const JobUpdate &, const JobUpdate &) = default;
};

// What an import did.
struct Summary
{
    // The new people, in row order.
    QList<qint64> ids;
    // Circles people gained because they met the user at the same event: each once, sorted.
    QStringList eventCircles;
    // New people who got a company website from their e-mail address.
    int websitesFromEmail = 0;
    bool replacedSample = false;
    // Stored people whose job was updated.
    int jobChanges = 0;

    friend bool operator==(const Summary &, const Summary &) = default;
};

// The stored people by their matching keys (the later person wins a shared e-mail, phone or name
// key). A link names a person only when it is their own profile: a company's website is on every
// colleague's card, so a website counts only together with the name, and a link that several
// people share (here, or among the rows being imported) names nobody.
struct StoredIndex
{
    QHash<QString, qint64> byEmail;
    QHash<QString, qint64> byPhone;
    // Profiles of one person (a LinkedIn /in/ page, an X or GitHub account …), by link key.
    QHash<QString, qint64> byLink;
    // Other links, by link key and the cleaned, lower-cased name.
    QHash<QString, qint64> byLinkAndName;
    QHash<QString, qint64> byNameKey;
    // Link keys that several of the rows being imported carry; the caller fills it.
    QSet<QString> sharedByRows;
};

// How a stored person was recognised: by something only they have, or by their name alone (a
// website with the name counts as the name).
enum class MatchedBy { email, phone, link, name };

struct StoredHit
{
    qint64 id = 0;
    MatchedBy by = MatchedBy::name;

    friend bool operator==(const StoredHit &, const StoredHit &) = default;
};

// --- Text ---------------------------------------------------------------------------------------

// The lines of an import text: CR LF counts as LF; a bare CR stays in its line; empty lines are
// kept, so n line feeds give n+1 lines.
QStringList lines(const QString &text);
// The lines that are not blank (spaces and tabs only), untrimmed, in order.
QStringList keptLines(const QString &text);
// Spaces and tabs (the Unicode space separators and the tab) trimmed from both ends.
QString trimmedSpaces(const QString &text);

// What a reader passed over because it holds no name, e-mail or phone: cards of a vCard file, rows
// of a CSV (rows with nothing in them are no one and are not counted).
struct LeftOut
{
    qsizetype cards = 0;
    qsizetype rows = 0;

    friend bool operator==(const LeftOut &, const LeftOut &) = default;
};

// The people in an import text, whatever kind of text it is: vCards when "BEGIN:VCARD" occurs
// anywhere; a CSV when a header row is found among its first ten records; else a pasted list.
// Throws UnclosedQuote for a CSV whose quote never closes.
QList<ParsedRow> parse(const QString &text, LeftOut *leftOut = nullptr);
// The same rows, handed to `take` a piece of about a thousand at a time, in order, so a caller that
// turns them into something else never holds them all twice; `expected` is told first how many rows
// there are at most.
void parseInPieces(const QString &text, const std::function<void(qsizetype)> &expected,
    const std::function<void(QList<ParsedRow> &&)> &take, LeftOut *leftOut = nullptr);

// --- vCards and pasted lists ---------------------------------------------------------------------

// One row per card that has a name, phone or e-mail, in card order.
QList<ParsedRow> parseVCards(const QString &text, LeftOut *leftOut = nullptr);
// A card's content lines with folded lines joined (and quoted-printable soft breaks undone).
QStringList unfoldedLines(const QString &card);
// The lower-cased value of the first parameter "name=…" (name in lower case); empty when absent.
QString parameterValue(const QString &name, const QStringList &parameters);
// How well a TEL line with these parameters ("TYPE=cell,voice", "PREF=1", 2.1's bare "CELL") suits
// being the one number Velka keeps: a preferred number first (the lower its PREF the better), then
// a cell, then any other; -1 for a fax or a pager, which is never kept. The first of equals wins.
int phoneRank(const QStringList &parameters);
// The same for an EMAIL line: a preferred address first, then any other.
int emailRank(const QStringList &parameters);
// The link an X-SOCIALPROFILE line stands for; empty when none can be made.
QString socialProfileLink(const QStringList &parameters, const QString &value);
// The network words and the profile address a handle is appended to.
const QList<std::pair<QString, QString>> &profilePrefixes();
// One line of a pasted list: a name, optionally followed by a phone number.
ParsedRow pastedRow(const QString &line);

// --- CSV -----------------------------------------------------------------------------------------

// A CSV in which a quote opens a field and never closes: read on, that field would swallow the rest
// of the file, every person after it lost without a word; so the file is refused. `line` is the
// line its record starts on, counted from 1 with blank lines.
class UnclosedQuote : public std::runtime_error
{
public:
    explicit UnclosedQuote(qsizetype line);
    qsizetype line() const { return m_line; }

private:
    qsizetype m_line;
};

// The records of a CSV text that are not blank, in order, in its own delimiter. A record is one line, except
// that a field opened with a double quote at its start runs on over line breaks to its closing quote; throws
// UnclosedQuote when that quote never closes.
QStringList csvRecords(const QString &text);
// The fields of one record, each trimmed of spaces and tabs (at least one).
QStringList csvFields(const QString &record, QChar delimiter = u',');
// The field delimiter of a CSV text: a comma, a semicolon or a tab, whichever splits its header
// into columns (a comma when none does).
QChar csvDelimiter(const QString &text);
// The index of the header among the first ten records, or none: a record naming a name column and
// a way to reach the person, else one naming a name column that is made of known column names or
// splits into as many fields as every record after it.
std::optional<qsizetype> headerRowIndex(const QStringList &records, QChar delimiter = u',');
// Whether a header is found among the text's first ten records (a quote left open there is taken
// to end with its line), so the text is read as a CSV.
bool hasCsvHeader(const QString &text);
// The leftmost lower-cased header cell that contains one of the keywords, or none.
std::optional<qsizetype> columnIndex(const QStringList &keywords, const QStringList &headerCells);
// Throws UnclosedQuote.
QList<ParsedRow> parseCSV(const QString &text, LeftOut *leftOut = nullptr);
// The same rows, a thousand at a time (see parseInPieces).
void readCSV(const QString &text, const std::function<void(qsizetype)> &expected,
    const std::function<void(QList<ParsedRow> &&)> &take, LeftOut *leftOut = nullptr);
// Whether the text is a LinkedIn connections export.
bool isLinkedInExport(const QString &text);

// --- The stored-person match ---------------------------------------------------------------------

// Trimmed of spaces and tabs, lower-cased, every "mailto:" taken out; a key only when it holds "@".
QString emailKey(const QString &email);
// First and last name cleaned and lower-cased, "|", the met event likewise, "|", the met date
// trimmed; none for a person without a name.
std::optional<QString> nameKey(const Contact &contact);
// Sample people and people without an id are left out.
StoredIndex storedIndex(const QList<Contact> &people);
// The stored person an imported one describes: by e-mail, then phone, then each profile link, then
// name with met event and date (or a website with the name); none when nothing matches.
std::optional<StoredHit> storedHit(const Contact &contact, const StoredIndex &index);
std::optional<qint64> storedMatch(const Contact &contact, const StoredIndex &index);
// The link keys that more than one of the lists holds (each list counted once per key).
QSet<QString> sharedLinkKeys(const QList<QStringList> &linksOfEachRow);
// Whether a link is one person's own profile rather than a website or a network's other pages.
bool isOwnProfile(const QString &link);
// Whether an imported person carries an e-mail address or a phone number that the stored one has
// otherwise: then a name they share says little.
bool reachDiffers(const Contact &imported, const Contact &stored);

// --- Saving --------------------------------------------------------------------------------------

// Adds the people as new people (removing the sample network first when asked and real people come
// in), spreads their first reminders, suggests tags, tidies them, and gives people met at the same
// event a shared circle. Inside the caller's write transaction; throws the database's errors.
Summary save(db::Connection &connection, const QList<Contact> &people, const Options &options);
// Records each job update that is a real change as a profile change dated `at` and stores the new
// company and role; returns how many people were updated. Inside the caller's write transaction.
int applyJobUpdates(db::Connection &connection, const QList<JobUpdate> &updates, const QDateTime &at);
// The import write: save() and then applyJobUpdates() at the current time, in one write
// transaction on the store's writer; the summary carries the number of job changes. A database
// error fails the future and leaves nothing of the import behind. One import at a time: while one is
// being written, another fails at once with ImportGate::Busy and writes nothing.
QFuture<Summary> importContacts(const Store &store, const QList<Contact> &people, const Options &options,
    const QList<JobUpdate> &jobUpdates);

} // namespace ContactImport

Q_DECLARE_METATYPE(ContactImport::Summary)

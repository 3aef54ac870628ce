/*
 * Holds the state behind the import sheet and moves it from choosing a source through reading and
 * preview to the done page. A file or pasted text is read, parsed and compared with the stored
 * people on a pool thread, and the result comes back to the main thread as preview rows. The
 * address book comes through the injected services and joins the same path at the preview. A
 * generation number ties each reading to the request that began it, so a late result is dropped.
 * Edits find rows by id, and starting the import hands the ticked rows and job updates to the
 * store and turns its summary into the closing sentences.
 */
#include "import/importsheet.h"

#include "import/cards/importlog.h"
#include "import/contactsapp.h"
#include "import/importfile.h"
#include "import/importlimits.h"
#include "import/webbackupimport.h"
#include "keepwarm/jobchangeidea.h"
#include "keepwarm/linkedinreminder.h"
#include "platform/clock.h"
#include "platform/whenfinished.h"
#include "store/samplenetwork.h"
#include "store/store.h"
#include "store/whencommitted.h"

#include <QCoreApplication>
#include <QException>
#include <QPromise>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// The sentence of a failure on the pool: QtConcurrent wraps what is not a QException.
QString poolFailureSentence(const std::exception_ptr &error)
{
    // Rethrowing is the way to look inside an exception_ptr. The empty catch-all lets every other
    // type reach the last line, which words the original error.
    try {
        std::rethrow_exception(error);
    } catch (const QUnhandledException &wrapped) {
        // The wrapper can be without an inner exception. Then control falls through to the last
        // line and the wrapper itself is worded.
        if (wrapped.exception())
            return failureSentence(wrapped.exception());
    } catch (...) { }
    return failureSentence(error);
}

// The import, then the moment of this LinkedIn import recorded for the LinkedIn reminder, which
// counts from it. Carried by the store, so the stamp is written even when the sheet was closed while
// the import ran; a failed stamp is logged and does not undo the import.
QFuture<ContactImport::Summary> stampedAsLinkedIn(Store *store, const QFuture<ContactImport::Summary> &write)
{
    // Shared because QPromise can't be copied and both nested callbacks need it. The caller gets
    // this promise's future instead of the import's own, so it hears of success after the stamp
    // was tried.
    auto promise = std::make_shared<QPromise<ContactImport::Summary>>();
    promise->start();
    const QPointer<Store> weak(store);
    whenFinished(write, store, [weak, promise](QFuture<ContactImport::Summary> done) {
        ContactImport::Summary summary;
        try {
            // result() rethrows what the import threw. That failure is passed on through the
            // promise and the function returns before the stamp, so a failed import doesn't move
            // the date the reminder counts from.
            summary = done.result();
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
            return;
        }
        const QFuture<void> stamp
            = weak->setSetting(LinkedInReminder::lastImportKey, SampleNetwork::isoStamp(Clock::now()));
        whenFinished(stamp, weak.data(), [promise, summary](QFuture<void> written) {
            try {
                written.waitForFinished();
            } catch (...) {
                // untranslated: logged
                qCWarning(lcImport).noquote()
                    << "Recording the LinkedIn import failed:" << failureSentence(std::current_exception());
            }
            // Reached whether the stamp was written or failed, with the summary kept from the
            // import. Without finish() the sheet would wait on this future and stay in its
            // importing state.
            promise->addResult(summary);
            promise->finish();
        });
    });
    return promise->future();
}

QString lastPathComponent(const QUrl &file)
{
    return file.fileName();
}

} // namespace

const QList<int> &ImportSheet::cadenceChoices()
{
    static const QList<int> choices { 0, 30, 60, 90, 180 };
    return choices;
}

QString ImportSheet::cadenceChoiceTitle(int days)
{
    if (days == 0)
        return tr("No target");
    return tr("Every %n days", nullptr, days);
}

ImportSheet::Services ImportSheet::Services::desktop(Store *store)
{
    Services services;
    services.contactsAccessMissing = [] { return ContactImport::contactsAccessMissing(); };
    services.readContactsApp = [] { return ContactImport::readContactsApp(); };
    // The callback may be called long after this function returns, so it holds the store weakly
    // and checks it at each call. With the store gone it answers with an empty result, which the
    // sheet shows as nothing new to import.
    const QPointer<Store> weak(store);
    services.importWebBackup = [weak](const QByteArray &bytes) -> QFuture<WebBackupResult> {
        if (!weak)
            return QtFuture::makeReadyFuture(WebBackupResult {});
        // Narrows the import's summary to the two values the sheet shows. If the import throws,
        // then() skips this step and the returned future carries the exception on to the caller.
        return WebBackupImport::start(*weak, bytes).then([](const WebBackupImport::Summary &summary) {
            return WebBackupResult { summary.contactsAdded, summary.message() };
        });
    };
    return services;
}

ImportSheet::ImportSheet(Store *store, QObject *parent)
    : ImportSheet(store, Services {}, parent)
{ }

ImportSheet::ImportSheet(Store *store, Services services, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_services(std::move(services))
{
    // Fills in the one service that has a default for every sheet, so startReading can call it
    // without a check. The other services may stay empty and are tested where they are used.
    if (!m_services.readImportFile)
        m_services.readImportFile = readImportFile;
}

ImportSheet::~ImportSheet() = default;

// Hands out a shared snapshot, so a pool thread can go on reading the people while the main thread
// moves on. When the store is gone, an empty network stands in and nobody matches.
std::shared_ptr<const Network> ImportSheet::network() const
{
    if (m_store)
        return m_store->network();
    return std::make_shared<const Network>();
}

// Doesn't emit changed(): callers set the stage or other fields as well and then emit once, so the
// widgets don't draw a half-made state.
void ImportSheet::setProblem(const std::optional<QString> &problem)
{
    m_problem = problem;
}

void ImportSheet::setFilter(const QString &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    Q_EMIT changed();
}

void ImportSheet::setPasted(const QString &text)
{
    if (m_pasted == text)
        return;
    m_pasted = text;
    Q_EMIT changed();
}

// Unlike the filter and the pasted text, the options emit on each call, even when the value stays
// the same.
void ImportSheet::setSuggestTags(bool on)
{
    m_options.suggestTags = on;
    Q_EMIT changed();
}

void ImportSheet::setCadenceDays(int days)
{
    m_options.cadenceDays = days;
    Q_EMIT changed();
}

void ImportSheet::setReplaceSample(bool on)
{
    m_options.replaceSample = on;
    Q_EMIT changed();
}

void ImportSheet::setUpdateJobs(bool on)
{
    m_updateJobs = on;
    Q_EMIT changed();
}

void ImportSheet::setDropTargeted(bool on)
{
    if (m_dropTargeted == on)
        return;
    m_dropTargeted = on;
    Q_EMIT changed();
}

// --- The choose stage ----------------------------------------------------------------------------

QString ImportSheet::noOneFound(const QString &name)
{
    return tr(
        "No one found in %1. Contacts files end in .vcf or .csv; a pasted list needs one person per line.")
        .arg(name);
}

QString ImportSheet::unreadable(const QString &name)
{
    return tr("Couldn’t read %1 — is it a text file?").arg(name);
}

QString ImportSheet::unclosedQuote(const QString &name, qsizetype line)
{
    // Both values go into a single arg() call, which fills the places at once. With chained calls,
    // a file named "%2.csv" could have its own name taken for a place to fill.
    return tr("Line %1 of %2 opens a quote that never closes, so nobody after it could be read. Close the "
              "quote or remove it, and import the file again.")
        .arg(QString::number(line), name);
}

// What a reading hands back to the sheet: the preview rows, or the sentence why there are none.
struct ImportSheet::Reading
{
    QList<PreviewRow> rows;
    QHash<QUuid, qsizetype> positions;
    bool linkedIn = false;
    ContactImport::LeftOut leftOut;
    std::optional<QString> problem;
};

void ImportSheet::load(const QString &text, const QString &name)
{
    startReading(std::nullopt, text, name);
}

void ImportSheet::startReading(const std::optional<QUrl> &file, const QString &text, const QString &name)
{
    setProblem(std::nullopt);
    // Each reading takes the next number. The main thread compares its plain copy when a result
    // arrives, and the pool thread compares the atomic one while working. Starting a second file
    // during the first makes the first one's number old in both places.
    const quint64 generation = ++m_readGeneration;
    m_current->store(generation);
    m_stage = Stage::reading;
    Q_EMIT changed();

    // Everything the reading needs goes with it by value; the sheet is never touched off its thread.
    const std::shared_ptr<const Network> stored = network();
    const std::function<ImportFileText(const QUrl &)> readFile = m_services.readImportFile;
    const std::shared_ptr<std::atomic<quint64>> current = m_current;
    // Captures the shared counter and the number by value, not the sheet, so the check still works
    // on the pool thread when the sheet has been destroyed.
    const auto stale = [current, generation] { return current->load() != generation; };
    QFuture<Reading> reading = QtConcurrent::run([file, pasted = text, name, stored, readFile, stale]() {
        Reading read;
        QString text = pasted;
        if (file) {
            ImportFileText got = readFile(*file);
            if (!got.text) {
                // A reader that gives no text may also give no reason, so the general sentence
                // fills in. The problem must not be left unset here, or the result would be shown
                // as a preview without rows.
                read.problem = got.problem.isEmpty() ? unreadable(name) : got.problem;
                return read;
            }
            text = std::move(*got.text);
        }
        // Returning without a problem is enough here: the main thread compares the generation
        // before it looks at the result, so this empty reading is not shown.
        if (stale())
            return read;
        read.linkedIn = ContactImport::isLinkedInExport(text);
        // Each piece of rows read becomes preview rows before the next is read.
        try {
            // The first callback is told the most rows to expect and reserves them once, the
            // second takes each piece, and leftOut collects what the reader passed over. The rows
            // are moved out of the piece, so their text isn't held twice.
            ContactImport::parseInPieces(
                text, [&read](qsizetype most) { read.rows.reserve(most); },
                [&](QList<ParsedRow> &&parsed) {
                    if (stale())
                        return;
                    for (ParsedRow &row : parsed)
                        read.rows.append(previewRow(std::move(row)));
                },
                &read.leftOut);
        } catch (const ContactImport::UnclosedQuote &open) {
            // Rows read before the open quote may already be in the list, but a reading with a
            // problem never reaches showRows, so a part of the file isn't offered as if it were
            // the whole.
            read.problem = unclosedQuote(name, open.line());
            return read;
        }
        if (stale())
            return Reading {};
        // Once every row is read, so a link several of them share is known to name nobody.
        matchStored(read.rows, *stored);
        if (read.rows.isEmpty()) {
            read.problem = noOneFound(name);
            return read;
        }

        // Made here, so a list of many thousands costs the main thread nothing.
        read.positions = positionsOf(read.rows);
        return read;
    });
    whenFinished(reading, this, [this, generation, name](QFuture<Reading> done) {
        // Must come before result(): a cancelled or superseded reading may have ended early
        // without rows and without a problem, and would otherwise replace what the user sees now.
        if (generation != m_readGeneration)
            return;
        Reading read;
        try {
            // result() rethrows whatever the pool thread threw. It is turned into an ordinary
            // problem, so unexpected errors and known ones leave by the same branch below.
            read = done.result();
        } catch (...) {
            read.problem = unreadable(name);
            // untranslated: logged
            qCWarning(lcImport).noquote()
                << "Reading an import failed:" << poolFailureSentence(std::current_exception());
        }
        if (read.problem) {
            qCWarning(lcImport).noquote() << "Reading an import failed:" << *read.problem;
            m_stage = Stage::choose;
            setProblem(read.problem);
            Q_EMIT changed();
            return;
        }
        showRows(std::move(read.rows), std::move(read.positions), name, read.linkedIn, read.leftOut);
    });
}

void ImportSheet::cancelReading()
{
    if (m_stage != Stage::reading)
        return;
    // Moving the number on is the whole cancellation. The pool thread stops at its next check, and
    // a result already on its way is dropped when it arrives. This also holds for an address book
    // reading, which compares the same number.
    ++m_readGeneration;
    m_current->store(m_readGeneration);
    m_stage = Stage::choose;
    Q_EMIT changed();
}

// Maps ids to indexes so that an edit doesn't search the list. The map holds as long as rows are
// neither added, removed nor reordered; edits in place keep it valid, and a new preview brings its
// own.
QHash<QUuid, qsizetype> ImportSheet::positionsOf(const QList<PreviewRow> &rows)
{
    QHash<QUuid, qsizetype> positions;
    positions.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        positions.insert(rows.at(i).id, i);
    return positions;
}

// Does on the calling thread what startReading does on the pool, for people who arrive already
// parsed. There is no text reader here, so nothing is reported as passed over.
void ImportSheet::showPreview(const QList<ParsedRow> &parsed, const QString &name, bool linkedIn)
{
    const std::shared_ptr<const Network> stored = network();
    QList<PreviewRow> rows;
    rows.reserve(parsed.size());
    for (const ParsedRow &row : parsed)
        rows.append(previewRow(row));
    matchStored(rows, *stored);
    QHash<QUuid, qsizetype> positions = positionsOf(rows);
    showRows(std::move(rows), std::move(positions), name, linkedIn, {});
}

void ImportSheet::showRows(QList<PreviewRow> rows, QHash<QUuid, qsizetype> positions, const QString &name,
    bool linkedIn, const ContactImport::LeftOut &leftOut)
{
    m_fromLinkedIn = linkedIn;
    m_leftOut = leftOut;
    // The rows have to be in place before the default target below is chosen, because
    // tickedCount() counts them. People already stored arrive unticked: a file of 200 with 160
    // known has 40 ticked and gets 90 days, while 51 ticked get no target.
    m_rows = std::move(rows);
    m_positions = std::move(positions);
    m_filter.clear();
    m_updateJobs = true;
    m_source = name;
    // A big list gets no target by default: a reminder for hundreds of people helps nobody.
    m_options.cadenceDays = tickedCount() <= 50 ? 90 : 0;
    // The signals come last, when rows, positions and options agree with each other, since a
    // listener may read the sheet from inside either one.
    m_stage = Stage::preview;
    Q_EMIT rowsReset();
    Q_EMIT changed();
}

// Takes company before role but shows role before company, on both sides of the arrow. The three
// texts go into one arg() call, so a percent sign in a name or company isn't read as a place to
// fill.
QString ImportSheet::jobLine(const Contact &stored, const QString &company, const QString &role)
{
    return tr("%1: %2 → %3")
        .arg(stored.fullName(), joinNonEmpty(stored.role, stored.company), joinNonEmpty(role, company));
}

ImportSheet::StoredPeople ImportSheet::storedPeople(const Network &network)
{
    // Made once a reading, so each matched row finds its person at once: a file of thousands read
    // again against the thousands it brought in never scans everyone for each.
    StoredPeople people;
    // The maps hold pointers into the network's own lists. They are valid as long as that network
    // lives unchanged, which the callers ensure by holding the shared snapshot during the
    // matching.
    people.byId.reserve(network.contacts.size());
    for (const Contact &contact : network.contacts) {
        // A contact without an id can't be the target of a job update, so it is left out, and a
        // lookup by id gives null for it.
        if (contact.id)
            people.byId.insert(*contact.id, &contact);
    }
    for (const ProfileChange &change : network.profileChanges)
        people.changes[change.contactId].append(&change);
    return people;
}

ImportSheet::PreviewRow ImportSheet::previewRow(ParsedRow read)
{
    PreviewRow row;
    row.id = QUuid::createUuid();
    // The limits are applied to the parsed person before it is moved into the row, so the preview,
    // the matching and the import all work with the same shortened text.
    row.shortened = ImportLimits::fit(read);
    row.parsed = std::move(read);
    return row;
}

// Works in two passes because a link is judged by the whole list: the first gathers every row's
// links to find those that several rows carry, the second matches row by row. Matching while
// collecting would let an early row match by a link that a later row turns out to share.
void ImportSheet::matchStored(QList<PreviewRow> &rows, const Network &network)
{
    ContactImport::StoredIndex index = ContactImport::storedIndex(network.contacts);
    QList<QStringList> links;
    links.reserve(rows.size());
    for (const PreviewRow &row : std::as_const(rows))
        links.append(row.parsed.contact.links);
    index.sharedByRows = ContactImport::sharedLinkKeys(links);
    const StoredPeople people = storedPeople(network);
    for (PreviewRow &row : rows)
        matchStored(row, index, people);
}

namespace {

// Whether the person held this job before (a profile change recorded it as the old one): an older
// file read again brings it back, and that is no new job.
bool heldBefore(const QList<const ProfileChange *> &changes, const NewWork &work)
{
    // Both jobs are put into otherwise empty contacts so that isJobChange compares nothing but
    // company and role. The same rule then decides here and in matchStored what counts as a
    // different job.
    Contact offered;
    offered.company = work.company;
    offered.role = work.role;
    return std::any_of(changes.cbegin(), changes.cend(), [&offered](const ProfileChange *change) {
        // A change with no old company and no old role records no earlier job, so it can't show
        // that the offered one was held before.
        if (change->oldCompany.trimmed().isEmpty() && change->oldRole.trimmed().isEmpty())
            return false;
        Contact before;
        before.company = change->oldCompany;
        before.role = change->oldRole;
        // No change between the old job and the offered one means they are the same. Someone who
        // went from Engineer at A to Designer at B has A recorded as old, so a file that still
        // says Engineer at A finds it here and offers no update.
        return !isJobChange(before, offered);
    });
}

} // namespace

void ImportSheet::matchStored(
    PreviewRow &row, const ContactImport::StoredIndex &index, const StoredPeople &people)
{
    // Every outcome is cleared first, so matching the same row again leaves nothing from the
    // earlier result. A row without a match keeps exactly this state: ticked, with no notes.
    row.include = true;
    row.existing.reset();
    row.namesake.reset();
    row.newJob.reset();
    row.jobLine.clear();
    const ParsedRow &parsed = row.parsed;
    const std::optional<ContactImport::StoredHit> match = ContactImport::storedHit(parsed.contact, index);
    if (!match)
        return;
    // Someone already here is left out unless the user ticks them.
    row.include = false;
    // The index and this map are built from the same contacts but separately, so a missing person
    // is handled. The row then stays unticked and names nobody.
    const Contact *stored = people.byId.value(match->id);
    if (!stored)
        return;
    if (match->by == ContactImport::MatchedBy::name && ContactImport::reachDiffers(parsed.contact, *stored)) {
        // Only the name is shared: the user says whether this is someone new, and nobody's job is
        // touched.
        row.namesake = stored->fullName();
        return;
    }
    // From here the row counts as someone already stored. Ticking it sends it to the import as a
    // contact; its new job travels separately through jobUpdates(), whether it is ticked or not.
    row.existing = stored->fullName();
    // Starts from a copy of the stored person and changes just company and role, so a different
    // e-mail or phone in the file can't have a part in the comparison.
    Contact candidate = *stored;
    candidate.company = parsed.contact.company;
    candidate.role = parsed.contact.role;
    if (const std::optional<NewWork> work = isJobChange(*stored, candidate)) {
        if (heldBefore(people.changes.value(match->id), *work))
            return;
        row.newJob = ContactImport::JobUpdate { match->id, work->company, work->role };
        row.jobLine = jobLine(*stored, work->company, work->role);
    }
}

QString ImportSheet::namesakeQuestion(const QString &storedName)
{
    return QCoreApplication::translate("ImportSheet", "Same person as the %1 here?").arg(storedName);
}

void ImportSheet::takePendingImport(const QUrl &file)
{
    openFile(file);
}

void ImportSheet::openFile(const QUrl &file)
{
    startReading(file, QString(), lastPathComponent(file));
}

// The first local file wins and the rest are ignored: a drop of a web link and two files reads the
// first file. False means nothing was started and the stage is unchanged.
bool ImportSheet::dropFiles(const QList<QUrl> &files)
{
    // A dropped file gets the same sentences as a chosen one when it can't be read.
    for (const QUrl &file : files) {
        if (file.isLocalFile()) {
            openFile(file);
            return true;
        }
    }
    return false;
}

QString ImportSheet::exampleList()
{
    // untranslated: an example of a pasted list, read by the list's English event words
    return QStringLiteral("Maya Design Week 2024, +1 415 555 0134\n"
                          "Jonas - Climate Summit 2023 +1 212 555 0178\n"
                          "Priya, Founder Dinner, 2024\n"
                          "Tom\u00E1s Herrera\n"
                          "Lena NY Tech Meetup '23 +1 646 555 0102");
}

QString ImportSheet::examplePlaceholder()
{
    return exampleList().section(QLatin1Char('\n'), 0, 0);
}

// Only fills the field, through the same setter as typing. Nothing is read until previewPasted().
void ImportSheet::tryExample()
{
    setPasted(exampleList());
}

bool ImportSheet::canPreviewPasted() const
{
    return !m_pasted.trimmed().isEmpty();
}

// Trimming serves the check for emptiness alone. The text is handed on as pasted, so line numbers
// in a problem sentence match what the user sees.
void ImportSheet::previewPasted()
{
    if (canPreviewPasted())
        load(m_pasted, tr("your list"));
}

// Runs in two steps, asking for access and then reading, both under one generation. The reading
// stage begins only once access is there, so a refusal leaves the user among the sources.
void ImportSheet::previewContactsApp()
{
    setProblem(std::nullopt);
    const quint64 generation = ++m_readGeneration;
    // Either service missing counts as no access. Checking both here lets the steps below call
    // them directly, since calling an empty std::function throws.
    if (!m_services.contactsAccessMissing || !m_services.readContactsApp) {
        m_noContactsAccess = true;
        Q_EMIT changed();
        return;
    }
    Q_EMIT changed();
    whenFinished(m_services.contactsAccessMissing(), this, [this, generation](QFuture<bool> asked) {
        if (generation != m_readGeneration)
            return;
        // Starts as true so that a question that fails is treated like a refusal: the log gets the
        // reason and the address book isn't read.
        bool missing = true;
        try {
            missing = asked.result();
        } catch (...) {
            // untranslated: logged
            qCWarning(lcImport).noquote()
                << "Asking for the address book failed:" << poolFailureSentence(std::current_exception());
        }
        if (missing) {
            m_noContactsAccess = true;
            Q_EMIT changed();
            return;
        }
        m_noContactsAccess = false;
        m_stage = Stage::reading;
        Q_EMIT changed();
        readContactsApp(generation);
    });
}

// Takes the generation from the access question instead of a new one, so cancelling or starting
// another reading in between makes this result stale too. Failure and an empty address book both
// lead back to the choose stage with a sentence; people lead to the preview.
void ImportSheet::readContactsApp(quint64 generation)
{
    whenFinished(m_services.readContactsApp(), this, [this, generation](QFuture<QList<ParsedRow>> done) {
        if (generation != m_readGeneration)
            return;
        QList<ParsedRow> rows;
        try {
            rows = done.result();
        } catch (...) {
            const QString sentence = poolFailureSentence(std::current_exception());
            qCWarning(lcImport).noquote() << "Reading the address book failed:" << sentence;
            m_stage = Stage::choose;
            setProblem(tr("Couldn’t read Contacts: %1").arg(sentence));
            Q_EMIT changed();
            return;
        }
        if (rows.isEmpty()) {
            m_stage = Stage::choose;
            setProblem(tr("There’s no one in Contacts on this computer yet."));
            Q_EMIT changed();
            return;
        }
        showPreview(rows, tr("Contacts"), false);
    });
}

// Skips the preview: the backup is read at once on the calling thread, handed to the service, and
// the sheet goes straight to the done page. A file that can't be read ends here with its own
// sentence, before anything is written.
void ImportSheet::importBackupFile(const QUrl &file)
{
    if (!m_services.importWebBackup)
        return;
    QByteArray bytes;
    try {
        bytes = ImportFile::read(file.toLocalFile());
    } catch (const ImportFile::Failure &failure) {
        qCWarning(lcImport).noquote() << "Reading a web backup failed:" << failure.sentence();
        setProblem(failure.sentence());
        Q_EMIT changed();
        return;
    }
    const QFuture<WebBackupResult> write = m_services.importWebBackup(bytes);
    whenCommitted(
        write, this, &lcImport, QStringLiteral("Importing a web backup"), // untranslated: logged
        [this](const QString &sentence) {
            setProblem(sentence);
            Q_EMIT changed();
        },
        [this](const WebBackupResult &result) {
            m_doneTitle = result.contactsAdded > 0 ? tr("Your network is here") : tr("Nothing new to import");
            m_doneLines = QStringList { result.message };
            m_stage = Stage::done;
            Q_EMIT changed();
        });
}

// --- The preview stage ---------------------------------------------------------------------------

void ImportSheet::back()
{
    // Changes the stage alone. The rows stay in memory until the next preview replaces them, and
    // the pasted text is still there to correct.
    m_stage = Stage::choose;
    Q_EMIT changed();
}

// The counts are taken from the rows each time instead of being kept beside them, so no edit has
// to update a total. They cover all rows, including those the filter hides.
int ImportSheet::tickedCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const PreviewRow &r) { return r.include; }));
}

int ImportSheet::decodedCount() const
{
    return int(std::count_if(
        m_rows.cbegin(), m_rows.cend(), [](const PreviewRow &r) { return r.parsed.conventionMatched; }));
}

int ImportSheet::linkCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(),
        [](const PreviewRow &r) { return !r.parsed.contact.links.isEmpty(); }));
}

int ImportSheet::storedCount() const
{
    return int(std::count_if(
        m_rows.cbegin(), m_rows.cend(), [](const PreviewRow &r) { return r.existing.has_value(); }));
}

int ImportSheet::namesakeCount() const
{
    return int(std::count_if(
        m_rows.cbegin(), m_rows.cend(), [](const PreviewRow &r) { return r.namesake.has_value(); }));
}

int ImportSheet::newJobCount() const
{
    return int(std::count_if(
        m_rows.cbegin(), m_rows.cend(), [](const PreviewRow &r) { return r.newJob.has_value(); }));
}

// Doesn't look at the ticks: someone already here is unticked by default, yet their new job is
// still brought in. Switching off the job option empties the list, and with it the part of the
// button and the result that depends on it.
QList<ContactImport::JobUpdate> ImportSheet::jobUpdates() const
{
    QList<ContactImport::JobUpdate> updates;
    if (!m_updateJobs)
        return updates;
    for (const PreviewRow &row : m_rows)
        if (row.newJob)
            updates.append(*row.newJob);
    return updates;
}

// Expects the words in lower case, as shownPositions() makes them, because the joined text is
// lowered and the comparison is exact. Every word must occur, but each may be in a different
// field: "maya acme" finds Maya who works at Acme.
bool ImportSheet::passes(const PreviewRow &row, const QStringList &words)
{
    if (words.isEmpty())
        return true;
    const Contact &c = row.parsed.contact;
    const QString haystack = QStringList { row.parsed.rawName, c.fullName(), c.metEvent, c.company, c.email }
                                 .join(QLatin1Char(' '))
                                 .toLower();
    return std::all_of(
        words.cbegin(), words.cend(), [&haystack](const QString &word) { return haystack.contains(word); });
}

QList<qsizetype> ImportSheet::shownPositions() const
{
    static const QRegularExpression whitespace(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // Empty pieces are skipped, so a filter of nothing but spaces gives no words and shows every
    // row.
    const QStringList words = m_filter.toLower().split(whitespace, Qt::SkipEmptyParts);
    QList<qsizetype> shown;
    if (words.isEmpty())
        shown.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (passes(m_rows.at(i), words))
            shown.append(i);
    return shown;
}

QList<ImportSheet::PreviewRow> ImportSheet::shownRows() const
{
    QList<PreviewRow> shown;
    for (const qsizetype position : shownPositions())
        shown.append(m_rows.at(position));
    return shown;
}

QString ImportSheet::summaryLine() const
{
    QStringList parts;
    if (const int decoded = decodedCount(); decoded > 0)
        parts << tr("%n names decoded", nullptr, decoded);
    if (const int links = linkCount(); links > 0)
        parts << tr("%n with profile links", nullptr, links);
    if (const int stored = storedCount(); stored > 0)
        parts << tr("%n already in Velka, left out", nullptr, stored);
    if (const int jobs = newJobCount(); jobs > 0)
        parts << tr("%n of them with a new job", nullptr, jobs);
    if (const int namesakes = namesakeCount(); namesakes > 0)
        parts << tr("%n named like someone here, not ticked", nullptr, namesakes);
    if (const QString leftOut = leftOutLine(m_leftOut); !leftOut.isEmpty())
        parts << leftOut;
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString ImportSheet::leftOutLine(const ContactImport::LeftOut &leftOut)
{
    QStringList lines;
    if (leftOut.cards > 0)
        lines << tr("%n cards left out: no name, e-mail or phone", nullptr, int(leftOut.cards));
    if (leftOut.rows > 0)
        lines << tr("%n rows left out: no name, e-mail or phone", nullptr, int(leftOut.rows));
    return lines.join(QStringLiteral(" \u00B7 "));
}

// Chooses the sentence by target and number of people. With a target and at most one person there
// is nothing to spread; without a target, up to 50 people get the short note and larger lists are
// told how to choose afterwards.
QString ImportSheet::cadenceNote(int days, int ticked)
{
    if (days > 0 && ticked < 2)
        return tr("Keep Warm will remind you when it’s been %n days.", nullptr, days);
    if (days > 0) {
        // The spread is the number of people, at most half the target and at least one day. With
        // 90 days, 10 people spread over 10 days and 200 people over 45. Here %n carries the
        // spread and %1 the target.
        const int spread = std::max(1, std::min(ticked, days / 2));
        // Over one day only for a target under four days: then half of it is at most one.
        return tr(
            "First reminders start in %1 days, spread over %n days, not all on one morning.", nullptr, spread)
            .arg(days);
    }
    if (ticked <= 50)
        return tr("Nobody gets a target. You can set one for anyone later.");
    return tr(
        "With %n people, choose who to keep warm afterwards: select them in Contacts and use Stay in Touch.",
        nullptr, ticked);
}

QString ImportSheet::cadenceNote() const
{
    return cadenceNote(m_options.cadenceDays, tickedCount());
}

// Judges the shown rows only, so under a filter the box speaks for what is visible. With three
// shown and two ticked it is some; with nothing shown it is none.
ImportSheet::TickAll ImportSheet::tickAll() const
{
    const QList<qsizetype> shown = shownPositions();
    const auto ticked = std::count_if(
        shown.cbegin(), shown.cend(), [this](qsizetype position) { return m_rows.at(position).include; });
    if (shown.isEmpty() || ticked == 0)
        return TickAll::none;
    return ticked == shown.size() ? TickAll::all : TickAll::some;
}

void ImportSheet::clickTickAll()
{
    const QList<qsizetype> shown = shownPositions();
    if (shown.isEmpty())
        return;
    // Decided once before the loop, because ticking rows changes what tickAll() answers. None and
    // some both become all, and only a full box clears. Hidden rows keep their ticks.
    const bool include = tickAll() != TickAll::all;
    // One change for all of them: a list of thousands is redrawn once, not once a row.
    for (const qsizetype position : shown)
        m_rows[position].include = include;
    Q_EMIT rowsEdited();
    Q_EMIT changed();
}

bool ImportSheet::showsSampleOption() const
{
    return network()->sampleCount() > 0;
}

QString ImportSheet::primaryTitle() const
{
    const int ticked = tickedCount();
    const int jobs = int(jobUpdates().size());
    // Job updates name the button only when nobody is ticked: 0 ticked with 2 updates reads as
    // updating 2 people, 3 ticked with 2 updates as importing 3.
    if (ticked == 0 && jobs >= 1)
        return tr("Update %n People", nullptr, jobs);
    return tr("Import %n People", nullptr, ticked);
}

// Also the gate that startImport() checks, so a second press while the first import is being
// written does nothing.
bool ImportSheet::primaryEnabled() const
{
    return !m_importing && (tickedCount() > 0 || !jobUpdates().isEmpty());
}

QString ImportSheet::foundTitle() const
{
    return tr("%n people found", nullptr, int(m_rows.size()));
}

std::optional<ImportSheet::PreviewRow> ImportSheet::row(const QUuid &id) const
{
    if (const PreviewRow *found = findRow(id))
        return *found;
    return std::nullopt;
}

// The pointer leads into the row list and is good only until the rows are edited or replaced.
// row() gives a copy for callers that keep it longer.
const ImportSheet::PreviewRow *ImportSheet::findRow(const QUuid &id) const
{
    const qsizetype position = m_positions.value(id, -1);
    return position < 0 ? nullptr : &m_rows.at(position);
}

// The one way in for single row edits, so each of them sends both signals. An unknown id, such as
// one from an earlier preview, is ignored without a signal. The edit must leave the row's id
// alone, since the position map is keyed by it.
void ImportSheet::editRow(const QUuid &id, const std::function<void(PreviewRow &)> &edit)
{
    const qsizetype position = m_positions.value(id, -1);
    if (position < 0)
        return;
    edit(m_rows[position]);
    Q_EMIT rowChanged(id);
    Q_EMIT changed();
}

void ImportSheet::setInclude(const QUuid &id, bool include)
{
    editRow(id, [include](PreviewRow &r) { r.include = include; });
}

QString ImportSheet::nameText(const Contact &contact)
{
    QStringList parts;
    if (!contact.firstName.isEmpty())
        parts << contact.firstName;
    if (!contact.lastName.isEmpty())
        parts << contact.lastName;
    return parts.join(QLatin1Char(' '));
}

void ImportSheet::writeName(Contact &contact, const QString &typed)
{
    // Cut at the first space that follows some text: the rest, as typed, is the last name.
    qsizetype start = 0;
    while (start < typed.size() && typed.at(start) == QLatin1Char(' '))
        ++start;
    // The search starts after the leading spaces. For "  Ana Maria Lopez" start is 2 and cut is 5,
    // which gives "Ana" and "Maria Lopez". A single word has no cut and clears the last name, so
    // deleting it in the field deletes it in the contact.
    const qsizetype cut = typed.indexOf(QLatin1Char(' '), start);
    if (cut < 0) {
        contact.firstName = typed.mid(start);
        contact.lastName.clear();
        return;
    }
    contact.firstName = typed.mid(start, cut - start);
    contact.lastName = typed.mid(cut + 1);
}

void ImportSheet::setName(const QUuid &id, const QString &typed)
{
    editRow(id, [&typed](PreviewRow &r) { writeName(r.parsed.contact, typed); });
}

void ImportSheet::setMetEvent(const QUuid &id, const QString &event)
{
    editRow(id, [&event](PreviewRow &r) { r.parsed.contact.metEvent = event; });
}

void ImportSheet::setMetDate(const QUuid &id, const QString &date)
{
    editRow(id, [&date](PreviewRow &r) { r.parsed.contact.metDate = date; });
}

// Reads the current text, so clearing the event takes the highlight away. The date follows the
// same rule.
bool ImportSheet::eventHighlighted(const PreviewRow &row)
{
    return row.parsed.conventionMatched && !row.parsed.contact.metEvent.isEmpty();
}

bool ImportSheet::dateHighlighted(const PreviewRow &row)
{
    return row.parsed.conventionMatched && !row.parsed.contact.metDate.isEmpty();
}

// --- Importing and the result --------------------------------------------------------------------

int ImportSheet::leftOutCount(int rows, int people, int jobUpdates)
{
    // Of 10 rows with 6 ticked and 2 job updates, 2 were left out. A ticked row that also has an
    // update is taken off twice, so the difference can fall below zero: one such row alone gives
    // -1, which becomes 0.
    return std::max(0, rows - people - jobUpdates);
}

void ImportSheet::startImport()
{
    if (!primaryEnabled() || !m_store)
        return;
    QList<Contact> people;
    for (const PreviewRow &row : std::as_const(m_rows))
        if (row.include)
            people.append(row.parsed.contact);
    const QList<ContactImport::JobUpdate> updates = jobUpdates();
    // Counted now and carried into the callback, so the result describes the rows as they were
    // when the import began, even if they are edited while it runs.
    const int leftOut = leftOutCount(int(m_rows.size()), int(people.size()), int(updates.size()));
    // Set before the write starts, so the button is already disabled. Both outcomes below must
    // clear it, or no further import could be started.
    m_importing = true;
    Q_EMIT changed();
    QFuture<ContactImport::Summary> write
        = ContactImport::importContacts(*m_store, people, m_options, updates);
    // Replaces the future that is waited for, so the done page of a LinkedIn import appears after
    // the attempt to record its date.
    if (m_fromLinkedIn)
        write = stampedAsLinkedIn(m_store, write);
    whenCommitted(
        write, this, &lcImport, QStringLiteral("Importing contacts"), // untranslated: logged
        [this](const QString &sentence) {
            // Nothing of the import is stored: the preview stays as it was for another try.
            setProblem(tr("Couldn’t import: %1").arg(sentence));
            m_importing = false;
            Q_EMIT changed();
        },
        [this, leftOut](const ContactImport::Summary &summary) { finishImport(summary, leftOut); });
}

// People added take the title whenever there are any. With 5 added and 2 new jobs it speaks of the
// 5, and resultLines() tells of the jobs; with none added the jobs become the title and that line
// is dropped.
QString ImportSheet::resultTitle(const ContactImport::Summary &summary)
{
    const int added = int(summary.ids.size());
    if (summary.jobChanges > 0 && added == 0)
        return tr("Brought in %n new jobs", nullptr, summary.jobChanges);
    return tr("Added %n people", nullptr, added);
}

QStringList ImportSheet::resultLines(const ContactImport::Summary &summary, int leftOut)
{
    const int added = int(summary.ids.size());
    const int jobs = summary.jobChanges;
    const int websites = summary.websitesFromEmail;
    QStringList lines;
    if (added > 0 && jobs > 0)
        lines << tr("Brought in %n new jobs for people already here.", nullptr, jobs);
    // The sentence shows no number. The count is passed so that the translation can choose the
    // singular or plural form.
    if (jobs > 0)
        lines << tr("Keep Warm has a congratulations ready for each of them.", nullptr, jobs);
    if (leftOut > 0)
        lines << tr("%n left out, as you chose.", nullptr, leftOut);
    if (!summary.eventCircles.isEmpty())
        lines << tr("People from the same event are now circles: %1.")
                     .arg(summary.eventCircles.join(QStringLiteral(", ")));
    if (websites > 0)
        lines << tr("%n company websites added from work emails.", nullptr, websites);
    if (summary.replacedSample)
        lines << tr("The sample network was removed so it doesn’t mix with real people.");
    return lines;
}

void ImportSheet::finishImport(const ContactImport::Summary &summary, int leftOut)
{
    m_doneTitle = resultTitle(summary);
    m_doneLines = resultLines(summary, leftOut);
    // With nobody added there is no one to select in the contacts, so when only jobs changed the
    // done button leads to Keep Warm. showResult() reads this later.
    m_doneShowsKeepWarm = summary.ids.isEmpty() && summary.jobChanges > 0;
    // Selects the first person added, or sends an empty id when nobody was. This goes out before
    // the stage changes, so the window hears of the selection before the done page is announced.
    Q_EMIT selectionRequested(
        summary.ids.isEmpty() ? std::nullopt : std::optional<qint64>(summary.ids.first()));
    m_stage = Stage::done;
    m_importing = false;
    Q_EMIT changed();
}

void ImportSheet::showResult()
{
    Q_EMIT closeRequested(m_doneShowsKeepWarm ? Goal::keepWarm : Goal::contacts);
}

#include "moc_importsheet.cpp"

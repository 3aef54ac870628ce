/*
 * Holds the state of one window and announces its changes. Setters go through storeCompared(),
 * which is silent when nothing changed, or storeAlways(), which signals every time. History,
 * draft, composer and sheet requests live in helper objects, and signals of the history, the draft
 * and the sheets are passed on as the workspace's own. restore() connects the window to the
 * settings: before it has run, neither sidebar changes nor rememberPlace() write anything. Timed
 * work goes through a replaceable function and checks on waking whether it still applies.
 */
#include "window/workspace.h"

#include "import/nameconvention.h"
#include "platform/defaults.h"
#include "window/writefailure.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString circlesOpenKey = QStringLiteral("sidebar.circlesOpen");
const QString projectsOpenKey = QStringLiteral("sidebar.projectsOpen");
const QString listWidthKey = QStringLiteral("layout.listWidth");
const QString lastPlaceKey = QStringLiteral("lastPlace");
const QString lastPersonKey = QStringLiteral("lastPerson");

void defaultLater(std::chrono::milliseconds delay, QObject *context, std::function<void()> action)
{
    QTimer::singleShot(delay, context, std::move(action));
}

// A number read back from the settings file: finite, and for an id a whole number within the 64-bit
// range. A hand-edited file can hold anything, and a NaN width would poison every layout after it.
std::optional<double> finiteNumber(const Defaults &defaults, const QString &key)
{
    // An integer entry counts too, so a width stored as 300 is read as 300.0. Entries of other
    // kinds give none, which leaves the caller's current value in place.
    switch (defaults.kind(key)) {
    case Defaults::Kind::integer:
        return static_cast<double>(defaults.intValue(key));
    case Defaults::Kind::number: {
        const double value = defaults.doubleValue(key);
        if (std::isfinite(value))
            return value;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> wholeNumber(const Defaults &defaults, const QString &key)
{
    switch (defaults.kind(key)) {
    case Defaults::Kind::integer:
        return defaults.intValue(key);
    case Defaults::Kind::number: {
        const double value = defaults.doubleValue(key);
        // 2^63 itself is out of range; every double below it converts exactly.
        constexpr double limit = 9223372036854775808.0;
        // Comparing with the truncated value rejects fractions: 42.0 gives 42, while 42.5 gives
        // none. The upper bound is excluded and the lower one allowed, because -2^63 fits in 64
        // bits and 2^63 does not. All tests must come before the cast, since casting a double
        // outside the range is undefined behaviour.
        if (!std::isfinite(value) || value != std::trunc(value) || value >= limit || value < -limit)
            return std::nullopt;
        return static_cast<qint64>(value);
    }
    default:
        return std::nullopt;
    }
}

// A name written with its event and year, decoded: first, last, event, date; none when the name
// follows no such convention.
std::optional<std::array<QString, 4>> decodedName(const QString &fullName)
{
    const NameConvention::Decoded decoded = NameConvention::decode(fullName);
    if (!decoded.matched)
        return std::nullopt;
    return std::array<QString, 4> { decoded.firstName, decoded.lastName, decoded.metEvent, decoded.metDate };
}

} // namespace

Workspace::Workspace(QObject *parent)
    : QObject(parent)
    , m_history(new NavigationHistory(*this))
    , m_personDraft(new PersonDraft(*this))
    , m_composer(new Composer(*this))
    , m_sheets(new SheetRequests(this))
{
    // The methods below call this function without testing it, and calling an empty std::function
    // throws, so it needs a working default from the start.
    m_neighbours.later = defaultLater;
    m_neighbours.decodeNameConvention = decodedName;

    // Passing the helpers' signals on lets listeners connect to the workspace alone. A
    // setLogRequest(), for example, goes to the sheet requests and comes back as
    // logRequestChanged.
    connect(m_history, &NavigationHistory::backStackChanged, this, &Workspace::backStackChanged);
    connect(m_history, &NavigationHistory::forwardStackChanged, this, &Workspace::forwardStackChanged);
    connect(m_personDraft, &PersonDraft::draftChanged, this, &Workspace::draftChanged);
    connect(m_personDraft, &PersonDraft::originalChanged, this, &Workspace::draftOriginalChanged);
    connect(m_personDraft, &PersonDraft::errorChanged, this, &Workspace::draftErrorChanged);
    connect(m_sheets, &SheetRequests::projectRequestChanged, this, &Workspace::projectRequestChanged);
    connect(m_sheets, &SheetRequests::logRequestChanged, this, &Workspace::logRequestChanged);
    connect(m_sheets, &SheetRequests::circleRequestChanged, this, &Workspace::circleRequestChanged);
    connect(m_sheets, &SheetRequests::backupRequestChanged, this, &Workspace::backupRequestChanged);
    connect(m_sheets, &SheetRequests::importingChanged, this, &Workspace::importingChanged);
    connect(m_sheets, &SheetRequests::peopleToDeleteChanged, this, &Workspace::peopleToDeleteChanged);
}

Workspace::~Workspace() = default;

// Stores and signals only on a real change, which also ends loops where a listener sets the same
// value again. The field is written before the signal, so slots already read the new value.
template <typename T> void Workspace::storeCompared(T &field, const T &value, void (Workspace::*signal)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*signal)();
}

// Signals even for an equal value. The notices and undo steps use it, because the same sentence
// reported twice is two events.
template <typename T> void Workspace::storeAlways(T &field, const T &value, void (Workspace::*signal)())
{
    field = value;
    Q_EMIT(this->*signal)();
}

// --- Setters ---------------------------------------------------------------------------------------

void Workspace::setDestination(const std::optional<Destination> &destination)
{
    storeCompared(m_destination, destination, &Workspace::destinationChanged);
}

void Workspace::setSelectedContactIds(const QSet<qint64> &ids)
{
    storeCompared(m_selectedContactIds, ids, &Workspace::selectedContactIdsChanged);
}

void Workspace::setKeepWarmSelection(const std::optional<KeepWarmItem> &item)
{
    storeCompared(m_keepWarmSelection, item, &Workspace::keepWarmSelectionChanged);
}

void Workspace::setWarmCleared(bool value)
{
    storeCompared(m_warmCleared, value, &Workspace::warmClearedChanged);
}

void Workspace::setWarmPulse(bool value)
{
    storeCompared(m_warmPulse, value, &Workspace::warmPulseChanged);
}

void Workspace::setKeepWarmNotice(const std::optional<QString> &notice)
{
    storeCompared(m_keepWarmNotice, notice, &Workspace::keepWarmNoticeChanged);
}

// Every notice takes a new generation number, and its timer clears only its own. With a second
// notice two seconds after the first, the first timer wakes with the older number, finds a newer
// one and does nothing, so the second notice gets its full four seconds.
void Workspace::showDoneNotice(const QString &sentence)
{
    // The same sentence again (the same command twice) still shows for its full time.
    const quint64 generation = ++m_doneNoticeGeneration;
    storeAlways(m_doneNotice, std::optional<QString>(sentence), &Workspace::doneNoticeChanged);
    QPointer<Workspace> self(this);
    m_neighbours.later(std::chrono::seconds(4), this, [self, generation]() {
        if (self && self->m_doneNoticeGeneration == generation)
            self->clearDoneNotice();
    });
}

// Raising the generation makes any timer still running for the old notice ineffective.
void Workspace::clearDoneNotice()
{
    ++m_doneNoticeGeneration;
    storeCompared(m_doneNotice, std::optional<QString>(), &Workspace::doneNoticeChanged);
}

void Workspace::setPendingUndos(const QList<PendingUndo> &steps)
{
    storeAlways(m_pendingUndos, steps, &Workspace::pendingUndosChanged);
}

void Workspace::setContactNotice(const std::optional<ContactNotice> &notice)
{
    storeAlways(m_contactNotice, notice, &Workspace::contactNoticeChanged);
}

void Workspace::setShowsCommandBar(bool value)
{
    storeCompared(m_showsCommandBar, value, &Workspace::showsCommandBarChanged);
}

void Workspace::setListWantsFocus(bool value)
{
    storeCompared(m_listWantsFocus, value, &Workspace::listWantsFocusChanged);
}

void Workspace::setCirclesOpen(bool value)
{
    // The old value is kept because storeCompared() does not report whether it changed anything;
    // afterSidebarChange() compares the two and saves only a difference.
    const bool before = m_circlesOpen;
    storeCompared(m_circlesOpen, value, &Workspace::circlesOpenChanged);
    afterSidebarChange(circlesOpenKey, before, m_circlesOpen);
}

void Workspace::setProjectsOpen(bool value)
{
    const bool before = m_projectsOpen;
    storeCompared(m_projectsOpen, value, &Workspace::projectsOpenChanged);
    afterSidebarChange(projectsOpenKey, before, m_projectsOpen);
}

void Workspace::setListWidth(double width)
{
    // A width that is not a number would compare unequal to itself forever and break the layout.
    if (!std::isfinite(width))
        return;
    const double before = m_listWidth;
    storeCompared(m_listWidth, width, &Workspace::listWidthChanged);
    afterSidebarChange(listWidthKey, before, m_listWidth);
}

void Workspace::afterSidebarChange(const QString &key, const QVariant &before, const QVariant &now)
{
    // The memory is null until restore() sets it, so earlier changes are not saved.
    if (before == now || !m_placeMemory)
        return;
    m_placeMemory->setValue(key, now);
}

void Workspace::setFailureNotice(const std::optional<QString> &sentence)
{
    storeAlways(m_failureNotice, sentence, &Workspace::failureNoticeChanged);
}

void Workspace::reportFailure(QFuture<void> write, const QString &what)
{
    // The write can finish after the window has closed, hence the guarded pointer.
    QPointer<Workspace> self(this);
    reportWriteFailure(write, this, what, [self](const QString &sentence) {
        if (self)
            self->setFailureNotice(sentence);
    });
}

void Workspace::setSettingsTab(const std::optional<SettingsTab> &tab)
{
    storeCompared(m_settingsTab, tab, &Workspace::settingsTabChanged);
}

// --- Window state ----------------------------------------------------------------------------------

void Workspace::reset()
{
    // The draft is cleared before the selection, so slots that react to the selection change run
    // after the old draft has gone.
    m_personDraft->clear();

    setSelectedContactIds({});
    setKeepWarmSelection(std::nullopt);

    setContactNotice(std::nullopt);
    setLogRequest(std::nullopt);
    setProjectRequest(std::nullopt);
    setPendingUndos({});

    setKeepWarmNotice(std::nullopt);
    m_keepWarmLines.clear();
    setWarmCleared(false);

    m_composer->share().clear();
    m_composer->setDraftFind(std::nullopt);

    m_history->clear();

    // Directly connected slots run at this point, while the destination and the undo stack are
    // still the old ones.
    Q_EMIT wasReset();

    // The restored data brings its own ids: nothing may keep pointing at the people, circles,
    // projects or finds of the data it replaced, and no undo step may write old records back.
    setPeopleToDelete(std::nullopt);
    m_sheets->untickCircleSheet(); // an open circle sheet stays open
    // A place that names a single record falls back to the general place it belongs to: an open
    // find, for instance, becomes the share place. Places without a record stay as they are.
    if (m_destination) {
        switch (m_destination->kind()) {
        case Destination::Kind::circle:
        case Destination::Kind::person:
            setDestination(Destination::contacts());
            break;
        case Destination::Kind::project:
            setDestination(Destination::keepWarm());
            break;
        case Destination::Kind::find:
            setDestination(Destination::share());
            break;
        default:
            break;
        }
    }
    if (QUndoStack *stack = mainUndoStack())
        stack->clear();
}

void Workspace::selectContact(std::optional<qint64> id)
{
    if (id)
        setSelectedContactIds({ *id });
    else
        setSelectedContactIds({});
}

void Workspace::showPerson(std::optional<qint64> id)
{
    // The place changes first, so whoever handles the reveal request finds contacts as the
    // destination.
    setDestination(Destination::contacts());
    if (id)
        revealPerson(*id);
    else
        selectContact(std::nullopt);
}

void Workspace::revealPerson(qint64 id)
{
    // Selecting a person who is already selected signals nothing. The separate request below is
    // sent every time, so the person can be revealed again.
    selectContact(id);
    Q_EMIT personRevealRequested(id);
}

bool Workspace::openImport(const QUrl &file)
{
    // A link that is not a local file is refused, and any import request already waiting stays
    // untouched.
    if (!file.isLocalFile())
        return false;
    m_sheets->openImport(file);
    return true;
}

void Workspace::openCommandBar()
{
    // Opening twice would replace the remembered view with whatever has the focus now, possibly
    // the bar itself.
    if (m_showsCommandBar || showsSheet())
        return;
    // Read before the bar is shown, because showing it can move the focus.
    m_focusBeforeCommandBar = m_focusKeeper ? m_focusKeeper->focusedView() : nullptr;
    setShowsCommandBar(true);
}

void Workspace::setLogRequest(const std::optional<LogRequest> &request)
{
    // A log request made from the open command bar drops the remembered view, so closeCommandBar()
    // does not pull the focus back to it. Withdrawing a request, with no value, leaves the view
    // remembered.
    if (request && m_showsCommandBar)
        m_focusBeforeCommandBar = nullptr;
    m_sheets->setLogRequest(request);
}

void Workspace::closeCommandBar(bool focusList)
{
    if (!m_showsCommandBar)
        return;
    setShowsCommandBar(false);
    QObject *view = m_focusBeforeCommandBar;
    // refocus() returns false for a view that can no longer take the focus, such as a hidden one,
    // and the follow-up checks are then skipped.
    if (view && m_focusKeeper && m_focusKeeper->refocus(view))
        m_focusKeeper->handFocusBack(view, this);
    m_focusBeforeCommandBar = nullptr;
    // Asked for last, after any attempt to restore the earlier view.
    if (focusList)
        setListWantsFocus(true);
}

std::optional<KeepWarmLine> Workspace::keepWarmLine(const KeepWarmItem &item) const
{
    const auto found = m_keepWarmLines.constFind(item);
    if (found == m_keepWarmLines.cend())
        return std::nullopt;
    return *found;
}

void Workspace::setKeepWarmLine(const KeepWarmItem &item, const std::optional<KeepWarmLine> &line)
{
    if (line)
        m_keepWarmLines.insert(item, *line);
    else
        m_keepWarmLines.remove(item);
}

void Workspace::keepKeepWarmLines(const std::function<bool(const KeepWarmItem &)> &keep)
{
    // Keeps the lines whose item passes the test and removes the others in place.
    m_keepWarmLines.removeIf([&](const auto &entry) { return !keep(entry.key()); });
}

void Workspace::setReviewDrafts(const QString &batchId, const ReviewApply::Drafts &drafts)
{
    // Drafts already held for the same batch are replaced.
    m_reviewDrafts.insert(batchId, drafts);
}

std::optional<ReviewApply::Drafts> Workspace::takeReviewDrafts(const QString &batchId)
{
    const auto found = m_reviewDrafts.constFind(batchId);
    if (found == m_reviewDrafts.cend())
        return std::nullopt;
    // Copied before the removal, which invalidates the iterator. Drafts can be taken once: a
    // second call for the same batch gives none unless new ones were set.
    const ReviewApply::Drafts drafts = *found;
    m_reviewDrafts.remove(batchId);
    return drafts;
}

// Clears the notice after four seconds unless the returned function is called first. That function
// and the timer share one flag on the heap, since both outlive this call. The text is compared as
// well, so a different notice shown in the meantime is not cleared by this timer.
std::function<void()> Workspace::expireKeepWarmNotice(const QString &text)
{
    auto cancelled = std::make_shared<bool>(false);
    QPointer<Workspace> self(this);
    m_neighbours.later(std::chrono::seconds(4), this, [self, cancelled, text]() {
        if (*cancelled || !self)
            return;
        if (self->m_keepWarmNotice && *self->m_keepWarmNotice == text)
            self->setKeepWarmNotice(std::nullopt);
    });
    return [cancelled]() { *cancelled = true; };
}

// --- Place memory ----------------------------------------------------------------------------------

void Workspace::restore(Defaults &defaults)
{
    // From now on rememberPlace() may write. Without this mark, a workspace that never read the
    // settings could overwrite the stored place with its own state.
    m_remembersPlace = true;

    // An entry that is not text, or whose id is not recognised, leaves the destination unchanged.
    if (defaults.kind(lastPlaceKey) == Defaults::Kind::text) {
        if (const auto place = Destination::fromId(defaults.stringValue(lastPlaceKey)))
            setDestination(*place);
    }

    // Kept as a pointer, so the settings object must outlive the workspace's use of it. The
    // setters below already save through it: a stored width beyond the maximum is clamped, and the
    // clamped value is written back if it changes the current width.
    m_placeMemory = &defaults;

    setCirclesOpen(
        defaults.kind(circlesOpenKey) == Defaults::Kind::boolean ? defaults.boolValue(circlesOpenKey) : true);
    setProjectsOpen(defaults.kind(projectsOpenKey) == Defaults::Kind::boolean
            ? defaults.boolValue(projectsOpenKey)
            : true);
    if (const auto width = finiteNumber(defaults, listWidthKey))
        setListWidth(std::clamp(*width, minListWidth, maxListWidth));

    // Only the selection is set. showPerson() would also switch to contacts and undo the place
    // restored above.
    if (const auto person = wholeNumber(defaults, lastPersonKey))
        selectContact(*person);
}

void Workspace::rememberPlace(Defaults &defaults) const
{
    if (!m_remembersPlace)
        return;
    if (m_destination)
        defaults.setString(lastPlaceKey, m_destination->id());
    else
        defaults.remove(lastPlaceKey);
    // Only a single selected person is remembered. With none or several the key is removed, so the
    // next start does not bring back a person from an earlier session.
    if (m_selectedContactIds.size() == 1)
        defaults.setInt(lastPersonKey, *m_selectedContactIds.cbegin());
    else
        defaults.remove(lastPersonKey);
}

#include "moc_workspace.cpp"

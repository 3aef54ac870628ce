/*
 * Keeps one derived view of people in step with the store, the circle, the search text and the
 * selection. A change to the search or to a snapshot runs refresh(), which computes m_view, gives
 * its people to the model, selects the matching rows again and updates the texts and buttons
 * around them. Selection runs both ways: m_selected holds the truth, and m_applyingSelection marks
 * changes the code makes itself so that they are not reported as the user's. Mouse and drag events
 * of the rows are caught in eventFilter(), which starts drags and hands drops to dropOnPerson().
 * Requests leave as signals, or through the two drop handlers.
 */
#include "people/views/peoplelistview.h"

#include "ideas/ideas.h"
#include "people/peopledrag.h"
#include "people/peoplelistmodel.h"
#include "people/peoplelog.h"
#include "people/peoplemenu.h"
#include "people/peopleselection.h"
#include "people/views/deleteconfirmation.h"
#include "people/views/personrowdelegate.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/clearlayout.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Builds the header, the rows and the empty state, then connects them. The store may be null: its
// connections are then left out and refresh() returns at once. The final refresh() runs before a
// caller can connect to listedChanged, so a creator that needs the first result reads view().
PeopleListView::PeopleListView(Store *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_search(new QLineEdit(this))
    , m_newContact(new QToolButton(this))
    , m_circleBar(new QWidget(this))
    , m_addPeople(new QPushButton(m_circleBar))
    , m_share(new QPushButton(m_circleBar))
    , m_count(new MonoNums(QString(), 11, this))
    , m_list(new QListView(this))
    , m_model(new PeopleListModel(this))
    , m_delegate(new PersonRowDelegate(this))
    , m_empty(new QWidget(this))
    , m_emptySymbol(new SymbolView(
          QStringLiteral("person.2"), 36, [this] { return textColor(TextStyle::tertiary, this); }, m_empty))
    , m_emptyTitle(new QLabel(m_empty))
    , m_emptyDescription(new QLabel(m_empty))
    , m_emptyFirst(new QPushButton(m_empty))
    , m_emptySecond(new QPushButton(m_empty))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(10, 8, 10, 4);
    top->setSpacing(6);
    // Its own scaled font: left to follow the application's, the field kept the text size before
    // the last change.
    setScaledFont(m_search, 13);
    m_search->setPlaceholderText(QStringLiteral("People, events, notes"));
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(tr("Search people"));
    top->addWidget(m_search, 1);
    m_newContact->setIcon(symbolIcon(
        QStringLiteral("person.badge.plus"), [this] { return textColor(TextStyle::primary, this); }));
    m_newContact->setText(tr("New Contact"));
    m_newContact->setAccessibleName(tr("New Contact"));
    m_newContact->setAutoRaise(true);
    // Must stay after setText(): a button's setText() replaces its shortcut with the mnemonic
    // found in the text, or with none, so the other order would lose Ctrl+N.
    m_newContact->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    top->addWidget(m_newContact);
    layout->addLayout(top);

    auto *circleRow = new QHBoxLayout(m_circleBar);
    circleRow->setContentsMargins(10, 0, 10, 4);
    circleRow->setSpacing(6);
    m_addPeople->setText(tr("Add People…"));
    m_addPeople->setIcon(symbolIcon(
        QStringLiteral("person.2.badge.plus"), [this] { return textColor(TextStyle::primary, this); }));
    m_share->setIcon(
        symbolIcon(QStringLiteral("paperplane"), [this] { return textColor(TextStyle::primary, this); }));
    circleRow->addWidget(m_addPeople);
    circleRow->addWidget(m_share, 1);
    layout->addWidget(m_circleBar);

    // The top of the header, above the count: a banner placed by the window (event mode).
    m_bannerSlot = new QVBoxLayout;
    m_bannerSlot->setContentsMargins(0, 0, 0, 0);
    m_bannerSlot->setSpacing(0);
    layout->addLayout(m_bannerSlot);

    auto *countRow = new QHBoxLayout;
    countRow->setContentsMargins(16, 2, 16, 4);
    applyTextStyle(m_count, TextStyle::secondary);
    setScaledFont(m_count, 11);
    countRow->addWidget(m_count);
    layout->addLayout(countRow);

    m_list->setModel(m_model);
    // Rows that come in a later part are selected as they come when the window selected them.
    connect(m_model, &PeopleListModel::partAdded, this, &PeopleListView::selectShownRows);
    m_list->setItemDelegate(m_delegate);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list measures one row and takes its height for the rest, so the delegate has to give the
    // same height to every row. The distance between rows written by logRowsPainted() rests on
    // this too.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setDragEnabled(false); // the rows start their own drag, carrying the selection's ids
    m_list->viewport()->setAcceptDrops(true);
    // Mouse, paint and drag events of a scroll area arrive at its viewport, while the size and
    // place of the list itself are seen on m_list. The filter is therefore installed on both, and
    // eventFilter() tells them apart by the watched object.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    // Row heights follow the text size: lay the rows out again, not just repaint them.
    connect(&TextSize::shared(), &TextSize::scaleChanged, m_list, [list = m_list] { list->doItemsLayout(); });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setAccessibleName(tr("People"));
    layout->addWidget(m_list, 1);

    // The empty state sits over the list, centred.
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(24, 24, 24, 24);
    empty->setSpacing(8);
    empty->addStretch(1);
    empty->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setWordWrap(true);
    // The title can hold a search or a circle name typed by the user. As plain text, something
    // like <b> is shown as typed and not read as formatting.
    m_emptyTitle->setTextFormat(Qt::PlainText);
    setScaledFont(m_emptyTitle, 15, QFont::DemiBold);
    m_emptyDescription->setAlignment(Qt::AlignCenter);
    m_emptyDescription->setWordWrap(true);
    m_emptyDescription->setTextFormat(Qt::PlainText);
    applyTextStyle(m_emptyDescription, TextStyle::secondary);
    empty->addWidget(m_emptyTitle);
    empty->addWidget(m_emptyDescription);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_emptyFirst);
    buttons->addWidget(m_emptySecond);
    buttons->addStretch(1);
    empty->addLayout(buttons);
    empty->addStretch(1);
    m_empty->hide();

    // Connected before refresh: slots run in the order of their connection, so the store is asked
    // to prepare its search before the same keystroke makes refresh() search. The networkChanged
    // connections below keep the same order.
    connect(m_search, &QLineEdit::textChanged, this, &PeopleListView::prepareSearch);
    connect(m_search, &QLineEdit::textChanged, this, &PeopleListView::refresh);
    m_search->installEventFilter(this);
    connect(m_newContact, &QToolButton::clicked, this, [this]() { Q_EMIT newContactRequested(m_circle); });
    connect(m_addPeople, &QPushButton::clicked, this, [this]() {
        if (m_circle)
            Q_EMIT addPeopleRequested(*m_circle);
    });
    connect(m_share, &QPushButton::clicked, this, [this]() {
        if (m_circle)
            Q_EMIT shareWithCircleRequested(*m_circle);
    });
    // One button serves two states. What it does is decided at the click from m_view.empty, which
    // has to agree with the label updateChrome() gave it for that state.
    connect(m_emptyFirst, &QPushButton::clicked, this, [this]() {
        if (m_view.empty == PeopleList::EmptyState::noOneInCircle && m_circle)
            Q_EMIT addPeopleRequested(*m_circle);
        else if (m_view.empty == PeopleList::EmptyState::noContactsYet)
            Q_EMIT importRequested();
    });
    // "Add Someone" goes the way "New Contact" does, so a person open in the editor is saved first.
    connect(
        m_emptySecond, &QPushButton::clicked, this, [this]() { Q_EMIT newContactRequested(std::nullopt); });
    // Has to come after setModel(), which gives the list a new selection model; a connection made
    // earlier would listen to the old one.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &PeopleListView::userSelectionChanged);
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_list->indexAt(pos);
        if (!index.isValid())
            return; // empty space: no items
        const qint64 id = index.data(PeopleListModel::IdRole).toLongLong();
        // A row inside the selection brings up the menu for the whole selection, any other row for
        // itself alone. With 1 and 2 selected, a click on 2 acts on {1, 2} and a click on 5 acts
        // on {5}.
        const QSet<qint64> ids = m_selected.contains(id) ? m_selected : QSet<qint64> { id };
        if (QMenu *menu = contextMenuFor(ids)) {
            // popup() returns at once while the menu is still open, so the menu has to delete
            // itself on closing; otherwise each right-click would leave one more child on this
            // view.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_list->viewport()->mapToGlobal(pos));
        }
    });
    // The widget context limits the key to when the list itself has the focus. With a wider one,
    // Delete and Backspace would compete with editing in the search field.
    auto *remove = new QShortcut(QKeySequence::Delete, m_list, nullptr, nullptr, Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &PeopleListView::deleteSelection);
    auto *backspace
        = new QShortcut(QKeySequence(Qt::Key_Backspace), m_list, nullptr, nullptr, Qt::WidgetShortcut);
    connect(backspace, &QShortcut::activated, this, &PeopleListView::deleteSelection);

    if (store) {
        // A search is answered from memory once the snapshot's words are indexed.
        connect(store, &Store::searchIndexReady, this, [this]() {
            if (!m_search->text().trimmed().isEmpty())
                refresh();
        });
        connect(store, &Store::networkChanged, this, &PeopleListView::prepareSearch);
        connect(store, &Store::networkChanged, this, &PeopleListView::refresh);
        connect(store, &Store::loadedChanged, this, &PeopleListView::refresh);
    }
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, [this]() {
        m_list->doItemsLayout();
        m_list->viewport()->update();
    });
    refresh();
}

// Changes which people are listed but leaves m_selected alone: selected people outside the new
// circle stay selected without a row, and are shown as selected again when their rows return.
void PeopleListView::setCircle(const std::optional<QString> &circle)
{
    if (circle == m_circle)
        return;
    m_circle = circle;
    refresh();
}

void PeopleListView::setSelectedIds(const QSet<qint64> &ids)
{
    if (ids == m_selected)
        return;
    // Only newly added ids can clear the search. Going from {1, 2} to {1, 2, 3} checks 3 alone, so
    // a person already selected and filtered out does not undo what the user is typing.
    const QSet<qint64> added = ids - m_selected;
    // Stored before the search is cleared: clear() runs refresh() synchronously through
    // textChanged, and that refresh selects rows from m_selected.
    m_selected = ids;
    // Someone chosen elsewhere (the command bar, a pinned person, Open Profile) whom the search hides
    // would be selected out of sight: the search is cleared so they show.
    if (hiddenBySearch(added))
        m_search->clear();
    selectShownRows();
    // The one person chosen is scrolled into view; a snapshot's refresh leaves the scroll alone.
    if (ids.size() == 1)
        scrollToPerson(*ids.cbegin());
}

void PeopleListView::reveal(qint64 id)
{
    // The selection may be unchanged, so setSelectedIds did nothing: the search is checked again here.
    if (hiddenBySearch({ id }))
        m_search->clear();
    scrollToPerson(id);
}

// Does nothing for an id that still has no row after the model is filled, such as someone outside
// the circle. Filling at once is kept for the case where the row is missing and parts are still to
// come.
void PeopleListView::scrollToPerson(qint64 id)
{
    // A person further down than the rows come so far is shown at once.
    if (!m_model->indexOf(id).isValid() && m_model->isFilling())
        m_model->fillAll();
    const QModelIndex index = m_model->indexOf(id);
    if (index.isValid())
        m_list->scrollTo(index);
}

// True as soon as one of the ids qualifies. A person without a row counts only if the store knows
// them and they belong to the listed circle: when "Family" is listed, someone outside it gives
// false, since clearing the search would not bring them up. A query of spaces counts as no search.
bool PeopleListView::hiddenBySearch(const QSet<qint64> &ids) const
{
    if (!m_store || m_search->text().trimmed().isEmpty())
        return false;
    const std::shared_ptr<const Network> network = m_store->network();
    return std::any_of(ids.cbegin(), ids.cend(), [&](qint64 id) {
        if (m_model->indexOf(id).isValid())
            return false;
        const std::optional<Contact> person = network->contact(id);
        return person && (!m_circle || person->circles.contains(*m_circle));
    });
}

// Either handler may be empty. Without openImport a dropped file is refused; without shareLink a
// dropped web link is still answered as taken, but nothing is started.
void PeopleListView::setDropHandlers(
    std::function<bool(const QUrl &)> openImport, std::function<void(const QUrl &, qint64)> shareLink)
{
    m_openImport = std::move(openImport);
    m_shareLink = std::move(shareLink);
}

QString PeopleListView::query() const
{
    return m_search->text();
}

// Goes through the field, so a text that differs sends textChanged and runs prepareSearch() and
// refresh() before this returns. The same text again does nothing.
void PeopleListView::setQuery(const QString &query)
{
    m_search->setText(query);
}

// The old banner is cleared first, so there is at most one. Null just empties the slot.
void PeopleListView::setBanner(QWidget *banner)
{
    clearLayout(m_bannerSlot, ClearedWidgets::deletedLater);
    if (!banner)
        return;
    banner->setParent(this);
    m_bannerSlot->addWidget(banner);
}

// The one place where m_view is computed. The order matters: m_view is set first because the later
// steps read it, the model gets its rows before they can be selected, and listedChanged goes out
// last so that listeners find the rows, the selection and the texts already in agreement.
void PeopleListView::refresh()
{
    if (!m_store)
        return;
    const std::shared_ptr<const Network> network = m_store->network();
    PeopleList::Inputs inputs;
    inputs.circle = m_circle;
    inputs.query = m_search->text();
    inputs.loaded = m_store->isLoaded();
    m_view = PeopleList::compute(*network, m_store->search(inputs.query), inputs);
    // Rows leaving the list (a search, a delete) are not the user unselecting them: the window's
    // selection stays as it is.
    m_applyingSelection = true;
    m_model->setPeople(m_view.people);
    m_applyingSelection = false;
    selectShownRows();
    updateChrome();
    Q_EMIT listedChanged();
}

void PeopleListView::updateChrome()
{
    // Compared before setText() below, so the timing line is written only when the count really
    // changes on a visible label.
    if (m_view.countLine != m_count->text() && m_count->isVisible())
        qCInfo(lcPeopleTiming).noquote() << "people count shown:" << m_view.countLine;
    m_count->setText(m_view.countLine);
    m_newContact->setToolTip(m_view.newContactHelp + u' ' + shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_N)));
    m_circleBar->setVisible(bool(m_circle));
    if (m_circle) {
        m_addPeople->setToolTip(tr("Add people you already have to %1").arg(*m_circle));
        const QString share = tr("Share with %1").arg(*m_circle);
        // A long circle name is cut short: the button keeps to the pane's width.
        m_share->setText(
            m_share->fontMetrics()
                .elidedText(PersonRowDelegate::boundedText(share), Qt::ElideRight, scaledPixelSize(13) * 16)
                .replace(u'&', QStringLiteral("&&")));
        m_share->setToolTip(tr("Share something with everyone in %1").arg(*m_circle));
        m_share->setAccessibleName(share);
    }

    const PeopleList::EmptyState state = m_view.empty;
    m_empty->setVisible(state != PeopleList::EmptyState::none);
    // At most about three lines of the pane: a very long query or circle name is cut in the middle.
    m_emptyTitle->setText(
        m_emptyTitle->fontMetrics().elidedText(PersonRowDelegate::boundedText(m_view.emptyTitle),
            Qt::ElideMiddle, 3 * std::max(120, m_list->width() - 48)));
    m_emptyDescription->setText(m_view.emptyDescription);
    m_emptyFirst->setVisible(
        state == PeopleList::EmptyState::noOneInCircle || state == PeopleList::EmptyState::noContactsYet);
    m_emptySecond->setVisible(state == PeopleList::EmptyState::noContactsYet);
    switch (state) {
    case PeopleList::EmptyState::searchUnavailable:
        m_emptySymbol->setSymbol(QStringLiteral("magnifyingglass"));
        break;
    case PeopleList::EmptyState::noOneInCircle:
        m_emptySymbol->setSymbol(QStringLiteral("person.2"));
        m_emptyFirst->setText(tr("Add People…"));
        break;
    case PeopleList::EmptyState::noContactsYet:
        m_emptySymbol->setSymbol(QStringLiteral("person.crop.rectangle.stack"));
        m_emptyFirst->setText(tr("Import Contacts…"));
        m_emptySecond->setText(tr("Add Someone"));
        break;
    case PeopleList::EmptyState::none:
        break;
    }
    if (m_empty->isVisible()) {
        // The empty state is in no layout, so its place is copied from the list, and it is raised
        // to lie above the rows. resizeEvent() and eventFilter() copy the place again when it
        // changes.
        m_empty->setGeometry(m_list->geometry());
        m_empty->raise();
    }
}

void PeopleListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_empty->setGeometry(m_list->geometry());
}

// Makes the rows match m_selected, never the reverse. Ids without a row are skipped here but stay
// in m_selected, so they are selected again once a refresh or a later part brings their row.
void PeopleListView::selectShownRows()
{
    QItemSelection selection;
    for (const qint64 id : std::as_const(m_selected)) {
        const QModelIndex index = m_model->indexOf(id);
        if (index.isValid())
            selection.select(index, index);
    }
    QItemSelectionModel *model = m_list->selectionModel();
    if (model->selection() == selection)
        return;
    // select() sends selectionChanged synchronously. Without the flag, userSelectionChanged()
    // would read only the rows shown, drop the hidden ids from m_selected and report that as the
    // user's edit.
    m_applyingSelection = true;
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    m_applyingSelection = false;
}

// Reads the new selection from the rows alone, so an edit by the user also lets go of people who
// have no row. With 1 and 2 selected and 2 filtered out, adding 3 gives {1, 3}.
void PeopleListView::userSelectionChanged()
{
    if (m_applyingSelection)
        return;
    QSet<qint64> ids;
    for (const QModelIndex &index : m_list->selectionModel()->selectedIndexes())
        ids.insert(index.data(PeopleListModel::IdRole).toLongLong());
    if (ids == m_selected)
        return;
    // Stored before the signal, so a window that answers with setSelectedIds() for the same ids
    // returns there at once and does not scroll the list.
    m_selected = ids;
    Q_EMIT selectionEdited(ids);
}

void PeopleListView::deleteSelection()
{
    if (!m_store)
        return;
    const PeopleList::DeleteRequest request = PeopleList::deleteRequest(*m_store->network(), m_selected);
    if (request.one)
        confirmDelete({ *request.one });
    else if (request.several)
        confirmDelete(*request.several);
}

// One confirmation at a time: m_confirmation is a QPointer, turns null when the box is destroyed
// and lets the next request through. Nothing is deleted here; the answer only emits
// deleteConfirmed, and the guarded pointer covers a view destroyed while the box was open.
void PeopleListView::confirmDelete(const QList<Contact> &people)
{
    if (!m_store || m_confirmation)
        return;
    QPointer<PeopleListView> self(this);
    m_confirmation
        = confirmDeletePeople(this, people, *m_store->network(), [self](const QList<Contact> &asked) {
              if (self)
                  Q_EMIT self->deleteConfirmed(asked);
          });
}

// Returns null without a store or when there is nothing to offer. The menu is a child of this
// view, and whoever shows it sees to its deletion. The actions run after this method has returned,
// so they capture ids, names and people by value: a refresh or a change of circle while the menu
// is open does not alter what they act on.
QMenu *PeopleListView::contextMenuFor(const QSet<qint64> &ids)
{
    if (!m_store)
        return nullptr;
    const std::shared_ptr<const Network> network = m_store->network();
    const std::shared_ptr<const Ideas> ideas = m_store->ideas();
    const bool pinned = ids.size() == 1 && m_isPinned && m_isPinned(*ids.cbegin());
    const PeopleMenu content = PeopleMenu::compute(*network, ideas.get(), ids, m_circle, pinned);
    if (content.kind == PeopleMenu::Kind::none)
        return nullptr;

    auto *menu = new QMenu(this);
    const QList<Contact> people = content.people;
    QSet<qint64> target = ids;
    if (content.kind == PeopleMenu::Kind::one) {
        const Contact person = people.first();
        target = { *person.id };
        menu->addAction(tr("Edit"), this, [this, person]() { Q_EMIT editRequested(*person.id); });
    }
    QMenu *circles = menu->addMenu(content.circleMenuTitle);
    for (const QString &name : content.circles)
        circles->addAction(PersonRowDelegate::boundedText(name), this,
            [this, target, name]() { Q_EMIT addToCircleRequested(target, name); });
    if (!content.circles.isEmpty())
        circles->addSeparator();
    circles->addAction(tr("New Circle…"), this, [this, target]() { Q_EMIT newCircleRequested(target); });

    if (content.offersStay) {
        QMenu *stay = menu->addMenu(tr("Stay in Touch"));
        for (const int days : PeopleSelection::stayChoices())
            stay->addAction(PeopleSelection::stayChoiceTitle(days), this,
                [this, target, days]() { Q_EMIT cadenceRequested(target, days); });
    }
    if (!content.projects.isEmpty()) {
        QMenu *projects = menu->addMenu(content.projectMenuTitle);
        for (const Project &project : content.projects) {
            const qint64 projectId = *project.id;
            projects->addAction(PersonRowDelegate::boundedText(PeopleSelection::projectTitle(project.name)),
                this, [this, target, projectId]() { Q_EMIT addToProjectRequested(target, projectId); });
        }
    }
    if (content.removeTitle && m_circle) {
        const QString circle = *m_circle;
        menu->addAction(PersonRowDelegate::boundedText(*content.removeTitle), this,
            [this, target, circle]() { Q_EMIT removeFromCircleRequested(target, circle); });
    }
    if (content.pinTitle) {
        const Contact person = people.first();
        const bool pin = !content.pinned;
        menu->addAction(*content.pinTitle, this,
            [this, person, pin]() { Q_EMIT pinRequested(*person.id, person.fullName(), pin); });
    }
    menu->addSeparator();
    menu->addAction(content.deleteTitle, this, [this, people]() { confirmDelete(people); });
    // Menu texts made of names are the user's: no accelerators read from them.
    for (QAction *action : menu->findChildren<QAction *>())
        action->setText(action->text().replace(u'&', QStringLiteral("&&")));
    return menu;
}

// Files come before links whatever their order: for a web link followed by a local file, the file
// is imported and the link ignored. Only the first file, or failing that the first http or https
// link, is used. Other schemes, or data without URLs, answer false.
bool PeopleListView::dropOnPerson(const QMimeData *mime, qint64 id)
{
    m_model->setDropTarget(std::nullopt);
    if (!mime || !mime->hasUrls())
        return false;
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            return m_openImport && m_openImport(url);
    }
    for (const QUrl &url : urls) {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            if (m_shareLink)
                m_shareLink(url, id);
            return true;
        }
    }
    return false;
}

// Needs a valid index, which the caller checks. exec() runs its own event loop until the drop or
// cancel, so snapshots and refreshes can arrive meanwhile; the ids are already encoded by then.
void PeopleListView::startDrag(const QModelIndex &index)
{
    const Contact &contact = m_model->contact(index.row());
    const QList<qint64> ids = PeopleList::dragIds(contact, m_selected);
    auto *mime = new QMimeData;
    mime->setData(peopleDragFormat(), encodePeopleDrag(ids));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    QList<Contact> people;
    if (m_store)
        people = PeopleSelection::people(*m_store->network(), QSet<qint64>(ids.cbegin(), ids.cend()));
    const QPixmap badge = dragBadge(people, palette(), devicePixelRatioF());
    drag->setPixmap(badge);
    // The hot spot is in logical pixels, hence the device-independent size: a badge 80 pixels high
    // at a ratio of 2 counts as 40, which puts the pointer at 20, half its height.
    drag->setHotSpot(QPoint(12, int(badge.deviceIndependentSize().height() / 2)));
    drag->exec(Qt::CopyAction);
}

void PeopleListView::prepareSearch()
{
    // The words of each snapshot are indexed only while the search is in use.
    if (m_store && (m_search->hasFocus() || !m_search->text().isEmpty()))
        m_store->prepareSearch();
}

// Runs from the filter, just before the viewport paints. Scrolling or repainting with the same
// number of rows writes nothing more, because m_rowsLogged remembers the last number.
void PeopleListView::logRowsPainted()
{
    // Once for each number of rows: the first paint of the rows, and where the first row stands on
    // the screen and how far apart the rows are, for a click from outside.
    const int rows = m_model->rowCount();
    if (rows == 0 || rows == m_rowsLogged || !m_list->isVisible())
        return;
    m_rowsLogged = rows;
    const QRect first = m_list->visualRect(m_model->index(0));
    const QPoint at = m_list->viewport()->mapToGlobal(first.center());
    // untranslated: a line of the timing log
    qCInfo(lcPeopleTiming).noquote() << QStringLiteral(
        "people rows painted: %1, first row at %2,%3, %4 apart")
                                            .arg(rows)
                                            .arg(at.x())
                                            .arg(at.y())
                                            .arg(first.height());
}

// Returning true keeps an event from the list; false lets the list handle it as well. Presses and
// releases are only observed, so clicking still selects, while drag and drop events are handled
// here entirely.
bool PeopleListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::FocusIn)
        prepareSearch();
    // The empty state lies exactly over the list.
    if (watched == m_list && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        m_empty->setGeometry(m_list->geometry());
    if (watched != m_list->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Paint && lcPeopleTiming().isInfoEnabled())
        logRowsPainted();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton) {
            m_pressPos = press->position().toPoint();
            // Kept as a persistent index: if rows move between press and drag it still points at
            // the same row, and if that row is removed it turns invalid and no drag starts.
            m_pressed = m_list->indexAt(m_pressPos);
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if (!(move->buttons() & Qt::LeftButton) || !m_pressed.isValid())
            return false;
        // Measured as horizontal plus vertical distance. With a drag distance of 10, a move of 6
        // and 3 is still a click, and 6 and 5 starts a drag.
        if ((move->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return false;
        const QModelIndex index = m_pressed;
        // Cleared before startDrag(), which blocks until the drag ends: the release may go to the
        // drag and never reach the case below, and a stale index would then start a second drag.
        m_pressed = QPersistentModelIndex();
        startDrag(index);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = QPersistentModelIndex();
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!drag->mimeData()->hasUrls()) {
            drag->ignore();
            return true;
        }
        const QModelIndex index = m_list->indexAt(drag->position().toPoint());
        // Over empty space the highlight is cleared but the drag stays accepted, so moves keep
        // arriving and a row reached later can light up. A drop on empty space is refused in the
        // Drop case.
        m_model->setDropTarget(index.isValid()
                ? std::optional<qint64>(index.data(PeopleListModel::IdRole).toLongLong())
                : std::nullopt);
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        m_model->setDropTarget(std::nullopt);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QModelIndex index = m_list->indexAt(drop->position().toPoint());
        const bool taken = index.isValid()
            && dropOnPerson(drop->mimeData(), index.data(PeopleListModel::IdRole).toLongLong());
        // dropOnPerson() clears the highlight too, but it is not called for a drop on empty space.
        m_model->setDropTarget(std::nullopt);
        if (taken)
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return false;
    }
}

#include "moc_peoplelistview.cpp"

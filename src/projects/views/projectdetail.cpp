/*
 * Shows the page of one project or event and keeps it in step with the board. A board arrives in
 * showBoard(), and redraw() builds a new ProjectPageModel from it and from m_state, then fills the
 * header and the two lists. What the user does in a row comes back as a signal with the row's fit
 * key; it either changes m_state and redraws, or goes to Outreach. m_model is replaced whole at
 * each redraw, so handlers keep keys and look the row up again rather than hold pointers into it.
 */
#include "projects/views/projectdetail.h"

#include "history/views/handoffprompt.h"
#include "keepwarm/board/keepwarmboardsource.h"
#include "keepwarm/keepwarmlog.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/keepwarmdetail.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/projectglyph.h"
#include "keepwarm/views/sendlabel.h"
#include "people/views/detailnote.h"
#include "people/views/detailsection.h"
#include "people/views/textaction.h"
#include "people/views/wrappedtext.h"
#include "platform/clipboard.h"
#include "projects/views/confirmprojectdelete.h"
#include "projects/views/fitrow.h"
#include "store/callname.h"
#include "ui/shortcuttext.h"
#include "ui/views/appfonts.h"
#include "ui/views/mononums.h"
#include "ui/views/textstyle.h"
#include "window/sheetrequests.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives the territory code of the default locale, such as "US" for en_US. A locale without a
// territory gives nothing, so the model can tell an unknown region from a known one.
std::optional<QString> region()
{
    const QLocale::Territory territory = QLocale().territory();
    if (territory == QLocale::AnyTerritory)
        return std::nullopt;
    return QLocale::territoryToCode(territory);
}

FitRowModel::KeyTexts keyTexts()
{
    FitRowModel::KeyTexts keys;
    keys.send = shortcutText(Leads::key());
    // The same keys are written out again for m_copyKeys in the constructor. Change both together,
    // or the rows will name keys that do nothing.
    keys.copy = shortcutText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    keys.undo = shortcutText(QKeySequence(QKeySequence::Undo));
    return keys;
}

// Puts a layout into a plain widget, since the page's sections are added as widgets. The holder
// takes the layout over but has no parent itself until it is added somewhere.
QWidget *wrapped(QLayout *layout)
{
    auto *holder = new QWidget;
    holder->setLayout(layout);
    return holder;
}

} // namespace

KeepWarmPage *ProjectDetail::makePage(
    const KeepWarmItem &item, const KeepWarmPageContext &context, QWidget *parent)
{
    // A waiting entry belongs here only if the board, as it stands now, has a project for it.
    // Without a board source that cannot be found out, and the entry gets the ordinary page.
    const bool projects = item.kind() == KeepWarmItem::Kind::project
        || (item.kind() == KeepWarmItem::Kind::waiting && context.boardSource
            && ProjectPageModel::projectFor(context.boardSource->board(), item));
    if (projects)
        return new ProjectDetail(item, context, parent);
    return KeepWarmDetail::makePage(item, context, parent);
}

// Builds the widgets once and leaves them without data: texts, rows and visibility come with the
// first showBoard(). The handlers read m_model when they run, so they work on the project last
// drawn.
ProjectDetail::ProjectDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent)
    : KeepWarmPage(std::move(item), std::move(context), parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_page = new DetailPage(this);
    outer->addWidget(m_page);

    // The header: the glyph, then the name, who it is for, what it needs and the project's buttons.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(14);
    m_glyph = new ProjectGlyph(56, false);
    header->addWidget(m_glyph, 0, Qt::AlignVCenter);
    auto *titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(3);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    m_title = new ElidedLabel;
    setScaledFont(m_title, 20, QFont::DemiBold);
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sample = new QLabel(tr("Sample"));
    setScaledFont(m_sample, 11, QFont::Medium);
    applyTextStyle(m_sample, TextStyle::secondary);
    titleLine->addWidget(m_title, 0, Qt::AlignBaseline);
    titleLine->addWidget(m_sample, 0, Qt::AlignBaseline);
    titleLine->addStretch(1);
    titleBlock->addLayout(titleLine);
    m_audience = new WrappedText(QString(), 13);
    applyTextStyle(m_audience, TextStyle::secondary);
    m_need = new WrappedText(QString(), 13);
    applyTextStyle(m_need, TextStyle::secondary);
    titleBlock->addWidget(m_audience);
    titleBlock->addWidget(m_need);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 5, 0, 0);
    buttons->setSpacing(8);
    m_edit = new QPushButton(tr("Edit…"));
    m_markDone = new QPushButton(tr("Mark Done"));
    m_more = new QToolButton;
    m_more->setIcon(routeIcon(QStringLiteral("ellipsis")));
    m_more->setToolTip(tr("More"));
    m_more->setAccessibleName(tr("More"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // The menu starts empty and is filled each time it is about to open. The button is its parent,
    // so the two go together.
    m_more->setMenu(new QMenu(m_more));
    // The casts give the three buttons one common type, which the braced list needs for its
    // element type to be deduced.
    for (QWidget *button : { static_cast<QWidget *>(m_edit), static_cast<QWidget *>(m_markDone),
             static_cast<QWidget *>(m_more) }) {
        setScaledFont(button, 11);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    titleBlock->addLayout(buttons);
    header->addLayout(titleBlock, 1);
    m_page->addSection(wrapped(header));

    m_summary = new MonoNums(QString(), 11);
    setScaledFont(m_summary, 11);
    applyTextStyle(m_summary, TextStyle::secondary);
    m_summary->setWordWrap(true);
    m_page->addSection(m_summary);

    // The lists take the keyboard focus for the arrow keys, without a focus ring.
    m_lists = new QWidget;
    m_lists->setFocusPolicy(Qt::StrongFocus);
    m_lists->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_lists->installEventFilter(this);
    auto *lists = new QVBoxLayout(m_lists);
    lists->setContentsMargins(0, 0, 0, 0);
    lists->setSpacing(24);
    m_inviteSection = new DetailSection(tr("Who to invite"));
    m_askSection = new DetailSection(tr("Who could help"));
    lists->addWidget(m_inviteSection);
    lists->addWidget(m_askSection);
    // Both toggles live as long as m_lists and sit in a section only while there is something to
    // toggle. They are hidden explicitly, because a child in no layout would otherwise appear at
    // the corner of m_lists when the page is shown.
    m_inviteToggle = new TextAction(QString(), 11, m_lists);
    m_askToggle = new TextAction(QString(), 11, m_lists);
    m_inviteToggle->hide();
    m_askToggle->hide();
    m_page->addSection(m_lists);

    m_copyKeys = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    // The keys work only while the focus is on this page or inside it, so they stay free for the
    // rest of the window.
    m_copyKeys->setContext(Qt::WidgetWithChildrenShortcut);

    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (Workspace *workspace = this->context().workspace) {
            ProjectRequest request;
            request.project = m_model.project;
            workspace->setProjectRequest(request);
        }
    });
    connect(m_markDone, &QPushButton::clicked, this, [this] { outreach().markProjectDone(m_model.project); });
    connect(m_more->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu *menu = m_more->menu();
        // clear() also deletes the action of the last opening, which the menu owns. Building it
        // anew keeps the label in line with the present model.
        menu->clear();
        menu->addAction(m_model.deleteLabel, this, &ProjectDetail::askToDelete);
    });
    connect(m_inviteToggle, &TextAction::clicked, this, [this] {
        m_state.showAllInvites = !m_state.showAllInvites;
        redraw();
    });
    connect(m_askToggle, &TextAction::clicked, this, [this] {
        m_state.showAll = !m_state.showAll;
        redraw();
    });
    connect(m_copyKeys, &QShortcut::activated, this, [this] {
        if (m_model.currentKey)
            copy(*m_model.currentKey);
    });
}

Outreach ProjectDetail::outreach() const
{
    return context().outreach();
}

// Takes a new board if it still has this page's project. Otherwise it returns false and leaves the
// old board and everything drawn from it untouched.
bool ProjectDetail::showBoard(const KeepWarmBoard &board)
{
    const std::optional<Project> project = ProjectPageModel::projectFor(board, item());
    if (!project)
        return false;
    m_board = board;
    redraw();
    return true;
}

// Rebuilds the model and brings every widget in line with it. It runs for small changes too, such
// as the pointer entering a row, so the steps below reuse widgets wherever they can.
void ProjectDetail::redraw()
{
    const std::optional<Project> project = ProjectPageModel::projectFor(m_board, item());
    if (!project)
        return;
    // Read once, so that both builds of the model below work with the same answer.
    const bool justConfirmed = Handoffs::shared().historyJustConfirmed();
    ProjectPageModel next
        = ProjectPageModel::make(m_board, *project, m_state, region(), keyTexts(), justConfirmed);
    // The row a line was just sent from becomes the selected one.
    if (m_shown) {
        // The new model is compared with the one still on screen, so this has to come before
        // m_model is replaced. On the first draw there is nothing to compare with, which is what
        // m_shown guards against. The selection is an input of make(), so a changed one needs a
        // second build.
        if (const std::optional<QString> started = next.startedWaiting(m_model)) {
            m_state.selectedFit = started;
            next = ProjectPageModel::make(m_board, *project, m_state, region(), keyTexts(), justConfirmed);
        }
    }
    // Set before the filling starts: fillHeader() reads m_model, and so do the handlers of the
    // rows.
    m_model = next;
    m_shown = true;

    fillHeader();
    m_inviteSection->setVisible(m_model.showsInvites);
    fillSection(m_inviteSection, m_model.inviteNote, m_model.inviteRows, m_inviteToggle, m_model.inviteToggle,
        m_inviteNote);
    fillSection(m_askSection, m_model.askNote, m_model.askRows, m_askToggle, m_model.askToggle, m_askNote);

    // Rows that left the lists go once the event that removed them has returned.
    QSet<QString> shown(m_model.rowOrder.cbegin(), m_model.rowOrder.cend());
    // Any row whose key is not in rowOrder is dropped here, even one a section has just laid out,
    // so rowOrder must name the keys of both lists.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        // Hidden now because deleteLater() leaves the widget alive until control is back in the
        // event loop; the signal being handled may come from this very row. Its entry goes at
        // once, so the same key gets a new row if it returns.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_rows.erase(it);
    }
}

// Optional lines are hidden as well as emptied, so the layout closes the gap they would leave.
void ProjectDetail::fillHeader()
{
    const ProjectPageModel &m = m_model;
    m_glyph->setEvent(m.project.isEvent);
    m_title->setFullText(m.title);
    m_sample->setVisible(m.showsSample);
    m_audience->setVisible(m.audienceLine.has_value());
    m_audience->setText(m.audienceLine.value_or(QString()));
    m_need->setVisible(m.needLine.has_value());
    m_need->setText(m.needLine.value_or(QString()));
    m_markDone->setToolTip(m.markDoneHelp);
    m_summary->setVisible(m.summary.has_value());
    m_summary->setText(m.summary.value_or(QString()));
}

void ProjectDetail::fillSection(DetailSection *section, const std::optional<QString> &note,
    const QList<ProjectPageModel::Row> &rows, TextAction *toggle, const std::optional<QString> &toggleText,
    QPointer<DetailNote> &noteView)
{
    // The section is laid out again in the model's order; the rows, the toggle and an unchanged
    // note are only taken out and put back.
    QList<QWidget *> order;
    if (note) {
        // A changed text gets a new view, which makes the order differ and so forces a new layout
        // below. The old view is then no longer on the keep list.
        if (!noteView || noteView->text() != *note)
            noteView = new DetailNote(*note, false);
        order.append(noteView);
    }
    for (const ProjectPageModel::Row &row : rows)
        order.append(rowFor(row));
    if (toggleText) {
        toggle->setText(*toggleText);
        order.append(toggle);
    }
    // Names the widgets that clearRows() must spare, including those not in this order: an unused
    // toggle, a note about to go, and the rows of the other section, since m_rows holds both
    // lists.
    QList<QWidget *> keep = order;
    keep.append(toggle);
    for (FitRow *row : std::as_const(m_rows))
        keep.append(row);
    if (noteView)
        keep.append(noteView);
    // The contents are already up to date here, as rowFor() and setText() ran above. When the
    // pointer moves from row A to row B, the order stays note, A, B, toggle, and nothing is taken
    // out. A note or toggle that disappears changes the order, so its hiding below is not skipped.
    if (section->rows() == order)
        return;
    section->clearRows(keep);
    for (QWidget *widget : std::as_const(order)) {
        section->addRow(widget);
        // The toggle was hidden at construction, or when it was last not needed, so adding it to
        // the section is not enough.
        widget->show();
    }
    if (!toggleText)
        toggle->hide();
    // The pointer is cleared at once rather than on deletion. A redraw in between would otherwise
    // find the dying view and reuse it if the text matched.
    if (noteView && !note) {
        noteView->hide();
        noteView->deleteLater();
        noteView = nullptr;
    }
}

// Returns the row kept for this fit, or makes one and connects it. The connections are made once
// per key while the contents change with each redraw, so the handlers capture the key and not the
// row's data.
FitRow *ProjectDetail::rowFor(const ProjectPageModel::Row &row)
{
    const QString key = row.fit.key();
    FitRow *view = m_rows.value(key);
    if (!view) {
        view = new FitRow;
        m_rows.insert(key, view);
        connect(
            view, &FitRow::sendRequested, this, [this, key](const SendRoute &route) { send(key, route); });
        connect(view, &FitRow::sentPressed, this,
            [this, key] { outreach().confirmWaiting(Handoffs::Place::fit(key)); });
        connect(view, &FitRow::notYetPressed, this,
            [this, key] { outreach().notYet(Handoffs::Place::fit(key)); });
        connect(view, &FitRow::copyRequested, this, [this, key] { copy(key); });
        connect(view, &FitRow::rewordRequested, this, [this, key] {
            // The first press takes the count from 0 to 1, and each further press adds one; make()
            // gets the counts with m_state.
            m_state.shifts[key] += 1;
            redraw();
        });
        connect(view, &FitRow::notAFitRequested, this, [this, key] {
            // Looked up at the time of the press, because the model may have been replaced since
            // the row was connected.
            const ProjectPageModel::Row *shown = m_model.row(key);
            if (!shown)
                return;
            // A project without an id is passed as -1.
            outreach().dismiss(key, KeepWarmItem::project(m_model.project.id.value_or(-1)),
                ProjectPageModel::setAsideActionName(shown->invitation, callName(shown->fit.contact.get())),
                false);
        });
        connect(view, &FitRow::openRequested, this, [this, key] {
            const ProjectPageModel::Row *shown = m_model.row(key);
            Workspace *workspace = context().workspace;
            if (!shown || !workspace)
                return;
            workspace->showPerson(shown->fit.contact->id);
        });
        connect(view, &FitRow::clicked, this, [this, key] { select(key, true); });
        // Leaving clears the hover only if this row still has it. If B reports the pointer
        // entering before A reports it leaving, hoveredFit is already B and stays so.
        connect(view, &FitRow::hoverChanged, this, [this, key](bool inside) {
            if (inside)
                m_state.hoveredFit = key;
            else if (m_state.hoveredFit == key)
                m_state.hoveredFit.reset();
            redraw();
        });
    }
    view->setRow(row.input, row.look);
    return view;
}

void ProjectDetail::select(const QString &key, bool focus)
{
    m_state.selectedFit = key;
    if (focus) {
        // Set before the focus moves, so that eventFilter() sees no change on FocusIn and does not
        // redraw; the one redraw at the end covers both the focus and the selection.
        m_state.listFocused = true;
        m_lists->setFocus(Qt::MouseFocusReason);
    }
    redraw();
}

void ProjectDetail::send(const QString &key, const SendRoute &route)
{
    const ProjectPageModel::Row *row = m_model.row(key);
    if (!row)
        return;
    // Copies, because row points into m_model: should the call below lead to a redraw, the model
    // is replaced and the pointer is no longer valid.
    const ProjectFit fit = row->fit;
    const QString message = row->message;
    if (row->invitation)
        outreach().invite(fit, route, message);
    else
        outreach().askForHelp(fit, route, message);
}

void ProjectDetail::copy(const QString &key)
{
    const ProjectPageModel::Row *row = m_model.row(key);
    if (!row)
        return;
    // Copied to paste by hand: nothing is logged and nothing waits.
    Clipboard::shared().setText(row->message);
    if (Workspace *workspace = context().workspace)
        workspace->setKeepWarmNotice(tr("Copied."));
}

// Does what the model names as the leading action for the current row. It returns true only if
// something was set off, and false when there is no row, no action or a prompt that cannot be
// answered yet.
bool ProjectDetail::runLeadingAction()
{
    const ProjectPageModel::Row *current = m_model.currentRow();
    if (!current)
        return false;
    switch (m_model.leading) {
    case ProjectPageModel::Leading::nothing:
        return false;
    case ProjectPageModel::Leading::send:
        // first() needs at least one route, so the model may name Leading::send only for a current
        // row that has one.
        send(current->fit.key(), current->input.routes.first());
        return true;
    case ProjectPageModel::Leading::confirm: {
        FitRow *view = row(current->fit.key());
        HandoffPrompt *prompt = view ? view->prompt() : nullptr;
        if (!prompt || !prompt->isReady())
            return false;
        // Pressing the button itself keeps the key and the mouse on one path.
        prompt->yesButton()->click();
        return true;
    }
    }
    return false;
}

void ProjectDetail::askToDelete()
{
    // Kept apart from m_model, so a redraw while the question is open does not change which
    // project it is about.
    m_deleting = m_model.project;
    showConfirmation();
}

void ProjectDetail::showConfirmation()
{
    // One question at a time. m_confirmation is a QPointer and turns null when the box is
    // destroyed, which lets the next one open.
    if (!m_deleting || m_confirmation)
        return;
    // The delete callback holds its own copy, so it does not depend on m_deleting, which the other
    // callback resets.
    const Project project = *m_deleting;
    m_confirmation = ConfirmProjectDelete::open(
        this, project, [this, project] { outreach().deleteProject(project.id); },
        [this] { m_deleting.reset(); });
}

bool ProjectDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lists) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const bool focused = event->type() == QEvent::FocusIn;
            // select() may have set the flag already; comparing first avoids a second redraw.
            if (m_state.listFocused != focused) {
                m_state.listFocused = focused;
                redraw();
            }
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            int step = 0;
            switch (key->key()) {
            case Qt::Key_Down:
                step = 1;
                break;
            case Qt::Key_Up:
                step = -1;
                break;
            // Left and Right are taken as well, with a step of 0, so they do not travel on to the
            // widgets around the lists.
            case Qt::Key_Left:
            case Qt::Key_Right:
                break;
            default:
                return KeepWarmPage::eventFilter(watched, event);
            }
            // The lists have the focus already, so select() need not set it. The key counts as
            // handled even when moved() gives nothing, as it may at the end of a list.
            if (const std::optional<QString> moved = m_model.moved(step))
                select(*moved, false);
            return true;
        }
    }
    return KeepWarmPage::eventFilter(watched, event);
}

#include "moc_projectdetail.cpp"

/*
 * Builds every part of the page once and from then on only shows, hides and fills them. Changes of
 * the session, the store, the text size or the page's width lead to scheduleRedraw, which merges
 * them into one redraw; that computes a fresh SharePageLook and applies it to the widgets. User
 * actions go the other way: they alter the session or the store, or are passed on as a signal or
 * undo step, and the page follows through the resulting change signals.
 */
#include "share/views/sharepage.h"

#include "history/handoffs.h"
#include "platform/clipboard.h"
#include "share/recentfinds.h"
#include "share/recipientprompt.h"
#include "share/savedfinds.h"
#include "share/sharelog.h"
#include "share/sharesession.h"
#include "share/views/findcomposerview.h"
#include "share/views/matchlistview.h"
#include "share/views/phrasingeditordialog.h"
#include "share/views/recipientpromptview.h"
#include "store/store.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/undo.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/clearlayout.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

// The session is held through a QPointer, so the handlers test it before use: it may be destroyed
// before the page.
SharePage::SharePage(ShareSession *session, const ShareContext &context, QWidget *parent)
    : QScrollArea(parent)
    , m_session(session)
    , m_context(context)
    , m_column(new QWidget)
    , m_toolbar(new QWidget(m_column))
    , m_save(new QPushButton(m_toolbar))
    , m_newFind(new QPushButton(m_toolbar))
    , m_header(new QWidget(m_column))
    , m_flame(new SymbolView(
          QStringLiteral("flame"), 30, [] { return accentInk(); }, m_header))
    , m_avatar(new Avatar(Contact(), 36, m_header))
    , m_headerTitle(new QLabel(m_header))
    , m_headerDetail(new QLabel(m_header))
    , m_composer(new FindComposerView(session, context.store, m_column))
    , m_exampleRow(new QWidget(m_column))
    , m_example(new QPushButton(SharePageLook::exampleTitle(), m_exampleRow))
    , m_ideasBox(new QWidget(m_column))
    , m_notesBox(new QWidget(m_column))
    , m_prompt(new RecipientPromptView(m_column))
    , m_matches(new MatchListView(session, context, m_column))
{
    // pressNewFind dereferences the hand-offs without a check and relies on this fallback.
    if (!m_context.handoffs)
        m_context.handoffs = &Handoffs::shared();
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // The column was created without a parent; setWidget makes the scroll area its owner.
    setWidget(m_column);
    // The page filters its own events so that it sees arrow keys before QScrollArea turns them
    // into scrolling.
    installEventFilter(this);
    viewport()->installEventFilter(this);

    auto *column = new QVBoxLayout(m_column);
    column->setSpacing(0);

    auto *tools = new QHBoxLayout(m_toolbar);
    tools->setContentsMargins(0, 0, 0, 8);
    tools->setSpacing(6);
    tools->addStretch(1);
    tools->addWidget(m_save);
    tools->addWidget(m_newFind);
    m_newFind->setText(tr("New Find"));
    m_newFind->setToolTip(SharePageLook::newFindHelp(
        shortcutText(QKeySequence(Qt::CTRL | Qt::Key_N)), shortcutText(QKeySequence::Undo)));
    column->addWidget(m_toolbar);

    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 22);
    header->setSpacing(10);
    header->addStretch(1);
    header->addWidget(m_flame);
    header->addWidget(m_avatar);
    auto *headerText = new QVBoxLayout;
    headerText->setSpacing(2);
    m_headerTitle->setTextFormat(Qt::PlainText);
    m_headerDetail->setTextFormat(Qt::PlainText);
    applyTextStyle(m_headerDetail, TextStyle::secondary);
    headerText->addWidget(m_headerTitle);
    headerText->addWidget(m_headerDetail);
    header->addLayout(headerText);
    header->addStretch(1);
    column->addWidget(m_header);

    column->addWidget(m_composer);
    auto *notes = new QVBoxLayout(m_notesBox);
    notes->setContentsMargins(0, 10, 0, 0);
    m_notesBox->hide();
    column->addWidget(m_notesBox);

    auto *example = new QHBoxLayout(m_exampleRow);
    example->setContentsMargins(0, 12, 0, 0);
    example->addStretch(1);
    example->addWidget(m_example);
    example->addStretch(1);
    m_example->setToolTip(SharePageLook::exampleHelp());
    m_example->setIcon(
        symbolIcon(QStringLiteral("sparkles"), [this] { return textColor(TextStyle::secondary, this); }));
    column->addWidget(m_exampleRow);
    auto *ideas = new QVBoxLayout(m_ideasBox);
    ideas->setContentsMargins(0, 28, 0, 0);
    column->addWidget(m_ideasBox);

    column->addSpacing(22);
    column->addWidget(m_prompt);
    column->addWidget(m_matches);
    column->addStretch(1);

    connect(m_composer, &FindComposerView::editPhrasingsRequested, this, &SharePage::editPhrasings);
    connect(m_example, &QPushButton::clicked, this, [this]() {
        if (m_session)
            SharePageLook::tryExample(*m_session);
    });
    connect(m_save, &QPushButton::clicked, this, &SharePage::saveOrRemove);
    connect(m_newFind, &QPushButton::clicked, this, &SharePage::pressNewFind);
    auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    // Limits the shortcut to times when the focus is in the page or one of its children, so the
    // same keys stay free elsewhere in the window.
    save->setContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut is separate from the button and stays active while the button is hidden, so it
    // has to check the look itself. New Find below does the same.
    connect(save, &QShortcut::activated, this, [this]() {
        if (m_look.showsSave)
            saveOrRemove();
    });
    auto *fresh = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    fresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(fresh, &QShortcut::activated, this, [this]() {
        if (m_look.showsNewFind)
            pressNewFind();
    });

    connect(session, &ShareSession::changed, this, &SharePage::scheduleRedraw);
    if (m_context.store) {
        connect(m_context.store, &Store::networkChanged, this, &SharePage::scheduleRedraw);
        connect(m_context.store, &Store::ideasChanged, this, &SharePage::scheduleRedraw);
    }
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &SharePage::scheduleRedraw);
    // Drawn at once rather than queued, so title() and look() are filled when the constructor
    // returns, provided the store has a network. Nobody can be connected to titleChanged yet, so
    // the owner has to read the first title itself.
    redraw();
}

// Merges bursts of changes: if the session and the network both change in one turn of the event
// loop, the second call finds the flag set and a single redraw follows.
void SharePage::scheduleRedraw()
{
    if (m_redrawQueued)
        return;
    m_redrawQueued = true;
    QTimer::singleShot(0, this, [this]() {
        // A direct redraw() in the meantime has already cleared the flag, and the timer then has
        // nothing left to do.
        if (m_redrawQueued)
            redraw();
    });
}

void SharePage::redraw()
{
    // Cleared before the early return below; otherwise one redraw without a network would leave
    // the flag set and block all later scheduling. In that case the page keeps its previous look.
    m_redrawQueued = false;
    if (!m_session || !m_context.store || !m_context.store->network())
        return;
    // Holding the snapshot keeps it alive for the whole redraw, so the look and the prompt's lines
    // are computed from the same data even if the store moves on.
    const std::shared_ptr<const Network> network = m_context.store->network();
    const QString before = m_look.title;
    m_look = SharePageLook::of(*m_session, *network, shortcutText(QKeySequence(Qt::CTRL | Qt::Key_S)),
        shortcutText(QKeySequence::Undo));

    // The column: at most 720 wide, centred, with the roomy top margin.
    const int side = std::max(28, (viewport()->width() - 720) / 2);
    m_column->layout()->setContentsMargins(
        side, qRound(SharePageLook::topMargin(m_look.roomy, viewport()->height())), side, 28);

    m_save->setVisible(m_look.showsSave);
    m_save->setText(m_look.saveTitle);
    m_save->setToolTip(m_look.saveHelp);
    m_save->setIcon(symbolIcon(m_look.saveSymbol, [this] { return textColor(TextStyle::primary, this); }));
    m_newFind->setVisible(m_look.showsNewFind);
    m_newFind->setIcon(symbolIcon(
        QStringLiteral("square.and.pencil"), [this] { return textColor(TextStyle::primary, this); }));
    // With both buttons hidden the bar goes too, so its bottom margin leaves no gap above the
    // header.
    m_toolbar->setVisible(m_look.showsSave || m_look.showsNewFind);

    m_header->setVisible(m_look.header != SharePageLook::Header::none);
    m_flame->setVisible(m_look.header == SharePageLook::Header::general);
    m_avatar->setVisible(m_look.header == SharePageLook::Header::recipient);
    if (m_look.recipient)
        m_avatar->setContact(*m_look.recipient);
    m_headerTitle->setText(m_look.headerTitle);
    m_headerTitle->setFont(
        uiFont(m_look.header == SharePageLook::Header::recipient ? 24 : 26, QFont::DemiBold));
    m_headerDetail->setFont(uiFont(13));
    m_headerDetail->setText(m_look.headerDetail);
    m_headerDetail->setVisible(
        m_look.header == SharePageLook::Header::recipient && !m_look.headerDetail.isEmpty());

    m_composer->setRoomy(m_look.roomy);
    m_exampleRow->setVisible(m_look.below == SharePageLook::Below::exampleAndIdeas);
    // An empty box stays hidden, as its top margin of 28 would otherwise show as blank space.
    m_ideasBox->setVisible(
        m_look.below == SharePageLook::Below::exampleAndIdeas && m_ideasBox->layout()->count() > 0);
    m_example->setFont(uiFont(12));
    m_prompt->setVisible(m_look.below == SharePageLook::Below::recipientPrompt);
    // The recipient is optional in the look and is dereferenced below, hence the second test.
    if (m_look.below == SharePageLook::Below::recipientPrompt && m_look.recipient) {
        const std::shared_ptr<const Ideas> ideas = m_context.store->ideas();
        m_prompt->show(*m_look.recipient,
            RecipientPrompt::lines(
                *m_look.recipient, *network, ideas.get(), QDateTime::currentDateTimeUtc()));
    }
    m_matches->setVisible(m_look.below == SharePageLook::Below::matches);
    // The notes offer follows the find while it reads as notes.
    const bool notes
        = m_notesOffer && m_session->kind() == ShareSession::Kind::notes && !m_session->isBlank();
    m_notesBox->setVisible(notes);
    // Called on every redraw while the bar shows, not just after edits, so the callback can
    // receive the same text several times in a row.
    if (notes && m_followNotes)
        m_followNotes(m_session->content());
    // Emitted last, and only on a real change, so a listener that reads the page finds the widgets
    // and the look already up to date.
    if (before != m_look.title)
        Q_EMIT titleChanged(m_look.title);
}

// Replaces the panel shown before. Null leaves the box empty, and the scheduled redraw then hides
// it, since visibility depends on the layout's item count.
void SharePage::setIdeasPanel(QWidget *panel)
{
    clearLayout(m_ideasBox->layout(), ClearedWidgets::deletedLater);
    if (panel)
        m_ideasBox->layout()->addWidget(panel);
    scheduleRedraw();
}

// The widget and its callback are replaced together, so the callback of an earlier offer is never
// run for a new one. A null offer keeps the bar hidden whatever the find contains.
void SharePage::setNotesOffer(QWidget *offer, std::function<void(const QString &text)> follow)
{
    clearLayout(m_notesBox->layout(), ClearedWidgets::deletedLater);
    m_notesOffer = offer;
    m_followNotes = std::move(follow);
    if (offer)
        m_notesBox->layout()->addWidget(offer);
    scheduleRedraw();
}

void SharePage::focusFind()
{
    m_composer->findField()->setFocus(Qt::OtherFocusReason);
}

void SharePage::pasteText(const QString &text)
{
    if (!m_session)
        return;
    // The paste itself is left to SharePageLook, which reports its undo step through this
    // callback. Without a registerUndo in the context the step is dropped.
    SharePageLook::paste(*m_session, text,
        [this](const QString &name, std::function<void()> redo, std::function<void()> undo) {
            if (m_context.registerUndo)
                m_context.registerUndo(name, std::move(redo), std::move(undo), QString());
        });
}

void SharePage::editPhrasings()
{
    if (!m_context.store)
        return;
    auto *dialog = new PhrasingEditorDialog(m_context.store, this);
    // open() returns immediately and nobody keeps the pointer, so the dialog has to delete itself
    // when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

void SharePage::saveOrRemove()
{
    if (!m_session || !m_context.store)
        return;
    // Asks the store again instead of trusting m_look, which can lag behind until a queued redraw
    // has run. A saved find that matches the session is removed; otherwise the session is saved.
    if (const std::optional<SavedFind> saved = SavedFinds::matching(*m_session, *m_context.store->network()))
        SavedFinds::remove(*saved, m_context);
    else
        SavedFinds::saveForLater(*m_session, m_context);
}

void SharePage::pressNewFind()
{
    if (!m_context.store)
        return;
    // The keys are gathered before the signal, while the list of recent finds is still as it was
    // before the window reacts. The set folds repeated keys into one.
    QSet<QString> keys;
    for (const RecentFind &find : recentFinds(m_context.store->network(), m_context.handoffs->pending()))
        keys.insert(find.key);
    Q_EMIT newFindRequested(keys);
    // Comes after the signal, so with directly connected slots the caret lands in the find once it
    // has been replaced.
    focusFind();
}

// Sees keys pressed on the page itself and those a focused child left unaccepted, which Qt passes
// up to its parents. Returning true stops the scroll area from handling the key as well. Events of
// the viewport are passed through.
bool SharePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::KeyPress && m_session) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Down moves by 1 and Up by -1. When arrow() returns false the key falls through and
        // scrolls the page as usual.
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)
            && SharePageLook::arrow(*m_session, key->key() == Qt::Key_Down ? 1 : -1))
            return true;
        if (key->matches(QKeySequence::Paste)) {
            pasteText(Clipboard::shared().text());
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

// The side margins and the top margin derive from the viewport's size, so a new size needs a
// redraw. Queuing it means the viewport is measured after the resize has been handled.
void SharePage::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    scheduleRedraw();
}

void SharePage::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Waits one turn so the focus is set after the show has been handled. Passing `this` as
    // context cancels the call if the page is deleted first.
    QTimer::singleShot(0, this, [this]() { focusFind(); });
}

#include "moc_sharepage.cpp"

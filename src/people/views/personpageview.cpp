/*
 * Shows one person's details from a PersonPage value and emits signals for what the reader asks
 * for, leaving the change itself to the receiver. setPage() keeps the value in m_page and redraws
 * the header and the sections from it. Most rows are made anew, while the entry fields, the idea
 * list and the history pane are long-lived widgets placed in their sections. Showing the same
 * person again keeps the scroll place and half-typed input; another person starts afresh. A
 * hand-off prompt and a timed notice compete for the feedback line, where the prompt wins.
 */
#include "people/views/personpageview.h"

#include "people/peoplelog.h"
#include "people/personideasmodel.h"

#include "people/views/circlesfield.h"
#include "people/views/detailnote.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"
#include "people/views/editfield.h"
#include "people/views/findthemonrow.h"
#include "people/views/ideaslistview.h"
#include "people/views/linkpasterow.h"
#include "people/views/linkrow.h"
#include "people/views/wrappedtext.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/clearlayout.h"
#include "ui/views/controlstyle.h"
#include "ui/views/flowlayout.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/tagchip.h"
#include "ui/views/textstyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <QVBoxLayout>
#include <algorithm>

#include <cmath>

namespace {
// The menu button keeps the height of the labelled buttons beside it at every text size; its icon
// alone would leave it a size smaller once the text grows. Queued, so the labelled button has its
// new font when the text size changes.
void matchMoreButton(QToolButton *more, QPushButton *labelled)
{
    // The width leaves half a button height around the icon but is at least the height. With a
    // labelled button 24 high and a 16 pixel icon it is max(24, 16 + 12) = 28, so the button
    // becomes 28 by 24.
    const auto match = [more, labelled] {
        const int height = labelled->sizeHint().height();
        more->setFixedSize(std::max(height, more->iconSize().width() + height / 2), height);
    };
    match();
    // The labelled button is the context object, so the connection ends when it is deleted.
    // rebuildActions() makes a new Edit button on each run and calls this function again for it.
    QObject::connect(&TextSize::shared(), &TextSize::scaleChanged, labelled, match, Qt::QueuedConnection);
}

// The column's widest extent at a text scale of 1; fitColumn() multiplies it by the present scale.
constexpr double columnPoints = 640;

QColor secondaryTint()
{
    return textColor(TextStyle::secondary);
}

// Plain text is set explicitly because QLabel otherwise guesses the format, and a name or note
// that looks like HTML would be shown as markup.
QLabel *plainLabel(const QString &text, double points, QWidget *parent, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    setScaledFont(label, points, weight);
    return label;
}

// One line of text cut at its end with an ellipsis when it does not fit.
class ElidedLabel : public QLabel
{
public:
    // Keeps the full text and shows a cut version of it. The accessible name and the tooltip are
    // limited to 200 and 500 characters, so a very long title does not fill them.
    ElidedLabel(const QString &text, double points, QWidget *parent)
        : QLabel(parent)
        , m_full(text)
    {
        setTextFormat(Qt::PlainText);
        setScaledFont(this, points);
        // With an ignored width the text cannot push its row wider: the label takes the space the
        // layout has left, down to 40 pixels.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(40);
        setAccessibleName(text.left(200));
        setToolTip(text.left(500));
        QLabel::setText(text.left(500));
    }

    // Measures at most the first 200 characters and caps the result. A text 120 pixels wide gives
    // 122, and one 650 pixels wide gives 400. It uses m_full and not the shown text, so the hint
    // does not change as the label is cut shorter.
    QSize sizeHint() const override
    {
        return QSize(std::min(fontMetrics().horizontalAdvance(m_full.left(200)) + 2, 400),
            QLabel::sizeHint().height());
    }

protected:
    // Cuts the text again from m_full at each new width, so a wider label gets back what a
    // narrower one had lost. Line breaks become spaces to keep it on one line, and the 2000
    // character limit bounds the measuring.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        QString line = m_full.left(2000);
        line.replace(u'\n', u' ');
        QLabel::setText(fontMetrics().elidedText(line, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

} // namespace

// Some members take another member as parent or argument, such as m_newIdeaText with m_newIdea, or
// m_ideasList with m_ideasModel. C++ initialises members in the order the class declares them, so
// that order must keep parents first. m_page is still empty afterwards, which is why the handlers
// of long-lived widgets test it.
PersonPageView::PersonPageView(QWidget *parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_column(new QWidget)
    , m_stack(new QVBoxLayout(m_column))
    , m_avatar(new Avatar(Contact(), 56, m_column))
    , m_name(new WrappedText(QString(), 20, QFont::DemiBold, m_column))
    , m_workLine(new WrappedText(QString(), 13, QFont::Normal, m_column))
    , m_overdue(plainLabel(QString(), 11, m_column, QFont::Medium))
    , m_newIdea(new QWidget(m_column))
    , m_newIdeaText(plainLabel(QString(), 11, m_newIdea, QFont::Medium))
    , m_newIdeaShow(newSmallButton(tr("Show in Keep Warm"), m_newIdea))
    , m_actions(new QWidget(m_column))
    , m_actionsLayout(new FlowLayout(8, 8, m_actions))
    , m_more(new QToolButton(m_actions))
    , m_reachNote(plainLabel(QString(), 11, m_column))
    , m_promptBox(new QWidget(m_column))
    , m_noticeLabel(plainLabel(QString(), 12, m_column))
    , m_noticeTimer(new QTimer(this))
    , m_met(new DetailSection(tr("Met"), m_column))
    , m_cares(new DetailSection(tr("What they care about"), m_column))
    , m_lands(new DetailSection(tr("What lands"), m_column))
    , m_circles(new DetailSection(tr("Circles"), m_column))
    , m_keep(new DetailSection(tr("Keep in touch"), m_column))
    , m_ideas(new DetailSection(tr("Ideas"), m_column))
    , m_profiles(new DetailSection(tr("Profiles"), m_column))
    , m_history(new DetailSection(tr("History"), m_column))
    , m_circleEntry(new QWidget(this))
    , m_circlesField(new CirclesField(
          false, [this](const QString &name) { Q_EMIT circleOpened(name); }, m_circleEntry))
    , m_linkPaste(new LinkPasteRow(QString(), this))
    , m_findThemOn(new FindThemOnRow(this))
    , m_ideasModel(new PersonIdeasModel(this))
    , m_ideasList(new IdeasListView(m_ideasModel, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar that is always there keeps the page's width the same when the content grows
    // past the window, so texts do not wrap anew at that moment.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The column stays at the left, at most 640 points wide (wider with larger text).
    auto *canvas = new QWidget;
    auto *across = new QHBoxLayout(canvas);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(0);
    across->addWidget(m_column, 1);
    across->addStretch(0);
    m_scroll->setWidget(canvas);
    m_stack->setContentsMargins(28, 24, 28, 24);
    m_stack->setSpacing(26);
    // Called by hand once, since scaleChanged reports later changes only.
    fitColumn();
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &PersonPageView::fitColumn);

    // Header: the badge beside a column of name, work line, pill, actions and the feedback line.
    auto *header = new QWidget(m_column);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(14);
    headerRow->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *headerColumn = new QVBoxLayout;
    headerColumn->setSpacing(3);
    m_name->setAccessibleDescription(QStringLiteral("heading"));
    headerColumn->addWidget(m_name);
    applyTextStyle(m_workLine, TextStyle::secondary);
    headerColumn->addWidget(m_workLine);
    m_overdue->setContentsMargins(8, 2, 8, 2);
    m_overdue->setStyleSheet(QStringLiteral("QLabel { color: white; border-radius: 8px; background: %1; }")
                                 .arg(Theme::coralFill().name()));
    auto *pillRow = new QHBoxLayout;
    pillRow->setContentsMargins(0, 3, 0, 0);
    pillRow->addWidget(m_overdue);
    pillRow->addStretch(1);
    headerColumn->addLayout(pillRow);
    // New ideas a change to the person just produced.
    auto *ideaRow = new QHBoxLayout(m_newIdea);
    ideaRow->setContentsMargins(0, 3, 0, 0);
    ideaRow->setSpacing(8);
    auto *bulb = new SymbolView(
        QStringLiteral("lightbulb"), 11, [] { return Theme::coral(); }, m_newIdea);
    ideaRow->addWidget(bulb);
    m_newIdeaText->setWordWrap(true);
    QPalette accent = m_newIdeaText->palette();
    accent.setColor(QPalette::WindowText, Theme::coral());
    m_newIdeaText->setPalette(accent);
    ideaRow->addWidget(m_newIdeaText, 1);
    makeBorderless(m_newIdeaShow);
    setScaledFont(m_newIdeaShow, 11);
    m_newIdeaShow->setPalette(accent);
    m_newIdeaShow->setCursor(Qt::PointingHandCursor);
    ideaRow->addWidget(m_newIdeaShow);
    // The button is made once and serves every later page, so it looks up the target at the click
    // instead of capturing it.
    connect(m_newIdeaShow, &QPushButton::clicked, this, [this] {
        if (m_page && m_page->newIdeaTarget)
            Q_EMIT ideaRequested(*m_page->newIdeaTarget);
    });
    headerColumn->addWidget(m_newIdea);
    // The actions wrap onto a second line rather than widen the page.
    m_actionsLayout->setContentsMargins(0, 5, 0, 0);
    headerColumn->addWidget(m_actions);
    m_reachNote->setWordWrap(true);
    applyTextStyle(m_reachNote, TextStyle::secondary);
    headerColumn->addWidget(m_reachNote);

    m_more->setIcon(symbolIcon(QStringLiteral("ellipsis"), [] { return textColor(TextStyle::primary); }));
    m_more->setToolTip(tr("More"));
    m_more->setAccessibleName(tr("More"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    // The menu belongs to the button and stays for the life of the page view. rebuildActions()
    // empties and refills it.
    m_more->setMenu(new QMenu(m_more));

    // The hand-off question (did the hello go?), handed in by the window.
    auto *promptLayout = new QVBoxLayout(m_promptBox);
    promptLayout->setContentsMargins(0, 8, 0, 0);
    promptLayout->setSpacing(0);
    headerColumn->addWidget(m_promptBox);

    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->setContentsMargins(0, 6, 0, 0);
    headerColumn->addWidget(m_noticeLabel);
    m_noticeTimer->setSingleShot(true);
    headerRow->addLayout(headerColumn, 1);
    m_stack->addWidget(header);

    // The sections are added once, in the order of sections(). Later pages change their rows or
    // hide them but do not move them.
    for (DetailSection *section : sections())
        m_stack->addWidget(section);
    m_stack->addStretch(1);

    // The entry rows move into their sections when a page shows them; until then the page owns them.
    m_circleEntry->hide();
    m_linkPaste->hide();
    m_findThemOn->hide();
    m_ideasList->hide();
    m_ideasList->setObjectName(QStringLiteral("personIdeas"));
    connect(m_ideasList, &IdeasListView::ideaActivated, this,
        [this](const PersonPage::IdeaTarget &target) { Q_EMIT ideaRequested(target); });

    // The circles: "Add to Circle" offers the known and suggested circles, "New Circle…" a name.
    auto *circleRow = new QVBoxLayout(m_circleEntry);
    circleRow->setContentsMargins(0, 9, 0, 9);
    circleRow->addWidget(m_circlesField);
    // The field outlives single pages, so the person is taken from m_page when the signal comes. A
    // captured contact would go out of date with the next page.
    connect(m_circlesField, &CirclesField::addRequested, this, [this](const QString &name) {
        if (m_page)
            Q_EMIT circleAdded(m_page->contact, name);
    });
    connect(m_circlesField, &CirclesField::removeRequested, this, [this](const QString &name) {
        if (m_page)
            Q_EMIT circleRemoved(m_page->contact, name);
    });

    // The paste field for another profile link: only a link new to the person reaches the window.
    connect(m_linkPaste, &LinkPasteRow::linkAdded, this, [this](const QString &link) {
        if (m_page)
            Q_EMIT linkAdded(m_page->contact, link);
    });

    // Nothing is waiting yet, so this hides the empty prompt box and the notice label.
    updateFeedbackLine();
}

// The order here is the order on screen. A section left out of this list would not be added to the
// layout and could not be found by section().
QList<DetailSection *> PersonPageView::sections() const
{
    return { m_met, m_cares, m_lands, m_circles, m_keep, m_ideas, m_profiles, m_history };
}

// Titles are compared as displayed, so the argument must be in the language of the interface.
// Without a match the result is null.
DetailSection *PersonPageView::section(const QString &title) const
{
    for (DetailSection *section : sections()) {
        if (section->title() == title)
            return section;
    }
    return nullptr;
}

// Searches all levels below the page and returns the first match. isHidden() concerns the button
// itself, so a button inside a hidden section is still found.
QPushButton *PersonPageView::button(const QString &text) const
{
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->text() == text && !button->isHidden())
            return button;
    }
    return nullptr;
}

// Rounds to whole pixels: at a scale of 1.5 the limit is 640 * 1.5 = 960.
void PersonPageView::fitColumn()
{
    m_column->setMaximumWidth(int(std::lround(columnPoints * TextSize::shared().scale())));
}

bool PersonPageView::noticeVisible() const
{
    return !m_noticeLabel->isHidden();
}

// Takes over a new page value and redraws from it. An equal page is dropped first, so repeated
// updates without a change cost no rebuild.
void PersonPageView::setPage(const PersonPage &page)
{
    if (m_page && *m_page == page)
        return;
    const std::optional<PersonPage> before = m_page;
    // The last condition demands a real id. Two contacts without one have equal, empty ids but
    // count as different people, so input meant for the first is not kept for the second.
    const bool samePerson = before && before->contact.id == page.contact.id && page.contact.id;
    // Read before anything is rebuilt, because replacing rows changes the height of the page and
    // with it the bar's range and value.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    m_page = page;
    if (!samePerson) {
        // Unfinished input and the notice concern the person shown before. The hand-off prompt is
        // not touched here; it stays until setHandoffPrompt() changes it.
        m_circlesField->cancelNaming();
        m_linkPaste->field()->clear();
        m_notice.clear();
        m_noticeTimer->stop();
    }
    rebuildHeader();
    // The former page is passed on for the same person only. For another person the sections are
    // all filled, even if some values happen to match.
    rebuildSections(samePerson ? before : std::nullopt);
    updateFeedbackLine();
    if (samePerson) {
        // The new rows are laid out on the next turn; then the place the reader was at comes back.
        QPointer<QScrollArea> scroll(m_scroll);
        // The timer runs in the context of this view, so it is dropped if the view goes first, and
        // the QPointer covers the scroll area itself.
        QTimer::singleShot(0, this, [scroll, scrolled] {
            if (scroll)
                scroll->verticalScrollBar()->setValue(scrolled);
        });
    } else {
        m_scroll->verticalScrollBar()->setValue(0);
        qCInfo(lcPeopleTiming).noquote() << "person page shown:" << page.contact.id.value_or(0);
    }
}

// Reads m_page without a test, so it may run only after setPage() has stored a page. The widgets
// are long-lived here: they get new texts, and those without a value are hidden so that they leave
// no gap.
void PersonPageView::rebuildHeader()
{
    const PersonPage &page = *m_page;
    m_avatar->setContact(page.contact);
    m_name->setText(page.name);
    m_workLine->setText(page.workLine);
    m_workLine->setVisible(!page.workLine.isEmpty());
    // The pill depends on overdueBy being present. A value of 12 reads "12d overdue".
    m_overdue->setVisible(page.overdueBy.has_value());
    if (page.overdueBy)
        m_overdue->setText(tr("%1d overdue").arg(*page.overdueBy));
    m_newIdea->setVisible(!page.newIdea.isEmpty());
    m_newIdeaText->setText(page.newIdea);
    m_newIdeaShow->setVisible(page.newIdeaTarget.has_value());
    m_reachNote->setText(page.reachNote);
    m_reachNote->setVisible(!page.reachNote.isEmpty());
    rebuildActions();
}

// Makes the buttons anew for each page, except the menu button, which is spared in the clearing
// and added back at the end. The old buttons are deleted later and not at once, since a click on
// one can lead to a new page and so to this method while the click is still being handled.
void PersonPageView::rebuildActions()
{
    const PersonPage &page = *m_page;
    clearLayout(m_actionsLayout, ClearedWidgets::deletedLater, { m_more });
    // Copied, because the handlers below run long after this method and m_page may have been
    // replaced by then.
    const Contact contact = page.contact;

    auto *share = newSmallButton(page.shareTitle, m_actions);
    share->setIcon(
        symbolIcon(QStringLiteral("paperplane"), [share] { return share->palette().buttonText().color(); }));
    share->setToolTip(page.shareHelp);
    // The page's main action, unless a hello waits for its answer: then the question leads.
    prominentWhen(share, page.shareProminent);
    connect(share, &QPushButton::clicked, this, [this, contact] { Q_EMIT shareRequested(contact); });
    m_actionsLayout->addWidget(share);

    // The button exists only if the page has an address for it, and the same goes for the mail
    // button below. The address is copied for the handler, as the page reference does not outlast
    // this call's page.
    if (page.messageUrl) {
        auto *message = newSmallButton(tr("Message"), m_actions);
        message->setToolTip(tr("Open %1 with a hello — you press Send")
                                .arg(SendRoute::appName(SendRoute::Channel::messages)));
        const QUrl link = *page.messageUrl;
        connect(message, &QPushButton::clicked, this,
            [this, contact, link] { Q_EMIT helloRequested(contact, SendRoute::Channel::messages, link); });
        m_actionsLayout->addWidget(message);
    }
    if (page.mailUrl) {
        auto *mail = newSmallButton(tr("Email"), m_actions);
        mail->setToolTip(
            tr("Open %1 with a hello — you press Send").arg(SendRoute::appName(SendRoute::Channel::email)));
        const QUrl link = *page.mailUrl;
        connect(mail, &QPushButton::clicked, this,
            [this, contact, link] { Q_EMIT helloRequested(contact, SendRoute::Channel::email, link); });
        m_actionsLayout->addWidget(mail);
    }
    auto *edit = newSmallButton(tr("Edit"), m_actions);
    edit->setToolTip(page.editHelp);
    // The shortcut belongs to the button, so it has to be set on each new Edit button.
    edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(edit, &QPushButton::clicked, this, [this, contact] { Q_EMIT editRequested(contact); });
    m_actionsLayout->addWidget(edit);
    // The Edit button serves as the measure because it is made for every page, unlike the message
    // and mail buttons.
    matchMoreButton(m_more, edit);

    QMenu *menu = m_more->menu();
    // clear() also deletes the actions the menu owns, and with them their handlers for the former
    // person.
    menu->clear();
    // The value has three states: absent gives no entry at all, true offers to unpin and false to
    // pin. The signal carries the wanted state, so a pinned person sends false.
    if (page.pinned) {
        const bool pinned = *page.pinned;
        menu->addAction(pinned ? tr("Unpin from Sidebar") : tr("Pin to Sidebar"), this,
            [this, contact, pinned] { Q_EMIT pinRequested(contact, !pinned); });
        menu->addSeparator();
    }
    if (page.copyPhone)
        menu->addAction(tr("Copy Phone"), this, [this, contact] { Q_EMIT copyRequested(contact.phone); });
    if (page.copyEmail)
        menu->addAction(tr("Copy Email"), this, [this, contact] { Q_EMIT copyRequested(contact.email); });
    if (page.copyPhone || page.copyEmail)
        menu->addSeparator();
    menu->addAction(tr("Delete…"), this, [this, contact] { Q_EMIT deleteRequested(contact); });
    // Added last, so it stands after the labelled buttons however many there are.
    m_actionsLayout->addWidget(m_more);
}

// Fills the sections from m_page. The first two are skipped if none of the values they show has
// changed, so a new value used in fillMet() or fillCares() must also join the comparison here, or
// it would go stale. Without a former page everything is filled.
void PersonPageView::rebuildSections(const std::optional<PersonPage> &before)
{
    const PersonPage &page = *m_page;
    // The sections holding the person's own long texts are rebuilt only when those changed.
    if (!before || before->where != page.where || before->when != page.when
        || before->metContext != page.metContext)
        fillMet();
    if (!before || before->notes != page.notes || before->tags != page.tags)
        fillCares();
    // Set outside the test above, as showsCares is a value of its own that can change while notes
    // and tags stay the same.
    m_cares->setVisible(page.showsCares);
    fillLands();
    m_lands->setVisible(page.showsLands);
    fillCircles();
    fillKeepInTouch();
    fillIdeas();
    fillProfiles();
    fillHistory();
}

void PersonPageView::fillMet()
{
    const PersonPage &page = *m_page;
    m_met->clearRows();
    m_met->addRow(new DetailRow(page.where.label, page.where.value, page.where.mono));
    m_met->addRow(new DetailRow(page.when.label, page.when.value, page.when.mono));
    if (page.metContext)
        m_met->addRow(new DetailNote(page.metContext->text, page.metContext->primary));
}

void PersonPageView::fillCares()
{
    const PersonPage &page = *m_page;
    m_cares->clearRows();
    if (page.notes)
        m_cares->addRow(new DetailNote(page.notes->text, page.notes->primary));
    if (!page.tags.isEmpty()) {
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(6, 6, chips);
        flow->setContentsMargins(0, 9, 0, 9);
        for (const QString &tag : page.tags)
            flow->addWidget(new TagChip(tag, false, false, chips));
        m_cares->addRow(chips);
    }
}

// Shows either the replies with a headline or a note in their place, and after that an offer to
// add a tag if there is one. The rows are removed before the early return, so a section about to
// be hidden keeps nothing of the previous page.
void PersonPageView::fillLands()
{
    const PersonPage &page = *m_page;
    m_lands->clearRows();
    if (!page.showsLands)
        return;
    if (!page.landsCount.isEmpty()) {
        auto *headline = new QLabel;
        headline->setTextFormat(Qt::PlainText);
        headline->setWordWrap(true);
        setScaledFont(headline, 13);
        headline->setContentsMargins(0, 8, 0, 8);
        // One arg() call fills the three places together. With a chain of calls, a name containing
        // "%2" would be taken for a placeholder and filled with the count.
        headline->setText(tr("%1 replied to %2%3").arg(page.landsName, page.landsCount, page.landsTail));
        m_lands->addRow(headline);
        for (const PersonPage::LandedRow &landed : page.landed) {
            auto *row = new QWidget;
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 8, 0, 8);
            line->setSpacing(10);
            auto *symbol = new SymbolView(QStringLiteral("arrowshape.turn.up.left"), 13, secondaryTint, row);
            symbol->setFrameWidth(18);
            line->addWidget(symbol);
            // The title takes the stretch and is cut when space is short, while the timing beside
            // it has no stretch.
            line->addWidget(new ElidedLabel(landed.title, 13, row), 1);
            line->addSpacing(8);
            auto *timing = new MonoNums(landed.timing, 11, row);
            setScaledFont(timing, 11);
            applyTextStyle(timing, TextStyle::secondary);
            timing->setToolTip(landed.help);
            line->addWidget(timing);
            // Joins the title, cut to 200 characters, and the timing, so assistive tools can read
            // the row as one item.
            row->setAccessibleName(landed.title.left(200) + QStringLiteral(", ") + landed.timing);
            m_lands->addRow(row);
        }
    } else if (page.landsNote) {
        m_lands->addRow(new DetailNote(page.landsNote->text, page.landsNote->primary));
    }
    if (page.tagOffer) {
        // Both are copied for the two handlers, which run when a button is clicked and not while
        // the page is being built.
        const PersonPage::TagOffer offer = *page.tagOffer;
        const Contact contact = page.contact;
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 8, 0, 8);
        line->setSpacing(10);
        auto *symbol = new SymbolView(QStringLiteral("tag"), 13, secondaryTint, row);
        symbol->setFrameWidth(18);
        line->addWidget(symbol, 0, Qt::AlignTop);
        line->addWidget(new WrappedText(offer.sentence, 13, QFont::Normal, row), 1);
        auto *notNow = newSmallButton(tr("Not Now"), row);
        makeBorderless(notNow);
        auto *add = newSmallButton(offer.addTitle, row);
        makeProminent(add);
        connect(notNow, &QPushButton::clicked, this,
            [this, contact, offer] { Q_EMIT landedTagDismissed(contact, offer.topic); });
        connect(add, &QPushButton::clicked, this,
            [this, contact, offer] { Q_EMIT landedTagAdded(contact, offer.topic); });
        line->addWidget(notNow, 0, Qt::AlignTop);
        line->addWidget(add, 0, Qt::AlignTop);
        m_lands->addRow(row);
    }
}

// The entry is put into the section with the first page. After that the rows already equal this
// one widget, so later pages just hand it new circles.
void PersonPageView::fillCircles()
{
    const PersonPage &page = *m_page;
    // The field stays in place: hiding it would end a new circle's name being typed.
    if (m_circles->rows() != QList<QWidget *> { m_circleEntry }) {
        m_circles->clearRows({ m_circleEntry });
        m_circles->addRow(m_circleEntry);
    }
    m_circlesField->setCircles(page.circles, page.knownCircles, page.suggestedCircles);
}

void PersonPageView::fillKeepInTouch()
{
    const PersonPage &page = *m_page;
    m_keep->clearRows();
    for (const PersonPage::Row &row : page.keepInTouch) {
        auto *detail = new DetailRow(row.label, row.value, row.mono);
        detail->setToolTip(row.help);
        m_keep->addRow(detail);
    }
}

void PersonPageView::fillIdeas()
{
    const PersonPage &page = *m_page;
    // A person can fit every project: a hundred rows or more, drawn by one list that lays out only
    // their texts, and kept in place while the page shows the same kind of rows.
    m_ideasModel->setIdeas(page.ideas);
    m_ideasList->settle();
    const bool listed = !page.ideas.isEmpty();
    // The list is left alone if it is the section's only row and should stay so. In the other
    // cases the section is put together again: the note first, if there is one, then the list, if
    // it has ideas. With neither, the section ends up without rows.
    if (!page.ideasNote && listed && m_ideas->rows() == QList<QWidget *> { m_ideasList })
        return;
    m_ideas->clearRows({ m_ideasList });
    if (page.ideasNote)
        m_ideas->addRow(new DetailNote(page.ideasNote->text, page.ideasNote->primary));
    if (listed)
        m_ideas->addRow(m_ideasList);
}

// Makes a new row for each link and puts the two long-lived rows back after them. They are named
// in clearRows() as widgets to keep, since the members go on pointing at them.
void PersonPageView::fillProfiles()
{
    const PersonPage &page = *m_page;
    m_profiles->clearRows({ m_linkPaste, m_findThemOn });
    for (const PersonPage::LinkRow &link : page.links) {
        auto *row = new LinkRow(link.url);
        const QString stored = link.url;
        // Identifies the link by its stored text and takes the person from m_page at the time of
        // the click.
        connect(row, &LinkRow::removeRequested, this, [this, stored] {
            if (m_page)
                Q_EMIT linkRemoved(m_page->contact, stored);
        });
        m_profiles->addRow(row);
    }
    // The paste row compares with the contact's own list, not with the rows shown above it.
    m_linkPaste->setExisting(page.contact.links);
    m_linkPaste->field()->setPlaceholderText(page.pastePlaceholder);
    m_linkPaste->field()->setAccessibleName(page.pastePlaceholder);
    m_profiles->addRow(m_linkPaste);
    // When the row is not wanted it is simply not added again after the clearing, and its person
    // is not updated.
    if (page.showsFindThemOn) {
        m_findThemOn->setPerson(
            page.contact.firstName, page.contact.lastName, page.contact.company, page.contact.links);
        m_profiles->addRow(m_findThemOn);
    }
}

QLineEdit *PersonPageView::circleField() const
{
    return m_circlesField->nameField();
}

QLineEdit *PersonPageView::linkField() const
{
    return m_linkPaste->field();
}

// Leaves the section alone if the pane is already in it. Without a pane the search finds nothing,
// and the section is cleared and stays empty.
void PersonPageView::fillHistory()
{
    // The pane follows the person itself; the page only gives it its place.
    if (m_history->rows().contains(m_historyPane.data()))
        return;
    m_history->clearRows();
    if (m_historyPane)
        m_history->addRow(m_historyPane);
}

// Puts the pane in at once and does not wait for the next page. Null empties the section, and the
// same pane again changes nothing.
void PersonPageView::setHistoryPane(QWidget *pane)
{
    if (m_historyPane == pane)
        return;
    m_history->clearRows();
    m_historyPane = pane;
    if (pane)
        m_history->addRow(pane);
}

// The page takes over the prompt: it becomes a child of m_promptBox and is deleted here once
// another one or null replaces it, so the caller must not go on using it. The same prompt again
// changes nothing.
void PersonPageView::setHandoffPrompt(QWidget *prompt)
{
    if (m_prompt == prompt)
        return;
    if (m_prompt) {
        // Hidden right away because deleteLater() waits for the event loop, and the old prompt
        // would otherwise stand beside the new one. The delay also lets a button inside the prompt
        // be the one that starts the replacement.
        m_prompt->hide();
        m_prompt->deleteLater();
    }
    m_prompt = prompt;
    if (prompt)
        m_promptBox->layout()->addWidget(prompt);
    updateFeedbackLine();
}

// Shows a line for a limited time; an empty text hides it. A different text gets the full time
// from now on, replacing the former deadline.
void PersonPageView::showNotice(const QString &text, bool warning)
{
    const bool restart = text != m_notice;
    m_notice = text;
    m_noticeWarning = warning;
    updateFeedbackLine();
    // Keyed by the text: the same line set again keeps its first deadline.
    if (restart || !m_noticeTimer->isActive()) {
        // Removes the handler of the former text, since connections add up and each timeout would
        // otherwise call the old ones too.
        m_noticeTimer->disconnect();
        connect(m_noticeTimer, &QTimer::timeout, this, [this, text] { expireNotice(text); });
        m_noticeTimer->start(noticeMilliseconds);
    }
}

// Clears the notice only if it is still the one the timer was started for, so a late call for an
// older text cannot remove a newer one.
void PersonPageView::expireNotice(const QString &text)
{
    if (m_notice != text)
        return;
    m_notice.clear();
    updateFeedbackLine();
}

void PersonPageView::updateFeedbackLine()
{
    // A waiting hello outranks the page's own line.
    m_promptBox->setVisible(!m_prompt.isNull());
    // The notice text and its timer are kept while a prompt covers them. If the prompt is taken
    // away before the deadline, the notice appears for the time that is left.
    const bool showsNotice = !m_prompt && !m_notice.isEmpty();
    m_noticeLabel->setVisible(showsNotice);
    if (showsNotice) {
        m_noticeLabel->setText(m_notice);
        // The colour is set each time the line is shown, as the same label serves for warnings and
        // for ordinary notices.
        QPalette palette = m_noticeLabel->palette();
        palette.setColor(QPalette::WindowText, m_noticeWarning ? QColor(0xc0, 0x39, 0x2b) : Theme::coral());
        m_noticeLabel->setPalette(palette);
    }
}

#include "moc_personpageview.cpp"

/*
 * Shows one batch of suggestions as a stack of editable cards, with Apply and Set Aside above
 * them. showBoard finds this page's batch in each new board, refreshes the texts and matches the
 * cards to the suggestions. Edits flow from a card's draftChanged into m_model, which supplies
 * Apply's title and says whether there is anything to apply. Both actions go to ReviewActions with
 * the board shown last, and m_working blocks a second Apply until the callback arrives.
 */
#include "keepwarm/views/reviewpage.h"

#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/pageparts.h"
#include "notes/views/suggestioncard.h"
#include "store/store.h"
#include "ui/ondevicemodel.h"
#include "ui/views/appfonts.h"
#include "ui/views/mononums.h"
#include "ui/views/textstyle.h"
#include "window/reviewactions.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int reviewPartSpacing = 18;
constexpr double reviewExplanationPoints = 13;
constexpr double reviewFooterPoints = 11;
constexpr double reviewButtonPoints = 13;
} // namespace

ReviewPage::ReviewPage(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent)
    : KeepWarmPage(std::move(item), std::move(context), parent)
    , m_frame(new DetailPage(this))
    , m_title(new QLabel)
    , m_explanation(new QLabel)
    , m_setAside(new QPushButton(QStringLiteral("Set Aside")))
    , m_apply(new QPushButton(QStringLiteral("Apply")))
    , m_cards(new QWidget)
    , m_footer(new MonoNums(ReviewPageModel::footer(), reviewFooterPoints))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // The title and the two actions on top, the explanation under them across the page's width, so
    // the title keeps its room in a narrow pane and at large text sizes.
    auto *header = new QWidget;
    auto *words = new QVBoxLayout(header);
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(4);
    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(10);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setScaledFont(m_title, pageTitlePoints, QFont::DemiBold);
    m_explanation->setTextFormat(Qt::PlainText);
    m_explanation->setWordWrap(true);
    setScaledFont(m_explanation, reviewExplanationPoints);
    applyTextStyle(m_explanation, TextStyle::secondary);
    headerRow->addWidget(m_title, 1, Qt::AlignTop);
    // The buttons follow the text size as it changes.
    setScaledFont(m_setAside, reviewButtonPoints);
    setScaledFont(m_apply, reviewButtonPoints);
    m_setAside->setToolTip(ReviewPageModel::setAsideHelp());
    m_setAside->setAutoDefault(false);
    Leads::apply(m_setAside, false);
    m_apply->setAutoDefault(false);
    m_apply->setToolTip(Leads::hint().trimmed());
    Leads::apply(m_apply, true);
    headerRow->addWidget(m_setAside, 0, Qt::AlignTop);
    headerRow->addWidget(m_apply, 0, Qt::AlignTop);
    words->addLayout(headerRow);
    words->addWidget(m_explanation);
    m_frame->addSection(header);

    auto *cards = new QVBoxLayout(m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(reviewPartSpacing);
    m_frame->addSection(m_cards);

    applyTextStyle(m_footer, TextStyle::secondary);
    m_frame->addSection(m_footer);

    // After an undone Apply, the rows come back ticked and edited as the user left them.
    if (Workspace *workspace = this->context().workspace) {
        // Done before the first showBoard, so the kept drafts are already in the model when the
        // cards are built from it.
        if (const std::optional<ReviewApply::Drafts> kept = workspace->takeReviewDrafts(this->item().text()))
            m_model.drafts = *kept;
    }
    connect(m_apply, &QPushButton::clicked, this, &ReviewPage::apply);
    connect(m_setAside, &QPushButton::clicked, this, &ReviewPage::setAside);
}

bool ReviewPage::showBoard(const KeepWarmBoard &board)
{
    // When the board has no batch for this item, false is returned before anything changes: the
    // page keeps its former board, texts and cards.
    const std::optional<ReviewBatch> batch = ReviewPageModel::batchOn(board, item().text());
    if (!batch)
        return false;
    m_board = board;
    m_model.batch = *batch;
    m_title->setText(m_model.title());
    // The on-device model's state is read here, so a change of it reaches the text with the next
    // board.
    m_explanation->setText(m_model.explanation(OnDeviceModel::current() == OnDeviceModel::State::on));

    // A card per suggestion, kept by the suggestion's id so a new snapshot keeps its cursor and focus.
    QHash<qint64, SuggestionCard *> kept;
    auto *cards = static_cast<QVBoxLayout *>(m_cards->layout());
    const bool fromApp = !m_model.batch.source.isEmpty();
    int index = 0;
    for (const Suggestion &suggestion : m_model.batch.suggestions) {
        const qint64 key = ReviewPageModel::key(suggestion);
        // take removes the card from the old map, so whatever is left there after the loop belongs
        // to suggestions that have gone from the batch.
        SuggestionCard *card = m_cardByKey.take(key);
        if (!card) {
            card = new SuggestionCard(suggestion, m_model.draft(suggestion), fromApp);
            // The handler asks the card for its suggestion at the time of the edit, rather than
            // holding on to the one the card was created with.
            connect(card, &SuggestionCard::draftChanged, this, [this, card](const ReviewDraft &draft) {
                m_model.setDraft(card->suggestion(), draft);
                updateActions();
            });
        }
        // Needed for new cards as well as kept ones, since the constructor is not given the
        // network.
        card->setInputs(suggestion, m_model.draft(suggestion), board.network);
        // A card already in its place is not touched; a new one has index -1 and is inserted. With
        // A, B, C laid out and a batch of B, C: B moves from 1 to 0, C from 2 to 1, and A ends up
        // last, to be removed below.
        if (cards->indexOf(card) != index) {
            cards->removeWidget(card);
            cards->insertWidget(index, card);
        }
        ++index;
        kept.insert(key, card);
    }
    for (SuggestionCard *gone : std::as_const(m_cardByKey)) {
        // Hidden at once, because deleteLater keeps the object alive until control returns to the
        // event loop.
        gone->hide();
        gone->deleteLater();
    }
    m_cardByKey = kept;
    updateActions();
    return true;
}

QList<SuggestionCard *> ReviewPage::cards() const
{
    QList<SuggestionCard *> ordered;
    // The hash has no order of its own, so the batch's order is followed; a suggestion without a
    // card is skipped.
    for (const Suggestion &suggestion : m_model.batch.suggestions) {
        if (SuggestionCard *card = m_cardByKey.value(ReviewPageModel::key(suggestion)))
            ordered.append(card);
    }
    return ordered;
}

void ReviewPage::updateActions()
{
    m_apply->setText(m_model.applyTitle());
    m_apply->setEnabled(!m_working && m_model.canApply());
}

bool ReviewPage::runLeadingAction()
{
    if (m_working || !m_model.canApply())
        return false;
    apply();
    return true;
}

void ReviewPage::apply()
{
    // A second Apply while one runs does nothing.
    if (m_working || !m_model.canApply())
        return;
    // Set before the action starts, so that even a callback that came at once would find the flag
    // set and clear it.
    m_working = true;
    updateActions();
    const ReviewActions actions({ context().store, context().workspace }, m_board);
    // The page may be destroyed while the action runs; the callback then finds a null pointer and
    // returns.
    QPointer<ReviewPage> self(this);
    actions.apply(
        m_model.batch, m_model.updates(), m_model.leftOut(),
        [self](bool) {
            if (!self)
                return;
            // The callback's bool is not looked at: the flag is cleared after success and failure
            // alike, and the button then follows canApply again.
            self->m_working = false;
            self->updateActions();
        },
        m_model.drafts);
}

void ReviewPage::setAside()
{
    const ReviewActions actions({ context().store, context().workspace }, m_board);
    // Takes the whole batch, whatever the drafts include or leave out.
    actions.setAside(m_model.batch);
}

#include "moc_reviewpage.cpp"

#include "keepwarm/views/founddetail.h"

#include "capture/articleshelf.h"
#include "keepwarm/keepwarmlog.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/notnowbutton.h"
#include "keepwarm/views/pageparts.h"
#include "people/views/detailnote.h"
#include "people/views/detailsection.h"
#include "people/views/textaction.h"
#include "people/views/wrappedtext.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double sourcePoints = 12;
constexpr double bodyPoints = 14;
constexpr double headingPoints = 15;
constexpr double codePoints = 12;
constexpr double statusPoints = 11;

// One block of the article, drawn by its kind: selectable, wrapping, never read as markup.
WrappedText *blockText(const ArticleText::Block &block)
{
    using Kind = ArticleText::Kind;
    switch (block.kind) {
    case Kind::Heading: {
        auto *text = new WrappedText(block.text, headingPoints, QFont::DemiBold);
        text->setContentsMargins(0, 4, 0, 0);
        return text;
    }
    case Kind::Item: {
        auto *text = new WrappedText(QStringLiteral("•  ") + block.text, bodyPoints);
        text->setContentsMargins(8, 0, 0, 0);
        return text;
    }
    case Kind::Code: {
        auto *text = new WrappedText(block.text, codePoints);
        text->setMono(codePoints);
        text->setContentsMargins(8, 8, 8, 8);
        text->setAutoFillBackground(true);
        text->setBackgroundRole(QPalette::AlternateBase);
        return text;
    }
    case Kind::Paragraph:
        break;
    }
    return new WrappedText(block.text, bodyPoints);
}

} // namespace

FoundDetail::FoundDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent)
    : KeepWarmPage(std::move(item), std::move(context), parent)
    , m_frame(new DetailPage(this))
    , m_title(new QLabel)
    , m_source(new ElidedLabel)
    , m_shelf(ArticleShelf::shared())
    , m_summary(new WrappedText(QString(), bodyPoints))
    , m_article(new QWidget)
    , m_blocksLayout(new QVBoxLayout)
    , m_readMore(new TextAction(QString(), 12))
    , m_statusRow(new QWidget)
    , m_busy(new QProgressBar)
    , m_status(new QLabel)
    , m_people(new DetailSection(QStringLiteral("Who it fits")))
    , m_share(new QPushButton)
    , m_save(new QPushButton)
    , m_notNow(::notNowButton(this->context(),
          [this](const Outreach &outreach) {
              if (m_model)
                  outreach.dismiss(m_model->key, m_model->item, QStringLiteral("Dismiss Find"), true);
          }))
    , m_browser(new QPushButton(QStringLiteral("Read in Browser")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    auto *header = new QWidget;
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(6);
    // A feed's title is text from elsewhere: never read as markup, wrapped rather than widening the page.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setScaledFont(m_title, pageTitlePoints, QFont::DemiBold);
    setScaledFont(m_source, sourcePoints);
    applyTextStyle(m_source, TextStyle::secondary);
    headerLayout->addWidget(m_title);
    headerLayout->addWidget(m_source);
    m_frame->addSection(header);

    // The article's blocks with "Keep Reading", or the feed's summary with a word on the article.
    auto *articleLayout = new QVBoxLayout(m_article);
    articleLayout->setContentsMargins(0, 0, 0, 0);
    articleLayout->setSpacing(12);
    m_blocksLayout->setContentsMargins(0, 0, 0, 0);
    m_blocksLayout->setSpacing(12);
    articleLayout->addLayout(m_blocksLayout);
    articleLayout->addWidget(m_readMore, 0, Qt::AlignLeft);
    articleLayout->addWidget(m_summary);
    auto *statusLayout = new QHBoxLayout(m_statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(6);
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(28, 6);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    setScaledFont(m_status, statusPoints);
    applyTextStyle(m_status, TextStyle::secondary);
    statusLayout->addWidget(m_busy, 0, Qt::AlignVCenter);
    statusLayout->addWidget(m_status, 1);
    articleLayout->addWidget(m_statusRow);
    m_frame->addSection(m_article);
    m_frame->addSection(m_people);

    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (QPushButton *button : { m_share, m_save, m_notNow, m_browser }) {
        setScaledFont(button, controlPoints);
        button->setAutoDefault(false);
        Leads::apply(button, false);
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    m_frame->addSection(buttons);

    connect(m_share, &QPushButton::clicked, this, &FoundDetail::share);
    connect(m_save, &QPushButton::clicked, this, &FoundDetail::saveForLater);
    connect(m_browser, &QPushButton::clicked, this, &FoundDetail::readInBrowser);
    connect(m_readMore, &QPushButton::clicked, this, &FoundDetail::toggleReadingAll);
    // The article, its text and the feed's icon arrive as the shelf fills them.
    connect(&m_shelf, &ArticleShelf::articlesChanged, this, [this] {
        if (m_model)
            redraw();
    });
}

bool FoundDetail::showBoard(const KeepWarmBoard &board)
{
    const std::optional<FoundPageModel> model = item().kind() == KeepWarmItem::Kind::found
        ? FoundPageModel::make(board, item().number(), m_state)
        : std::nullopt;
    if (!model)
        return false;
    m_board = board;
    if (!m_asked) {
        // Once per page: the shelf fetches each article and each feed's icon once a run.
        m_asked = true;
        m_shelf.load(model->fit.item.link);
        if (model->source)
            m_shelf.loadIcon(*model->source);
    }
    redraw();
    return true;
}

void FoundDetail::drawBlocks(const QList<ArticleText::Block> &blocks)
{
    for (WrappedText *text : std::as_const(m_blockTexts)) {
        m_blocksLayout->removeWidget(text);
        delete text;
    }
    m_blockTexts.clear();
    for (const ArticleText::Block &block : blocks) {
        WrappedText *text = blockText(block);
        m_blocksLayout->addWidget(text);
        m_blockTexts.append(text);
    }
    m_shownBlocks = blocks;
}

void FoundDetail::toggleReadingAll()
{
    m_state.readingAll = !m_state.readingAll;
    redraw();
}

void FoundDetail::redraw()
{
    const auto shown = std::find_if(m_board.found.cbegin(), m_board.found.cend(),
        [&](const FeedFit &fit) { return fit.itemId() == item().number(); });
    const QString link = shown == m_board.found.cend() ? QString() : shown->item.link;
    m_model = FoundPageModel::make(m_board, item().number(), m_state, m_shelf.article(link), Clock::now());
    if (!m_model)
        return;
    const FoundPageModel &model = *m_model;
    m_title->setText(model.title);
    m_source->setFullText(model.sourceLine);
    m_source->setVisible(!model.sourceLine.isEmpty());
    if (m_summary->text() != model.summary)
        m_summary->setText(model.summary);
    m_summary->setVisible(!model.summary.trimmed().isEmpty());
    if (model.blocks != m_shownBlocks)
        drawBlocks(model.blocks);
    m_readMore->setText(model.readMoreTitle);
    m_readMore->setVisible(!model.readMoreTitle.isEmpty());
    m_status->setText(model.status);
    m_statusRow->setVisible(!model.status.isEmpty());
    m_busy->setVisible(model.reading);
    QStringList names;
    for (const Contact &person : model.people)
        names.append(person.fullName());
    const QString fits = names.join(QStringLiteral(", "));
    m_people->setVisible(!names.isEmpty());
    if (m_people->rowCount() == 0 || static_cast<DetailNote *>(m_people->rows().first())->text() != fits) {
        m_people->clearRows();
        m_people->addRow(new DetailNote(fits, true));
    }
    m_share->setText(model.shareTitle);
    m_share->setToolTip(model.shareHelp);
    m_save->setText(model.saveTitle);
    m_save->setEnabled(model.saveEnabled);
    m_browser->setVisible(bool(model.browserLink));
    if (model.browserLink)
        m_browser->setToolTip(model.browserLink->toDisplayString());
}

void FoundDetail::share()
{
    // The share page takes the text; nothing is logged and the find stays on the board.
    if (m_model && context().workspace)
        context().workspace->shareText(m_model->shareText);
}

void FoundDetail::saveForLater()
{
    if (!m_model || m_state.saved)
        return;
    m_state.saved = true;
    if (context().outreach)
        context().outreach().saveForLater(m_model->fit.item);
    redraw();
}

void FoundDetail::readInBrowser()
{
    if (m_model && m_model->browserLink && !UrlOpener::shared().open(*m_model->browserLink))
        qCWarning(lcKeepwarm) << "the browser did not take a find's link";
}

#include "moc_founddetail.cpp"

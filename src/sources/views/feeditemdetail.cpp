/*
 * Builds a scrolling reader for one feed item and keeps it in step with the article shelf and the
 * text size. The constructor lays out the lasting widgets once, asks the shelf for the article and
 * the source's icon, then draws for the first time. From then on redraw derives a fresh
 * FeedItemDetailLook from the item, the source, the shelf's article, m_state and the current time,
 * updates the lasting widgets in place, and has fillBody rebuild the body only when the body's
 * part of the look differs. Article news comes in through articleChanged, which passes newly ready
 * text to the item's share before redrawing.
 */
#include "sources/views/feeditemdetail.h"

#include "capture/articleshelf.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "share/feeditemshares.h"
#include "share/views/matchlistview.h"
#include "sources/sourceslog.h"
#include "sources/views/siteicon.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/clearlayout.h"
#include "ui/views/flowlayout.h"
#include "ui/views/mononums.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int columnMaxWidth = 680;

QLabel *textLabel(const QString &text, double points, QFont::Weight weight = QFont::Normal)
{
    // Text from a feed or a page: never read as markup.
    auto *label = new QLabel;
    // QLabel's default, AutoText, detects rich text by itself, so the format has to be set
    // explicitly.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setText(text);
    setScaledFont(label, points, weight);
    return label;
}

// Gives a null image when there is no source, the source has no id, or the shelf holds no icon for
// it; SiteIcon then draws its letter tile.
QImage iconOf(const std::optional<FeedSource> &source)
{
    if (!source || !source->id)
        return {};
    return ArticleShelf::shared().icons().value(*source->id);
}

} // namespace

// The widgets start without parents and get them as the layouts below take them in. m_bodyLayout
// is built on m_body, so m_body must stay declared before it in the class.
FeedItemDetail::FeedItemDetail(const FeedItem &item, const std::optional<FeedSource> &source,
    const ShareContext &context, QWidget *parent)
    : QScrollArea(parent)
    , m_item(item)
    , m_source(source)
    , m_column(new QWidget)
    , m_picture(new QLabel)
    , m_title(textLabel(item.title, 20, QFont::DemiBold))
    , m_icon(new SiteIcon(16))
    , m_sourceLine(new MonoNums(QString(), 11))
    , m_body(new QWidget)
    , m_bodyLayout(new QVBoxLayout(m_body))
    , m_matches(new MatchListView(FeedItemShares::shared().session(item), context))
    , m_actions(new FlowLayout(10, 10))
    , m_share(new QPushButton(tr("Open in Share")))
    , m_save(new QPushButton)
    , m_browser(new QPushButton(tr("Read in Browser")))
{
    // The page follows the viewport's width, so long text wraps and grows downwards instead of
    // needing a sideways scroll.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *page = new QWidget;
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(28, 24, 28, 24);
    pageLayout->addWidget(m_column, 1);
    // Takes the width left over once the column has reached its maximum. Without it the layout
    // would centre the column in a wide window.
    pageLayout->addStretch(0);
    m_column->setMaximumWidth(columnMaxWidth);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    // Stays hidden until redraw finds an image that is wide enough to show.
    m_picture->setVisible(false);
    m_picture->setFixedHeight(180);
    m_picture->setScaledContents(false);
    column->addWidget(m_picture);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(m_title);
    auto *sourceRow = new QHBoxLayout;
    sourceRow->setSpacing(6);
    sourceRow->addWidget(m_icon, 0, Qt::AlignVCenter);
    setScaledFont(m_sourceLine, 12);
    applyTextStyle(m_sourceLine, TextStyle::secondary);
    // A long feed title with the age and reading time takes a second line rather than being cut.
    m_sourceLine->setWordWrap(true);
    sourceRow->addWidget(m_sourceLine, 1, Qt::AlignVCenter);
    heading->addLayout(sourceRow);
    column->addLayout(heading);

    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body);

    // The match list's rows carry their own insets: widened so they line up with the column.
    auto *matchesBox = new QVBoxLayout;
    matchesBox->setContentsMargins(-16, 0, -16, 0);
    matchesBox->addWidget(m_matches);
    column->addLayout(matchesBox);

    m_share->setToolTip(tr("Share, with tags, circles, and a comment for everyone"));
    for (QPushButton *button : { m_share, m_save, m_browser }) {
        // Inside a dialog, an auto-default button could be pressed by Return.
        button->setAutoDefault(false);
        setScaledFont(button, actionPoints);
    }
    m_actions->addWidget(m_share);
    m_actions->addWidget(m_save);
    m_actions->addWidget(m_browser);
    // The buttons wrap onto a second line where the column is too narrow for them (larger text).
    auto *actionRow = new QWidget;
    actionRow->setLayout(m_actions);
    column->addWidget(actionRow);
    column->addStretch(1);
    setWidget(page);

    connect(m_share, &QPushButton::clicked, this, &FeedItemDetail::shareRequested);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // Once saved, a further click asks for nothing; saveFailed clears the flag and so allows
        // another request.
        if (m_state.saved)
            return;
        Q_EMIT saveRequested();
        m_state.saved = true;
        redraw();
    });
    connect(m_browser, &QPushButton::clicked, this, &FeedItemDetail::readInBrowser);

    ArticleShelf &shelf = ArticleShelf::shared();
    // Article changes take the way through articleChanged, which drops news that does not concern
    // this item; the other signals just redraw.
    connect(&shelf, &ArticleShelf::articlesChanged, this, &FeedItemDetail::articleChanged);
    connect(&shelf, &ArticleShelf::imagesChanged, this, &FeedItemDetail::redraw);
    connect(&shelf, &ArticleShelf::iconsChanged, this, &FeedItemDetail::redraw);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &FeedItemDetail::redraw);

    // The article's first state is what the detail starts from; only later changes refine the share.
    shelf.load(m_item.link);
    if (m_source)
        shelf.loadIcon(*m_source);
    // Read after load, so whatever load has changed at once already counts as seen.
    m_seenArticle = shelf.article(m_item.link);
    redraw();
}

// The detail owns the widget after this call: the next call deletes it, once control is back in
// the event loop. Passing null only removes the earlier one.
void FeedItemDetail::setExtra(QWidget *extra)
{
    if (m_extra)
        m_extra->deleteLater();
    m_extra = extra;
    if (extra)
        m_actions->insertWidget(m_actions->indexOf(m_browser), extra);
}

void FeedItemDetail::saveFailed()
{
    m_state.saved = false;
    redraw();
}

// Compares the shelf's entry for this link with the one last seen and stops when they are equal,
// so a change to another article costs no redraw and no update of the share.
void FeedItemDetail::articleChanged()
{
    const std::optional<ArticleShelf::Article> article = ArticleShelf::shared().article(m_item.link);
    if (article == m_seenArticle)
        return;
    // Stored before the share is updated, so a signal raised on the way for the same entry would
    // end at the comparison above.
    m_seenArticle = article;
    if (article && article->state == ArticleShelf::Article::State::ready)
        FeedItemShares::shared().update(article->text, m_item);
    redraw();
}

void FeedItemDetail::redraw()
{
    const ArticleShelf &shelf = ArticleShelf::shared();
    const FeedItemDetailLook look
        = FeedItemDetailLook::make(m_item, m_source, shelf.article(m_item.link), m_state, Clock::now());
    // Rebuilding destroys the labels, and any text selection in them, so it is done only for a
    // difference the body shows. The comparison has to come before m_look is overwritten. An empty
    // layout counts as changed, which brings about the first fill even if the look equals a
    // default one.
    const bool bodyChanged = look.blocks != m_look.blocks || look.showsArticle != m_look.showsArticle
        || look.moreTitle != m_look.moreTitle || look.summary != m_look.summary
        || look.status != m_look.status || m_bodyLayout->count() == 0;
    m_look = look;

    // A missing address and an image the shelf does not hold both give a null image, which hides
    // the picture.
    QImage picture = look.imageURL ? shelf.images().value(*look.imageURL) : QImage();
    const bool showsPicture = !picture.isNull() && FeedItemDetailLook::showsPicture(picture.width());
    m_picture->setVisible(showsPicture);
    if (showsPicture) {
        // Fills the column's width by 180 and crops the middle. With a column of 680, an 800 by
        // 600 image is scaled to 680 by 510, and the copy starts at y = (510 - 180) / 2 = 165. The
        // minimum of 1 keeps the target size valid.
        const int width = std::max(1, m_column->width());
        const QImage filled
            = picture.scaled(width, 180, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_picture->setPixmap(QPixmap::fromImage(
            filled.copy((filled.width() - width) / 2, (filled.height() - 180) / 2, width, 180)));
    }
    m_title->setText(m_item.title);
    m_icon->setSource(m_source, iconOf(m_source));
    m_sourceLine->setText(look.sourceLine);
    m_save->setText(look.saveTitle);
    m_save->setEnabled(look.saveEnabled);
    m_browser->setVisible(bool(look.browserLink));
    if (bodyChanged)
        fillBody();
}

// Builds the body from m_look alone, so redraw must have stored the new look first. It shows
// either the article's blocks with an optional button to switch their extent, or the feed's
// summary followed by a status line.
void FeedItemDetail::fillBody()
{
    // This can run from the click of the button made below, which is itself among the cleared
    // widgets; deleting it at once would destroy the sender in the middle of its own signal.
    clearLayout(m_bodyLayout, ClearedWidgets::deletedLater);
    const FeedItemDetailLook &look = m_look;
    if (look.showsArticle) {
        m_bodyLayout->setSpacing(12);
        for (const ArticleText::Block &block : look.blocks) {
            // A kind added to ArticleText needs a case here that makes a label, since the label is
            // added below without a check.
            QLabel *label = nullptr;
            switch (block.kind) {
            case ArticleText::Kind::heading:
                label = textLabel(block.text, 15, QFont::DemiBold);
                label->setContentsMargins(0, 4, 0, 0);
                break;
            case ArticleText::Kind::paragraph:
                label = textLabel(block.text, 14);
                break;
            case ArticleText::Kind::item:
                label = textLabel(QStringLiteral("•  ") + block.text, 14);
                label->setContentsMargins(8, 0, 0, 0);
                break;
            case ArticleText::Kind::code:
                label = textLabel(block.text, 12);
                label->setFont(tabularFont(12));
                label->setWordWrap(true);
                label->setContentsMargins(8, 8, 8, 8);
                label->setAutoFillBackground(false);
                label->setStyleSheet(
                    QStringLiteral("background: rgba(127,127,127,0.12); border-radius: 6px;"));
                break;
            }
            m_bodyLayout->addWidget(label);
        }
        if (!look.moreTitle.isEmpty()) {
            auto *more = new QPushButton(look.moreTitle);
            more->setFlat(true);
            more->setCursor(Qt::PointingHandCursor);
            setScaledFont(more, 12, QFont::Medium);
            connect(more, &QPushButton::clicked, this, [this] {
                // Only the flag changes here; the look made by redraw decides which blocks and
                // which button title follow from it.
                m_state.readingAll = !m_state.readingAll;
                redraw();
            });
            m_bodyLayout->addWidget(more, 0, Qt::AlignLeft);
        }
        return;
    }
    m_bodyLayout->setSpacing(8);
    if (!look.summary.isEmpty())
        m_bodyLayout->addWidget(textLabel(look.summary, 14));
    if (look.status == FeedItemDetailLook::Status::none)
        return;
    auto *status = new QWidget;
    auto *row = new QHBoxLayout(status);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (look.status == FeedItemDetailLook::Status::reading) {
        auto *spinner = new QProgressBar;
        // An empty range puts the bar into its busy mode, which shows movement without a
        // percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(32, 6);
        row->addWidget(spinner, 0, Qt::AlignVCenter);
    }
    auto *text = textLabel(look.statusText, 11);
    applyTextStyle(text, TextStyle::secondary);
    row->addWidget(text, 1);
    m_bodyLayout->addWidget(status);
}

void FeedItemDetail::readInBrowser()
{
    // Uses the link of the last look, the same one that made the button visible. A refusal is only
    // logged, and the link itself is left out of the message.
    if (m_look.browserLink && !UrlOpener::shared().open(*m_look.browserLink))
        qCWarning(lcSources) << "the browser did not take a feed item's link";
}

#include "moc_feeditemdetail.cpp"

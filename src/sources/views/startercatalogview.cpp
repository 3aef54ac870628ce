/*
 * Draws the starter catalogue as a scrolling column: a header, then ranked sections whose rows
 * each offer one source to add. Control runs in a loop: a click on a row goes to the catalogue
 * model, and the model's change signal or a new store snapshot leads back to one refresh, which
 * sets the header and every row held in the row map. Sections are made again only when the ranking
 * differs from the last one drawn. Snapshots that arrive while the view is hidden only mark it
 * stale, and showing it catches up.
 */
#include "sources/views/startercatalogview.h"

#include "people/views/detailsection.h"
#include "people/views/textaction.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/undo.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int catalogueColumnWidth = 640;

} // namespace

StarterRow::StarterRow(const StarterSource &entry, QWidget *parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_lineLabel(new QLabel(this))
    , m_added(new QWidget(this))
    , m_spinner(new QProgressBar(this))
    , m_add(newSmallButton(tr("Add"), this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(entry.name, this);
    name->setTextFormat(Qt::PlainText);
    setScaledFont(name, 13, QFont::Medium);
    texts->addWidget(name);
    m_lineLabel->setTextFormat(Qt::PlainText);
    // Ignoring the label's size hint lets the layout give it whatever width is left, even less
    // than its text needs. Otherwise a long line would widen the row instead of being cut to fit.
    m_lineLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setScaledFont(m_lineLabel, 11);
    applyTextStyle(m_lineLabel, TextStyle::secondary);
    texts->addWidget(m_lineLabel);
    row->addLayout(texts, 1);
    row->addSpacing(8);

    auto *added = new QHBoxLayout(m_added);
    added->setContentsMargins(0, 0, 0, 0);
    added->setSpacing(3);
    added->addWidget(new SymbolView(
        QStringLiteral("checkmark"), 11, [this] { return textColor(TextStyle::secondary, this); }, m_added));
    auto *addedText = new QLabel(tr("Added"), m_added);
    setScaledFont(addedText, 11, QFont::Medium);
    applyTextStyle(addedText, TextStyle::secondary);
    added->addWidget(addedText);
    row->addWidget(m_added);
    auto *spinner = static_cast<QProgressBar *>(m_spinner);
    // An empty range makes the bar a busy indicator, since an add reports no progress to show.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(32);
    spinner->setAccessibleName(tr("Adding"));
    row->addWidget(m_spinner);
    m_add->setToolTip(StarterCatalogModel::addHelp(entry));
    m_add->setAccessibleDescription(StarterCatalogModel::addHelp(entry));
    row->addWidget(m_add);
    connect(m_add, &QPushButton::clicked, this, &StarterRow::addClicked);
    // Comes last because it shows, hides and fills the controls built above.
    setState(StarterCatalogModel::RowState::offered, StarterCategory::shown(entry.blurb));
}

// Each trailing control is tied to one state, so at most one of them shows. The accessible name
// takes the whole line, not the cut text on screen: name "A" with line "B" reads "A, B, Added"
// once followed.
void StarterRow::setState(StarterCatalogModel::RowState state, const QString &line)
{
    m_state = state;
    m_line = line;
    m_added->setVisible(state == StarterCatalogModel::RowState::followed);
    m_spinner->setVisible(state == StarterCatalogModel::RowState::adding);
    m_add->setVisible(state == StarterCatalogModel::RowState::offered);
    setAccessibleName(m_entry.name + QStringLiteral(", ") + line
        + (state == StarterCatalogModel::RowState::followed ? QStringLiteral(", Added") : QString()));
    elideLine();
}

void StarterRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elideLine();
}

// Cuts from the full text in m_line, never from the label's own text, so a row that grows again
// gets its words back. Text that fits comes back from elidedText unchanged, which is how the
// tooltip is left empty unless something was cut.
void StarterRow::elideLine()
{
    const int width = std::max(0, m_lineLabel->width());
    m_lineLabel->setText(m_lineLabel->fontMetrics().elidedText(m_line, Qt::ElideRight, width));
    m_lineLabel->setToolTip(m_lineLabel->text() == m_line ? QString() : m_line);
}

StarterCatalogView::StarterCatalogView(Store &store, SourcesReader &reader, QWidget *parent)
    : QScrollArea(parent)
    , m_store(&store)
    , m_model(store, reader)
    , m_title(new QLabel)
    , m_showFeed(new QPushButton(tr("Show My Feed")))
    , m_count(new MonoNums(QString(), 11))
    , m_addOwn(new TextAction(tr("Add Your Own…"), 12))
    , m_column(new QVBoxLayout)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *canvas = new QWidget;
    auto *centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(28, 24, 28, 24);
    auto *column = new QWidget(canvas);
    column->setMaximumWidth(catalogueColumnWidth);
    column->setLayout(m_column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(26);
    centre->addStretch(1);
    // The large stretch gives the column nearly all the width until it reaches its maximum; the
    // side stretches then share the rest. With 944 pixels inside the margins, the column takes 640
    // and about 152 stay free on each side.
    centre->addWidget(column, 100);
    centre->addStretch(1);

    auto *header = new QVBoxLayout;
    header->setSpacing(8);
    setScaledFont(m_title, 20, QFont::DemiBold);
    header->addWidget(m_title);
    auto *intro = new QLabel(StarterCatalogModel::intro());
    intro->setWordWrap(true);
    setScaledFont(intro, 13);
    applyTextStyle(intro, TextStyle::secondary);
    header->addWidget(intro);
    header->addSpacing(4);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_showFeed->setAutoDefault(false);
    makeProminent(m_showFeed);
    actions->addWidget(m_showFeed);
    setScaledFont(m_count, 12);
    applyTextStyle(m_count, TextStyle::secondary);
    actions->addWidget(m_count);
    actions->addWidget(m_addOwn);
    actions->addStretch(1);
    header->addLayout(actions);
    m_column->addLayout(header);
    // Sections are inserted between the header and this stretch, which keeps a short catalogue
    // packed at the top.
    m_column->addStretch(1);
    // The scroll area takes ownership of the canvas here, and through it of the labels and buttons
    // made without a parent.
    setWidget(canvas);

    connect(m_showFeed, &QPushButton::clicked, this, &StarterCatalogView::doneRequested);
    connect(m_addOwn, &QPushButton::clicked, this, &StarterCatalogView::addOwnRequested);
    connect(&m_model, &StarterCatalogModel::addStarted, this, &StarterCatalogView::addStarted);
    connect(&m_model, &StarterCatalogModel::changed, this, &StarterCatalogView::refresh);
    connect(&store, &Store::networkChanged, this, &StarterCatalogView::networkChanged);
    refresh();
}

void StarterCatalogView::networkChanged()
{
    if (!isVisible()) {
        // However many snapshots arrive while hidden, they cost one refresh at the next show.
        m_stale = true;
        return;
    }
    refresh();
}

void StarterCatalogView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // On the next turn: the Sources page shows its children before it draws itself, and its draw
    // may hide the catalogue again (the feed shows instead).
    if (m_stale) {
        QTimer::singleShot(0, this, [this] {
            // Both are asked again because another refresh may have cleared the flag by now, or
            // the page may have hidden the view. If hidden, the flag stays set for the next show.
            if (m_stale && isVisible())
                refresh();
        });
    }
}

void StarterCatalogView::setShowDone(bool show)
{
    if (m_showDone == show)
        return;
    m_showDone = show;
    refresh();
}

void StarterCatalogView::refresh()
{
    if (!m_store)
        return;
    m_stale = false;
    // Holding the snapshot here keeps the source list referred to below alive until the refresh
    // ends.
    const std::shared_ptr<const Network> network = m_store->network();
    const QList<FeedSource> &sources = network->feedSources;
    const qsizetype followed = sources.size();
    m_title->setText(StarterCatalogModel::title(followed));
    // With no source followed, the button and count stay hidden even when the page asks for them;
    // from one source on, both show.
    const bool offersFeed = m_showDone && followed >= 1;
    m_showFeed->setVisible(offersFeed);
    m_count->setVisible(offersFeed);
    m_count->setText(StarterCatalogModel::sitesAdded(followed));

    const QList<StarterCategory::Ranked> ranked = StarterCategory::ranked(*network);
    // Must come before the row loop, since new rows start out as offered and get their real state
    // there.
    if (ranked != m_ranked)
        rebuildSections(ranked);
    for (StarterRow *row : std::as_const(m_rows))
        row->setState(m_model.rowState(row->entry(), sources), m_model.line(row->entry()));
}

void StarterCatalogView::rebuildSections(const QList<StarterCategory::Ranked> &ranked)
{
    // The order and the counts change only when the people's tags do: the sections are made again,
    // each row keeping nothing of its own that the model does not hold.
    for (DetailSection *section : std::as_const(m_sections)) {
        m_column->removeWidget(section);
        // Deletion waits for the event loop, so a row still in the middle of its own signal isn't
        // destroyed under it.
        section->deleteLater();
    }
    m_sections.clear();
    m_rows.clear();
    m_ranked = ranked;
    // Two categories go in at 1 and 2, which moves the closing stretch to 3.
    int at = 1; // after the header
    for (const StarterCategory::Ranked &entry : ranked) {
        auto *section = new DetailSection(StarterCatalogModel::sectionTitle(entry));
        for (const StarterSource &source : entry.category.sources) {
            auto *row = new StarterRow(source);
            // The source is copied because the loop's reference doesn't outlive this call. The
            // undo stack is looked up at the click, so one set later still counts, and one since
            // destroyed falls back to the main stack.
            connect(row, &StarterRow::addClicked, this,
                [this, source] { m_model.add(source, m_undoStack ? m_undoStack.data() : mainUndoStack()); });
            section->addRow(row);
            m_rows.insert(source.feedURL, row);
        }
        m_column->insertWidget(at++, section);
        m_sections.append(section);
    }
}

#include "moc_startercatalogview.cpp"

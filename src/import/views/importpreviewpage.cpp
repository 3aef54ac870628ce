/*
 * Lets the user check, filter and correct the people found, and set the import's options before
 * starting it. State lives in the sheet: each control passes the user's action to it, and its
 * changed signal brings redraw, which copies everything back into the controls. Because redraw
 * sets the same controls that report to the sheet, the handlers and redraw compare values to keep
 * an update from echoing. The table is fed by its own model, and its column widths are worked out
 * apart from redraw, whenever the list, the text size or the viewport changes.
 */
#include "import/views/importpreviewpage.h"

#include "import/importpreviewmodel.h"
#include "import/importsheet.h"
#include "import/views/importpreviewdelegate.h"
#include "import/views/sheetdivider.h"
#include "people/views/inlinenotice.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/mononums.h"
#include "ui/views/plainlabel.h"
#include "ui/views/textstyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to whole pixels one value at a time. The width sums further down add these rounded values
// rather than rounding a total, so they agree with the widths really given to the columns.
int px(double points)
{
    return int(std::lround(scaled(points)));
}

} // namespace

// Most widgets start without a parent and get one through setParent or when their layout joins the
// page's. The model has the page as its parent, since a view does not take ownership of its model.
ImportPreviewPage::ImportPreviewPage(ImportSheet *sheet, QWidget *parent)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_found(new MonoNums(QString(), 15))
    , m_source(newPlainLabel(QString(), 12, nullptr))
    , m_summary(new MonoNums(QString(), 11))
    , m_tickAll(new QCheckBox)
    , m_filter(new QLineEdit)
    , m_table(new QTableView)
    , m_model(new ImportPreviewModel(sheet, this))
    , m_suggestTags(new QCheckBox(tr("Suggest tags from what they do")))
    , m_cadence(new QComboBox)
    , m_sample(new QCheckBox(tr("Remove the sample network")))
    , m_jobs(new QCheckBox)
    , m_note(newPlainLabel(QString(), 11, nullptr))
    , m_back(new QPushButton(tr("Back")))
    , m_notice(new InlineNotice)
    , m_cancel(new QPushButton(tr("Cancel")))
    , m_primary(new QPushButton)
{
    // The names tests find the page and its controls by.
    setObjectName(QStringLiteral("importPreview"));
    m_found->setObjectName(QStringLiteral("importFound"));
    m_source->setObjectName(QStringLiteral("importSource"));
    m_summary->setObjectName(QStringLiteral("importSummary"));
    m_tickAll->setObjectName(QStringLiteral("importTickAll"));
    m_filter->setObjectName(QStringLiteral("importFilter"));
    m_table->setObjectName(QStringLiteral("importTable"));
    m_suggestTags->setObjectName(QStringLiteral("importSuggestTags"));
    m_cadence->setObjectName(QStringLiteral("importCadence"));
    m_sample->setObjectName(QStringLiteral("importRemoveSample"));
    m_jobs->setObjectName(QStringLiteral("importJobs"));
    m_note->setObjectName(QStringLiteral("importCadenceNote"));
    m_back->setObjectName(QStringLiteral("importBack"));
    m_notice->setObjectName(QStringLiteral("importPreviewNotice"));
    m_cancel->setObjectName(QStringLiteral("importPreviewCancel"));
    m_primary->setObjectName(QStringLiteral("importPrimary"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // The header.
    auto *header = new QVBoxLayout;
    header->setContentsMargins(20, 20, 20, 10);
    header->setSpacing(4);
    auto *foundRow = new QHBoxLayout;
    foundRow->setSpacing(6);
    setScaledFont(m_found, 15, QFont::DemiBold);
    foundRow->addWidget(m_found, 0, Qt::AlignBaseline);
    applyTextStyle(m_source, TextStyle::secondary);
    m_source->setParent(this);
    foundRow->addWidget(m_source, 1, Qt::AlignBaseline);
    header->addLayout(foundRow);
    setScaledFont(m_summary, 12);
    applyTextStyle(m_summary, TextStyle::secondary);
    m_summary->setWordWrap(true);
    header->addWidget(m_summary);
    QLabel *hint = newPlainLabel(tr("Check the names — click any cell to fix it. Highlighted parts "
                                    "were read from how the name was saved."),
        11, this);
    hint->setWordWrap(true);
    applyTextStyle(hint, TextStyle::secondary);
    header->addWidget(hint);
    stack->addLayout(header);

    // The filter bar.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 0, 20, 10);
    bar->setSpacing(12);
    setScaledFont(m_tickAll, 12);
    // The third state is needed to show that only some people are ticked.
    m_tickAll->setTristate(true);
    bar->addWidget(m_tickAll);
    bar->addStretch(1);
    setScaledFont(m_filter, 12);
    m_filter->setPlaceholderText(tr("Find a name"));
    m_filter->setAccessibleName(tr("Find a name"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setFixedWidth(px(200));
    bar->addWidget(m_filter);
    stack->addLayout(bar);

    // The table.
    m_table->setModel(m_model);
    // A view does not own its delegate, so the table is made its parent to have it deleted along
    // with the table.
    m_table->setItemDelegate(new ImportPreviewDelegate(m_table));
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // CurrentChanged opens the editor as soon as a cell becomes current, so one click or a move by
    // arrow key is enough. Having no selection does not hinder this, as the current cell is kept
    // apart from the selection.
    m_table->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_table->setAlternatingRowColors(false);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setSortingEnabled(false);
    m_table->verticalHeader()->hide();
    // Rows cannot be resized by hand; their height is the default section size that fitColumns
    // sets.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setSectionsClickable(false);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setFont(uiFont(11, QFont::Medium));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setFont(uiFont(12));
    m_table->setAccessibleName(tr("People found"));
    auto *tableBox = new QHBoxLayout;
    tableBox->setContentsMargins(12, 0, 12, 0);
    tableBox->addWidget(m_table);
    stack->addLayout(tableBox, 1);
    fitColumns();
    stack->addWidget(newSheetDivider(this));

    // The options.
    auto *options = new QHBoxLayout;
    options->setContentsMargins(20, 12, 20, 0);
    options->setSpacing(18);
    setScaledFont(m_suggestTags, 12);
    options->addWidget(m_suggestTags);
    auto *cadence = new QHBoxLayout;
    cadence->setSpacing(6);
    QLabel *cadenceTitle = newPlainLabel(tr("Stay in touch"), 12, this);
    cadenceTitle->setBuddy(m_cadence);
    cadence->addWidget(cadenceTitle);
    setScaledFont(m_cadence, 12);
    // Each entry carries its number of days as data, which the handler reads back, so the titles
    // can be worded freely. The entries keep the order of cadenceChoices(), and redraw relies on
    // this when it uses a position in that list as the index.
    for (const int days : ImportSheet::cadenceChoices())
        m_cadence->addItem(ImportSheet::cadenceChoiceTitle(days), days);
    m_cadence->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cadence->setAccessibleName(tr("Stay in touch"));
    cadence->addWidget(m_cadence);
    options->addLayout(cadence);
    setScaledFont(m_sample, 12);
    options->addWidget(m_sample);
    setScaledFont(m_jobs, 12);
    m_jobs->setToolTip(tr("Their company and title change, and Keep Warm suggests a congratulations"));
    options->addWidget(m_jobs);
    options->addStretch(1);
    stack->addLayout(options);

    m_note->setParent(this);
    m_note->setWordWrap(true);
    applyTextStyle(m_note, TextStyle::secondary);
    auto *note = new QHBoxLayout;
    note->setContentsMargins(20, 4, 20, 12);
    note->addWidget(m_note);
    stack->addLayout(note);
    stack->addWidget(newSheetDivider(this));

    // The footer.
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 20, 20, 20);
    footer->setSpacing(8);
    m_back->setParent(this);
    // In a dialog, a focused button with autoDefault takes over the Enter key. Turning it off here
    // and on Cancel leaves Enter to the import button.
    m_back->setAutoDefault(false);
    footer->addWidget(m_back);
    m_notice->setParent(this);
    footer->addWidget(m_notice, 1);
    footer->addStretch(0);
    m_cancel->setParent(this);
    m_cancel->setAutoDefault(false);
    m_cancel->setShortcut(QKeySequence::Cancel);
    footer->addWidget(m_cancel);
    m_primary->setParent(this);
    makeProminent(m_primary);
    m_primary->setDefault(true);
    footer->addWidget(m_primary);
    stack->addLayout(footer);

    // A click has already moved the box on to its own next state, which for a tristate box may be
    // the partial one. The redraw puts the state held by the sheet in its place. The clicked
    // signal comes from user actions and not from setCheckState, so this does not loop.
    connect(m_tickAll, &QCheckBox::clicked, this, [this] {
        if (m_sheet)
            m_sheet->clickTickAll();
        redraw();
    });
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_sheet)
            m_sheet->setFilter(text);
    });
    // toggled is also emitted when redraw sets the box. The value then equals the sheet's, and the
    // comparison ends the round trip; the two other option boxes work the same way.
    connect(m_suggestTags, &QCheckBox::toggled, this, [this](bool on) {
        if (m_sheet && m_sheet->options().suggestTags != on)
            m_sheet->setSuggestTags(on);
    });
    // activated is emitted for a choice by the user and not for setCurrentIndex, so no comparison
    // is needed here.
    connect(m_cadence, &QComboBox::activated, this, [this](int index) {
        if (m_sheet)
            m_sheet->setCadenceDays(m_cadence->itemData(index).toInt());
    });
    connect(m_sample, &QCheckBox::toggled, this, [this](bool on) {
        if (m_sheet && m_sheet->options().replaceSample != on)
            m_sheet->setReplaceSample(on);
    });
    connect(m_jobs, &QCheckBox::toggled, this, [this](bool on) {
        if (m_sheet && m_sheet->updateJobs() != on)
            m_sheet->setUpdateJobs(on);
    });
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (m_sheet)
            m_sheet->back();
    });
    connect(m_cancel, &QPushButton::clicked, this, &ImportPreviewPage::cancelled);
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_sheet)
            m_sheet->startImport();
    });
    connect(sheet, &ImportSheet::changed, this, &ImportPreviewPage::redraw);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &ImportPreviewPage::fitColumns);
    // A new list, or the room the vertical scroll bar takes or gives back, fits the columns again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ImportPreviewPage::fitColumns);
    m_table->viewport()->installEventFilter(this);
    redraw();
}

// Applies the computed widths to the header. It can run at any time and as often as needed, since
// it reads the viewport's width and the rows afresh.
void ImportPreviewPage::fitColumns()
{
    QHeaderView *columns = m_table->horizontalHeader();
    columns->setMinimumSectionSize(px(20));
    // This call sets every section, so it has to come before the three exceptions or it would undo
    // them.
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setSectionResizeMode(ImportPreviewModel::includeColumn, QHeaderView::Fixed);
    columns->setSectionResizeMode(ImportPreviewModel::whenColumn, QHeaderView::Fixed);
    columns->setSectionResizeMode(ImportPreviewModel::statusColumn, QHeaderView::Stretch);
    m_table->verticalHeader()->setDefaultSectionSize(scaledPixelSize(12) + 14);

    const ColumnWidths widths = columnWidths(m_table->viewport()->width(), reachWidth());
    for (int column = 0; column < widths.size(); ++column) {
        // The status column is left to the header's stretching, and a column already at its width
        // is left alone, so repeated resize events cost little.
        if (column != ImportPreviewModel::statusColumn && columns->sectionSize(column) != widths[column])
            columns->resizeSection(column, widths[column]);
    }
}

// Stops at 200 rows to keep the cost bounded on a long list. A longer entry further down does not
// widen the column and is elided in the middle by the delegate. An empty list gives just the
// margin, which columnWidths raises to its lower limit.
int ImportPreviewPage::reachWidth() const
{
    // The widest phone or address of the first rows, in the cells' own face with their margins.
    const QFontMetrics metrics(tabularFont(12));
    int widest = 0;
    const int rows = std::min(m_model->rowCount(), 200);
    for (int row = 0; row < rows; ++row) {
        const QString reach = m_model->index(row, ImportPreviewModel::reachColumn).data().toString();
        widest = std::max(widest, metrics.horizontalAdvance(reach));
    }
    return widest + px(12);
}

// Example with one pixel to a point, room 800 and reach 150: the fixed columns take 156 and the
// least widths 510, which leaves 134 spare. The reach column takes 60 of it to get to 150, and the
// other 74 are shared over the 180 the flexible columns could grow, a share of about 0.41. They
// become 140, 112, 120 and 120, and the total is 798; the 2 pixels left go to the stretching
// status column.
ImportPreviewPage::ColumnWidths ImportPreviewPage::columnWidths(int room, int reach)
{
    using M = ImportPreviewModel;
    // Each column's least and ideal width in points; the status column takes what is left.
    struct Column
    {
        int column;
        double least;
        double ideal;
    };
    // A reach of 80 is raised to 120 and one of 260 cut to 200, so neither a list without long
    // entries nor a single long address decides the layout.
    const int reachIdeal = std::clamp(reach, px(120), px(200));
    const QList<Column> flexible { { M::savedAsColumn, 120, 170 }, { M::nameColumn, 100, 130 },
        { M::workColumn, 100, 150 }, { M::whereColumn, 100, 150 } };
    // Indexed by column number, so this size fits only while the status column has the highest
    // number.
    ColumnWidths widths(M::statusColumn + 1, 0);
    widths[M::includeColumn] = px(24);
    widths[M::whenColumn] = px(56);
    // The last column stretches over what is left, with room for "Already here".
    widths[M::statusColumn] = px(76);
    const int fixed = widths[M::includeColumn] + widths[M::whenColumn] + widths[M::statusColumn];
    // The reach column starts from a least width of 90, below the 120 its ideal can fall to, so
    // the upper limit of its growth further down stays positive.
    int least = px(90);
    int ideal = reachIdeal;
    for (const Column &column : flexible) {
        least += px(column.least);
        ideal += px(column.ideal);
    }
    // Before the table is laid out its room is unknown: every column at its ideal width.
    const int spare = room > 0 ? room - fixed - least : ideal - least;
    // The phone or address is what the user checks a person by, so it gets its room first; then every
    // other column grows towards its ideal alike, so the row fits the table rather than running past
    // its right edge.
    const int reachGrowth = std::clamp(spare, 0, reachIdeal - px(90));
    widths[M::reachColumn] = px(90) + reachGrowth;
    const int others = ideal - reachIdeal - (least - px(90));
    // With room 0 and reach 150, spare is 240: 60 go to reach and 180 of 180 to the others, so the
    // share is 1 and each column gets its ideal width. The test for a positive divisor avoids
    // dividing by zero.
    const double share = others > 0 ? std::clamp(double(spare - reachGrowth) / others, 0.0, 1.0) : 1.0;
    for (const Column &column : flexible) {
        const int from = px(column.least);
        // Rounding down keeps the sum of the columns from exceeding the room by a pixel, which
        // would bring up a horizontal scroll bar.
        widths[column.column] = from + int(std::floor((px(column.ideal) - from) * share));
    }
    return widths;
}

// Copies the sheet's state into every control outside the table. It runs on each changed signal,
// so it must be cheap to repeat and must not disturb a control the user is working in.
void ImportPreviewPage::redraw()
{
    if (!m_sheet)
        return;
    const ImportSheet &sheet = *m_sheet;
    m_found->setText(sheet.foundTitle());
    m_source->setText(tr("in %1").arg(sheet.source()));
    const QString summary = sheet.summaryLine();
    m_summary->setText(summary);
    // An empty summary is hidden, so it leaves no blank line in the header.
    m_summary->setVisible(!summary.isEmpty());

    const bool filtered = !sheet.filter().isEmpty();
    m_tickAll->setText(filtered ? tr("Select All Shown") : tr("Select All"));
    m_tickAll->setToolTip(
        filtered ? tr("Tick or untick everyone shown") : tr("Tick or untick everyone in the list"));
    const ImportSheet::TickAll ticked = sheet.tickAll();
    // The box is disabled only when nothing is ticked and no row is shown, as with a filter that
    // matches nobody.
    m_tickAll->setEnabled(ticked != ImportSheet::TickAll::none || !sheet.shownPositions().isEmpty());
    switch (ticked) {
    case ImportSheet::TickAll::all:
        m_tickAll->setCheckState(Qt::Checked);
        break;
    case ImportSheet::TickAll::some:
        m_tickAll->setCheckState(Qt::PartiallyChecked);
        break;
    case ImportSheet::TickAll::none:
        m_tickAll->setCheckState(Qt::Unchecked);
        break;
    }
    // Setting the text moves the cursor to the end, so it is left alone while the field already
    // matches, as it does when the change came from typing.
    if (m_filter->text() != sheet.filter())
        m_filter->setText(sheet.filter());

    m_suggestTags->setChecked(sheet.options().suggestTags);
    // A number of days that is not among the choices gives -1, which leaves the box with no entry
    // chosen.
    m_cadence->setCurrentIndex(int(ImportSheet::cadenceChoices().indexOf(sheet.options().cadenceDays)));
    m_sample->setVisible(sheet.showsSampleOption());
    m_sample->setChecked(sheet.options().replaceSample);
    const int jobs = sheet.newJobCount();
    // The box is hidden when there are no job changes, but its state still follows the sheet.
    m_jobs->setVisible(jobs >= 1);
    m_jobs->setText(tr("Update %n new jobs", nullptr, jobs));
    m_jobs->setChecked(sheet.updateJobs());
    m_note->setText(sheet.cadenceNote());

    m_notice->setNotice(sheet.problem().value_or(QString()), true);
    m_primary->setText(sheet.primaryTitle());
    m_primary->setEnabled(sheet.primaryEnabled());
}

bool ImportPreviewPage::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is watched rather than the page, because a scroll bar appearing changes the
    // viewport's width alone. The event is passed on, so the table still handles it.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

#include "moc_importpreviewpage.cpp"

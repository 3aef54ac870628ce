/*
 * Hosts the import's four pages and shows the one that matches the sheet's stage. It creates the
 * sheet and hands it to every page; they act on it directly, and its changed signal comes back
 * here to switch pages. What reaches beyond the import goes through this view: file panels, the
 * workspace's selection and destination, and the finished signal that tells the owner to close. A
 * file already waiting in the workspace enters through takePendingImport, which the owner calls
 * after construction.
 */
#include "import/views/importsheetview.h"

#include "import/views/importchoosepage.h"
#include "import/views/importdonepage.h"
#include "import/views/importpreviewpage.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/plainlabel.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The reading stage: while a file is read and its people found, off the main thread, with the way
// back to the sources.
QWidget *newReadingPage(ImportSheet *sheet)
{
    // Made without a parent; the stacked widget takes ownership when the page is added to it.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("importReading"));
    auto *stack = new QVBoxLayout(page);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->addStretch(1);
    auto *spinner = new QProgressBar(page);
    // An empty range makes the bar a busy indicator, as there is no measure of progress to show.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(120);
    spinner->setAccessibleName(ImportSheetView::tr("Reading your contacts…"));
    stack->addWidget(spinner, 0, Qt::AlignHCenter);
    QLabel *label = newPlainLabel(ImportSheetView::tr("Reading your contacts…"), 13, page);
    applyTextStyle(label, TextStyle::secondary);
    stack->addWidget(label, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    auto *cancel = new QPushButton(ImportSheetView::tr("Cancel"), page);
    cancel->setObjectName(QStringLiteral("cancelReading"));
    // This goes to the sheet and not to finished, so it stops the reading without closing the
    // view.
    QObject::connect(cancel, &QPushButton::clicked, sheet, &ImportSheet::cancelReading);
    stack->addWidget(cancel, 0, Qt::AlignRight);
    return page;
}

} // namespace

// The page constructors use m_sheet at once, so it has to be initialised before them. Members are
// initialised in the order of their declaration, which must therefore keep the sheet ahead of the
// pages.
ImportSheetView::ImportSheetView(
    Store *store, Workspace *workspace, ImportSheet::Services services, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_sheet(new ImportSheet(store, std::move(services), this))
    , m_pages(new QStackedWidget(this))
    , m_choose(new ImportChoosePage(m_sheet))
    , m_reading(newReadingPage(m_sheet))
    , m_preview(new ImportPreviewPage(m_sheet))
    , m_done(new ImportDonePage(m_sheet))
{
    m_pages->setObjectName(QStringLiteral("importPages"));
    // A fixed size that grows with the text, so larger text still fits, within the screen: the
    // table and the space above the choose page's foot give way first on a small one.
    const double scale = std::max(1.0, TextSize::shared().scale());
    QSize size(int(std::lround(widthPoints * scale)), int(std::lround(heightPoints * scale)));
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        // The scaled size is first cut to 92 percent of the available screen, so 1000 pixels of
        // height leave 920. It is then raised to a minimum: the width goes back to at least its
        // base even if that exceeds the room, while the height gives way to the room.
        const QSize room = screen->availableSize() * 0.92;
        size = size.boundedTo(room).expandedTo(
            QSize(int(widthPoints), int(std::min<double>(heightPoints, room.height()))));
    }
    setFixedSize(size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    m_pages->addWidget(m_choose);
    m_pages->addWidget(m_reading);
    m_pages->addWidget(m_preview);
    m_pages->addWidget(m_done);

    connect(m_choose, &ImportChoosePage::chooseFileRequested, this, &ImportSheetView::chooseFile);
    connect(m_choose, &ImportChoosePage::chooseBackupRequested, this, &ImportSheetView::chooseBackup);
    connect(m_choose, &ImportChoosePage::cancelled, this, &ImportSheetView::finished);
    connect(m_preview, &ImportPreviewPage::cancelled, this, &ImportSheetView::finished);
    // The preview and done pages connected to this signal in their constructors, and slots run in
    // the order of connection, so a page is up to date before it is brought to the front.
    connect(m_sheet, &ImportSheet::changed, this, &ImportSheetView::showStage);
    connect(m_sheet, &ImportSheet::selectionRequested, this, [this](std::optional<qint64> id) {
        if (m_workspace)
            m_workspace->selectContact(id);
    });
    // The destination is set before finished is emitted, since the owner may take the sheet down
    // in response. Without a workspace the sheet still closes.
    connect(m_sheet, &ImportSheet::closeRequested, this, [this](ImportSheet::Goal goal) {
        if (m_workspace)
            m_workspace->setDestination(
                goal == ImportSheet::Goal::keepWarm ? Destination::keepWarm() : Destination::contacts());
        Q_EMIT finished();
    });
    // No changed signal has come yet, so the first page is chosen by hand.
    showStage();
}

void ImportSheetView::showStage()
{
    QWidget *page = m_choose;
    switch (m_sheet->stage()) {
    case ImportSheet::Stage::choose:
        page = m_choose;
        break;
    case ImportSheet::Stage::reading:
        page = m_reading;
        break;
    case ImportSheet::Stage::preview:
        page = m_preview;
        break;
    case ImportSheet::Stage::done:
        page = m_done;
        break;
    }
    // The sheet also signals changes within a stage. Acting only on a real switch keeps those from
    // pulling the focus back to the done button.
    if (m_pages->currentWidget() != page) {
        m_pages->setCurrentWidget(page);
        if (page == m_done)
            m_done->button()->setFocus();
    }
}

void ImportSheetView::takePendingImport()
{
    if (!m_workspace)
        return;
    // This is a copy, so clearing the workspace's value below does not affect the file handed to
    // the sheet.
    const std::optional<PendingImport> pending = m_workspace->pendingImport();
    if (!pending)
        return;
    // Consumed once: closing and opening the sheet again starts from the sources.
    m_workspace->setPendingImport(std::nullopt);
    m_sheet->takePendingImport(pending->file);
}

// open() returns at once, so the choice arrives later through fileSelected. The panel frees itself
// on closing, and cancelling it leaves the sheet as it was.
void ImportSheetView::chooseFile()
{
    auto *panel = new QFileDialog(this, tr("Import Contacts"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setNameFilters({ tr("Contacts (*.vcf *.vcard *.csv *.txt *.text)"), tr("All files (*)") });
    // The panel reports a chosen file by its path whichever way it was picked.
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString &path) {
        if (!path.isEmpty())
            m_sheet->openFile(QUrl::fromLocalFile(path));
    });
    panel->open();
}

// Works like chooseFile, but the path goes to importBackupFile, so a backup does not pass through
// openFile.
void ImportSheetView::chooseBackup()
{
    auto *panel = new QFileDialog(this, tr("Import from the Web App"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setNameFilters({ tr("Velka for the web backup (*.json)"), tr("All files (*)") });
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString &path) {
        if (!path.isEmpty())
            m_sheet->importBackupFile(QUrl::fromLocalFile(path));
    });
    panel->open();
}

#include "moc_importsheetview.cpp"

/*
 * Shows the start page of a contact import and passes what the user does there to an ImportSheet,
 * which holds the state. The constructor builds the source rows, the paste box and the notice,
 * then wires them up: some buttons call the sheet directly, while picking a file or backup and
 * cancelling go out as signals. The sheet's changed signal leads back to redraw, which copies
 * pasted text, preview availability and problem text into the widgets. Drag events go the same
 * way: they set the sheet's drop-targeted state, which paintEvent reads to draw a border.
 */
#include "import/views/importchoosepage.h"

#include "import/views/sheetdivider.h"

#include "import/addressbook.h"
#include "import/importsheet.h"
#include "people/views/inlinenotice.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/plainlabel.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One source: its symbol in the highlight colour, a title over a detail, and its button.
QWidget *newSourceRow(
    const QString &symbol, const QString &title, const QString &detail, QPushButton *action, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 11, 0, 11);
    layout->setSpacing(12);
    auto *icon = new SymbolView(
        symbol, 18, [] { return Theme::highlight(); }, row);
    icon->setFrameWidth(26);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(newPlainLabel(title, 13, row, QFont::Medium));
    QLabel *detailLabel = newPlainLabel(detail, 11, row);
    detailLabel->setWordWrap(true);
    applyTextStyle(detailLabel, TextStyle::secondary);
    texts->addWidget(detailLabel);
    // The stretch of 1 gives the spare width to the texts, which keeps the button at the right
    // edge and leaves the detail room to wrap.
    layout->addLayout(texts, 1);
    layout->addSpacing(16);
    action->setParent(row);
    setScaledFont(action, 12);
    // Inside a dialog an auto-default button can be triggered by Enter, so this is turned off to
    // keep a stray Enter from opening a source.
    action->setAutoDefault(false);
    layout->addWidget(action, 0, Qt::AlignVCenter);
    return row;
}

// One local file among the URLs is enough, so a drag mixing a web link with a file counts;
// dropEvent sorts out the rest. Missing data or data without URLs gives false.
bool hasFiles(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
}

} // namespace

// The controls start without a parent and get one as the layout is built: newSourceRow adopts the
// three source buttons, and the others are adopted by this page. A control added here needs the
// same, or it would stay a separate top-level widget that nobody deletes.
ImportChoosePage::ImportChoosePage(ImportSheet *sheet, QWidget *parent)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_contacts(new QPushButton(tr("Choose…")))
    , m_file(new QPushButton(tr("Choose File…")))
    , m_backup(new QPushButton(tr("Choose Backup…")))
    , m_pasted(new QPlainTextEdit)
    , m_example(newSmallButton(tr("Try an Example"), nullptr))
    , m_preview(newSmallButton(tr("Preview"), nullptr))
    , m_notice(new InlineNotice)
    , m_cancel(new QPushButton(tr("Cancel")))
{
    // The names tests find the page and its controls by.
    setObjectName(QStringLiteral("importChoose"));
    m_contacts->setObjectName(QStringLiteral("importContacts"));
    m_file->setObjectName(QStringLiteral("importFile"));
    m_backup->setObjectName(QStringLiteral("importBackup"));
    m_pasted->setObjectName(QStringLiteral("importPasted"));
    m_example->setObjectName(QStringLiteral("importExample"));
    m_preview->setObjectName(QStringLiteral("importPreviewList"));
    m_notice->setObjectName(QStringLiteral("importChooseNotice"));
    m_cancel->setObjectName(QStringLiteral("importChooseCancel"));
    // Without this Qt delivers none of the drag and drop events handled below.
    setAcceptDrops(true);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setSpacing(6);
    header->addWidget(newPlainLabel(tr("Import Contacts"), 15, this, QFont::DemiBold));
    // Takes the part of the placeholder before its first comma, so "A, B" would give "A"; text
    // without a comma is used whole.
    const QString example = ImportSheet::examplePlaceholder().section(QLatin1Char(','), 0, 0);
    QLabel *hint = newPlainLabel(tr("Names saved like “%1” get where and when filled in, and "
                                    "people from the same event become a circle. You’ll see "
                                    "everyone before anything is saved.")
                                     .arg(example),
        12, this);
    hint->setWordWrap(true);
    applyTextStyle(hint, TextStyle::secondary);
    header->addWidget(hint);
    stack->addLayout(header);
    stack->addSpacing(16);

    stack->addWidget(newSheetDivider(this));
    stack->addWidget(newSourceRow(QStringLiteral("person.crop.circle"), tr("From the Contacts app"),
        tr("Everyone in the desktop address book on this computer. Nothing is written back."), m_contacts,
        this));
    stack->addWidget(newSheetDivider(this));
    stack->addWidget(newSourceRow(QStringLiteral("doc"), tr("From a file"),
        tr("A .vcf from iPhone or Google Contacts, a .csv, or LinkedIn’s Connections.csv. You "
           "can also drop one here."),
        m_file, this));
    stack->addWidget(newSheetDivider(this));
    stack->addWidget(newSourceRow(QStringLiteral("arrow.down.doc"), tr("From Velka for the web"),
        tr("The web version’s backup, a .json file (in the web version: More → Back up data), history and "
           "all."),
        m_backup, this));
    stack->addWidget(newSheetDivider(this));

    // The pasted list.
    auto *paste = new QVBoxLayout;
    paste->setContentsMargins(0, 12, 0, 12);
    paste->setSpacing(8);
    auto *pasteTitle = new QHBoxLayout;
    pasteTitle->setSpacing(6);
    auto *bullet = new SymbolView(
        QStringLiteral("list.bullet"), 13, [this] { return textColor(TextStyle::primary, this); }, this);
    pasteTitle->addWidget(bullet, 0, Qt::AlignBaseline);
    pasteTitle->addWidget(newPlainLabel(tr("Paste a list"), 13, this, QFont::Medium), 0, Qt::AlignBaseline);
    QLabel *pasteHint
        = newPlainLabel(tr("one person per line, the way they’re saved on your phone"), 11, this);
    applyTextStyle(pasteHint, TextStyle::secondary);
    pasteTitle->addWidget(pasteHint, 1, Qt::AlignBaseline);
    paste->addLayout(pasteTitle);
    setScaledFont(m_pasted, 12);
    m_pasted->setPlaceholderText(ImportSheet::examplePlaceholder());
    m_pasted->setFixedHeight(scaledPixelSize(70));
    // Tab moves on to the next control instead of typing a tab character, so keyboard users can
    // leave the box.
    m_pasted->setTabChangesFocus(true);
    // A file dropped on the list is read as a file, like one dropped anywhere on the page.
    m_pasted->setAcceptDrops(false);
    m_pasted->setAccessibleName(tr("Paste a list"));
    // HexArgb writes the colour as #AARRGGBB and so keeps its transparency, which the default form
    // of name() would drop.
    m_pasted->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 6px; padding: 2px; }")
            .arg(hairlineColor().name(QColor::HexArgb)));
    paste->addWidget(m_pasted);
    auto *pasteButtons = new QHBoxLayout;
    m_example->setParent(this);
    m_preview->setParent(this);
    pasteButtons->addWidget(m_example);
    pasteButtons->addStretch(1);
    pasteButtons->addWidget(m_preview);
    paste->addLayout(pasteButtons);
    stack->addLayout(paste);
    stack->addWidget(newSheetDivider(this));

    m_notice->setParent(this);
    stack->addSpacing(12);
    stack->addWidget(m_notice);
    // Surplus height collects here, which holds the hint and Cancel at the bottom of the page.
    stack->addStretch(1);
    stack->addSpacing(12);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    QLabel *linkedIn
        = newPlainLabel(tr("Want everyone’s LinkedIn? On LinkedIn: Settings → Data privacy → Get a copy of "
                           "your data → Connections. Import the Connections.csv they email you — profile "
                           "links, companies, and roles come with it."),
            11, this);
    linkedIn->setWordWrap(true);
    applyTextStyle(linkedIn, TextStyle::secondary);
    bottom->addWidget(linkedIn, 1, Qt::AlignBottom);
    bottom->addSpacing(24);
    m_cancel->setParent(this);
    m_cancel->setAutoDefault(false);
    m_cancel->setShortcut(QKeySequence::Cancel);
    bottom->addWidget(m_cancel, 0, Qt::AlignBottom);
    stack->addLayout(bottom);

    // m_sheet is a QPointer and turns null when the sheet is destroyed, hence the check before
    // each use in these handlers.
    connect(m_contacts, &QPushButton::clicked, this, [this] {
        if (m_sheet)
            m_sheet->previewContactsApp();
    });
    connect(m_file, &QPushButton::clicked, this, &ImportChoosePage::chooseFileRequested);
    connect(m_backup, &QPushButton::clicked, this, &ImportChoosePage::chooseBackupRequested);
    connect(m_example, &QPushButton::clicked, this, [this] {
        if (m_sheet)
            m_sheet->tryExample();
    });
    connect(m_preview, &QPushButton::clicked, this, [this] {
        if (m_sheet)
            m_sheet->previewPasted();
    });
    // Typing reaches the sheet through here, and redraw writes the sheet's text back; its
    // comparison keeps the two from resetting each other.
    connect(m_pasted, &QPlainTextEdit::textChanged, this, [this] {
        if (m_sheet)
            m_sheet->setPasted(m_pasted->toPlainText());
    });
    connect(m_cancel, &QPushButton::clicked, this, &ImportChoosePage::cancelled);
    connect(sheet, &ImportSheet::changed, this, &ImportChoosePage::redraw);
    // The signal covers later changes only, so the state the sheet already has is fetched once
    // here.
    redraw();
}

void ImportChoosePage::redraw()
{
    if (!m_sheet)
        return;
    // Setting the text moves the cursor to the start and clears the undo history, so it happens
    // only when the sheet's text really differs, as it may after a change made outside the box.
    if (m_pasted->toPlainText() != m_sheet->pasted())
        m_pasted->setPlainText(m_sheet->pasted());
    m_preview->setEnabled(m_sheet->canPreviewPasted());
    // Missing address book access takes precedence over another problem; with neither, the notice
    // gets an empty text.
    if (m_sheet->noContactsAccess())
        m_notice->setNotice(AddressBook::noAccessNotice(), true);
    else
        m_notice->setNotice(m_sheet->problem().value_or(QString()), true);
    // The drop border is painted by the page itself, so a changed drop state needs a repaint.
    update();
}

void ImportChoosePage::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag left unaccepted brings this page no later leave or drop event, so the highlight must
    // not be switched on for it.
    if (!hasFiles(event->mimeData()))
        return;
    event->acceptProposedAction();
    if (m_sheet)
        m_sheet->setDropTargeted(true);
}

void ImportChoosePage::dragLeaveEvent(QDragLeaveEvent *event)
{
    Q_UNUSED(event);
    if (m_sheet)
        m_sheet->setDropTargeted(false);
}

void ImportChoosePage::dropEvent(QDropEvent *event)
{
    if (!m_sheet)
        return;
    // A drop ends the drag without a leave event, so the highlight is cleared here too, whether or
    // not the files are taken.
    m_sheet->setDropTargeted(false);
    // Keeps the local files only: a drop of one web link and two files hands over two URLs.
    QList<QUrl> files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(url);
    if (m_sheet->dropFiles(files))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ImportChoosePage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_sheet || !m_sheet->dropTargeted())
        return;
    // The drop highlight: a rounded border inside the page while a file hovers over it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor accent = Theme::accent();
    accent.setAlphaF(0.6);
    painter.setPen(QPen(accent, 2));
    painter.setBrush(Qt::NoBrush);
    // The inset of 7 with a pen 2 wide covers 6 to 8 pixels from the edge, inside the layout's
    // margin of 20, so the controls, which paint over the page, don't hide the border. On a page
    // 400 wide the outline runs from 7 to 393.
    painter.drawRoundedRect(QRectF(rect()).adjusted(7, 7, -7, -7), 10, 10);
}

#include "moc_importchoosepage.cpp"

/*
 * Lays out the sheet and ties its widgets to m_model, which holds the state of adding and
 * importing. Typing, "Add", Return and the import call the model, and its changed signal comes
 * back to refresh, which copies the state into the field, the buttons, the spinner and the notice.
 * The list has its own path: m_sources supplies the rows from the store, and a removal hands the
 * row's source and an undo stack to the model. The width is fixed, while fitHeight adapts the
 * height, queued where fonts or the notice have just changed so that it measures up-to-date
 * layouts.
 */
#include "sources/views/managesourcessheet.h"

#include "people/views/inlinenotice.h"
#include "people/views/textaction.h"
#include "sources/sourcelistmodel.h"
#include "sources/views/sourcerowdelegate.h"
#include "ui/textsize.h"
#include "ui/undo.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/textstyle.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUndoStack>
#include <QVBoxLayout>

// m_noneYet is a child of the list, so that it floats over it; m_list must therefore stay declared
// before it.
ManageSourcesSheet::ManageSourcesSheet(
    Store &store, SourcesReader &reader, QUndoStack *undoStack, QWidget *parent)
    : QWidget(parent)
    , m_model(store, reader)
    , m_undoStack(undoStack)
    , m_sources(new SourceListModel(&store, this))
    , m_address(new QLineEdit(this))
    , m_add(new QPushButton(tr("Add"), this))
    , m_spinner(new QProgressBar(this))
    , m_notice(new InlineNotice(this))
    , m_import(new TextAction(tr("Import from a Feed Reader…"), 11, this))
    , m_list(new QListView(this))
    , m_noneYet(new QLabel(tr("None yet"), m_list))
    , m_done(new QPushButton(tr("Done"), this))
{
    setFixedSize(sheetWidth, sheetHeight);
    // Queued so that the other receivers of the same signal have taken their new fonts before the
    // height is measured.
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &ManageSourcesSheet::fitHeight,
        Qt::QueuedConnection);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(14);

    auto *title = new QLabel(tr("Sources"), this);
    setScaledFont(title, 17, QFont::DemiBold);
    stack->addWidget(title);
    auto *about = new QLabel(
        tr("Velka reads these every few hours while it’s open, straight from each site, and marks "
           "what fits people you know. Nothing is sent anywhere."),
        this);
    about->setWordWrap(true);
    setScaledFont(about, 12);
    applyTextStyle(about, TextStyle::secondary);
    stack->addWidget(about);

    auto *addRow = new QHBoxLayout;
    m_address->setPlaceholderText(ManageSourcesModel::placeholder());
    m_address->setAccessibleName(tr("Site or feed address"));
    m_address->setClearButtonEnabled(true);
    m_address->installEventFilter(this);
    addRow->addWidget(m_address, 1);
    // Leaves "Done" as the default button; an auto-default button would take over Return while it
    // has the focus.
    m_add->setAutoDefault(false);
    makeProminent(m_add);
    addRow->addWidget(m_add);
    stack->addLayout(addRow);

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(10);
    // Minimum and maximum both at 0 make the bar a busy indicator.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(48);
    m_spinner->setAccessibleName(tr("Adding"));
    statusRow->addWidget(m_spinner);
    // Beside the import action the notice is narrow, so it takes the height its wrapped lines need.
    QSizePolicy noticePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    noticePolicy.setHeightForWidth(true);
    m_notice->setSizePolicy(noticePolicy);
    statusRow->addWidget(m_notice, 1);
    statusRow->addStretch(0);
    m_import->setAutoDefault(false);
    statusRow->addWidget(m_import, 0, Qt::AlignVCenter);
    stack->addLayout(statusRow);

    m_list->setModel(m_sources);
    auto *delegate = new SourceRowDelegate(m_list);
    m_list->setItemDelegate(delegate);
    m_list->setMinimumHeight(180);
    m_list->setAlternatingRowColors(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view takes one measured row as the size of all, so the delegate's rows must be equally
    // high.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setAccessibleName(tr("Sources"));
    setScaledFont(m_noneYet, 13);
    applyTextStyle(m_noneYet, TextStyle::secondary);
    // The label lies over the list, so the mouse has to pass through it to the rows' view.
    m_noneYet->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(m_list, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_done->setDefault(true);
    bottom->addWidget(m_done);
    stack->addLayout(bottom);

    // The change comes back through refresh, which writes to the field only when the texts differ;
    // that ends the round trip and leaves the cursor alone while typing.
    connect(m_address, &QLineEdit::textChanged, &m_model, &ManageSourcesModel::setAddress);
    connect(m_add, &QPushButton::clicked, &m_model, &ManageSourcesModel::addTyped);
    connect(m_import, &QPushButton::clicked, this, &ManageSourcesSheet::importFromFeedReader);
    connect(m_done, &QPushButton::clicked, this, &ManageSourcesSheet::closeRequested);
    connect(&m_model, &ManageSourcesModel::changed, this, &ManageSourcesSheet::refresh);
    // The stack is held through a QPointer: if it has been destroyed since, it reads as null and
    // the main window's stack is used, just as when none was given.
    connect(delegate, &SourceRowDelegate::removeRequested, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_model.remove(
                m_sources->source(index.row()), m_undoStack ? m_undoStack.data() : mainUndoStack());
    });
    const auto showNoneYet = [this] { m_noneYet->setVisible(m_sources->rowCount() == 0); };
    connect(m_sources, &QAbstractItemModel::rowsInserted, this, showNoneYet);
    connect(m_sources, &QAbstractItemModel::rowsRemoved, this, showNoneYet);
    // No signal reports the state at the start, so the label and the widgets are brought up to
    // date once by hand.
    showNoneYet();
    refresh();
}

void ManageSourcesSheet::refresh()
{
    const ManageSourcesModel::State &state = m_model.state();
    // The field follows the model when the model changes it (cleared after a successful add).
    if (m_address->text() != state.address)
        m_address->setText(state.address);
    m_add->setEnabled(state.canAdd());
    m_spinner->setVisible(state.adding);
    m_notice->setNotice(state.notice().value_or(QString()), state.noticeIsWarning());
    m_import->setEnabled(!state.adding);
    // After the layouts have taken in the new notice (their heights are cached until their next
    // pass), so a notice of several lines makes the sheet taller instead of overlapping the list.
    QMetaObject::invokeMethod(this, &ManageSourcesSheet::fitHeight, Qt::QueuedConnection);
}

void ManageSourcesSheet::fitHeight()
{
    // 460 high, unless larger text needs more: then the sheet grows so nothing is cut.
    QLayout *stack = layout();
    // Wrapped labels make the height depend on the width, so it is asked for at the fixed
    // sheetWidth. A need of 430 still gives 460, and a need of 520 gives 520. Since each call
    // starts again from sheetHeight, the sheet also shrinks back when a long notice goes.
    const int needed
        = stack->hasHeightForWidth() ? stack->heightForWidth(sheetWidth) : stack->sizeHint().height();
    setFixedHeight(std::max(sheetHeight, needed));
}

void ManageSourcesSheet::importFromFeedReader()
{
    // The button is disabled during an add, but this method is public and can be called without
    // it.
    if (m_model.state().adding)
        return;
    auto *panel = new QFileDialog(this, tr("Import Sources"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::ApplicationModal);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilters({ tr("OPML files (*.opml)"), tr("XML files (*.xml)") });
    panel->setDirectory(QDir::homePath());
    // The panel has no line of its own for it; its tooltip carries the hint.
    panel->setToolTip(tr("Choose the OPML file your feed reader exports."));
    // The panel does not block: the choice arrives after this method has returned. The model is a
    // member of the sheet, and the pointer turns null if it goes first.
    const QPointer<ManageSourcesModel> model(&m_model);
    connect(panel, &QFileDialog::fileSelected, this, [model](const QString &path) {
        if (model && !path.isEmpty())
            model->importFile(path);
    });
    panel->open();
}

// Sees the field's events before the field does. Returning true consumes Return and the keypad's
// Enter; other events go on as usual.
bool ManageSourcesSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Return in the field adds; it must not reach the dialog's default button ("Done").
    if (watched == m_address && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_model.addTyped();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ManageSourcesSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The call queued by refresh in the constructor may not have run yet, so the height is set
    // here directly.
    fitHeight();
    m_address->setFocus(Qt::OtherFocusReason);
    placeNoneYet();
}

void ManageSourcesSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeNoneYet();
}

// The label is in no layout and has to be centred by hand, on showing and on each resize. Its size
// must be settled first because the position depends on it: a label of 60 by 16 in a list of 480
// by 200 goes to (239 - 29, 99 - 7) = (210, 92).
void ManageSourcesSheet::placeNoneYet()
{
    m_noneYet->adjustSize();
    const QRect area = m_list->rect();
    m_noneYet->move(area.center() - m_noneYet->rect().center());
}

#include "moc_managesourcessheet.cpp"

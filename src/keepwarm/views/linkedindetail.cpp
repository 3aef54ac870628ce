/*
 * Builds the page that asks the user to fetch their LinkedIn export and bring it in. The
 * constructor lays out everything that does not depend on the board; showBoard then fills in the
 * one line that does, and tells the pane whether the reminder is still due. The buttons open the
 * export page in the browser, start the import through the workspace, or snooze the reminder
 * through a fresh Outreach.
 */
#include "keepwarm/views/linkedindetail.h"

#include "keepwarm/keepwarmlog.h"
#include "keepwarm/linkedinreminder.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/pageparts.h"
#include "people/views/detailnote.h"
#include "people/views/detailsection.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "ui/views/appfonts.h"
#include "ui/views/mononums.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double lastPoints = 12;
constexpr double lastNumberPoints = 11;
constexpr double numberPoints = 12;
constexpr double stepPoints = 13;
constexpr int numberWidth = 14;
} // namespace

// The labels and buttons start without a parent and get one when they are added to the layouts of
// the header and the button row.
LinkedInDetail::LinkedInDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent)
    : KeepWarmPage(std::move(item), std::move(context), parent)
    , m_frame(new DetailPage(this))
    , m_title(new QLabel)
    , m_last(new MonoNums(QString(), lastNumberPoints))
    , m_export(new QPushButton)
    , m_import(new QPushButton)
    , m_notNow(new QPushButton)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // The fixed texts come from the same model as the live ones, made here from a board on which
    // the reminder is marked as due. The result is dereferenced without a check below, so make()
    // has to return a model for such a board.
    const std::optional<LinkedInPageModel> texts = LinkedInPageModel::make(
        [] {
            KeepWarmBoard due;
            due.linkedInDue = true;
            return due;
        }(),
        Clock::now());

    auto *header = new QWidget;
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(6);
    m_title->setText(texts->title);
    m_title->setWordWrap(true);
    setScaledFont(m_title, pageTitlePoints, QFont::DemiBold);
    setScaledFont(m_last, lastPoints);
    applyTextStyle(m_last, TextStyle::secondary);
    headerLayout->addWidget(m_title);
    headerLayout->addWidget(m_last);
    m_frame->addSection(header);

    auto *why = new DetailSection(tr("Why"));
    why->addRow(new DetailNote(texts->why, true));
    m_frame->addSection(why);

    auto *how = new DetailSection(tr("How"));
    for (int i = 0; i < texts->steps.size(); ++i) {
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 8, 0, 8);
        rowLayout->setSpacing(10);
        // Steps count from 1 on the page: index 0 is shown as "1". The fixed width of the number
        // column lines up the texts beside it.
        auto *number = new QLabel(QString::number(i + 1));
        number->setFont(tabularFont(numberPoints));
        applyTextStyle(number, TextStyle::secondary);
        number->setFixedWidth(numberWidth);
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        auto *step = new QLabel(texts->steps.at(i));
        // Shown as written, never read as markup.
        step->setTextFormat(Qt::PlainText);
        step->setWordWrap(true);
        setScaledFont(step, stepPoints);
        rowLayout->addWidget(number, 0, Qt::AlignTop);
        rowLayout->addWidget(step, 1);
        m_numbers.append(number);
        m_steps.append(step);
        how->addRow(row);
    }
    m_frame->addSection(how);

    auto *buttons = new QWidget;
    auto *buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(10);
    const QList<std::pair<QPushButton *, LinkedInPageModel::Button>> labelled {
        { m_export, texts->openExport }, { m_import, texts->importFile }, { m_notNow, texts->notNow }
    };
    for (const auto &[button, label] : labelled) {
        button->setText(label.title);
        button->setToolTip(label.help);
        // Keeps a plain Return from pressing these buttons if the page sits in a dialog.
        button->setAutoDefault(false);
        buttonsLayout->addWidget(button, 0, Qt::AlignVCenter);
    }
    buttonsLayout->addStretch(1);
    // The export button leads, so it is the one that Leads::press finds for Ctrl+Return.
    Leads::apply(m_export, true);
    Leads::apply(m_import, false);
    Leads::apply(m_notNow, false);
    m_frame->addSection(buttons);

    connect(m_export, &QPushButton::clicked, this, &LinkedInDetail::openExportPage);
    connect(m_import, &QPushButton::clicked, this, [this] {
        if (Workspace *workspace = this->context().workspace)
            workspace->setImporting(true);
    });
    connect(m_notNow, &QPushButton::clicked, this, [this] {
        if (this->context().outreach)
            this->context().outreach().snoozeLinkedIn();
    });
}

// Gives false when the board yields no model, or when the page was made for another kind of item.
// The label then keeps its earlier text, while m_model has already been replaced.
bool LinkedInDetail::showBoard(const KeepWarmBoard &board)
{
    m_model = LinkedInPageModel::make(board, Clock::now());
    if (!m_model || item().kind() != KeepWarmItem::Kind::linkedIn)
        return false;
    m_last->setText(m_model->lastBroughtIn);
    return true;
}

// If the browser cannot be opened, only the log says so.
void LinkedInDetail::openExportPage()
{
    // Nothing is logged and the selection stays: the user fetches the file in the browser.
    if (!UrlOpener::shared().open(LinkedInReminder::exportPageURL()))
        qCWarning(lcKeepwarm) << "the browser did not take LinkedIn's export page";
}

#include "moc_linkedindetail.cpp"

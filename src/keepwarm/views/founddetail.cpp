#include "keepwarm/views/founddetail.h"

#include "keepwarm/keepwarmlog.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/notnowbutton.h"
#include "keepwarm/views/pageparts.h"
#include "people/views/detailnote.h"
#include "people/views/detailsection.h"
#include "platform/urlopener.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double sourcePoints = 12;
} // namespace

FoundDetail::FoundDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent)
    : KeepWarmPage(std::move(item), std::move(context), parent)
    , m_frame(new DetailPage(this))
    , m_title(new QLabel)
    , m_source(new ElidedLabel)
    , m_summary(new DetailNote(QString(), true))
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
    m_frame->addSection(m_summary);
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
}

bool FoundDetail::showBoard(const KeepWarmBoard &board)
{
    if (item().kind() != KeepWarmItem::Kind::found || !FoundPageModel::make(board, item().number(), m_state))
        return false;
    m_board = board;
    redraw();
    return true;
}

void FoundDetail::redraw()
{
    m_model = FoundPageModel::make(m_board, item().number(), m_state);
    if (!m_model)
        return;
    const FoundPageModel &model = *m_model;
    m_title->setText(model.title);
    m_source->setFullText(model.sourceName);
    m_source->setVisible(!model.sourceName.isEmpty());
    m_summary->setVisible(!model.summary.trimmed().isEmpty());
    if (m_summary->text() != model.summary) {
        auto *summary = new DetailNote(model.summary, true);
        m_frame->insertSection(int(m_frame->sections().indexOf(m_summary)), summary);
        m_frame->removeSection(m_summary);
        m_summary = summary;
        m_summary->setVisible(!model.summary.trimmed().isEmpty());
    }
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

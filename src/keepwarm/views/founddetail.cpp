#include "keepwarm/views/founddetail.h"

#include "keepwarm/views/notnowbutton.h"
#include "sources/views/feeditemdetail.h"
#include "ui/views/appfonts.h"
#include "window/workspace.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

FoundDetail::FoundDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent)
    : KeepWarmPage(std::move(item), std::move(context), parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

bool FoundDetail::showBoard(const KeepWarmBoard &board)
{
    std::optional<FoundPageModel> model = item().kind() == KeepWarmItem::Kind::found
        ? FoundPageModel::make(board, item().number())
        : std::nullopt;
    if (!model)
        return false;
    m_model = std::move(model);
    if (m_body)
        return true;

    m_body = new FeedItemDetail(m_model->fit.item, m_model->source, context().share, this);
    m_notNow = ::notNowButton(context(), [this](const Outreach &outreach) {
        if (m_model)
            outreach.dismiss(m_model->key, m_model->item, tr("Dismiss Find"), true);
    });
    m_notNow->setAutoDefault(false);
    setScaledFont(m_notNow, FeedItemDetail::actionPoints);
    m_body->setExtra(m_notNow);
    connect(m_body, &FeedItemDetail::shareRequested, this, &FoundDetail::share);
    connect(m_body, &FeedItemDetail::saveRequested, this, &FoundDetail::saveForLater);
    layout()->addWidget(m_body);
    return true;
}

void FoundDetail::share()
{
    // The share page takes the text; nothing is logged and the find stays on the board.
    if (m_model && context().workspace)
        context().workspace->shareText(m_model->shareText);
}

void FoundDetail::saveForLater()
{
    // The body turns its button to "Saved" for the life of the page, so this runs once, unless the
    // write fails and the body offers the save again.
    if (m_model && context().outreach)
        context().outreach().saveForLater(m_model->fit.item, [body = QPointer<FeedItemDetail>(m_body)] {
            if (body)
                body->saveFailed();
        });
}

#include "moc_founddetail.cpp"

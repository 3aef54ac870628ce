#pragma once

#include "keepwarm/pages/foundpagemodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <optional>

class FeedItemDetail;
class QPushButton;

// The page of a find: an article from a followed feed that fits people going cold. Its body is the
// Sources page's feed item detail (the article, the people it fits with their own actions, and the
// action row); the page plugs in the Keep Warm actions: pass it on through the share page, save it
// for later, and "Not Now" beside them. The page's own actions send nothing and log no touch.
class FoundDetail : public KeepWarmPage
{
    Q_OBJECT

public:
    FoundDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr);

    bool showBoard(const KeepWarmBoard &board) override;

    const std::optional<FoundPageModel> &model() const { return m_model; }
    // Made with the first board that holds the find, then kept (with its saved and reading state)
    // while the find stays selected.
    FeedItemDetail *body() const { return m_body; }
    QPushButton *notNowButton() const { return m_notNow; }

    void share();
    void saveForLater();

private:
    std::optional<FoundPageModel> m_model;
    FeedItemDetail *m_body = nullptr;
    QPushButton *m_notNow = nullptr;
};

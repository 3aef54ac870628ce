#pragma once

#include "keepwarm/pages/foundpagemodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <optional>

class DetailNote;
class DetailPage;
class DetailSection;
class ElidedLabel;
class QLabel;
class QPushButton;

// The page of a find: an article from a followed feed that fits people going cold. It shows the
// article (its title, the feed, its summary) and who it fits, and offers to pass it on through the
// share page, save it for later, set it aside ("Not Now") or read it in the browser. It sends
// nothing itself and logs no touch.
class FoundDetail : public KeepWarmPage
{
    Q_OBJECT

public:
    FoundDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr);

    bool showBoard(const KeepWarmBoard &board) override;

    const std::optional<FoundPageModel> &model() const { return m_model; }
    QLabel *titleLabel() const { return m_title; }
    ElidedLabel *sourceLabel() const { return m_source; }
    DetailSection *peopleSection() const { return m_people; }
    QPushButton *shareButton() const { return m_share; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *notNowButton() const { return m_notNow; }
    QPushButton *browserButton() const { return m_browser; }

    void share();
    void saveForLater();
    void readInBrowser();

private:
    void redraw();

    KeepWarmBoard m_board;
    FoundPageModel::State m_state;
    std::optional<FoundPageModel> m_model;
    DetailPage *m_frame;
    QLabel *m_title;
    ElidedLabel *m_source;
    DetailNote *m_summary;
    DetailSection *m_people;
    QPushButton *m_share;
    QPushButton *m_save;
    QPushButton *m_notNow;
    QPushButton *m_browser;
};

#pragma once

#include "keepwarm/pages/foundpagemodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <optional>

class ArticleShelf;
class DetailNote;
class DetailPage;
class DetailSection;
class ElidedLabel;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TextAction;
class WrappedText;

// The page of a find: an article from a followed feed that fits people going cold. It shows the
// article (its title, the feed, its readable text read through the article shelf, else the feed's
// summary) and who it fits, and offers to pass it on through the share page, save it for later, set
// it aside ("Not Now") or read it in the browser. It sends nothing itself and logs no touch.
class FoundDetail : public KeepWarmPage
{
    Q_OBJECT

public:
    FoundDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr);

    bool showBoard(const KeepWarmBoard &board) override;

    const std::optional<FoundPageModel> &model() const { return m_model; }
    QLabel *titleLabel() const { return m_title; }
    ElidedLabel *sourceLabel() const { return m_source; }
    WrappedText *summaryText() const { return m_summary; }
    // The article's blocks as shown, in order.
    QList<WrappedText *> blockTexts() const { return m_blockTexts; }
    TextAction *readMoreButton() const { return m_readMore; }
    QLabel *statusLabel() const { return m_status; }
    DetailSection *peopleSection() const { return m_people; }
    QPushButton *shareButton() const { return m_share; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *notNowButton() const { return m_notNow; }
    QPushButton *browserButton() const { return m_browser; }

    void share();
    void saveForLater();
    void readInBrowser();
    void toggleReadingAll();

private:
    void redraw();
    void drawBlocks(const QList<ArticleText::Block> &blocks);

    KeepWarmBoard m_board;
    FoundPageModel::State m_state;
    std::optional<FoundPageModel> m_model;
    DetailPage *m_frame;
    QLabel *m_title;
    ElidedLabel *m_source;
    ArticleShelf &m_shelf;
    bool m_asked = false;
    WrappedText *m_summary;
    QWidget *m_article;
    QVBoxLayout *m_blocksLayout;
    QList<WrappedText *> m_blockTexts;
    QList<ArticleText::Block> m_shownBlocks;
    TextAction *m_readMore;
    QWidget *m_statusRow;
    QProgressBar *m_busy;
    QLabel *m_status;
    DetailSection *m_people;
    QPushButton *m_share;
    QPushButton *m_save;
    QPushButton *m_notNow;
    QPushButton *m_browser;
};

#pragma once

#include "keepwarm/pages/reviewpagemodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <QHash>

class DetailPage;
class MonoNums;
class QLabel;
class QPushButton;
class SuggestionCard;

// The review page of one batch of suggested updates: a card per suggestion, where the user edits
// the draft of each, and two actions: Apply (the leading one) writes every included suggestion as
// edited and removes those left out; Set Aside removes the whole batch and changes nobody. Each is
// one undo step. The drafts live only as long as the page.
class ReviewPage : public KeepWarmPage
{
    Q_OBJECT

public:
    ReviewPage(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr);

    bool showBoard(const KeepWarmBoard &board) override;
    bool runLeadingAction() override;

    const ReviewPageModel &model() const { return m_model; }
    bool working() const { return m_working; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *explanationLabel() const { return m_explanation; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *setAsideButton() const { return m_setAside; }
    QList<SuggestionCard *> cards() const;

    void apply();
    void setAside();

private:
    void updateActions();

    ReviewPageModel m_model;
    KeepWarmBoard m_board;
    bool m_working = false;
    DetailPage *m_frame;
    QLabel *m_title;
    QLabel *m_explanation;
    QPushButton *m_setAside;
    QPushButton *m_apply;
    QWidget *m_cards;
    QHash<qint64, SuggestionCard *> m_cardByKey;
    MonoNums *m_footer;
};

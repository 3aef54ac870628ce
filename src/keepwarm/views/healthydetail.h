#pragma once

#include "keepwarm/pages/healthydetailmodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <optional>

class DetailPage;
class DetailSection;
class ElidedButton;
class PersonHero;
class QPushButton;

// The page of a person in good shape: who they are, the target, the last touch and when the next
// one is due, and two ways to act anyway: open their profile, or start a find to share with them
// alone. It asks nothing of the user and has no leading action.
class HealthyDetail : public KeepWarmPage
{
    Q_OBJECT

public:
    HealthyDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr);

    bool showBoard(const KeepWarmBoard &board) override;

    const std::optional<HealthyDetailModel> &model() const { return m_model; }
    PersonHero *hero() const { return m_hero; }
    DetailSection *clockSection() const { return m_section; }
    QPushButton *openProfileButton() const { return m_openProfile; }
    ElidedButton *shareButton() const { return m_share; }
    DetailPage *frame() const { return m_frame; }

private:
    void openProfile();
    void share();

    std::optional<HealthyDetailModel> m_model;
    DetailPage *m_frame;
    PersonHero *m_hero;
    DetailSection *m_section;
    QPushButton *m_openProfile;
    ElidedButton *m_share;
};

#pragma once

#include "keepwarm/pages/waitingpagemodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <QWidget>

#include <optional>

class DetailPage;
class DetailSection;
class ElidedLabel;
class HandoffPrompt;
class PersonHero;
class QPushButton;

// The plain detail of a line waiting on the user's word: the person it went to (or the names of
// the people), the question "Yes" / "Not Yet", which leads, what was sent, from where and when, and
// a way to the person's page. Yes and Not Yet answer through Outreach at the line's place.
class WaitingDetail : public QWidget
{
    Q_OBJECT

public:
    explicit WaitingDetail(KeepWarmPageContext context, QWidget *parent = nullptr);

    void setModel(const WaitingPageModel &model);
    const std::optional<WaitingPageModel> &model() const { return m_model; }

    PersonHero *hero() const { return m_hero; }
    ElidedLabel *header() const { return m_header; }
    HandoffPrompt *prompt() const { return m_prompt; }
    DetailSection *sentSection() const { return m_sent; }
    QPushButton *openProfileButton() const { return m_openProfile; }

private:
    void answer(bool yes);

    KeepWarmPageContext m_context;
    std::optional<WaitingPageModel> m_model;
    DetailPage *m_frame;
    PersonHero *m_hero;
    ElidedLabel *m_header;
    HandoffPrompt *m_prompt = nullptr;
    std::optional<qint64> m_pillDays;
    DetailSection *m_sent;
    QPushButton *m_openProfile;
};

#pragma once

#include "keepwarm/pages/followuppagemodel.h"
#include "keepwarm/views/onepersonpage.h"

class DetailSection;

// The page of something a person was in the middle of when the user last heard: the phrase, when
// and where it was noted, a drafted question about it to send (the leading action while nothing
// waits), copy or reword, "Not Now" to set it aside, and the Yes / Not Yet of a line already handed
// off. The draft the user edits stays while the follow-up stays selected; Reword replaces it.
class FollowUpDetail : public OnePersonPage<FollowUpPageModel>
{
    Q_OBJECT

public:
    // Where the follow-up is looked up on each board: its section (the pane's page), or all the
    // ideas' follow-ups (the page a waiting line from it comes back to).
    enum class Lookup { section, anyFollowUp };

    FollowUpDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr,
        Lookup lookup = Lookup::section);

    DetailSection *lastHeard() const { return m_lastHeard; }
    QPushButton *notNowButton() const { return m_notNow; }

private:
    std::optional<FollowUpPageModel> lookUp(const KeepWarmBoard &board) const override;
    void draw() override;
    void send(const SendRoute &route) override;
    void copy(const QString &text) override;
    QString lineIdea() const override;

    Lookup m_lookup;
    DetailSection *m_lastHeard;
    QPushButton *m_notNow;
};

#pragma once

#include "keepwarm/pages/waitingpagemodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <QPointer>

#include <optional>

class WaitingDetail;

// The page of a line waiting on the user's word. It shows the page of the entry the line came from
// (going cold, follow-up, introduction, project), which finds the line waiting at its own place and
// asks about it there; only when the line came from elsewhere, or its entry has left the board (or
// has no page), the plain waiting detail. The embedded page starts fresh with this page.
class WaitingPage : public KeepWarmPage
{
    Q_OBJECT

public:
    WaitingPage(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr);

    bool showBoard(const KeepWarmBoard &board) override;
    bool runLeadingAction() override;

    const std::optional<WaitingPageModel> &model() const { return m_model; }
    // The source entry's page while it shows, else null.
    KeepWarmPage *sourcePage() const;
    // The plain detail while it shows, else null.
    WaitingDetail *detail() const;

private:
    std::optional<WaitingPageModel> m_model;
    QPointer<KeepWarmPage> m_source;
    WaitingDetail *m_detail = nullptr;
    bool m_showsSource = false;
};

#pragma once

#include "keepwarm/pages/coldpagemodel.h"
#include "keepwarm/views/onepersonpage.h"

class DetailSection;
class OverduePill;
class QLabel;
class ElidedButton;

// The page of someone past their stay-in-touch target: why now, sharing a find with them alone
// (the leading action while nothing waits), a drafted check-in — or a question about what they were
// doing — to send, copy or reword, "Already Caught Up", and the Yes / Not Yet of a line already
// handed off. The draft the user edits stays for the person until it is sent or the idea changes;
// Reword replaces it.
class ColdDetail : public OnePersonPage<ColdPageModel>
{
    Q_OBJECT

public:
    // Where the person is looked up on each board: the going-cold section (the pane's page), or
    // everyone going cold (the page a waiting line from it comes back to).
    enum class Lookup { section, anyCold };

    ColdDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr,
        Lookup lookup = Lookup::section);

    OverduePill *overduePill() const { return m_pill; }
    DetailSection *whyNow() const { return m_whyNow; }
    ElidedButton *shareButton() const { return m_share; }
    QLabel *shareCaption() const { return m_caption; }
    DetailSection *messageSection() const { return m_messageSection; }
    QPushButton *caughtUpButton() const { return m_caughtUp; }

private:
    std::optional<ColdPageModel> lookUp(const KeepWarmBoard &board) const override;
    void draw() override;
    void send(const SendRoute &route) override;
    void copy(const QString &text) override;
    QString lineIdea() const override;
    void drawWhyNow();

    Lookup m_lookup;
    OverduePill *m_pill;
    DetailSection *m_whyNow;
    ElidedButton *m_share;
    QLabel *m_caption;
    DetailSection *m_messageSection;
    QPushButton *m_caughtUp;
};

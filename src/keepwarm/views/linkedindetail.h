#pragma once

#include "keepwarm/pages/linkedinpagemodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <optional>

class DetailPage;
class MonoNums;
class QLabel;
class QPushButton;

// The page of the monthly LinkedIn reminder: when the connections were last brought in, why and how
// to fetch LinkedIn's list again, and three buttons: open LinkedIn's export page in the browser (the
// leading action), open the import sheet for the downloaded file, or ask again in a month.
class LinkedInDetail : public KeepWarmPage
{
    Q_OBJECT

public:
    LinkedInDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr);

    bool showBoard(const KeepWarmBoard &board) override;

    const std::optional<LinkedInPageModel> &model() const { return m_model; }
    QLabel *titleLabel() const { return m_title; }
    MonoNums *lastBroughtInLabel() const { return m_last; }
    QList<QLabel *> stepLabels() const { return m_steps; }
    QList<QLabel *> stepNumbers() const { return m_numbers; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *notNowButton() const { return m_notNow; }
    DetailPage *frame() const { return m_frame; }

    // LinkedIn's page where a copy of one's data is requested, in the browser. Also the list row's.
    static void openExportPage();

private:
    std::optional<LinkedInPageModel> m_model;
    DetailPage *m_frame;
    QLabel *m_title;
    MonoNums *m_last;
    QList<QLabel *> m_numbers;
    QList<QLabel *> m_steps;
    QPushButton *m_export;
    QPushButton *m_import;
    QPushButton *m_notNow;
};

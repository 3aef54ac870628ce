/*
 * Turns the workspace's failure notice into a window-modal message box, taking the notice out of
 * the workspace as it does so.
 */
#include "window/views/failurealert.h"

#include "ui/views/plainmessagebox.h"
#include "window/workspace.h"

FailureAlert::FailureAlert(Workspace *workspace, QWidget *window)
    : QObject(window)
    , m_workspace(workspace)
    , m_window(window)
{
    connect(workspace, &Workspace::failureNoticeChanged, this, &FailureAlert::show);
}

void FailureAlert::show()
{
    const std::optional<QString> sentence = m_workspace ? m_workspace->failureNotice() : std::nullopt;
    if (!sentence)
        return;
    // The sentence is already copied. Should clearing it raise failureNoticeChanged, the nested
    // call finds no notice and returns.
    m_workspace->setFailureNotice(std::nullopt);
    if (m_alert)
        m_alert->close();
    auto *alert = new QMessageBox(QMessageBox::Warning, tr("Velka"), *sentence, QMessageBox::Ok, m_window);
    plainMessageBox(alert);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    m_alert = alert;
    alert->open();
}

#include "moc_failurealert.cpp"

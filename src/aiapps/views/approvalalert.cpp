/*
 * Turns an approval question into a message box that doesn't block. approvalAlert() returns the
 * function that the approval calls; each call builds a box with makeApprovalAlert() and shows it,
 * and the answer arrives later through the callback.
 */
#include "aiapps/views/approvalalert.h"
#include "ui/views/plainmessagebox.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

QMessageBox *makeApprovalAlert(const CodeIdentity::Client &client, const std::optional<QString> &saysItIs,
    MCPApproval::Decided answered, QWidget *parent, bool helperChanged)
{
    const MCPApproval::Question question = MCPApproval::question(client, saysItIs, helperChanged);
    // The alert deletes itself on closing, so a caller must not delete it afterwards or keep the
    // pointer.
    auto *alert = new QMessageBox(parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::ApplicationModal);
    // Names and paths come from the app: never read as rich text.
    plainMessageBox(alert);
    alert->setText(question.message);
    alert->setInformativeText(question.informative);
    // The program's file name serves as the theme name: /usr/bin/foo looks for "foo", then for the
    // generic program icon.
    const QIcon icon = QIcon::fromTheme(
        QFileInfo(client.path).fileName(), QIcon::fromTheme(QStringLiteral("application-x-executable")));
    if (!icon.isNull())
        alert->setIconPixmap(icon.pixmap(64, 64));
    else
        alert->setIcon(QMessageBox::Question);
    QPushButton *refuse = alert->addButton(QStringLiteral("Don’t Allow"), QMessageBox::RejectRole);
    QPushButton *allow = alert->addButton(QStringLiteral("Allow"), QMessageBox::AcceptRole);
    // With auto-default on, Return would press Allow whenever it had the focus.
    allow->setAutoDefault(false);
    allow->setShortcut(QKeySequence());
    alert->setDefaultButton(refuse);
    alert->setEscapeButton(refuse);
    // Only a click on Allow counts as true; Escape counts as the refuse button.
    QObject::connect(alert, &QMessageBox::finished, alert,
        [alert, allow, answered = std::move(answered)] { answered(alert->clickedButton() == allow); });
    return alert;
}

MCPApproval::Asker approvalAlert(QWidget *parent, bool helperChanged)
{
    // The asker may outlive the parent. The pointer is then null and the alert opens without one.
    QPointer<QWidget> owner(parent);
    return [owner, helperChanged](const CodeIdentity::Client &client, const std::optional<QString> &saysItIs,
               MCPApproval::Decided answered) {
        QMessageBox *alert
            = makeApprovalAlert(client, saysItIs, std::move(answered), owner.data(), helperChanged);
        // Brought to the front: the question comes while Velka may be hidden.
        alert->open();
        alert->raise();
        alert->activateWindow();
    };
}

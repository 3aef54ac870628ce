#pragma once

// The question about an AI app that wants to use Velka, as an alert over the
// application: "Don’t Allow" is the default (Return chooses it); "Allow" has
// no key and must be clicked. The texts come from the approval.

#include "aiapps/mcpapproval.h"

class QMessageBox;
class QWidget;

// The asker the listener's approval puts its questions through; with
// helperChanged the question says that Velka's helper changed.
MCPApproval::Asker approvalAlert(QWidget *parent = nullptr, bool helperChanged = false);

// The alert about one app, not yet shown; answered is called once with true
// for "Allow" when it closes.
QMessageBox *makeApprovalAlert(const CodeIdentity::Client &client, const std::optional<QString> &saysItIs,
    MCPApproval::Decided answered, QWidget *parent = nullptr, bool helperChanged = false);

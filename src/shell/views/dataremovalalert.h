#pragma once

#include <QString>

#include <functional>

class QWidget;
class Workspace;

// The confirmation before removing everything: "Remove Everything" (never the Return key's), "Back Up
// First…" (the back-up sheet on the main window, nothing removed) and "Cancel".
void confirmDataRemoval(QWidget *parent, Workspace &workspace, const std::function<void()> &removeEverything);

// After a removal, before Velka quits: what it took away, and what it left behind.
void showRemovalSummary(const QString &title, const QString &text);

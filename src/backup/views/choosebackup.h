#pragma once

class QWidget;
class Workspace;

// The "Restore from Backup" open panel: a chosen backup file asks the window for the restore sheet;
// cancelling changes nothing.
void chooseBackupToRestore(Workspace *workspace, QWidget *parent = nullptr);

#pragma once

#include "import/importsheet.h"

#include <QPointer>
#include <QWidget>

class ImportChoosePage;
class ImportDonePage;
class ImportPreviewPage;
class QStackedWidget;
class Store;
class Workspace;

// The import sheet as the window shows it: a fixed-size page per stage of the sheet's state, the
// open panels of "Choose File…" and "Choose Backup…", and what the sheet asks of the window (the
// person to select, the place to go). Emits finished when the sheet is to close.
class ImportSheetView : public QWidget
{
    Q_OBJECT

public:
    // The sheet's size in points, at text size 100%.
    static constexpr double widthPoints = 780;
    static constexpr double heightPoints = 580;

    ImportSheetView(
        Store *store, Workspace *workspace, ImportSheet::Services services, QWidget *parent = nullptr);

    ImportSheet *sheet() const { return m_sheet; }

    // Reads the file the window was handed while the sheet was closed, once.
    void takePendingImport();

Q_SIGNALS:
    void finished();

private:
    void showStage();
    void chooseFile();
    void chooseBackup();

    QPointer<Workspace> m_workspace;
    ImportSheet *m_sheet;
    QStackedWidget *m_pages;
    ImportChoosePage *m_choose;
    QWidget *m_reading;
    ImportPreviewPage *m_preview;
    ImportDonePage *m_done;
};

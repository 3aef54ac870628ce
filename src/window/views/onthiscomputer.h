#pragma once

#include "store/store.h"
#include "window/workspace.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;

// The footer below the sidebar's list: where the data lives and how many people it holds ("On this
// computer", or "Sample network" while made-up people are still there), and one menu with the data
// actions: import, back up, restore, clear the sample network, feedback and Settings.
class OnThisComputer : public QWidget
{
    Q_OBJECT

public:
    OnThisComputer(Workspace *workspace, Store *store, QWidget *parent = nullptr);

    // Hooks for what lives elsewhere: the Settings window, the feedback mail (shown only when set),
    // the name of an AI app using the program right now, and the file picker for a restore.
    std::function<void()> openSettings;
    std::function<void()> sendFeedback;
    std::function<std::optional<QString>()> activeAppName;
    std::function<void(Workspace *)> chooseBackupToRestore;

    void refresh();
    QString titleText() const;
    QString detailText() const;
    bool sampleMode() const;
    // The menu as it would open now (its actions in order; separators included).
    QMenu *buildMenu(QWidget *parent);
    void clearSampleNetwork();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
};

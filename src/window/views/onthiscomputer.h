#pragma once

#include "store/store.h"
#include "window/workspace.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QMessageBox;

// The footer below the sidebar's list: where the data lives and how many people it holds ("On this
// computer", or "Sample network" while made-up people are still there), and one menu with the data
// actions: import, back up, restore, clear the sample network, feedback and Settings.
class OnThisComputer : public QWidget
{
    Q_OBJECT

public:
    OnThisComputer(Workspace *workspace, Store *store, QWidget *parent = nullptr);

    // The name of an AI app using the program right now, asked by the footer's lines.
    std::function<std::optional<QString>()> activeAppName;
    // Whether the menu offers "Send Feedback…" (only where the build has an address for it).
    void setOffersFeedback(bool offers) { m_offersFeedback = offers; }

    void refresh();
    QString titleText() const;
    QString detailText() const;
    bool sampleMode() const;
    // The menu as it would open now (its actions in order; separators included).
    QMenu *buildMenu(QWidget *parent);
    // "Clear Sample Network" asks first, as deleting people does; the open question is returned (it
    // deletes itself when it closes), or null when there is no sample network.
    QMessageBox *askToClearSampleNetwork();
    // Clears the made-up people; once that is stored it becomes one undo step and the window says
    // so. A failure leaves the data as it was and shows its sentence.
    void clearSampleNetwork();
    // The question's texts and what the window says after clearing.
    static QString clearTitle();
    static QString clearMessage(qint64 samples, const QString &undoKey);
    static QString clearedNotice(qint64 samples, const QString &undoKey);

    QSize sizeHint() const override;

Q_SIGNALS:
    void openSettingsRequested();
    void sendFeedbackRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    bool m_offersFeedback = false;
};

#pragma once

#include "aiapps/aiappspane.h"

#include <QWidget>

#include <functional>

class InlineNotice;
class QCheckBox;
class QGroupBox;
class QLabel;
class QVBoxLayout;

// The AI Apps tab of the settings window: what a connected app can read, the apps found here with
// one button each, the switch that lets apps write, the switch for apps set up elsewhere with the
// setup texts, the apps already allowed or refused, and example questions once an app is connected.
// It draws AIAppsPane's view and redraws when the pane changes.
class AIAppsSettings : public QWidget
{
    Q_OBJECT

public:
    explicit AIAppsSettings(AIAppsPane &pane, QWidget *parent = nullptr);

    AIAppsPane &pane() const { return m_pane; }
    // Asks before connecting; the default shows a modal alert. Tests answer it themselves.
    void setConfirm(std::function<bool(const AIAppTarget &)> confirm);

Q_SIGNALS:
    // The content changed height (sent once control is back in the event loop), for the window to fit it.
    void contentResized();

protected:
    bool event(QEvent *event) override;

private:
    void rebuild();
    void askToConnect(const QString &id);
    void runControl(const AIAppsPaneView::AppRow &row);

    AIAppsPane &m_pane;
    std::function<bool(const AIAppTarget &)> m_confirm;
    QVBoxLayout *m_appRows = nullptr;
    QCheckBox *m_canLog = nullptr;
    QWidget *m_grok = nullptr;
    QWidget *m_noApps = nullptr;
    InlineNotice *m_getNote = nullptr;
    QGroupBox *m_examples = nullptr;
    QVBoxLayout *m_exampleRows = nullptr;
    QCheckBox *m_othersCanAsk = nullptr;
    QWidget *m_manualSetup = nullptr;
    QLabel *m_copied = nullptr;
    QVBoxLayout *m_rememberedRows = nullptr;
};

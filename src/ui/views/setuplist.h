#pragma once

#include "ui/onboarding.h"
#include "ui/views/setupstep.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QVBoxLayout;
class MonoNums;
class SymbolView;

// One row of the setup list: a status mark, the step's title and, when the row is wide enough, a
// detail ("optional", the capture shortcut, "getting ready"). Clicking it opens the step's card.
class SetupRow : public QWidget
{
    Q_OBJECT

public:
    SetupRow(Onboarding::Step step, bool done, bool skipped, OnDeviceModel::State intelligence,
        Onboarding &onboarding, SetupActions *actions, QWidget *parent = nullptr);
    ~SetupRow() override;

    Onboarding::Step step() const { return m_step; }
    bool isOpen() const { return m_card != nullptr; }
    void setOpen(bool open);
    bool showsDetail() const;

    // The detail shown after the title; empty for none.
    static QString detail(Onboarding::Step step, bool done, OnDeviceModel::State intelligence,
        const QKeySequence &captureShortcut);
    static QString accessibleLabel(
        Onboarding::Step step, bool done, bool skipped, OnDeviceModel::State intelligence);
    static QString toolTipText(Onboarding::Step step);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitDetail();
    void fitTitle();

    Onboarding::Step m_step;
    bool m_done;
    bool m_skipped;
    OnDeviceModel::State m_intelligence;
    Onboarding &m_onboarding;
    QPointer<SetupActions> m_actions;
    // The title's full width in its font.
    int titleWidth() const;

    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
    QPointer<QWidget> m_card;
};

// The short checklist at the top of the sidebar that walks a new user through the setup steps: a
// header counting the steps taken with a button that hides the list, and one row per step.
class SetupList : public QWidget
{
    Q_OBJECT

public:
    // `people` answers the current network's people (for "Bring in your people").
    SetupList(Onboarding &onboarding, std::function<QList<Contact>()> people, QWidget *parent = nullptr);

    // What the list's cards ask for; the window and the application connect to it.
    SetupActions *actions() const { return m_actions; }

    // Whether the sidebar shows the section: the list is turned on and some listed step is neither
    // done nor skipped.
    static bool shouldShow(const Onboarding &onboarding, const Onboarding::Progress &progress);
    // Whether a step's own test holds (skipping aside).
    static bool isDone(Onboarding::Step step, const Onboarding::Progress &progress, bool triedCapture);

    QList<SetupRow *> rows() const { return m_rows; }
    QString countText() const;

public Q_SLOTS:
    // Works the progress out again; the sidebar calls it when the network changes.
    void refresh();

private:
    Onboarding &m_onboarding;
    std::function<QList<Contact>()> m_people;
    SetupActions *m_actions;
    QVBoxLayout *m_column;
    MonoNums *m_count;
    QList<SetupRow *> m_rows;
    QList<int> m_shown; // what the rows show, to rebuild only on a change
    QTimer *m_tick;
};

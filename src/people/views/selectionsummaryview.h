#pragma once

#include "people/selectionsummary.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class MonoNums;
class QLabel;

class QPushButton;
class QHBoxLayout;
class Store;

// What the detail pane shows while two or more people are selected: their faces, how many, their
// names, and the batch actions (add to a circle, the stay-in-touch target, add to a project or event,
// remove from the circle on show, delete). It changes no data itself: each action is a signal the
// window carries out.
class SelectionSummaryView : public QWidget
{
    Q_OBJECT

public:
    explicit SelectionSummaryView(Store *store, QWidget *parent = nullptr);

    // Shows the summary of these people; the circle on show offers its remove button.
    void setSelection(const QSet<qint64> &ids, const std::optional<QString> &circleOnShow);
    void refresh();
    const SelectionSummary &summary() const { return m_summary; }

    QPushButton *circleButton() const { return m_circles; }
    QPushButton *stayButton() const { return m_stay; }
    QPushButton *projectButton() const { return m_projects; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *deleteButton() const { return m_delete; }
    QMessageBox *confirmation() const { return m_confirmation; }

Q_SIGNALS:
    void addToCircleRequested(const QSet<qint64> &ids, const QString &circle);
    void newCircleRequested(const QSet<qint64> &ids);
    void cadenceRequested(const QSet<qint64> &ids, int days);
    void addToProjectRequested(const QSet<qint64> &ids, qint64 projectId);
    void removeFromCircleRequested(const QSet<qint64> &ids, const QString &circle);
    void deleteConfirmed(const QList<Contact> &people);

private:
    void rebuild();

    QPointer<Store> m_store;
    QSet<qint64> m_ids;
    std::optional<QString> m_circle;
    SelectionSummary m_summary;
    QWidget *m_faces;
    MonoNums *m_count;
    QLabel *m_names;
    QPushButton *m_circles;
    QPushButton *m_stay;
    QPushButton *m_projects;
    QPushButton *m_remove;
    QPushButton *m_delete;
    QPointer<QMessageBox> m_confirmation;
};

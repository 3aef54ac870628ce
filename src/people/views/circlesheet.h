#pragma once

// The sheet in which the user makes a new circle or adds people to one: a name (for a new circle),
// a searchable list of people to tick and the button that gives the circle to the ticked people.
// It writes nothing itself: the primary button asks the window through commitRequested, and the
// window closes the sheet once the write went, or hands back the failure sentence.

#include "people/circlesheetmodel.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class QDialog;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class SheetFooter;
class Store;

class CircleSheet : public QWidget
{
    Q_OBJECT

public:
    // The sheet's width in points, margins included.
    static constexpr double widthPoints = 480;

    CircleSheet(
        const QString &requestName, const QSet<qint64> &picked, Store *store, QWidget *parent = nullptr);

    CircleSheetModel *model() const { return m_model; }
    QLineEdit *nameField() const { return m_name; }
    QLabel *noticeLabel() const { return m_notice; }
    QPushButton *primaryButton() const;
    QPushButton *cancelButton() const;
    // The people to tick.
    QLineEdit *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *pickedLabel() const { return m_pickedCount; }
    // The failure's sentence while it shows; empty otherwise.
    QString failure() const;

    // The write failed: the sheet stays, says why, and can be tried again.
    void showFailure(const QString &sentence);
    // While the write runs the button waits.
    void setBusy(bool busy);

Q_SIGNALS:
    // The circle (its final spelling), every ticked id and the ticked people new to it.
    void commitRequested(const QString &circle, const QSet<qint64> &picked, const QList<qint64> &newcomers);
    void cancelled();

private:
    void refreshPeople();
    void runSearch();
    void refreshState();

    QPointer<Store> m_store;
    CircleSheetModel *m_model;
    QLabel *m_title;
    QLineEdit *m_name = nullptr;
    QLabel *m_notice;
    QLineEdit *m_search;
    QListView *m_list;
    QLabel *m_empty;
    QLabel *m_pickedCount;
    SheetFooter *m_footer;
    bool m_busy = false;
};

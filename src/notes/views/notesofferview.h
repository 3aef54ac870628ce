#pragma once

#include "notes/meetingnotes.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

class MonoNums;
class NotesIntake;
class QLabel;
class QProgressBar;
class QPushButton;
class Store;
class Workspace;

// The slim bar under the share page's composer while the find reads as notes: whom the notes seem
// to be about ("Looks like notes about Ana, Ben, and 1 new person") and "Update People", which reads
// them into one batch of suggested updates, sets the pasted notes aside as a New Find and goes to
// Keep Warm with the batch's review selected. Nobody named: a line says so, and there is no button.
// While any reading of notes runs in the application, its progress shows in place of the button.
class NotesOfferView : public QWidget
{
    Q_OBJECT

public:
    NotesOfferView(Store *store, Workspace *workspace, NotesIntake &intake, QWidget *parent = nullptr);

    // The find's text; the people are looked up once typing pauses for 0.35 seconds.
    void setText(const QString &text);
    // Whose notes the user's full name makes theirs: never offered as someone new (tests).
    void setOwnName(const QString &name) { m_ownName = name; }

    const QList<MeetingNotes::Person> &people() const { return m_people; }
    bool looked() const { return m_looked; }
    QLabel *headlineLabel() const { return m_headline; }
    QLabel *nobodyLabel() const { return m_nobody; }
    QPushButton *updateButton() const { return m_update; }
    MonoNums *readingLabel() const { return m_reading; }

    void updatePeople();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void look();
    void redraw();

    QPointer<Store> m_store;
    QPointer<Workspace> m_workspace;
    NotesIntake &m_intake;
    QString m_text;
    QString m_ownName;
    QList<MeetingNotes::Person> m_people;
    bool m_looked = false;
    QTimer m_wait;

    QWidget *m_bar;
    QLabel *m_headline;
    QProgressBar *m_spinner;
    MonoNums *m_reading;
    QPushButton *m_update;
    QLabel *m_nobody;
};

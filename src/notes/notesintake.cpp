/*
 * Holds the progress of the one reading that may run and tells its listeners when it changes.
 */
#include "notes/notesintake.h"

#include "platform/sharedinstance.h"

#include <algorithm>

NotesIntake::NotesIntake(QObject *parent)
    : QObject(parent)
{ }

NotesIntake &NotesIntake::shared()
{
    if (NotesIntake *installed = SharedInstance<NotesIntake>::installed())
        return *installed;
    static NotesIntake intake; // outside the application
    return intake;
}

void NotesIntake::setReading(std::optional<Progress> reading)
{
    if (reading == m_reading)
        return;
    // Stored before the signal, so a slot that calls reading() sees the new value.
    m_reading = reading;
    Q_EMIT readingChanged();
}

QString NotesIntake::label(const Progress &progress)
{
    if (progress.of < 1)
        return tr("Reading");
    // Without the cap, 3 done of 3 would read "Reading 4 of 3".
    return tr("Reading %1 of %2").arg(std::min(progress.done + 1, progress.of)).arg(progress.of);
}

#include "moc_notesintake.cpp"

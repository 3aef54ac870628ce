#pragma once

#include "store/observedtouch.h"

#include <QDateTime>
#include <QString>

// The sentences of the two status lines in the settings window's Keep Warm tab: what automatic
// history is doing for one source (Messages or Calendar) and what the note reader is doing. Plain
// decimal numbers, no grouping.

// "Last texted for 3 people · updated just now" / "Last met for 1 person · updated 2d ago".
QString historyUpdateLine(
    ObservedTouch::Source source, qint64 count, const QDateTime &updatedAt, const QDateTime &now);
// "Reading Messages…" / "Reading Calendar…".
QString historyWorkingText(ObservedTouch::Source source);

// The reason, then " Velka uses its built-in word patterns instead."
QString noteReaderUnavailableText(const QString &reason);
// "Reading notes — 3 of 10".
QString noteReaderReadingText(qint64 done, qint64 of);
// The progress bar's total: `of`, or 1 when it is below 1.
qint64 noteReaderProgressTotal(qint64 of);
// "Read your 1 note." for exactly one, else "Read all 7 notes.".
QString noteReaderUpToDateText(qint64 notes);
QString noteReaderWaitingText();

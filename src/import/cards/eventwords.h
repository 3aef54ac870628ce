#pragma once

#include <QRegularExpression>

// Words that name a gathering (a conference, a meet-up, a design week), matched case-insensitively
// anywhere in a text. Card reading drops badge lines that name the event; the calendar's event
// test uses the same words, so they are held here once.
const QRegularExpression &eventWords();

#pragma once

#include <QString>

// Text as words are compared: composed (NFC), so a letter typed as a base and a combining accent is
// the same letter as its precomposed form, and case-folded, so "ΕΠΕΝΔΥΤΈΣ" meets "επενδυτές"
// (a final sigma folds with the other). What is stored is never changed; only comparisons fold.
QString foldedText(const QString &text);

#pragma once

#include <QFont>

class QWidget;

// The application's one face. UI text is set in Inter (the system's font when Inter is missing);
// numbers, counts, clock times and terse ages in Inter's tabular figures ("Inter Tabular", which the
// program carries), so digits line up in columns while the text around them stays the same face.
// Sizes are points of the look, which are device-independent pixels here, multiplied by the shared
// text scale: a 12-point label at 120% is a 14-pixel font.

// Registers every "ttf" and "otf" font the program carries, for this process only. Called once at start-up,
// before any window exists; a file that fails to register is skipped (the face then falls back).
void registerAppFonts();

// Makes the UI face at the body size (13 points × text scale) the application's font, so every window,
// menu and dialog is drawn in the same face as the main window, and keeps it scaled as the text size
// changes. Called once at start-up, after registerAppFonts().
void useAppFont();

// The UI face at `points` × text scale, rounded to whole pixels.
QFont uiFont(double points, QFont::Weight weight = QFont::Normal);
// The UI face with tabular figures (regular, or medium for QFont::Medium and heavier) at `points` ×
// text scale.
QFont tabularFont(double points, QFont::Weight weight = QFont::Normal);
// Gives the widget the UI face at `points` and keeps it scaled as the text size changes.
void setScaledFont(QWidget *widget, double points, QFont::Weight weight = QFont::Normal);
// Points × text scale as whole pixels (at least 1).
int scaledPixelSize(double points);

// The desktop's beep, for the text-size keys and anything else that refuses a step.
void systemBeep();

#pragma once

class QEvent;

// While a backup, an unlock or a restore runs, its sheet stays up: neither Escape nor the
// window's close button ends it. True when the event must go no further.
bool holdsWorkingSheet(QEvent *event);

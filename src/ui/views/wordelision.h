#pragma once

#include <QFontMetrics>
#include <QString>

// A text cut to `width` at the end of a word ("Harbor Founders…", "Lucia…" for "Lucia & Nora"),
// so no name or title is shown cut in the middle ("Priya Ram…"); a first word that alone is too
// wide is cut where it must be.
QString elidedAtWord(const QFontMetrics &metrics, const QString &text, int width);

#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// A label that shows its text as it is (never as rich text) in the UI face at `points`, scaled with
// the text size.
QLabel *newPlainLabel(
    const QString &text, double points, QWidget *parent, QFont::Weight weight = QFont::Normal);
// A line of a settings form: plain text that wraps, in the widget's own font, in the secondary text
// colour when `secondary`.
QLabel *newFormLabel(const QString &text, QWidget *parent, bool secondary = false);
// The small heading over a field of a sheet: 11 points, semibold, in the secondary text colour.
QLabel *newFieldHeading(const QString &text, QWidget *parent);

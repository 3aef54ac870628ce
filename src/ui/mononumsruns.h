#pragma once

#include <QList>
#include <QString>

// A piece of a text, and whether it is a number, a clock time or a terse age ("12", "9:41", "3d",
// "2mo") that the shared look sets in tabular figures.
struct MonoNumsRun
{
    QString text;
    bool isNumeric = false;
    friend bool operator==(const MonoNumsRun &, const MonoNumsRun &) = default;
};

// Splits a text into plain and numeric runs; joined in order they give back the text exactly, and
// two plain runs are never adjacent. An empty text has no runs.
QList<MonoNumsRun> monoNumsRuns(const QString &text);

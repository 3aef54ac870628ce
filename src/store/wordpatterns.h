#pragma once

#include <QString>
#include <QStringList>

// The tell-tale marks of machine-sounding wording in a drafted line, each
// phrased for display ("an em dash", "“delve”"); empty when there are none.
// Drafting drops a line for which this is not empty.
QStringList wordPatterns(const QString &text);

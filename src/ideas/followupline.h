#pragma once

#include <QString>

struct FollowUp;

// The question about what a person was doing: template number (index modulo 4) of the four
// follow-up phrasings, its first "{first}" filled with the first name and then its first "{phrase}"
// with the phrase as stored. A negative index counts as 0.
QString followUpLine(const FollowUp &followUp, qint64 index);

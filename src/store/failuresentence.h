#pragma once

#include <QString>

#include <exception>

// The sentence a failed write says to the user: the error's own sentence, or for a full disk
// noSpaceSentence().
QString failureSentence(const std::exception_ptr &error);
// "There isn’t enough space on that drive."
QString noSpaceSentence();
// Whether a database refused the work for want of space on its drive.
bool isDiskFull(const std::exception &error);

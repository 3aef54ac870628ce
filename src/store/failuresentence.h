#pragma once

#include <QString>

#include <exception>

// The sentence a failed write says to the user: the error's own sentence.
QString failureSentence(const std::exception_ptr &error);

#pragma once

#include <QLoggingCategory>

// Messages of the notes library, under the category "velka.notes".
Q_DECLARE_LOGGING_CATEGORY(lcNotes)

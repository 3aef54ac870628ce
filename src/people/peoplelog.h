#pragma once

#include <QLoggingCategory>

// Messages of the people library, under the category "velka.people".
Q_DECLARE_LOGGING_CATEGORY(lcPeople)

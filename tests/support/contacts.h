#pragma once

// The people the tests are made of. A test adds the fields its case is about to one of these.

#include "store/contact.h"

#include <QString>
#include <QStringList>

#include <optional>

// A person as a snapshot holds them: with an id once stored, none before.
Contact person(std::optional<qint64> id, const QString &first, const QString &last = {});
// A person not yet stored, with a name and the circles they are in.
Contact named(const QString &first, const QString &last = {}, const QStringList &circles = {});

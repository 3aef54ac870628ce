#pragma once

// The spelling rules of circle names that the store applies when it writes
// people: a name is cleaned of stray white space, and two names that differ
// only in letter case or spacing are one circle, spelled as it first was.

#include <QList>
#include <QString>
#include <QStringList>

struct Contact;

class CircleNames
{
public:
    // Trimmed, each inner run of white space made one space.
    static QString cleaned(const QString &name);
    // Whether two names are one circle (cleaned and lower-cased alike).
    static bool sameCircle(const QString &a, const QString &b);
    // list with the circle added: spelled as the first known name that is the
    // same circle, else cleaned; unchanged when that is empty or list already
    // holds the circle.
    static QStringList adding(const QString &name, const QStringList &list, const QStringList &known);
    // Every distinct spelling people have, most members first, then by name.
    static QStringList knownNames(const QList<Contact> &people);
};

#pragma once

// The spelling rules of circle names, shared by the store's writes and every
// other part of the program: a name is cleaned of stray white space, and two
// names that differ only in letter case, spacing or composition are one
// circle, spelled as it first was.

#include <QList>
#include <QString>
#include <QStringList>

struct Contact;

class CircleNames
{
public:
    // Trimmed, every inner run of white space made one space. A name holding any other control
    // character cleans to empty: such a name could break the line-based texts that store circle
    // names (the sidebar pins), so it never becomes a circle.
    static QString cleaned(const QString &name);
    // The cleaned form, lower-cased with the full Unicode mapping and in canonical composition;
    // two names are one circle when their keys are equal.
    static QString key(const QString &name);
    // The first known name with the same key, exactly as stored; else the cleaned name.
    static QString canonicalName(const QString &name, const QStringList &known);
    // list with the circle appended in its canonical form; unchanged when that form is empty or the
    // list already holds a name with its key.
    static QStringList adding(const QString &name, const QStringList &list, const QStringList &known);
    // Every circle people have, in the first spelling met (spellings that differ only in
    // composition are one circle): most members first, then by name in the user's locale; equal
    // names keep the order in which they first occur.
    static QStringList knownNames(const QList<Contact> &people);
};

#pragma once

// Helpers shared by the window tests that run over a real Store.

#include "store/contact.h"
#include "support/eventloop.h"

#include <QCoreApplication>
#include <QFuture>

inline Contact person(const QString &first, const QString &last, const QStringList &circles = {})
{
    Contact c;
    c.firstName = first;
    c.lastName = last;
    c.circles = circles;
    return c;
}

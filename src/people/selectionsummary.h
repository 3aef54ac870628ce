#pragma once

#include "store/contact.h"
#include "store/project.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct Ideas;
struct Network;

// What the detail pane shows while two or more people are selected: their faces, the count, their
// names, and what the batch actions offer. Free of widgets.
struct SelectionSummary
{
    QList<Contact> people;
    // The first seven people, whose faces show.
    QList<Contact> faces;
    QString countText;
    QString names;
    // The circles at least one of the people is not in, in the circles' order.
    QStringList offeredCircles;
    QList<Project> projects;
    // "Remove from …" when a circle is on show and one of the people is in it.
    std::optional<QString> removeTitle;
    QString deleteTitle;

    static constexpr int maxFaces = 7;
    static QString hint(); // "You can also drag them onto a circle or a project in the sidebar."

    static SelectionSummary compute(const Network &network, const Ideas *ideas, const QSet<qint64> &selected,
        const std::optional<QString> &circleOnShow);
    // The circles, in the circles' order, that at least one of the people does not hold exactly.
    static QStringList circlesToOffer(const Network &network, const QList<Contact> &people);
};

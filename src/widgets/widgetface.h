#pragma once

// What each widget draws, worked out without a display: the Going Cold widget's count, rows and
// notes, and the Intro of the Day's names and strength, or the sentence that stands in for them.

#include "surfaces/widgetsnapshot.h"
#include "widgets/widgetkind.h"

#include <QList>
#include <QString>

#include <optional>

struct GoingColdFace
{
    struct Row
    {
        qint64 id = 0;
        QString name;
        QString days; // "58d"
    };

    // The snapshot's count of everybody going cold, or "–" without a snapshot.
    QString count;
    QList<Row> rows;
    // Stands in for the rows: no snapshot, or nobody going cold.
    QString message;
    bool showsSampleNote = false;

    static QString goingColdText(); // "going cold"
    static QString noDataText(); // "Open Velka to fill this in."
    static QString nobodyText(); // "Nobody’s past their target. Nice work."
    static QString sampleText(); // "Sample network"

    // Two rows at most in the small size, three in the medium one.
    static GoingColdFace make(const std::optional<WidgetSnapshot> &snapshot, WidgetFamily family);
};

struct IntroFace
{
    // "Maya and Lucia", with the strength word below; empty when there is no introduction.
    QString names;
    QString strength;
    // Stands in for the introduction: no snapshot, or no introduction today.
    QString message;

    bool showsIntro() const { return message.isEmpty(); }

    static QString titleText(); // "Intro of the day"
    static QString footerText(); // "Ask each first, in Velka"
    static QString noIntroText(); // "No intros to make today."

    static IntroFace make(const std::optional<WidgetSnapshot> &snapshot);
};

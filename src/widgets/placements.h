#pragma once

// Where the user placed each widget, remembered in the program's own settings file in the
// config folder ("com.tavemoor.velka.widgets.json"), so the widgets come back where they were.

#include "widgets/widgetkind.h"

#include <QList>
#include <QPoint>
#include <QString>

struct Placement
{
    WidgetKind kind = WidgetKind::goingCold;
    WidgetFamily family = WidgetFamily::small;
    QPoint position;

    friend bool operator==(const Placement &, const Placement &) = default;
};

class Placements
{
public:
    // At most this many widgets are kept: a settings file with more was not written here.
    static constexpr qsizetype largestCount = 32;

    explicit Placements(QString file);
    // The file in this account's config folder.
    static QString defaultFile();

    // The placements in the file; none when it is missing or not one this program wrote. An
    // entry with an unknown kind or size is left out.
    QList<Placement> load() const;
    // Replaces the file atomically; false when it cannot be written.
    bool save(const QList<Placement> &placements) const;

    QString file() const { return m_file; }

private:
    QString m_file;
};

#pragma once

// What a widget shows at a moment: the snapshot read from "widgets.json", the built-in sample
// for previews, and when to read again. The program reads the file each time it is asked and
// keeps nothing between readings; it never writes or removes the file.

#include "surfaces/widgetsnapshot.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct SnapshotEntry
{
    // When the entry was made.
    QDateTime date;
    // None when the file is missing, unreadable or not a snapshot.
    std::optional<WidgetSnapshot> snapshot;
};

struct SnapshotTimeline
{
    SnapshotEntry entry;
    // An hour after the timeline was made: the widgets read the file again then at the latest.
    QDateTime reloadAfter;
};

class SnapshotProvider
{
public:
    static constexpr qint64 reloadSeconds = 3600;

    // Reads `file`; none: there is no place for the file and nothing is read.
    explicit SnapshotProvider(std::optional<QString> file);

    // The sample, dated now; reads no file.
    SnapshotEntry placeholder() const;
    // The sample in a preview, else the file's snapshot or the sample when there is none.
    SnapshotEntry snapshot(bool isPreview) const;
    // One entry with the file's snapshot (no sample here), to be read again in an hour.
    SnapshotTimeline timeline() const;

    // The built-in sample: people of the sample network, made once per process.
    static const WidgetSnapshot &sample();

private:
    std::optional<WidgetSnapshot> read() const;

    std::optional<QString> m_file;
};

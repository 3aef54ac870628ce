#pragma once

#include <QString>
#include <QUrl>

class QMimeData;
class Workspace;

// What something dropped on the window asks for. Only the first item counts: a local file is offered
// to the importer; otherwise the text (or the first link) is shared. A drop of empty text is taken
// and does nothing.
struct WindowDrop
{
    enum class Kind { none, importFile, shareText };

    // Whether the window takes the drop at all.
    bool accepted = false;
    Kind kind = Kind::none;
    QUrl file;
    QString text;

    static WindowDrop of(const QMimeData *mime);
    // Hands the drop to the workspace: a file that gives no text changes nothing.
    void deliver(Workspace &workspace) const;

    friend bool operator==(const WindowDrop &, const WindowDrop &) = default;
};

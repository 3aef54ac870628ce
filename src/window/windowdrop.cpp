/*
 * Turns a drop's MIME data into one request and passes it to the workspace. of() decides without
 * touching the workspace, and deliver() then acts on the stored kind.
 */
#include "window/windowdrop.h"

#include "window/workspace.h"

#include <QMimeData>

WindowDrop WindowDrop::of(const QMimeData *mime)
{
    WindowDrop drop;
    if (!mime)
        return drop;
    if (mime->hasUrls() && !mime->urls().isEmpty()) {
        // Only the first link is tested: a web link followed by a local file is shared as text,
        // while a local file in first place wins even over plain text.
        const QUrl first = mime->urls().constFirst();
        if (first.isLocalFile()) {
            drop.accepted = true;
            drop.kind = Kind::importFile;
            drop.file = first;
            return drop;
        }
    }
    const bool plainText = mime->hasFormat(QStringLiteral("text/plain"));
    if (plainText || (mime->hasUrls() && !mime->urls().isEmpty())) {
        drop.accepted = true;
        // Without text of its own, the drop's text would be every link it carries, one a line: only
        // the first is shared.
        const QString text = plainText ? mime->text() : mime->urls().constFirst().toString();
        if (!text.isEmpty()) {
            drop.kind = Kind::shareText;
            drop.text = text;
        }
    }
    return drop;
}

void WindowDrop::deliver(Workspace &workspace) const
{
    // An accepted drop of empty text keeps the kind none and ends here.
    switch (kind) {
    case Kind::none:
        break;
    case Kind::importFile:
        workspace.openImport(file);
        break;
    case Kind::shareText:
        workspace.shareText(text);
        break;
    }
}

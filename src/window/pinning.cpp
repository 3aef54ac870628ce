#include "window/pinning.h"

#include "store/store.h"
#include "ui/undo.h"

#include <QPointer>

bool isPinnableCircleName(const QString &name)
{
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

void setPinned(const Pin &pin, const QString &name, bool pinned, Store *store, QUndoStack *undoStack)
{
    if (!store)
        return;
    if (pin.kind() == Pin::Kind::circle && !isPinnableCircleName(pin.name()))
        return;
    const QString line = Pin::encodeList({ pin });
    QPointer<Store> weak(store);
    const auto write = [weak, line](bool value) {
        if (weak)
            weak->setPinned(line, value); // a failed write leaves the pins as they were
    };
    if (undoStack) {
        const QString action = (pinned ? QStringLiteral("Pin ") : QStringLiteral("Unpin ")) + name;
        pushTwoWayUndo(
            undoStack, action, [write, pinned]() { write(pinned); }, [write, pinned]() { write(!pinned); });
    }
    write(pinned);
}

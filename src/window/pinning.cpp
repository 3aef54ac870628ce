/*
 * Writes a pin on or off as one encoded line. Undo and redo share the same write with opposite
 * values, and it holds the store weakly because a step can be run long after this call.
 */
#include "window/pinning.h"

#include "store/store.h"
#include "ui/undo.h"
#include "window/writefailure.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// The texts a person reads, translated under this name.
struct PinningTexts
{
    Q_DECLARE_TR_FUNCTIONS(PinningTexts)
};

} // namespace

bool isPinnableCircleName(const QString &name)
{
    for (const QChar c : name) {
        // Tab and newline are in the control category, but the line and paragraph separators have
        // categories of their own and must be named.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

void setPinned(const Pin &pin, const QString &name, bool pinned, Store *store, QUndoStack *undoStack,
    const std::function<void(const QString &sentence)> &failed)
{
    if (!store)
        return;
    // Unpinning is turned away as well, before a step is registered or anything is written.
    if (pin.kind() == Pin::Kind::circle && !isPinnableCircleName(pin.name()))
        return;
    const QString line = Pin::encodeList({ pin });
    QPointer<Store> weak(store);
    const QString action = (pinned ? PinningTexts::tr("Pin %1") : PinningTexts::tr("Unpin %1")).arg(name);
    const auto write = [weak, line, action, failed](bool value) {
        // A failed write leaves the pins as they were.
        if (weak)
            reportWriteFailure(weak->setPinned(line, value), weak, action, failed);
    };
    if (undoStack) {
        pushTwoWayUndo(
            undoStack, action, [write, pinned]() { write(pinned); }, [write, pinned]() { write(!pinned); });
    }
    write(pinned);
}

/*
 * Stores a page's line in the workspace under its item, so an edit outlives the page. Pages read
 * shift() first, then call drew() after each drawing.
 */
#include "keepwarm/views/linememory.h"

#include "keepwarm/views/messagedraft.h"
#include "window/workspace.h"

LineMemory::LineMemory(KeepWarmItem item, QPointer<Workspace> workspace)
    : m_item(std::move(item))
    , m_workspace(std::move(workspace))
{ }

// An unedited line is dropped, as a new page drafts its own.
LineMemory::~LineMemory()
{
    if (!m_workspace)
        return;
    const std::optional<KeepWarmLine> line = m_workspace->keepWarmLine(m_item);
    if (line && !line->isEdited())
        m_workspace->setKeepWarmLine(m_item, std::nullopt);
}

qint64 LineMemory::shift() const
{
    if (!m_workspace)
        return 0;
    const std::optional<KeepWarmLine> line = m_workspace->keepWarmLine(m_item);
    return line && line->isEdited() ? line->shift : 0;
}

void LineMemory::drew(MessageDraft &draft, qint64 shift, const QString &idea)
{
    if (!m_workspace)
        return;
    // Restoring happens once; later calls would otherwise overwrite what the user is typing. An
    // edit for another idea is replaced below.
    if (!m_restored) {
        m_restored = true;
        const std::optional<KeepWarmLine> kept = m_workspace->keepWarmLine(m_item);
        if (kept && kept->isEdited() && kept->idea == idea)
            draft.showEdit(kept->text);
    }
    m_workspace->setKeepWarmLine(m_item, KeepWarmLine { shift, idea, draft.drafted(), draft.text() });
}

void LineMemory::forget()
{
    if (m_workspace)
        m_workspace->setKeepWarmLine(m_item, std::nullopt);
}

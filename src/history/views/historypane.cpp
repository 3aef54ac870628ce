/*
 * Builds the history section of the person page and wires its parts to one another and to the main
 * undo stack. The composer view sits above a thin line and the list; the composer and the edits
 * work on the same store, and the model feeds the list. setContact() moves the whole section to a
 * person, and takeRequest() passes a request on to the composer. A voice control exists only where
 * speech can be transcribed, so setContact() checks it for null.
 */
#include "history/views/historypane.h"

#include "history/historyedits.h"
#include "history/historymodel.h"
#include "history/views/historylistview.h"
#include "history/views/logcomposerview.h"
#include "history/views/voicecontrol.h"
#include "history/voicenote.h"
#include "store/store.h"
#include "ui/shortcuttext.h"
#include "ui/theme.h"
#include "ui/undo.h"

#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

namespace {

void registerOnMainStack(const QString &name, std::function<void()> redo, std::function<void()> undo)
{
    pushTwoWayUndo(mainUndoStack(), name, std::move(redo), std::move(undo));
}

} // namespace

// Members are initialised in the order the header declares them. The composer view and the list
// are handed the composer, the model and the edits, so those three must stay declared first.
HistoryPane::HistoryPane(Store *store, Handoffs *handoffs, QWidget *parent)
    : QWidget(parent)
    , m_composer(new LogComposer(store, handoffs, this))
    , m_model(new HistoryModel(this))
    , m_edits(new HistoryEdits(store, this))
    , m_composerView(new LogComposerView(m_composer, this))
    , m_list(new HistoryListView(m_model, m_edits, this))
{
    m_composer->setRegisterUndo(&registerOnMainStack);
    m_composer->setUndoKeys(shortcutText(QKeySequence(QKeySequence::Undo)));
    m_edits->setRegisterUndo(&registerOnMainStack);
    m_model->setStore(store);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_composerView);
    auto *rule = new QFrame(this);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, Theme::rule());
    rule->setPalette(palette);
    column->addWidget(rule);
    column->addWidget(m_list);
    connect(m_list, &HistoryListView::linkOpened, this, &HistoryPane::linkOpened);
    connect(m_composerView, &LogComposerView::showInKeepWarmRequested, this,
        &HistoryPane::showInKeepWarmRequested);

    // Without the speech model on this computer the header row simply ends with the day picker.
    if (VoiceControl::isAvailable()) {
        m_voice = new VoiceControl(nullptr, this);
        // The hints are asked for when a recording is stopped, which may be after the store is
        // gone; the list is then empty.
        QPointer<Store> weakStore(store);
        m_voice->setHintsSource([weakStore] {
            return weakStore ? VoiceNote::speechHints(*weakStore->network()) : QStringList();
        });
        // The failure row is made without a parent; the composer view's layout adopts it.
        m_composerView->setVoiceControl(m_voice, m_voice->makeFailureRow());
        connect(m_voice, &VoiceControl::transcribed, m_composerView, &LogComposerView::insertTranscript);
    }
}

void HistoryPane::setContact(const Contact &contact)
{
    // The composer is reused from person to person: a recording made for the one shown before
    // must not land in this person's note.
    if (m_voice && contact.id != m_composer->contact().id)
        m_voice->discard();
    // This must follow the comparison above: once the composer holds the new person the ids are
    // equal, and a running recording would be kept.
    m_composer->setContact(contact);
    m_model->setContactId(contact.id);
}

bool HistoryPane::takeRequest(const std::optional<LogComposer::Request> &request)
{
    return m_composer->takeRequest(request);
}

#include "moc_historypane.cpp"

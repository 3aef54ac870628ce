#pragma once

// What the person page shows under "History": the touch composer for the person first, then
// "Nothing logged yet." or the person's logged touches. It owns the composer, the rows' model and
// their edits, and registers their undo steps on the main window's stack. The window hands it the
// person shown and the log requests, and acts on the links and Keep Warm ideas it asks to open.

#include "history/logcomposer.h"
#include "store/contact.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

class Handoffs;
class HistoryEdits;
class HistoryListView;
class HistoryModel;
class LogComposerView;
class VoiceControl;
class Store;

class HistoryPane : public QWidget
{
    Q_OBJECT

public:
    HistoryPane(Store *store, Handoffs *handoffs, QWidget *parent = nullptr);

    // The person shown; a new snapshot of the same person keeps what is typed.
    void setContact(const Contact &contact);
    // Takes the request when it names the person shown; returns whether it did (the window then
    // clears it).
    bool takeRequest(const std::optional<LogComposer::Request> &request);

    LogComposer *composer() const { return m_composer; }
    LogComposerView *composerView() const { return m_composerView; }
    HistoryModel *model() const { return m_model; }
    HistoryEdits *edits() const { return m_edits; }
    HistoryListView *list() const { return m_list; }

Q_SIGNALS:
    void linkOpened(const QUrl &url);
    void showInKeepWarmRequested(const Store::BoardTarget &target);

private:
    LogComposer *m_composer;
    HistoryModel *m_model;
    HistoryEdits *m_edits;
    LogComposerView *m_composerView;
    HistoryListView *m_list;
    // Null where no speech model is installed.
    VoiceControl *m_voice = nullptr;
};

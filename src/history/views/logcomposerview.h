#pragma once

// The touch composer's box on the person page: the header row (the kind, the day and, at its end,
// the place of the voice control), the note editor, the place of the voice failure row, the line
// the last save left (its failure's sentence, or "Logged."), the new-idea notice and the save row
// ("Save to History", Ctrl+Return while typing). It draws a LogComposer and hands it what the
// user chose.

#include "store/store.h"

#include <QPointer>
#include <QWidget>

class InlineNotice;
class LogComposer;
class NewIdeaNoticeView;
class NoteEditor;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class LogComposerView : public QWidget
{
    Q_OBJECT

public:
    explicit LogComposerView(LogComposer *composer, QWidget *parent = nullptr);

    LogComposer *composer() const { return m_composer; }
    QComboBox *kindPicker() const { return m_kind; }
    QDateEdit *dayPicker() const { return m_day; }
    NoteEditor *noteEditor() const { return m_note; }
    InlineNotice *notice() const { return m_notice; }
    NewIdeaNoticeView *newIdeaNotice() const { return m_newIdea; }
    QPushButton *saveButton() const { return m_save; }
    QLabel *saveHint() const { return m_hint; }

    // Puts the voice control at the end of the header row and its failure row under the note
    // editor; either may be null. The view takes both.
    void setVoiceControl(QWidget *control, QWidget *failureRow);

public Q_SLOTS:
    // Dictated text into the note: alone into a blank note, else after a space.
    void insertTranscript(const QString &text);

Q_SIGNALS:
    // "Show in Keep Warm" on the new-idea notice.
    void showInKeepWarmRequested(const Store::BoardTarget &target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
    void fillKinds();

    QPointer<LogComposer> m_composer;
    QVBoxLayout *m_column;
    QHBoxLayout *m_header;
    QComboBox *m_kind;
    QDateEdit *m_day;
    QWidget *m_voicePlace;
    NoteEditor *m_note;
    QWidget *m_failurePlace;
    InlineNotice *m_notice;
    NewIdeaNoticeView *m_newIdea;
    QLabel *m_hint;
    QPushButton *m_save;
};

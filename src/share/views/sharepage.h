#pragma once

// The Share place of the main window: the find composer at the top, and under it, depending on
// the find, the example and the ideas of a blank page, the brief on the one person a find is for,
// or who should get it. The page's scroll area takes the arrow keys (the match list's highlight)
// and pastes into the find; Save for Later and New Find stand above the column. The page keeps
// nothing of its own beyond focus: it draws SharePageLook of the session and the store's snapshot.

#include "share/sharecontext.h"
#include "share/sharepagelook.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>

class Avatar;
class FindComposerView;
class MatchListView;
class QLabel;
class QPushButton;
class RecipientPromptView;
class ShareSession;
class SymbolView;

class SharePage : public QScrollArea
{
    Q_OBJECT

public:
    SharePage(ShareSession *session, const ShareContext &context, QWidget *parent = nullptr);

    QString title() const { return m_look.title; }
    const SharePageLook &look() const { return m_look; }
    FindComposerView *composer() const { return m_composer; }
    MatchListView *matchList() const { return m_matches; }
    RecipientPromptView *recipientPrompt() const { return m_prompt; }
    QPushButton *exampleButton() const { return m_example; }
    // The "Ideas for you" panel the window makes from Keep Warm; shown under the example chip while
    // the find is blank. The page owns it.
    void setIdeasPanel(QWidget *panel);
    QWidget *ideasBox() const { return m_ideasBox; }
    // The bar under the composer while the find reads as notes (the page takes it over);
    // `follow` hands it the find's text as it changes.
    void setNotesOffer(QWidget *offer, std::function<void(const QString &text)> follow);
    QWidget *notesOffer() const { return m_notesOffer; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *newFindButton() const { return m_newFind; }
    QLabel *headerTitle() const { return m_headerTitle; }

    // Puts the caret in the find.
    void focusFind();
    // Paste into the find, as the scroll area's paste does.
    void pasteText(const QString &text);
    void editPhrasings();
    void redraw();

Q_SIGNALS:
    void titleChanged(const QString &title);
    // New Find, given the keys of the recent finds (the window sets the find aside as an undo step).
    void newFindRequested(const QSet<QString> &recentKeys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void scheduleRedraw();
    void saveOrRemove();
    void pressNewFind();

    QPointer<ShareSession> m_session;
    ShareContext m_context;
    SharePageLook m_look;
    QWidget *m_column;
    QWidget *m_toolbar;
    QPushButton *m_save;
    QPushButton *m_newFind;
    QWidget *m_header;
    SymbolView *m_flame;
    Avatar *m_avatar;
    QLabel *m_headerTitle;
    QLabel *m_headerDetail;
    FindComposerView *m_composer;
    QWidget *m_exampleRow;
    QPushButton *m_example;
    QWidget *m_ideasBox;
    QWidget *m_notesBox;
    QWidget *m_notesOffer = nullptr;
    std::function<void(const QString &)> m_followNotes;
    RecipientPromptView *m_prompt;
    MatchListView *m_matches;
    bool m_redrawQueued = false;
};

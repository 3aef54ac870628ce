#pragma once

// The card at the top of the share page: the find itself (growing from its minimum height to 180
// points, then scrolling), the link preview or the no-link line, the comment, and the options row
// (Share or Add Notes, who it goes to, which tags also match, the phrasings count). Every control
// writes straight into the share session; Ctrl+N and Ctrl+P, and the comment's arrow keys, move
// the match list's highlight, and Tab in the comment hands the keyboard to the list.

#include "share/findcomposerlook.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class LinkPreviewView;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class ShareSession;
class Store;

class FindComposerView : public QFrame
{
    Q_OBJECT

public:
    FindComposerView(ShareSession *session, Store *store, QWidget *parent = nullptr);

    // The page's blank layout gives the find a taller minimum.
    void setRoomy(bool roomy);

    QPlainTextEdit *findField() const { return m_find; }
    QLineEdit *commentField() const { return m_comment; }
    LinkPreviewView *preview() const { return m_preview; }
    QLabel *noLinkLine() const { return m_noLink; }
    QToolButton *audienceButton() const { return m_audience; }
    QToolButton *tagsButton() const { return m_tags; }
    QPushButton *phrasingsButton() const { return m_phrasings; }
    FindComposerLook look() const;

    void redraw();

Q_SIGNALS:
    // The phrasings button.
    void editPhrasingsRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A new snapshot redraws a composer that is shown; a hidden one redraws when it shows.
    void networkChanged();
    void fitFindHeight();
    void fillAudienceMenu();
    void fillTagsMenu();
    void applyFonts();

    QPointer<ShareSession> m_session;
    QPointer<Store> m_store;
    bool m_roomy = false;
    bool m_stale = false;
    QPlainTextEdit *m_find;
    LinkPreviewView *m_preview;
    QLabel *m_noLink;
    QWidget *m_commentRow;
    QFrame *m_divider;
    QLabel *m_commentSymbol;
    QLineEdit *m_comment;
    QWidget *m_kindPicker;
    QButtonGroup *m_kinds;
    QToolButton *m_audience;
    QToolButton *m_tags;
    QPushButton *m_phrasings;
};

#pragma once

#include "notes/reviewdraft.h"
#include "notes/suggestioncardlook.h"
#include "store/network.h"
#include "store/suggestion.h"

#include <QFrame>
#include <QList>

class Avatar;
class PopupButton;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

// The card of one suggestion on the review page: include or leave out, whom it is about (with a menu
// of namesakes), the note to log, the suggested role, company and tags to take, and the words of the
// notes it came from. It draws SuggestionCardLook and keeps no decision of its own: every change the
// user makes goes out as the whole new draft through draftChanged, and the page hands it back.
class SuggestionCard : public QFrame
{
    Q_OBJECT

public:
    SuggestionCard(
        const Suggestion &suggestion, const ReviewDraft &draft, bool fromApp, QWidget *parent = nullptr);

    const Suggestion &suggestion() const { return m_suggestion; }
    const ReviewDraft &draft() const { return m_draft; }
    const SuggestionCardLook &look() const { return m_look; }
    // Redraws for a new draft or snapshot; the note field keeps its cursor while its text stands.
    void setInputs(const Suggestion &suggestion, const ReviewDraft &draft, const Network &network);

    QCheckBox *includeBox() const { return m_include; }
    PopupButton *personButton() const { return m_menuButton; }
    QPlainTextEdit *noteField() const { return m_note; }
    QList<QCheckBox *> toggleBoxes() const { return m_toggleBoxes; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *badge() const { return m_badge; }
    QLabel *excerptLabel() const { return m_excerpt; }

Q_SIGNALS:
    void draftChanged(const ReviewDraft &draft);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void rebuildToggles();
    void rebuildMenu();
    void fitNote();
    void send(const ReviewDraft &draft);

    Suggestion m_suggestion;
    ReviewDraft m_draft;
    Network m_network;
    bool m_fromApp;
    SuggestionCardLook m_look;

    QCheckBox *m_include;
    Avatar *m_avatar;
    QLabel *m_name;
    QLabel *m_badge;
    QLabel *m_workLine;
    PopupButton *m_menuButton;
    QWidget *m_details;
    QLabel *m_label;
    QPlainTextEdit *m_note;
    QWidget *m_toggles;
    QList<QCheckBox *> m_toggleBoxes;
    QWidget *m_excerptRow;
    QLabel *m_excerpt;
};

#pragma once

#include <QTextEdit>
#include <QWidget>

class DraftEdit;

// The drafted line a page offers to send, set off as a quotation: a hairline down its leading side,
// the text 10 points in from it at 13 points, wrapping and as tall as its lines. The user may edit
// the line before sending it; the edited text is what the page sends and copies. A new draft from
// the page (a new board, a changed name) replaces the shown text only while the user has not edited
// it; replace() is for the user asking for another phrasing, which discards the edits.
class MessageDraft : public QWidget
{
    Q_OBJECT

public:
    explicit MessageDraft(const QString &drafted = QString(), QWidget *parent = nullptr);

    // The line as it will be sent: the user's edit, else the page's draft.
    QString text() const;
    // The page's draft of the moment.
    QString drafted() const { return m_drafted; }
    // The user changed the line from the page's draft.
    bool isEdited() const;
    void setDrafted(const QString &drafted);
    // Shows `drafted` whatever the user had written.
    void replace(const QString &drafted);
    // Shows what the user wrote over the draft earlier, as their edit.
    void showEdit(const QString &text);

    QTextEdit *editor() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user changed the line.
    void edited(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fill(const QString &text);

    QString m_drafted;
    DraftEdit *m_edit;
    bool m_filling = false;
};

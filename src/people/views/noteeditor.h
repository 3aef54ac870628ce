#pragma once

#include <QPlainTextEdit>

// The multi-line note field: 13 points × text scale in the same rounded frame as the one-line
// fields (3 × 4 points of padding), growing with its text between a least and a greatest height
// and scrolling beyond it; the placeholder shows in the faint style while it is empty and is also
// its name for a screen reader.
class NoteEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    NoteEditor(const QString &placeholder, int minHeight, int maxHeight, QWidget *parent = nullptr);

    // Sets the text only when it differs, so the caret stays while the user types.
    void setTextKept(const QString &text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int wantedHeight() const;

    int m_minHeight;
    int m_maxHeight;
};

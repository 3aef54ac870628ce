#pragma once

#include <QLineEdit>

// A one-line field of the forms: plain text on the text background in a rounded frame (radius 6),
// 7 × 5 points of padding; the frame is a 2-point ring in the accent at 60% while the field has
// focus and a 1-point hairline otherwise. Its own font size in points × text scale.
class EditField : public QLineEdit
{
    Q_OBJECT

public:
    EditField(
        const QString &prompt, double size, QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);

    // Sets the text only when it differs, so the caret and the selection stay while the user types.
    void setTextKept(const QString &text);

Q_SIGNALS:
    void focusLeft();
    void focusEntered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

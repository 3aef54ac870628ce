#pragma once

#include <QToolButton>

// A borderless button that opens its menu at once ("Everyone ⌄"): the style's own arrow sits in the
// lower corner, under the text line; this one draws a small chevron after the text, centred on the
// text line, and keeps room for it.
class PopupButton : public QToolButton
{
    Q_OBJECT

public:
    explicit PopupButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int chevronRoom() const;
};

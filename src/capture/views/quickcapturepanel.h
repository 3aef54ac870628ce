#pragma once

// The floating window of quick capture: frameless, above other windows, with rounded corners, made
// once and then only moved, shown and hidden. It opens centred on the screen under the pointer,
// its top a fifth of the way down, and grows and shrinks downward from there as its content
// changes. It tells the controller when it loses and takes the keyboard focus, so it goes away
// when the user leaves it (except while a line is being sent elsewhere).

#include "capture/quick/quickcapture.h"

#include <QWidget>

class CapturePanel;
class QuickCaptureView;

class QuickCapturePanel : public QWidget, public QuickCapture::Panel
{
    Q_OBJECT

public:
    QuickCapturePanel(QuickCapture *capture, CapturePanel *panel, QWidget *parent = nullptr);

    QuickCaptureView *view() const { return m_view; }

    bool isShown() const override;
    bool isActive() const override;
    void place() override;
    void present() override;
    void dismiss() override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QuickCapture *m_capture;
    QuickCaptureView *m_view;
};

#pragma once

// Quick capture's test parts: a panel that only records what the controller asks of it, and the
// stage of the window in front.

#include "frontstage.h"

#include "capture/quick/quickcapture.h"

class RecordingPanel : public QuickCapture::Panel
{
public:
    bool isShown() const override { return shown; }
    bool isActive() const override { return active; }
    void place() override { ++placed; }
    void present() override
    {
        ++presented;
        shown = true;
        active = true;
    }
    void dismiss() override
    {
        ++dismissed;
        shown = false;
        active = false;
    }

    bool shown = false;
    bool active = false;
    int placed = 0;
    int presented = 0;
    int dismissed = 0;
};

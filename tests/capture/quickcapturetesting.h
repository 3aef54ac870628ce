#pragma once

// Quick capture's test parts: a panel that only records what the controller asks of it, and the
// stage of the window in front.

#include "frontstage.h"

#include "capture/quick/quickcapture.h"

class RecordingPanel : public QuickCapture::Panel
{
public:
    bool isShown() const override { return shown; }
    bool isKey() const override { return key; }
    void place() override { ++placed; }
    void present() override
    {
        ++presented;
        shown = true;
        key = true;
    }
    void orderOut() override
    {
        ++orderedOut;
        shown = false;
        key = false;
    }

    bool shown = false;
    bool key = false;
    int placed = 0;
    int presented = 0;
    int orderedOut = 0;
};

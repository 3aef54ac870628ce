#pragma once

// What the global hot key needs of the desktop: grab one combination for the whole session, let it
// go again, and hear its presses. The X11 implementation grabs through the X server; tests use the
// FakeHotKeyBackend, which keeps what is grabbed and presses on request. Main thread only.

#include "capture/quickcaptureshortcut.h"

#include <QObject>
#include <QSet>

#include <optional>

class HotKeyBackend : public QObject
{
    Q_OBJECT

public:
    enum class Result { grabbed, taken, failed };

    using QObject::QObject;

    // Grabs the combination; `taken` when another program holds it already.
    virtual Result grab(const QuickCaptureShortcut::Grab &combination) = 0;
    // Lets the combination go; one not grabbed changes nothing.
    virtual void release(const QuickCaptureShortcut::Grab &combination) = 0;

Q_SIGNALS:
    // A grabbed combination was pressed.
    void pressed();
};

class FakeHotKeyBackend : public HotKeyBackend
{
    Q_OBJECT

public:
    using HotKeyBackend::HotKeyBackend;

    Result grab(const QuickCaptureShortcut::Grab &combination) override;
    void release(const QuickCaptureShortcut::Grab &combination) override;

    // Presses the combination: heard only while it is grabbed here.
    void press(const QuickCaptureShortcut::Grab &combination);

    QList<QuickCaptureShortcut::Grab> grabbed;
    // Combinations another program holds.
    QList<QuickCaptureShortcut::Grab> heldElsewhere;
    int grabs = 0;
};

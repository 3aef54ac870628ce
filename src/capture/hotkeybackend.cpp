/*
 * Imitates the desktop's key grabs with plain lists, so presses are signalled only for
 * combinations currently held.
 */
#include "capture/hotkeybackend.h"

HotKeyBackend::Result FakeHotKeyBackend::grab(const QuickCaptureShortcut::Grab &combination)
{
    // Counts refused attempts too.
    ++grabs;
    if (heldElsewhere.contains(combination))
        return Result::taken;
    // Grabbing again succeeds without a second entry.
    if (!grabbed.contains(combination))
        grabbed.append(combination);
    return Result::grabbed;
}

void FakeHotKeyBackend::release(const QuickCaptureShortcut::Grab &combination)
{
    grabbed.removeAll(combination);
}

void FakeHotKeyBackend::press(const QuickCaptureShortcut::Grab &combination)
{
    if (grabbed.contains(combination))
        Q_EMIT pressed();
}

#include "moc_hotkeybackend.cpp"

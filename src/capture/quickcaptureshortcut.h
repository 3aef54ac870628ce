#pragma once

// The combinations that open quick capture from any program, as the settings offer them and keep
// them under "quickCaptureShortcut": Super+Alt+E (the default), Super+Alt+Space, Ctrl+Super+Alt+E,
// or none. Each has the key sequence the main menu shows beside "Quick Capture" and the key and
// modifier mask the X server grabs. Pure values; safe on any thread.

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

class Defaults;

class QuickCaptureShortcut
{
public:
    enum class Choice { controlOptionE, controlOptionSpace, controlOptionCommandE, off };

    // A combination as the X server names it: a key symbol and the core modifier mask.
    struct Grab
    {
        quint32 keysym = 0;
        quint16 modifiers = 0;

        friend bool operator==(const Grab &, const Grab &) = default;
    };

    // The core protocol's modifier bits.
    static constexpr quint16 shiftMask = 1;
    static constexpr quint16 lockMask = 2;
    static constexpr quint16 controlMask = 4;
    static constexpr quint16 mod1Mask = 8; // Alt
    static constexpr quint16 mod2Mask = 16; // Num Lock
    static constexpr quint16 mod4Mask = 64; // Super

    static const QList<Choice> &all();
    static QString storedValue(Choice choice);
    // The choice whose stored text is exactly `raw` (letter case counts), or none.
    static std::optional<Choice> fromStoredValue(const QString &raw);
    // The stored choice; missing, not a text, or unknown reads as controlOptionE.
    static Choice current(const Defaults &defaults);
    static QString settingsKey() { return QStringLiteral("quickCaptureShortcut"); }

    // The menu's key sequence; empty for off.
    static QKeySequence keySequence(Choice choice);
    // What the X server is asked to grab; none for off.
    static std::optional<Grab> grab(Choice choice);
    // A one-chord key sequence as a grab: Ctrl, Alt, Super (Qt's Meta) and Shift with a letter, a
    // digit, Space or F1 to F12. None for anything else, and for a combination without Ctrl, Alt or
    // Super, which would take a key away from typing.
    static std::optional<Grab> grabFor(const QKeySequence &sequence);
};

/*
 * Translates the chosen capture shortcut between its forms: the string kept in the settings, a
 * QKeySequence, and the X11 key symbol with modifier mask that a key grab needs. current() reads
 * the setting and falls back to controlOptionE, while grab() goes through keySequence() and
 * grabFor(). Choice::off becomes an empty sequence and so yields no grab.
 */
#include "capture/quickcaptureshortcut.h"

#include "platform/defaults.h"

namespace {

// X11 key symbols of the keys a combination may end in.
constexpr quint32 keysymSpace = 0x0020;
constexpr quint32 keysymF1 = 0xffbe;

std::optional<quint32> keysymOf(int key)
{
    // Qt numbers its letter keys consecutively, so Key_E is 4 past Key_A and gives 'e', 0x65.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint32('a' + (key - Qt::Key_A)); // the unshifted letter is what the keyboard map lists
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return quint32('0' + (key - Qt::Key_0));
    if (key == Qt::Key_Space)
        return keysymSpace;
    // The function key symbols are consecutive too: F12 is 0xffbe + 11 = 0xffc9.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return keysymF1 + quint32(key - Qt::Key_F1);
    return std::nullopt;
}

} // namespace

const QList<QuickCaptureShortcut::Choice> &QuickCaptureShortcut::all()
{
    // fromStoredValue() searches this list, so a choice left out of it could be stored but not
    // read back.
    static const QList<Choice> choices { Choice::controlOptionE, Choice::controlOptionSpace,
        Choice::controlOptionCommandE, Choice::off };
    return choices;
}

QString QuickCaptureShortcut::storedValue(Choice choice)
{
    // These strings persist in the settings. Changing one makes saved values unknown, and
    // current() then returns the default.
    switch (choice) {
    case Choice::controlOptionE:
        return QStringLiteral("controlOptionE");
    case Choice::controlOptionSpace:
        return QStringLiteral("controlOptionSpace");
    case Choice::controlOptionCommandE:
        return QStringLiteral("controlOptionCommandE");
    case Choice::off:
        break;
    }
    return QStringLiteral("off");
}

std::optional<QuickCaptureShortcut::Choice> QuickCaptureShortcut::fromStoredValue(const QString &raw)
{
    for (const Choice choice : all()) {
        if (storedValue(choice) == raw)
            return choice;
    }
    return std::nullopt;
}

QuickCaptureShortcut::Choice QuickCaptureShortcut::current(const Defaults &defaults)
{
    // A missing or non-text setting means the default, not off; only the stored text "off"
    // disables the shortcut.
    if (defaults.kind(settingsKey()) != Defaults::Kind::text)
        return Choice::controlOptionE;
    return fromStoredValue(defaults.stringValue(settingsKey())).value_or(Choice::controlOptionE);
}

QKeySequence QuickCaptureShortcut::keySequence(Choice choice)
{
    switch (choice) {
    case Choice::controlOptionE:
        // Despite the name, the keys are Meta and Alt; Ctrl takes part only in
        // controlOptionCommandE.
        return QKeySequence(Qt::META | Qt::ALT | Qt::Key_E);
    case Choice::controlOptionSpace:
        return QKeySequence(Qt::META | Qt::ALT | Qt::Key_Space);
    case Choice::controlOptionCommandE:
        return QKeySequence(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_E);
    case Choice::off:
        break;
    }
    return QKeySequence();
}

std::optional<QuickCaptureShortcut::Grab> QuickCaptureShortcut::grab(Choice choice)
{
    return grabFor(keySequence(choice));
}

std::optional<QuickCaptureShortcut::Grab> QuickCaptureShortcut::grabFor(const QKeySequence &sequence)
{
    // Refuses the empty sequence of Choice::off and multi-step ones such as Ctrl+K, Ctrl+C.
    if (sequence.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    const std::optional<quint32> keysym = keysymOf(combination.key());
    if (!keysym)
        return std::nullopt;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // Any other modifier, such as the keypad's, is refused; dropping it would grab a different
    // combination.
    if (modifiers & ~(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return std::nullopt;
    Grab grab;
    grab.keysym = *keysym;
    if (modifiers & Qt::ControlModifier)
        grab.modifiers |= controlMask;
    if (modifiers & Qt::AltModifier)
        grab.modifiers |= mod1Mask;
    if (modifiers & Qt::MetaModifier)
        grab.modifiers |= mod4Mask;
    // Tested before Shift is added, so Shift+E alone is refused, as a grab would swallow a typed
    // capital E. Ctrl+Shift+E passes with both masks.
    if (!grab.modifiers)
        return std::nullopt;
    if (modifiers & Qt::ShiftModifier)
        grab.modifiers |= shiftMask;
    return grab;
}

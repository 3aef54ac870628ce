/*
 * Checks the path of the quick capture shortcut from a stored setting to a key grab and a press.
 * QuickCaptureShortcut turns stored values into choices, and choices into key sequences and grabs.
 * GlobalHotKey registers a choice with a backend and keeps the outcome: registered, taken or
 * unavailable. Most of its tests use a fake backend or none, so they need no display. The last
 * test has two clients compete for the same keys on an X server of its own and is skipped when
 * there is none.
 */
#include "capture/globalhotkey.h"
#include "support/testmain.h"

#include "capture/hotkeybackend.h"
#include "capture/quickcaptureshortcut.h"
#include "capture/x11hotkeys.h"
#include "platform/defaults.h"

#include "ownxserver.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace tst_globalhotkey {

using Grab = QuickCaptureShortcut::Grab;
using Choice = QuickCaptureShortcut::Choice;
} // namespace tst_globalhotkey
// The macro specialises a Qt template and so has to stand outside any namespace, which is why the
// namespace is closed and opened again around it. It lets the type serve as a table column.
Q_DECLARE_METATYPE(std::optional<tst_globalhotkey::Grab>)
namespace tst_globalhotkey {

namespace {

// Short names for the modifier masks, so that the rows below can be read as key combinations. In
// this table Qt::ALT corresponds to alt and Qt::META to super.
constexpr quint16 ctrl = QuickCaptureShortcut::controlMask;
constexpr quint16 alt = QuickCaptureShortcut::mod1Mask;
constexpr quint16 super = QuickCaptureShortcut::mod4Mask;
constexpr quint16 shift = QuickCaptureShortcut::shiftMask;

} // namespace

class TestGlobalHotKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedChoice_data();
    void storedChoice();
    void menuShortcuts();
    void keyParsing_data();
    void keyParsing();
    void registration();
    void takenByAnotherProgram();
    void unavailable_data();
    void unavailable();
    void grabOnARealXServer();
};

// Only an exact match selects another choice. A missing value, a different letter case, an unknown
// text and a value that is no text all fall back to controlOptionE, so a damaged setting does not
// turn the shortcut off.
void TestGlobalHotKey::storedChoice_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("choice");
    QTest::newRow("missing") << QVariant() << int(Choice::controlOptionE);
    QTest::newRow("space") << QVariant(QStringLiteral("controlOptionSpace"))
                           << int(Choice::controlOptionSpace);
    QTest::newRow("command") << QVariant(QStringLiteral("controlOptionCommandE"))
                             << int(Choice::controlOptionCommandE);
    QTest::newRow("off") << QVariant(QStringLiteral("off")) << int(Choice::off);
    QTest::newRow("other letter case")
        << QVariant(QStringLiteral("ControlOptionSpace")) << int(Choice::controlOptionE);
    QTest::newRow("unknown") << QVariant(QStringLiteral("hyperE")) << int(Choice::controlOptionE);
    QTest::newRow("not a text") << QVariant(true) << int(Choice::controlOptionE);
}

void TestGlobalHotKey::storedChoice()
{
    QFETCH(QVariant, stored);
    QFETCH(int, choice);
    Defaults settings;
    settings.setValue(QStringLiteral("quickCaptureShortcut"), stored);
    QCOMPARE(int(QuickCaptureShortcut::current(settings)), choice);
}

void TestGlobalHotKey::menuShortcuts()
{
    QCOMPARE(QuickCaptureShortcut::keySequence(Choice::controlOptionE),
        QKeySequence(Qt::META | Qt::ALT | Qt::Key_E));
    QCOMPARE(QuickCaptureShortcut::keySequence(Choice::controlOptionCommandE),
        QKeySequence(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_E));
    QVERIFY(QuickCaptureShortcut::keySequence(Choice::off).isEmpty());
    // Off has neither a key sequence nor a grab. The other tests dereference grab() directly,
    // which works only for choices that have one.
    QVERIFY(!QuickCaptureShortcut::grab(Choice::off));
    // Each choice is written to its stored text and read back. One that comes back as a different
    // choice fails here.
    for (const Choice choice : QuickCaptureShortcut::all())
        QCOMPARE(QuickCaptureShortcut::fromStoredValue(QuickCaptureShortcut::storedValue(choice)), choice);
}

// A grab pairs an X keysym with a modifier mask. An empty optional means that the sequence cannot
// serve as a global shortcut.
void TestGlobalHotKey::keyParsing_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addColumn<std::optional<Grab>>("grab");
    QTest::newRow("Super+Alt+E") << QKeySequence(Qt::META | Qt::ALT | Qt::Key_E)
                                 << std::optional<Grab>(Grab { 'e', quint16(super | alt) });
    QTest::newRow("Super+Alt+Space") << QKeySequence(Qt::META | Qt::ALT | Qt::Key_Space)
                                     << std::optional<Grab>(Grab { 0x20, quint16(super | alt) });
    QTest::newRow("Ctrl+Super+Alt+E") << QKeySequence(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_E)
                                      << std::optional<Grab>(Grab { 'e', quint16(super | alt | ctrl) });
    // Shift goes into the mask while the keysym stays the lower-case 'k'. An upper-case 'K' would
    // count Shift twice.
    QTest::newRow("Ctrl+Shift+K, the unshifted letter") << QKeySequence(
        Qt::CTRL | Qt::SHIFT | Qt::Key_K) << std::optional<Grab>(Grab { 'k', quint16(ctrl | shift) });
    QTest::newRow("a digit") << QKeySequence(Qt::ALT | Qt::Key_7) << std::optional<Grab>(Grab { '7', alt });
    // X numbers the function keys in a row from F1 at 0xffbe, so F12 is 0xffbe + 11 = 0xffc9.
    QTest::newRow("F12") << QKeySequence(Qt::CTRL | Qt::Key_F12)
                         << std::optional<Grab>(Grab { 0xffc9, ctrl });
    QTest::newRow("written as text") << QKeySequence(QStringLiteral("Meta+Alt+E"))
                                     << std::optional<Grab>(Grab { 'e', quint16(super | alt) });
    // A grab takes the key away from every other program, so a bare E, or E with only Shift, would
    // make the letter impossible to type elsewhere.
    QTest::newRow("no modifier") << QKeySequence(Qt::Key_E) << std::optional<Grab>();
    QTest::newRow("only Shift") << QKeySequence(Qt::SHIFT | Qt::Key_E) << std::optional<Grab>();
    QTest::newRow("keypad modifier") << QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier,
        Qt::Key_5)) << std::optional<Grab>();
    QTest::newRow("a key no combination ends in")
        << QKeySequence(Qt::CTRL | Qt::Key_Escape) << std::optional<Grab>();
    // A key sequence can hold several chords in a row, but a grab describes a single one.
    QTest::newRow("two chords") << QKeySequence(QStringLiteral("Ctrl+K, Ctrl+E")) << std::optional<Grab>();
    QTest::newRow("empty") << QKeySequence() << std::optional<Grab>();
}

void TestGlobalHotKey::keyParsing()
{
    QFETCH(QKeySequence, sequence);
    QFETCH(std::optional<Grab>, grab);
    QCOMPARE(QuickCaptureShortcut::grabFor(sequence), grab);
}

void TestGlobalHotKey::registration()
{
    GlobalHotKey hotKey;
    auto backend = std::make_unique<FakeHotKeyBackend>();
    // The plain pointer is taken before the move, since backend is empty afterwards. It serves to
    // press keys and look at the grabs while hotKey holds the object.
    FakeHotKeyBackend *keys = backend.get();
    hotKey.setBackend(std::move(backend));
    QVERIFY(hotKey.isAvailable());
    QVERIFY(hotKey.settingsWarning().isEmpty());
    int presses = 0;
    const Grab superAltE = *QuickCaptureShortcut::grab(Choice::controlOptionE);

    // A press with no action set runs nothing.
    hotKey.registerShortcut(Choice::controlOptionE);
    // Nothing is connected to activated yet. The counter is connected afterwards, so this press
    // does not show up in it.
    keys->press(superAltE);
    connect(&hotKey, &GlobalHotKey::activated, this, [&presses] { ++presses; });

    // Registering the same combination again holds it once; one press runs the action once.
    hotKey.registerShortcut(Choice::controlOptionE);
    QCOMPARE(keys->grabbed, QList<Grab> { superAltE });
    keys->press(superAltE);
    QCOMPARE(presses, 1);

    // Changing the choice has to release the old combination: the list holds only the new grab,
    // and pressing the old keys leaves the counter at 1.
    hotKey.registerShortcut(Choice::controlOptionCommandE);
    QCOMPARE(keys->grabbed, QList<Grab> { *QuickCaptureShortcut::grab(Choice::controlOptionCommandE) });
    keys->press(superAltE);
    QCOMPARE(presses, 1);

    // Off releases the grab without taking another. This counts as neither registered nor taken.
    hotKey.registerShortcut(Choice::off);
    QVERIFY(keys->grabbed.isEmpty());
    QVERIFY(!hotKey.registered());
    QVERIFY(!hotKey.isTaken());
}

void TestGlobalHotKey::takenByAnotherProgram()
{
    GlobalHotKey hotKey;
    auto backend = std::make_unique<FakeHotKeyBackend>();
    FakeHotKeyBackend *keys = backend.get();
    // The combination is marked as held before the first registration, so that attempt is already
    // refused.
    keys->heldElsewhere.append(*QuickCaptureShortcut::grab(Choice::controlOptionE));
    hotKey.setBackend(std::move(backend));
    QSignalSpy taken(&hotKey, &GlobalHotKey::takenChanged);
    hotKey.registerShortcut(Choice::controlOptionE);
    QVERIFY(hotKey.isTaken());
    QVERIFY(!hotKey.registered());
    QCOMPARE(hotKey.settingsWarning(), GlobalHotKey::takenText());
    // The same result again says nothing new.
    hotKey.registerShortcut(Choice::controlOptionE);
    // The spy was set up before the first registration, so 3 is the total number of signals from
    // both calls.
    QCOMPARE(taken.size(), 3);
    // A free combination clears both the taken state and the warning.
    hotKey.registerShortcut(Choice::controlOptionSpace);
    QVERIFY(!hotKey.isTaken());
    QVERIFY(hotKey.settingsWarning().isEmpty());
    hotKey.registerShortcut(Choice::controlOptionE);
    // Off clears the taken state too, although the other program still holds the keys: a shortcut
    // that is not wanted cannot be in conflict.
    hotKey.registerShortcut(Choice::off);
    QVERIFY(!hotKey.isTaken());
}

void TestGlobalHotKey::unavailable_data()
{
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("reason");
    // DISPLAY is set in this row and the next, yet the Wayland reason is expected. Either
    // variable, session type or Wayland display, is enough to decide that.
    QTest::newRow("Wayland session") << "wayland"
                                     << ""
                                     << ":0" << GlobalHotKey::waylandText();
    QTest::newRow("a Wayland display") << ""
                                       << "wayland-0"
                                       << ":0" << GlobalHotKey::waylandText();
    QTest::newRow("no display at all") << "x11"
                                       << ""
                                       << "" << GlobalHotKey::noDisplayText();
    // A display name alone is not enough. When no server answers, the reason is the same as for an
    // empty name.
    QTest::newRow("a display nobody serves") << "x11"
                                             << ""
                                             << ":177" << GlobalHotKey::noDisplayText();
}

void TestGlobalHotKey::unavailable()
{
    QFETCH(QString, sessionType);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, display);
    QFETCH(QString, reason);
    const QByteArray savedType = qgetenv("XDG_SESSION_TYPE");
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    qputenv("XDG_SESSION_TYPE", sessionType.toLocal8Bit());
    qputenv("WAYLAND_DISPLAY", waylandDisplay.toLocal8Bit());
    qputenv("DISPLAY", display.toLocal8Bit());
    QString why;
    std::unique_ptr<HotKeyBackend> backend = X11HotKeys::open(&why);
    // The environment belongs to the whole process, and a failed check returns at once. The old
    // values are therefore put back before the first check, so that later tests do not run with
    // the altered ones.
    qputenv("XDG_SESSION_TYPE", savedType);
    qputenv("WAYLAND_DISPLAY", savedWayland);
    qputenv("DISPLAY", savedDisplay);
    QVERIFY(!backend);
    QCOMPARE(why, reason);

    GlobalHotKey hotKey;
    hotKey.setBackend(nullptr, why);
    connect(
        &hotKey, &GlobalHotKey::activated, this, [] { QFAIL("nothing can press an unavailable shortcut"); });
    // Registering without a backend is allowed and changes nothing. The keys do not count as
    // taken, and the reason passed to setBackend is also what the settings show as a warning.
    hotKey.registerShortcut(Choice::controlOptionE);
    QVERIFY(!hotKey.isAvailable());
    QVERIFY(!hotKey.isTaken());
    QVERIFY(!hotKey.registered());
    QCOMPARE(hotKey.unavailableReason(), reason);
    QCOMPARE(hotKey.settingsWarning(), reason);
}

void TestGlobalHotKey::grabOnARealXServer()
{
    OwnXServer server(180);
    if (server.display.isEmpty())
        QSKIP("No Xvfb to grab keys on");
    // Two connections to one server count as two clients, so one can hold keys against the other
    // within a single process.
    std::unique_ptr<X11HotKeys> ours = X11HotKeys::connectTo(server.display);
    std::unique_ptr<X11HotKeys> theirs = X11HotKeys::connectTo(server.display);
    QVERIFY(ours && theirs);
    const Grab superAltE = *QuickCaptureShortcut::grab(Choice::controlOptionE);
    // X grabs keycodes, not keysyms. If the server's keyboard had no key for this letter, the
    // grabs below would have nothing to hold.
    QVERIFY(!ours->keycodesOf(superAltE.keysym).isEmpty());

    // Another client holds the combination: BadAccess, and nothing of ours is left grabbed.
    QCOMPARE(theirs->grab(superAltE), HotKeyBackend::Result::grabbed);
    QCOMPARE(ours->grab(superAltE), HotKeyBackend::Result::taken);
    // Releasing makes the combination free at once for the other client. The roles are then
    // swapped, and theirs is the one refused.
    theirs->release(superAltE);
    QCOMPARE(ours->grab(superAltE), HotKeyBackend::Result::grabbed);
    QCOMPARE(theirs->grab(superAltE), HotKeyBackend::Result::taken);

    // A press typed on the server reaches the grab.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    // The grab checks above have already run by now; only the real key press is left out.
    if (xdotool.isEmpty())
        QSKIP("No xdotool to press the key with");
    QSignalSpy pressed(ours.get(), &HotKeyBackend::pressed);
    QProcess press;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the child process gets this display, so the keys are typed on the test's server and not
    // on the user's desktop.
    environment.insert(QStringLiteral("DISPLAY"), server.display);
    press.setProcessEnvironment(environment);
    press.start(xdotool, { QStringLiteral("key"), QStringLiteral("super+alt+e") });
    QVERIFY(press.waitForFinished(10000));
    // wait() reports only a signal that arrives while it is waiting. The size check covers one
    // that came earlier.
    QVERIFY(pressed.wait(5000) || pressed.size() > 0);
    // xdotool presses and releases the keys, and the pair has to count as a single press.
    QCOMPARE(pressed.size(), 1);
}

VELKA_TEST_GUILESS_MAIN(TestGlobalHotKey)
} // namespace tst_globalhotkey
#include "tst_globalhotkey.moc"

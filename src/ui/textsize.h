#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class SetupMemory;

// The one application-wide text scale: every view multiplies its font sizes by it, so a change
// resizes the text of the main window, the tray popup and the settings window at once. It moves
// along seven fixed steps and is remembered under "textSize" (default 1.0).
//
// The factor is read from any thread (fonts are computed off the main thread too), so it sits behind
// a lock that is held only while the double is copied. The operations that change it run on the main
// thread; `scaleChanged` is emitted on every write, also when the value stays the same.
class TextSize : public QObject
{
    Q_OBJECT

public:
    // The ladder: 0.85, 0.92, 1.0, 1.1, 1.2, 1.35, 1.5 (index 2 is the default).
    static const QList<double> &steps();

    static TextSize &shared();

    // A separate instance for tests; the application uses shared().
    explicit TextSize(QObject *parent = nullptr);

    double scale() const;
    // Writes the factor without storing it anywhere.
    void setScale(double scale);

    // Keeps `memory` and takes its "textSize" when it is exactly one of the steps, else 1.0 (a missing
    // key, a hand-edited 1.25, a value a few bits off a step). Writes nothing back.
    void load(std::shared_ptr<SetupMemory> memory);
    // Sets the factor as given (not snapped to the steps) and stores it when a memory is kept.
    void set(double scale);
    // Moves `delta` places along the steps (a factor off the ladder counts as 1.0); past either end it
    // beeps and changes nothing, rather than stopping at the end.
    void step(int delta);

    // The factor as a percentage, rounded half away from zero: "85%" … "150%".
    QString percentText() const;
    QString label() const { return percentText(); }

    // What "beep" does; the application installs the system beep, tests count calls.
    void setBeep(std::function<void()> beep);

Q_SIGNALS:
    void scaleChanged(double scale);

private:
    mutable QMutex m_mutex;
    double m_stored = 1.0;
    std::shared_ptr<SetupMemory> m_memory;
    std::function<void()> m_beep;
};

// A point size of the look multiplied by the shared text scale.
double scaled(double points);

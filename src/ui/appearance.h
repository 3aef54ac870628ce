#pragma once

#include <QObject>

#include <optional>

class QDBusVariant;
template <typename T> class SharedInstance;

// What the desktop asks of the look: a dark or light appearance, more contrast and less motion.
//
// Read from the desktop portal's "org.freedesktop.appearance" settings over the session bus
// ("color-scheme", "contrast", "reduced-motion"), followed live through its SettingChanged signal.
// Without a portal (or when it has no preference) the dark flag falls back to the lightness of the
// application palette's window colour. Main thread.
class Appearance : public QObject
{
    Q_OBJECT

public:
    struct State
    {
        bool dark = false;
        bool highContrast = false;
        bool reduceMotion = false;
        friend bool operator==(const State &, const State &) = default;
    };

    // The process's one instance, made on first use; it asks the portal once when made.
    static Appearance &shared();

    State state() const;
    bool isDark() const { return state().dark; }
    bool isHighContrast() const { return state().highContrast; }
    bool reducesMotion() const { return state().reduceMotion; }

    // Pins the state regardless of the desktop (tests and screenshots); none follows the desktop again.
    void setOverride(std::optional<State> state);

    // The portal's raw values: "color-scheme" 1 = prefers dark, 2 = prefers light, 0 = no preference;
    // "contrast" 1 = high; "reduced-motion" 1 = reduce.
    static std::optional<bool> darkFromColorScheme(uint value);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    explicit Appearance(QObject *parent = nullptr);
    template <typename T> friend class SharedInstance;
    void readPortal();
    void apply(const QString &key, uint value);
    bool paletteIsDark() const;
    void emitIfChanged(const State &before);

    std::optional<bool> m_portalDark;
    bool m_highContrast = false;
    bool m_reduceMotion = false;
    std::optional<State> m_override;
};

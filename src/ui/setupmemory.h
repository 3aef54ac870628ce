#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class Defaults;

// The small key-value store of first-run and display state (the onboarding flags, the text size).
// In a normal run it is the standard Defaults; in a run whose settings stay in memory a
// ScratchSetupMemory that keeps everything in memory.
class SetupMemory
{
public:
    virtual ~SetupMemory() = default;

    // The stored bool, false when absent.
    virtual bool boolValue(const QString &key) const = 0;
    // The stored number, 0 when absent.
    virtual double doubleValue(const QString &key) const = 0;
    // The stored list of texts; none when absent or of another kind.
    virtual std::optional<QStringList> stringArray(const QString &key) const = 0;
    // Stores a value under the key; an invalid QVariant removes the key.
    virtual void setValue(const QString &key, const QVariant &value) = 0;

    // The memory for this run: the standard Defaults, or a new empty scratch memory when the
    // standard Defaults are kept in memory.
    static std::shared_ptr<SetupMemory> forThisRun();
};

// A SetupMemory over a Defaults store (the standard one unless given).
class DefaultsSetupMemory : public SetupMemory
{
public:
    explicit DefaultsSetupMemory(Defaults &defaults);

    bool boolValue(const QString &key) const override;
    double doubleValue(const QString &key) const override;
    std::optional<QStringList> stringArray(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;

private:
    Defaults &m_defaults;
};

// Keeps its values in memory only. Reads are strict: a bool only from a bool, a number only from a
// double, a list only from a list of texts.
class ScratchSetupMemory : public SetupMemory
{
public:
    bool boolValue(const QString &key) const override;
    double doubleValue(const QString &key) const override;
    std::optional<QStringList> stringArray(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;

    QHash<QString, QVariant> values;
};

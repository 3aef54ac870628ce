/*
 * Picks and implements the store for first-run and display state. The factory asks the standard
 * Defaults whether they are scratch and returns either a wrapper that forwards to them or an
 * in-memory hash, so callers see one interface.
 */
#include "ui/setupmemory.h"

#include "platform/defaults.h"

std::shared_ptr<SetupMemory> SetupMemory::forThisRun()
{
    // A run whose settings stay in memory keeps the first-run and display state in memory too.
    if (Defaults::standard().isScratch())
        return std::make_shared<ScratchSetupMemory>();
    return std::make_shared<DefaultsSetupMemory>(Defaults::standard());
}

// Only a reference is kept, so `defaults` must outlive this object.
DefaultsSetupMemory::DefaultsSetupMemory(Defaults &defaults)
    : m_defaults(defaults)
{ }

bool DefaultsSetupMemory::boolValue(const QString &key) const
{
    return m_defaults.boolValue(key, false);
}

double DefaultsSetupMemory::doubleValue(const QString &key) const
{
    return m_defaults.doubleValue(key, 0);
}

std::optional<QStringList> DefaultsSetupMemory::stringArray(const QString &key) const
{
    return m_defaults.stringList(key);
}

void DefaultsSetupMemory::setValue(const QString &key, const QVariant &value)
{
    m_defaults.setValue(key, value);
}

bool ScratchSetupMemory::boolValue(const QString &key) const
{
    const QVariant value = values.value(key);
    // An absent key yields an invalid QVariant, whose type fails this test too. Testing the type
    // blocks QVariant's conversions: a stored text "true" reads as false.
    return value.typeId() == QMetaType::Bool ? value.toBool() : false;
}

double ScratchSetupMemory::doubleValue(const QString &key) const
{
    const QVariant value = values.value(key);
    // A value stored as the int 1 reads as 0; store 1.0.
    return value.typeId() == QMetaType::Double ? value.toDouble() : 0;
}

std::optional<QStringList> ScratchSetupMemory::stringArray(const QString &key) const
{
    const QVariant value = values.value(key);
    if (value.typeId() != QMetaType::QStringList)
        return std::nullopt;
    return value.toStringList();
}

void ScratchSetupMemory::setValue(const QString &key, const QVariant &value)
{
    // Removing the key keeps invalid variants out of the hash.
    if (!value.isValid())
        values.remove(key);
    else
        values.insert(key, value);
}

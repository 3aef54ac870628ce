#include "ui/setupmemory.h"

#include "platform/defaults.h"
#include "platform/testharness.h"

std::shared_ptr<SetupMemory> SetupMemory::forThisRun()
{
    if (isRunningTests())
        return std::make_shared<ScratchSetupMemory>();
    return std::make_shared<DefaultsSetupMemory>(Defaults::standard());
}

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
    return value.typeId() == QMetaType::Bool ? value.toBool() : false;
}

double ScratchSetupMemory::doubleValue(const QString &key) const
{
    const QVariant value = values.value(key);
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
    if (!value.isValid())
        values.remove(key);
    else
        values.insert(key, value);
}

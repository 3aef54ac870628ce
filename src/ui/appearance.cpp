/*
 * Works out the dark, high-contrast and reduced-motion flags from three sources: an override, the
 * desktop portal and the application palette. The constructor reads the portal's values once and
 * then subscribes to its SettingChanged signal; both routes go through unsignedValue and apply,
 * which fill the same fields. state() combines those fields on each call, with nothing cached. A
 * later portal change or a new override takes the state first and hands it to emitIfChanged, so
 * neither fires changed() unless the result differs. A palette change is announced by the event
 * filter instead.
 */
#include "ui/appearance.h"

#include "platform/sharedinstance.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString contrastKey = QStringLiteral("contrast");
const QString reducedMotionKey = QStringLiteral("reduced-motion");

// The portal's Read answers a variant inside a variant; ReadOne answers one level. Unwrap both.
std::optional<uint> unsignedValue(QVariant value)
{
    // The depth limit ends the loop after three layers, however deeply the value is nested.
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        // A nested variant the marshaller left undecoded.
        const auto argument = value.value<QDBusArgument>();
        QDBusVariant inner;
        argument >> inner;
        value = inner.variant();
    }
    bool ok = false;
    const uint result = value.toUInt(&ok);
    return ok ? std::optional<uint>(result) : std::nullopt;
}
} // namespace

Appearance &Appearance::shared()
{
    if (Appearance *installed = SharedInstance<Appearance>::installed())
        return *installed;
    static Appearance *instance = new Appearance(QCoreApplication::instance());
    return *instance;
}

Appearance::Appearance(QObject *parent)
    : QObject(parent)
{
    // The application may be a plain QCoreApplication (tests of logic).
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    readPortal();
    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
            SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    }
}

std::optional<bool> Appearance::darkFromColorScheme(uint value)
{
    if (value == 1)
        return true;
    if (value == 2)
        return false;
    return std::nullopt;
}

Appearance::State Appearance::state() const
{
    // The override replaces all three flags at once. Without one, the palette decides dark only
    // while the portal has given no preference.
    if (m_override)
        return *m_override;
    return State { m_portalDark.value_or(paletteIsDark()), m_highContrast, m_reduceMotion };
}

void Appearance::setOverride(std::optional<State> state)
{
    // The parameter hides the state() method, hence this->. The old state must be read before
    // m_override changes.
    const State before = this->state();
    m_override = state;
    emitIfChanged(before);
}

void Appearance::readPortal()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // One call for the whole namespace: a desktop without the portal answers at once with an error,
    // and a slow one must not hold up the first window for long.
    auto message = QDBusMessage::createMethodCall(
        portalService, portalPath, settingsInterface, QStringLiteral("ReadAll"));
    message << QStringList { appearanceNamespace };
    // Blocks for at most 500 ms. After an error or a timeout the fields keep their defaults, so
    // dark comes from the palette.
    const QDBusMessage reply = bus.call(message, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
    QMap<QString, QVariantMap> namespaces;
    argument >> namespaces;
    const QVariantMap values = namespaces.value(appearanceNamespace);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (const auto value = unsignedValue(it.value()))
            apply(it.key(), *value);
    }
}

void Appearance::apply(const QString &key, uint value)
{
    // A color-scheme of 0 empties m_portalDark and hands dark back to the palette; a contrast or
    // reduced-motion value other than 1 clears its flag. Other keys are ignored.
    if (key == colorSchemeKey)
        m_portalDark = darkFromColorScheme(value);
    else if (key == contrastKey)
        m_highContrast = value == 1;
    else if (key == reducedMotionKey)
        m_reduceMotion = value == 1;
}

void Appearance::onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
{
    if (nameSpace != appearanceNamespace)
        return;
    const auto number = unsignedValue(QVariant::fromValue(value));
    if (!number)
        return;
    // With a light palette, color-scheme going from 0 to 2 changes m_portalDark but not the state,
    // so nothing is emitted.
    const State before = state();
    apply(key, *number);
    emitIfChanged(before);
}

bool Appearance::paletteIsDark() const
{
    // Asking for the palette needs a QGuiApplication; under a plain QCoreApplication the look
    // counts as light.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

bool Appearance::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application also sees events meant for other objects, hence the check on
    // watched. The new palette is already in place, so there is no earlier state left to compare
    // with.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange
        && !m_portalDark && !m_override)
        Q_EMIT changed();
    return QObject::eventFilter(watched, event);
}

void Appearance::emitIfChanged(const State &before)
{
    if (state() != before)
        Q_EMIT changed();
}

#include "moc_appearance.cpp"

/*
 * Holds the text scale, moves it along a fixed ladder and saves it. Loading, setting and stepping
 * all write through setScale(), which notifies listeners; load() must run first for changes to be
 * saved.
 */
#include "ui/textsize.h"

#include "platform/sharedinstance.h"
#include "ui/setupmemory.h"

#include <QMutexLocker>

#include <cmath>

namespace {
const QString textSizeKey = QStringLiteral("textSize");
// Position of 1.0 in steps(); keep the two in step when the ladder changes.
constexpr qsizetype defaultIndex = 2;
} // namespace

const QList<double> &TextSize::steps()
{
    static const QList<double> ladder { 0.85, 0.92, 1.0, 1.1, 1.2, 1.35, 1.5 };
    return ladder;
}

TextSize &TextSize::shared()
{
    // An installed instance takes precedence over the built-in one.
    if (TextSize *installed = SharedInstance<TextSize>::installed())
        return *installed;
    static TextSize instance;
    return instance;
}

TextSize::TextSize(QObject *parent)
    : QObject(parent)
{ }

double TextSize::scale() const
{
    QMutexLocker locker(&m_mutex);
    return m_stored;
}

void TextSize::setScale(double scale)
{
    {
        // The inner block releases the lock before the signal goes out. The mutex is not
        // recursive, so a directly connected slot calling scale() would otherwise deadlock.
        QMutexLocker locker(&m_mutex);
        m_stored = scale;
    }
    Q_EMIT scaleChanged(scale);
}

void TextSize::load(std::shared_ptr<SetupMemory> memory)
{
    m_memory = std::move(memory);
    // A missing key reads as 0.0, which is not on the ladder.
    const double stored = m_memory ? m_memory->doubleValue(textSizeKey) : 0.0;
    // Exact equality on purpose: anything not on the ladder starts again at 100%.
    setScale(steps().contains(stored) ? stored : 1.0);
}

void TextSize::set(double scale)
{
    setScale(scale);
    if (m_memory)
        m_memory->setValue(textSizeKey, scale);
}

void TextSize::step(int delta)
{
    const qsizetype found = steps().indexOf(scale());
    // From 1.25, which is off the ladder, a delta of 1 gives 2 + 1 = 3, so 1.1.
    const qsizetype index = (found < 0 ? defaultIndex : found) + delta;
    if (index < 0 || index >= steps().size()) {
        if (m_beep)
            m_beep();
        return;
    }
    set(steps().at(index));
}

QString TextSize::percentText() const
{
    // std::round rounds half away from zero.
    return tr("%1%").arg(qint64(std::round(scale() * 100.0)));
}

void TextSize::setBeep(std::function<void()> beep)
{
    m_beep = std::move(beep);
}

double scaled(double points)
{
    return points * TextSize::shared().scale();
}

#include "moc_textsize.cpp"

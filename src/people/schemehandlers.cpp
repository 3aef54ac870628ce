#include "people/schemehandlers.h"

#include "people/peoplelog.h"
#include "platform/sharedinstance.h"

#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>

// What xdg-mime is asked: a scheme is letters, digits, "+", "-" and ".", beginning with a letter.
bool SchemeHandlers::isSchemeName(const QString &scheme)
{
    static const QRegularExpression name(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9+.-]*")));
    return name.match(scheme).hasMatch();
}

bool SchemeHandlers::isStandard(const QString &scheme)
{
    static const QSet<QString> standard = { QStringLiteral("https"), QStringLiteral("http") };
    return standard.contains(scheme.toLower());
}

bool SchemeHandlers::opens(const QString &scheme) const
{
    return isStandard(scheme) || hasHandler(scheme.toLower());
}

std::shared_ptr<const SchemeHandlers> SchemeHandlers::shared()
{
    if (std::shared_ptr<const SchemeHandlers> installed
        = SharedInstance<const SchemeHandlers>::installedShared())
        return installed;
    static const auto xdg = std::make_shared<XdgSchemeHandlers>(); // outside the application
    return xdg;
}

void SchemeHandlers::setShared(std::shared_ptr<const SchemeHandlers> handlers)
{
    SharedInstance<const SchemeHandlers>::install(std::move(handlers));
}

bool XdgSchemeHandlers::hasHandler(const QString &scheme) const
{
    const QString key = scheme.toLower();
    if (!isSchemeName(key))
        return false;
    {
        QMutexLocker lock(&m_mutex);
        const auto known = m_known.constFind(key);
        if (known != m_known.cend())
            return *known;
    }

    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
        { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + key });
    bool named = false;
    if (query.waitForStarted(3000) && query.waitForFinished(3000)
        && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0) {
        // The answer is the handler's desktop file name, or nothing when none is set.
        named = !QString::fromUtf8(query.readAllStandardOutput()).trimmed().isEmpty();
    } else {
        qCWarning(lcPeople) << "xdg-mime could not tell the handler of" << key << query.errorString();
        query.kill();
        query.waitForFinished(1000);
    }

    QMutexLocker lock(&m_mutex);
    m_known.insert(key, named);
    return named;
}

void XdgSchemeHandlers::forget()
{
    QMutexLocker lock(&m_mutex);
    m_known.clear();
}

FixedSchemeHandlers::FixedSchemeHandlers(QSet<QString> schemes)
    : m_schemes(std::move(schemes))
{ }

bool FixedSchemeHandlers::hasHandler(const QString &scheme) const
{
    return m_schemes.contains(scheme.toLower());
}

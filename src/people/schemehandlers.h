#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

// Whether some program on this computer opens links of a scheme. Web, e-mail and telephone links
// open through the desktop's own handlers; text-message and other messaging schemes have no
// handler on a stock desktop, so their routes are offered only where one is set. Tests use
// FixedSchemeHandlers so that they do not depend on the machine.
class SchemeHandlers
{
public:
    virtual ~SchemeHandlers() = default;

    // Whether a program is named as the handler of the scheme (lower-case, without the colon).
    virtual bool hasHandler(const QString &scheme) const = 0;

    // Schemes opened without asking: the desktop always has a way to try them.
    static bool isStandard(const QString &scheme);
    // A standard scheme, or one with a named handler.
    bool opens(const QString &scheme) const;
};

// Asks xdg-mime for the default handler of x-scheme-handler/<scheme>, once per scheme.
class XdgSchemeHandlers : public SchemeHandlers
{
public:
    bool hasHandler(const QString &scheme) const override;
    // Forgets the answers, so a handler installed since is seen.
    void forget();

private:
    mutable QMutex m_mutex;
    mutable QHash<QString, bool> m_known;
};

// A test double: the schemes given have a handler, no others.
class FixedSchemeHandlers : public SchemeHandlers
{
public:
    explicit FixedSchemeHandlers(QSet<QString> schemes = {});
    bool hasHandler(const QString &scheme) const override;

private:
    QSet<QString> m_schemes;
};

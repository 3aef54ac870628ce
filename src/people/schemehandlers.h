#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>

// Whether some program on this computer opens links of a scheme. Web links open through the
// desktop's browser; every other scheme (e-mail, text messages, telephone) is offered only where
// a program is named as its handler, since xdg-open fails for a scheme nobody takes. Tests use
// FixedSchemeHandlers so that they do not depend on the machine.
class SchemeHandlers
{
public:
    virtual ~SchemeHandlers() = default;

    // Whether a program is named as the handler of the scheme (lower-case, without the colon).
    virtual bool hasHandler(const QString &scheme) const = 0;

    // Whether a text may be asked about as a scheme: letters, digits, "+", "-" and ".", beginning
    // with a letter (lower-case).
    static bool isSchemeName(const QString &scheme);
    // Schemes opened without asking: the desktop always has a way to try them.
    static bool isStandard(const QString &scheme);
    // A standard scheme, or one with a named handler.
    bool opens(const QString &scheme) const;

    // The handlers every offer and every open of the application asks: xdg-mime's answers unless
    // replaced. setShared(nullptr) restores them.
    static std::shared_ptr<const SchemeHandlers> shared();
    static void setShared(std::shared_ptr<const SchemeHandlers> handlers);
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

#pragma once

#include "people/recentanswers.h"

#include <QSet>
#include <QString>

#include <memory>

// Whether some program on this computer opens links of a scheme. Every scheme (web links, e-mail,
// text messages, telephone) is offered only where a program takes it, since xdg-open fails for a
// scheme nobody takes and the desktop still reports the link as opened: a machine without a
// browser has no handler for https either. Tests use FixedSchemeHandlers so that they do not
// depend on the machine.
class SchemeHandlers
{
public:
    virtual ~SchemeHandlers() = default;

    // Whether a program is named as the handler of the scheme (lower-case, without the colon).
    virtual bool hasHandler(const QString &scheme) const = 0;

    // Whether a text may be asked about as a scheme: letters, digits, "+", "-" and ".", beginning
    // with a letter (lower-case).
    static bool isSchemeName(const QString &scheme);
    // Whether links of the scheme open here, in any case.
    bool opens(const QString &scheme) const;

    // The handlers every offer and every open of the application asks: xdg-mime's answers unless
    // replaced. setShared(nullptr) restores them.
    static std::shared_ptr<const SchemeHandlers> shared();
    static void setShared(std::shared_ptr<const SchemeHandlers> handlers);
};

// Asks xdg-mime for the default handler of x-scheme-handler/<scheme>, else looks for an installed
// application (a desktop entry in the XDG applications folders) that declares the scheme, as the
// desktop's opener falls back to one when no default is set. An answer is kept for a few seconds,
// so a handler installed while Velka runs is seen on a page shown after that.
class XdgSchemeHandlers : public SchemeHandlers
{
public:
    bool hasHandler(const QString &scheme) const override;

    // Whether a desktop entry in the applications folders declares x-scheme-handler/<scheme>.
    static bool declaredByAnApplication(const QString &scheme);

private:
    mutable RecentAnswers<bool> m_known;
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

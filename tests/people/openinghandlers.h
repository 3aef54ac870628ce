#pragma once

// For a test that offers or opens routes: web links, text messages and e-mail open here (or the
// schemes given) for the life of the object, whatever this computer has set.

#include "people/schemehandlers.h"

#include <QSet>
#include <QString>

#include <memory>

struct OpeningHandlers
{
    explicit OpeningHandlers(QSet<QString> schemes = { QStringLiteral("sms"), QStringLiteral("mailto"),
                                 QStringLiteral("https"), QStringLiteral("http") })
    {
        SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(std::move(schemes)));
    }
    ~OpeningHandlers() { SchemeHandlers::setShared(nullptr); }
    OpeningHandlers(const OpeningHandlers &) = delete;
    OpeningHandlers &operator=(const OpeningHandlers &) = delete;
};

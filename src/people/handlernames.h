#pragma once

#include "people/recentanswers.h"

#include <QHash>
#include <QString>

#include <memory>

// The name of the application that opens a link scheme on this computer ("Thunderbird" for
// mailto), so that a send button and "Written in …" name the program the line really goes to.
// The application's owners install the desktop's answer; outside the application, and in tests
// unless one installs its own, no scheme has a named program and the texts say "e-mail" or "text
// message" instead.
class HandlerNames
{
public:
    virtual ~HandlerNames() = default;

    // The program's name, or nothing when none is named or its entry gives no name.
    virtual QString name(const QString &scheme) const = 0;

    // The names every route text reads.
    static const HandlerNames &current();
    // Replaces them (null for none), in the slot the application's owner fills; tests call this on the
    // main thread.
    static void install(std::shared_ptr<const HandlerNames> names);
};

// Asks xdg-mime for the default handler of x-scheme-handler/<scheme> and reads the Name of that
// desktop entry; an answer is kept for a few seconds, so a default changed while Velka runs is named
// on a page shown after that.
class XdgHandlerNames : public HandlerNames
{
public:
    QString name(const QString &scheme) const override;

    // The Name of a desktop entry's text: the [Desktop Entry] group's "Name[lang_COUNTRY]",
    // "Name[lang]" or "Name", in that order, for the locale's language.
    static QString entryName(const QString &entry, const QString &localeName);

private:
    mutable RecentAnswers<QString> m_known;
};

// A test double: the names given, by scheme.
class FixedHandlerNames : public HandlerNames
{
public:
    explicit FixedHandlerNames(QHash<QString, QString> names = {});
    QString name(const QString &scheme) const override;

private:
    QHash<QString, QString> m_names;
};

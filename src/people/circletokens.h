#pragma once

// What the circles field offers and takes: the known and suggested circle names a person is not in
// yet (one circle however it is spelled), how a suggested one is marked, and when a typed new name
// adds anything. Pure functions; the owner adds names by the circle-name rules.

#include <QString>
#include <QStringList>

#include <optional>

class CircleTokens
{
public:
    CircleTokens() = delete;

    // The suggested names, then the known ones, without those the person is in already (by circle
    // key) and without repeats (exact text).
    static QStringList offered(
        const QStringList &circles, const QStringList &known, const QStringList &suggested);
    // The menu entry of an offered name: the name, and " — where you met" when it is suggested.
    static QString menuTitle(const QString &name, const QStringList &suggested);
    // The name to add from the new-circle field: the text as typed when it cleans to a circle name,
    // none otherwise. The field closes either way.
    static std::optional<QString> submitted(const QString &typed);

    // Texts of the chips and the menu.
    static QString menuLabel();
    static QString newCircleItem();
    static QString newCirclePrompt();
};

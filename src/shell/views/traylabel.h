#pragma once

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QString>

class KeepWarmBoard;

// What the tray icon shows for the Keep Warm board: the filled flame with the number of people going
// cold while there are any, the plain flame alone while nobody is; the tooltip says the same in words.
struct TrayLabel
{
    Q_DECLARE_TR_FUNCTIONS(TrayLabel)

public:
    // The number of people on the board's going-cold list.
    int count = 0;

    static TrayLabel of(const KeepWarmBoard &board);

    // "Velka, 3 going cold"; "Velka" while nobody is going cold.
    QString toolTip() const;
    // The number drawn on the flame; empty while nobody is going cold.
    QString countText() const;
    // The icon, painted for every size and pixel ratio the desktop asks for.
    QIcon icon() const;
    // The icon painted into a square of `side` device-independent pixels at `ratio`.
    QPixmap pixmap(int side, qreal ratio) const;

    friend bool operator==(const TrayLabel &, const TrayLabel &) = default;
};

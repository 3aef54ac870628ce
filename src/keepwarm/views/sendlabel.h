#pragma once

// The labels of the send controls, shared by the detail pages' send bar, the project page's person
// rows and the board rows' menus: a route's title and symbol by its channel, the copy and reword
// labels, and a route's entry in a row's menu.

#include "people/sendroute.h"

#include <QIcon>
#include <QList>
#include <QString>

class QAbstractButton;
class QAction;
class QMenu;

struct SendLabel
{
    QString title;
    QString symbol;

    friend bool operator==(const SendLabel &, const SendLabel &) = default;
};

// "Open in Messages" with "message", "Email" with "envelope", "WhatsApp" with
// "bubble.left.and.bubble.right", "Signal" with "lock.shield", "LinkedIn" with "briefcase".
SendLabel routeLabel(const SendRoute &route);
SendLabel routeLabel(SendRoute::Channel channel);
// The symbol alone, tinted with the text colour when painted.
QIcon routeIcon(const QString &symbol);
// The title with "doc.on.doc".
SendLabel copyMessageLabel(const QString &title);
// "Reword" with "arrow.triangle.2.circlepath".
SendLabel rewordLabel();
// A route's entry in a row's menus: its label, with " Again" after the first route's title while
// a line the row sent waits for the user's word.
SendLabel sendMenuLabel(const SendRoute &route, const QList<SendRoute> &routes, bool waiting);

// Gives the button the label's title and symbol.
void applyLabel(QAbstractButton *button, const SendLabel &label);
// Adds an entry with the label's title and symbol to the menu.
QAction *addLabelAction(QMenu *menu, const SendLabel &label);

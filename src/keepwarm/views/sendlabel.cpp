#include "keepwarm/views/sendlabel.h"

#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

SendLabel routeLabel(SendRoute::Channel channel)
{
    switch (channel) {
    case SendRoute::Channel::messages:
        return { QStringLiteral("Open in Messages"), QStringLiteral("message") };
    case SendRoute::Channel::email:
        return { QStringLiteral("Email"), QStringLiteral("envelope") };
    case SendRoute::Channel::whatsApp:
        return { QStringLiteral("WhatsApp"), QStringLiteral("bubble.left.and.bubble.right") };
    case SendRoute::Channel::signal:
        return { QStringLiteral("Signal"), QStringLiteral("lock.shield") };
    case SendRoute::Channel::linkedIn:
        return { QStringLiteral("LinkedIn"), QStringLiteral("briefcase") };
    }
    return {};
}

SendLabel routeLabel(const SendRoute &route)
{
    return routeLabel(route.channel);
}

QIcon routeIcon(const QString &symbol)
{
    return symbolIcon(symbol, [] { return textColor(TextStyle::primary); });
}

SendLabel copyMessageLabel(const QString &title)
{
    return { title, QStringLiteral("doc.on.doc") };
}

SendLabel rewordLabel()
{
    return { QStringLiteral("Reword"), QStringLiteral("arrow.triangle.2.circlepath") };
}

SendLabel sendMenuLabel(const SendRoute &route, const QList<SendRoute> &routes, bool waiting)
{
    SendLabel label = routeLabel(route);
    if (waiting && !routes.isEmpty() && routes.first() == route)
        label.title += QStringLiteral(" Again");
    return label;
}

void applyLabel(QAbstractButton *button, const SendLabel &label)
{
    button->setText(label.title);
    button->setIcon(routeIcon(label.symbol));
}

QAction *addLabelAction(QMenu *menu, const SendLabel &label)
{
    return menu->addAction(routeIcon(label.symbol), label.title);
}

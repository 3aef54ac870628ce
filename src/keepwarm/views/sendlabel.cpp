/*
 * Builds the title and symbol pairs that send controls show and puts them on buttons and menu
 * entries. A SendLabel holds plain strings; applyLabel and addLabelAction turn its symbol into an
 * icon through routeIcon at the last step, so labels can be compared without painting.
 */
#include "keepwarm/views/sendlabel.h"

#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {
struct SendLabelText
{
    Q_DECLARE_TR_FUNCTIONS(SendLabelText)
};
} // namespace

SendLabel routeLabel(SendRoute::Channel channel)
{
    return { SendRoute::label(channel), SendRoute::symbol(channel) };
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
    return { SendLabelText::tr("Reword"), QStringLiteral("arrow.triangle.2.circlepath") };
}

SendLabel sendMenuLabel(const SendRoute &route, const QList<SendRoute> &routes, bool waiting)
{
    SendLabel label = routeLabel(route);
    // Routes Email and Signal with waiting true give "Email Again" and a plain "Signal". The empty
    // check must come before first(), which needs an element.
    if (waiting && !routes.isEmpty() && routes.first() == route)
        label.title = SendLabelText::tr("%1 Again").arg(label.title);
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

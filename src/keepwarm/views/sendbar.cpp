/*
 * Offers a list of send routes as a row of controls: the first route becomes the primary button
 * and the rest go into the overflow menu. The setters for routes, label and flags store a value
 * and call refresh, which derives labels, tooltips, visibility and menu from the stored state.
 * Changing the extra widget goes through arrange instead, which refills the row in its fixed
 * order. The bar sends nothing itself: clicks end in the m_onSend, m_onCopy and m_onReword
 * callbacks, which may be unset.
 */
#include "keepwarm/views/sendbar.h"

#include "keepwarm/views/leads.h"
#include "keepwarm/views/pageparts.h"
#include "keepwarm/views/sendlabel.h"
#include "people/sendroute.h"
#include "ui/shortcuttext.h"
#include "ui/views/appfonts.h"
#include "ui/views/flowlayout.h"

#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace {
// The small control size of the look.

QKeySequence copyKeys()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
}

QPushButton *smallButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    setScaledFont(button, controlPoints);
    button->setAutoDefault(false);
    return button;
}
} // namespace

SendBar::SendBar(QWidget *parent)
    : QWidget(parent)
    , m_row(new FlowLayout(8, 6, this))
    , m_primary(smallButton(this))
    , m_copy(smallButton(this))
    , m_reword(smallButton(this))
    , m_more(new QToolButton(this))
    , m_menu(new QMenu(this))
    , m_copyKeys(new QShortcut(copyKeys(), this))
{
    // The controls wrap onto a second line in a narrow pane rather than leave it.
    m_row->setContentsMargins(0, 0, 0, 0);
    arrange();

    applyLabel(m_copy, copyMessageLabel(tr("Copy")));
    applyLabel(m_reword, rewordLabel());
    m_reword->setToolTip(tr("Try a different phrasing"));
    Leads::apply(m_copy, false);
    Leads::apply(m_reword, false);

    m_more->setIcon(routeIcon(QStringLiteral("ellipsis")));
    m_more->setToolTip(tr("More ways to send"));
    m_more->setAccessibleName(tr("More ways to send"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setMenu(m_menu);
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    m_more->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setScaledFont(m_more, controlPoints);

    // The key works wherever the focus is in the window, so refresh disables the shortcut while
    // m_copyKey is off, and the bar then leaves those keys alone.
    m_copyKeys->setContext(Qt::WindowShortcut);
    connect(m_primary, &QPushButton::clicked, this, [this] {
        // The list is read at click time, and first() must not be called on an empty one.
        if (!m_routes.isEmpty())
            send(m_routes.first());
    });
    connect(m_copy, &QPushButton::clicked, this, [this] {
        if (m_onCopy)
            m_onCopy();
    });
    connect(m_copyKeys, &QShortcut::activated, this, [this] {
        if (m_copyKey && m_copy->isEnabled())
            m_copy->click();
    });
    connect(m_reword, &QPushButton::clicked, this, [this] {
        if (m_onReword)
            m_onReword();
    });
    refresh();
}

void SendBar::setRoutes(const QList<SendRoute> &routes)
{
    // An equal list returns early, which spares the menu and its actions a rebuild.
    if (routes == m_routes)
        return;
    m_routes = routes;
    refresh();
}

void SendBar::setPrimaryLabel(const std::optional<QString> &label)
{
    m_primaryLabel = label;
    refresh();
}

void SendBar::setCanReword(bool canReword)
{
    m_canReword = canReword;
    refresh();
}

void SendBar::setLeads(bool leads)
{
    m_leads = leads;
    refresh();
}

void SendBar::setCopyKey(bool copyKey)
{
    m_copyKey = copyKey;
    refresh();
}

void SendBar::setExtra(QWidget *extra)
{
    if (m_extra == extra)
        return;
    // The bar owns its extra, so a new one deletes the one before; the check above keeps the same
    // widget from being deleted and then used.
    delete m_extra;
    m_extra = extra;
    if (extra)
        extra->setParent(this);
    arrange();
    // Shown at once, unless the page hid it on purpose.
    if (extra && !extra->testAttribute(Qt::WA_WState_ExplicitShowHide))
        extra->show();
}

void SendBar::arrange()
{
    // Deleting a taken item drops only the layout's entry; the control itself lives on and is
    // added again below.
    while (QLayoutItem *item = m_row->takeAt(0))
        delete item;
    for (QWidget *control : { static_cast<QWidget *>(m_primary), static_cast<QWidget *>(m_copy),
             static_cast<QWidget *>(m_reword), m_extra.data(), static_cast<QWidget *>(m_more) }) {
        // The extra is the one entry that may be null, when none is set.
        if (control)
            m_row->addWidget(control);
    }
}

bool SendBar::runLeadingAction()
{
    if (!m_leads || m_routes.isEmpty() || !m_primary->isEnabled())
        return false;
    m_primary->click();
    return true;
}

SendRoute SendBar::withText(
    const SendRoute &route, const Contact &person, const QString &text, const QString &subject)
{
    // Builds the routes anew for this text and picks the one on the same channel. If the person
    // has no route on that channel, the given route comes back unchanged.
    for (const SendRoute &fresh : SendRoute::routes(person, text, subject, SendRoute::localeRegion())) {
        if (fresh.channel == route.channel)
            return fresh;
    }
    return route;
}

void SendBar::refresh()
{
    const bool hasPrimary = !m_routes.isEmpty();
    m_primary->setVisible(hasPrimary);
    if (hasPrimary) {
        SendLabel label = routeLabel(m_routes.first());
        // Only the title is replaced; the rest of the route's label stays.
        if (m_primaryLabel)
            label.title = *m_primaryLabel;
        applyLabel(m_primary, label);
        Leads::apply(m_primary, m_leads);
        m_primary->setToolTip(
            tr("%1 — you press Send").arg(label.title + (m_leads ? Leads::hint() : QString())));
    } else {
        Leads::apply(m_primary, false);
    }

    m_copyKeys->setEnabled(m_copyKey);
    m_copy->setToolTip(
        m_copyKey ? tr("Copy the message %1").arg(shortcutHint(copyKeys())) : tr("Copy the message"));
    m_reword->setVisible(m_canReword);

    m_menu->clear();
    // Starts at 1 because route 0 is the primary button: three routes make two menu entries, and a
    // single route makes none, so the menu button is hidden below.
    for (qsizetype i = 1; i < m_routes.size(); ++i) {
        const SendRoute route = m_routes.at(i);
        QAction *action = addLabelAction(m_menu, routeLabel(route));
        // The lambda holds its own copy of the route, so it does not depend on m_routes staying as
        // it is.
        connect(action, &QAction::triggered, this, [this, route] { send(route); });
    }
    m_more->setVisible(m_routes.size() >= 2);
}

void SendBar::send(const SendRoute &route)
{
    if (m_onSend)
        m_onSend(route);
}

#include "moc_sendbar.cpp"

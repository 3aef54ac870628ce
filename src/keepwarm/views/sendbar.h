#pragma once

#include "people/sendroute.h"
#include "store/contact.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QMenu;
class QPushButton;
class QShortcut;
class QToolButton;

// The row under a drafted line: the primary route's button, Copy, Reword, one control of the page's
// own, and the "More ways to send" menu with the other routes. The bar only reports which control
// was used, through the closures the page sets; the page sends, copies and logs through Outreach.
// Every send goes through another app, and the tooltips say the user presses Send there.
//
// The leading primary button runs on the window's Ctrl+Return through the page (runLeadingAction);
// the bar binds that key nowhere itself. Ctrl+Shift+C copies while copyKey is set.
class SendBar : public QWidget
{
    Q_OBJECT

public:
    explicit SendBar(QWidget *parent = nullptr);

    // The ways to reach the person, the first being the primary.
    void setRoutes(const QList<SendRoute> &routes);
    QList<SendRoute> routes() const { return m_routes; }
    // The primary button's title in place of the channel's own.
    void setPrimaryLabel(const std::optional<QString> &label);
    void setCanReword(bool canReword);
    // The primary button is the page's leading action.
    void setLeads(bool leads);
    bool leads() const { return m_leads; }
    void setCopyKey(bool copyKey);
    // The page's control after Reword (the bar takes it over); null removes it.
    void setExtra(QWidget *extra);

    void setOnSend(std::function<void(const SendRoute &)> onSend) { m_onSend = std::move(onSend); }
    void setOnCopy(std::function<void()> onCopy) { m_onCopy = std::move(onCopy); }
    void setOnReword(std::function<void()> onReword) { m_onReword = std::move(onReword); }

    // Presses the primary button when it leads; false otherwise.
    bool runLeadingAction();

    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *rewordButton() const { return m_reword; }
    QToolButton *moreButton() const { return m_more; }
    QMenu *moreMenu() const { return m_menu; }
    QShortcut *copyShortcut() const { return m_copyKeys; }

    // The route of the same channel with `text` written in: the line the user edited after the
    // routes were made goes out as edited. The route as given when the person no longer has it.
    static SendRoute withText(const SendRoute &route, const Contact &person, const QString &text,
        const QString &subject = QString());

private:
    void refresh();
    void send(const SendRoute &route);

    QList<SendRoute> m_routes;
    std::optional<QString> m_primaryLabel;
    bool m_canReword = true;
    bool m_leads = false;
    bool m_copyKey = false;
    std::function<void(const SendRoute &)> m_onSend;
    std::function<void()> m_onCopy;
    std::function<void()> m_onReword;

    QHBoxLayout *m_row;
    QPushButton *m_primary;
    QPushButton *m_copy;
    QPushButton *m_reword;
    QPointer<QWidget> m_extra;
    QToolButton *m_more;
    QMenu *m_menu;
    QShortcut *m_copyKeys;
};

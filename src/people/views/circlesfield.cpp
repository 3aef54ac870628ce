/*
 * Shows circles as a row of chips that ends in either a menu button or a name field. setCircles()
 * brings in the lists and rebuild() lays out the row. Picking from the menu, typing a name or
 * removing a chip only emits addRequested or removeRequested, so the chips change when the owner
 * calls setCircles() again. m_naming decides which end widget shows: startNaming() sets it,
 * cancelNaming() clears it, and both rebuild.
 */
#include "people/views/circlesfield.h"

#include "people/circletokens.h"
#include "people/views/editfield.h"
#include "people/views/token.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/clearlayout.h"
#include "ui/views/flowlayout.h"
#include "ui/views/symbolview.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

CirclesField::CirclesField(bool editing, std::function<void(const QString &)> onOpen, QWidget *parent)
    : QWidget(parent)
    , m_editing(editing)
    , m_onOpen(std::move(onOpen))
    , m_flow(new FlowLayout(6, 6, this))
    , m_menuButton(new QToolButton(this))
    , m_nameField(new EditField(CircleTokens::newCirclePrompt(), 12, QFont::Normal, this))
{
    m_menuButton->setText(CircleTokens::menuLabel());
    m_menuButton->setIcon(symbolIcon(QStringLiteral("plus"), []() { return warmText(); }));
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setCursor(Qt::PointingHandCursor);
    m_menuButton->setFixedHeight(qRound(22 * TextSize::shared().scale()));
    setScaledFont(m_menuButton, 12, QFont::Medium);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0 2px; color: %1; } "
                                               "QToolButton::menu-indicator { image: none; width: 0; }")
                                    .arg(warmText().name()));
    auto *menu = new QMenu(m_menuButton);
    m_menuButton->setMenu(menu);
    // The menu is filled each time it opens, so new known or suggested circles need no work until
    // then.
    connect(menu, &QMenu::aboutToShow, this, [this, menu]() {
        menu->clear();
        const QStringList names = offered();
        for (const QString &name : names)
            menu->addAction(CircleTokens::menuTitle(name, m_suggested), this,
                [this, name]() { Q_EMIT addRequested(name); });
        if (!names.isEmpty())
            menu->addSeparator();
        menu->addAction(CircleTokens::newCircleItem(), this, [this]() {
            // After the menu has closed, so the field keeps the focus it takes.
            QTimer::singleShot(0, this, &CirclesField::startNaming);
        });
    });

    const double scale = TextSize::shared().scale();
    m_nameField->setFixedSize(qRound(150 * scale), qRound(22 * scale));
    m_nameField->setTextMargins(4, 0, 4, 0);
    // Sends the field's keys through eventFilter(), which handles Escape.
    m_nameField->installEventFilter(this);
    m_nameField->hide();
    connect(m_nameField, &QLineEdit::returnPressed, this, &CirclesField::submitName);
    // Leaving the field drops the typed name. submitName() clears m_naming before the field is
    // hidden, so a loss of focus caused by hiding does nothing here.
    connect(m_nameField, &EditField::focusLeft, this, [this]() {
        if (m_naming)
            cancelNaming();
    });
}

QStringList CirclesField::offered() const
{
    return CircleTokens::offered(m_circles, m_known, m_suggested);
}

QStringList CirclesField::menuTitles() const
{
    // Mirrors the menu built in the constructor, with an empty string for the separator; a change
    // to one belongs in the other.
    QStringList titles;
    const QStringList names = offered();
    for (const QString &name : names)
        titles.append(CircleTokens::menuTitle(name, m_suggested));
    if (!names.isEmpty())
        titles.append(QString());
    titles.append(CircleTokens::newCircleItem());
    return titles;
}

void CirclesField::setCircles(
    const QStringList &circles, const QStringList &known, const QStringList &suggested)
{
    // m_built lets the first call through even when all the lists are empty and equal the initial
    // members; otherwise the menu button would not be laid out.
    if (m_built && circles == m_circles && known == m_known && suggested == m_suggested)
        return;
    // Known and suggested circles appear only in the menu, so a change in them alone leaves the
    // chips in place.
    const bool chipsChange = !m_built || circles != m_circles;
    m_circles = circles;
    m_known = known;
    m_suggested = suggested;
    if (chipsChange)
        rebuild();
}

void CirclesField::rebuild()
{
    m_built = true;
    // A chip's own click can lead here, through removeRequested and the owner's setCircles(), so
    // chips are deleted later, not while their call is running. The button and the field are
    // listed because they are used again below.
    clearLayout(m_flow, ClearedWidgets::deletedLater, { m_menuButton, m_nameField });
    for (const QString &circle : m_circles) {
        // Stays empty without m_onOpen, as calling through an empty std::function would throw.
        std::function<void()> open;
        if (m_onOpen)
            open = [this, circle]() { m_onOpen(circle); };
        m_flow->addWidget(new Token(
            Token::Kind::circle, circle, m_editing, open,
            [this, circle]() { Q_EMIT removeRequested(circle); }, this));
    }
    m_flow->addWidget(m_naming ? static_cast<QWidget *>(m_nameField) : m_menuButton);
    m_nameField->setVisible(m_naming);
    m_menuButton->setVisible(!m_naming);
}

void CirclesField::startNaming()
{
    if (m_naming)
        return;
    // Set before rebuild(), which reads it to show the field; focus comes last because a hidden
    // widget cannot take it.
    m_naming = true;
    m_nameField->clear();
    rebuild();
    m_nameField->setFocus(Qt::OtherFocusReason);
}

void CirclesField::submitName()
{
    // The text must be read before cancelNaming() clears it. The signal goes out last, so an owner
    // that answers with setCircles() finds naming already over. A name that is not accepted just
    // closes the field.
    const std::optional<QString> name = CircleTokens::submitted(m_nameField->text());
    cancelNaming();
    if (name)
        Q_EMIT addRequested(*name);
}

void CirclesField::cancelNaming()
{
    if (!m_naming)
        return;
    m_naming = false;
    m_nameField->clear();
    rebuild();
}

bool CirclesField::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (watched == m_nameField && key && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape closes the name field before any shortcut of the form around it sees the key.
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver Escape as an ordinary key press instead of
            // firing a shortcut; that press then closes the field below.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            cancelNaming();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_circlesfield.cpp"

/*
 * Shows a contact as an avatar beside a column of name, work line and an optional extra widget.
 * The constructor builds the column, then calls setContact and setExtra, the same methods that
 * serve later changes. The column layout is a member because setExtra still adds to it and removes
 * from it after construction.
 */
#include "keepwarm/views/personhero.h"

#include "keepwarm/views/elidedlabel.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr double avatarSize = 56;
constexpr double namePoints = 20;
constexpr double workPoints = 13;
}

PersonHero::PersonHero(const Contact &contact, QWidget *extra, QWidget *parent)
    : QWidget(parent)
    , m_avatar(new Avatar(contact, avatarSize, this))
    , m_name(new ElidedLabel(this))
    , m_work(new ElidedLabel(this))
    , m_lines(new QVBoxLayout)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(3);
    setScaledFont(m_name, namePoints, QFont::DemiBold);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setScaledFont(m_work, workPoints);
    applyTextStyle(m_work, TextStyle::secondary);
    m_lines->addWidget(m_name);
    m_lines->addWidget(m_work);
    row->addLayout(m_lines, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setContact(contact);
    setExtra(extra);
}

void PersonHero::setContact(const Contact &contact)
{
    m_contact = contact;
    m_avatar->setContact(contact);
    m_name->setFullText(contact.fullName());
    m_work->setFullText(contact.workLine());
    m_work->setVisible(!contact.workLine().isEmpty());
    setAccessibleName(contact.fullName());
}

void PersonHero::setExtra(QWidget *extra)
{
    // Without this return, setting the current extra again would delete it below and then use it.
    if (m_extra == extra)
        return;
    if (m_extra) {
        m_lines->removeWidget(m_extra);
        delete m_extra;
    }
    m_extra = extra;
    if (!extra)
        return;
    // Adding it to the layout makes the hero its parent, and with that its owner.
    m_lines->addWidget(extra, 0, Qt::AlignLeft);
    // Shown at once, unless the page hid it on purpose.
    if (!extra->testAttribute(Qt::WA_WState_ExplicitShowHide))
        extra->show();
}

QString PersonHero::name() const
{
    return m_name->fullText();
}

QString PersonHero::workLine() const
{
    // isVisibleTo tells whether the label would show once the hero does, so the answer is right
    // even before the hero is on screen.
    return m_work->isVisibleTo(this) ? m_work->fullText() : QString();
}

#include "moc_personhero.cpp"

#pragma once

#include "store/contact.h"

#include <QPointer>
#include <QWidget>

class Avatar;
class ElidedLabel;
class QVBoxLayout;

// The head of a page about one person: the avatar at 56 points, then the full name (20 points,
// semibold), the work line under it when there is one (13 points, secondary), and an optional
// extra view the page adds (an overdue pill, a prompt). A long name or work line is cut with an
// ellipsis rather than widening the page.
class PersonHero : public QWidget
{
    Q_OBJECT

public:
    explicit PersonHero(const Contact &contact, QWidget *extra = nullptr, QWidget *parent = nullptr);

    void setContact(const Contact &contact);
    const Contact &contact() const { return m_contact; }
    // Puts the view under the name and work line (the hero takes it over), replacing and deleting
    // the one there before; null removes it.
    void setExtra(QWidget *extra);
    QWidget *extra() const { return m_extra; }

    QString name() const;
    QString workLine() const;
    ElidedLabel *nameLabel() const { return m_name; }
    ElidedLabel *workLabel() const { return m_work; }
    Avatar *avatar() const { return m_avatar; }

private:
    Contact m_contact;
    Avatar *m_avatar;
    ElidedLabel *m_name;
    ElidedLabel *m_work;
    QVBoxLayout *m_lines;
    QPointer<QWidget> m_extra;
};

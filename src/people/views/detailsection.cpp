/*
 * Keeps the rows and the hairlines under them in two lists that addRow fills together and
 * clearRows empties together. The heading and its line are in neither list, so they stay when the
 * rows go.
 */
#include "people/views/detailsection.h"

#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget *hairline(QWidget *parent)
{
    auto *rule = new QFrame(parent);
    rule->setFixedHeight(1);
    // A plain child widget does not paint its background, so without this the colour set below
    // would not show.
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, Theme::rule());
    rule->setPalette(palette);
    return rule;
}

} // namespace

DetailSection::DetailSection(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_title->setTextFormat(Qt::PlainText);
    setScaledFont(m_title, 11, QFont::DemiBold);
    applyTextStyle(m_title, TextStyle::secondary);
    m_title->setAccessibleName(title);
    m_title->setAccessibleDescription(QStringLiteral("heading"));
    m_layout->addWidget(m_title);
    m_layout->addSpacing(4);
    m_layout->addWidget(hairline(this));
    setAccessibleName(title);
}

QString DetailSection::title() const
{
    return m_title->text();
}

void DetailSection::addRow(QWidget *row)
{
    row->setParent(this);
    m_layout->addWidget(row);
    QWidget *rule = hairline(this);
    m_layout->addWidget(rule);
    // A widget given a new parent is hidden, and so is a row that clearRows kept; both need
    // showing.
    row->show();
    m_rows.append(row);
    m_rules.append(rule);
}

void DetailSection::addRows(const QList<QWidget *> &rows)
{
    // Only a section that was not hidden before is shown at the end, so one its owner hid stays
    // hidden.
    const bool shown = !isHidden();
    if (shown && rows.size() > 1)
        hide();
    for (QWidget *row : rows)
        addRow(row);
    if (shown)
        show();
}

void DetailSection::clearRows(const QList<QWidget *> &keep)
{
    for (QWidget *row : std::as_const(m_rows)) {
        m_layout->removeWidget(row);
        if (keep.contains(row)) {
            // Kept for the next page: hidden, and still owned, so it goes with the page.
            row->hide();
        } else {
            // Deletion waits for the event loop, since the row may still be handling the event
            // that led here; hiding it takes it off the page at once.
            row->deleteLater();
            row->hide();
        }
    }
    for (QWidget *rule : std::as_const(m_rules)) {
        m_layout->removeWidget(rule);
        rule->deleteLater();
    }
    m_rows.clear();
    m_rules.clear();
}

#include "moc_detailsection.cpp"

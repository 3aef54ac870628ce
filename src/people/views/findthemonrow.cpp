/*
 * Rebuilds a line of search links whenever the person's details lead to other searches, and opens
 * the clicked one through RouteOpener. The notice under the line is shared by the links: a failure
 * fills it, and a later success or a rebuild clears it.
 */
#include "people/views/findthemonrow.h"

#include "people/linkfields.h"
#include "people/peoplelog.h"
#include "people/routeopener.h"
#include "people/views/inlinenotice.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/clearlayout.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FindThemOnRow::FindThemOnRow(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout)
    , m_notice(new InlineNotice(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(4);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(12);
    column->addLayout(m_row);
    column->addWidget(m_notice);
}

void FindThemOnRow::setPerson(
    const QString &firstName, const QString &lastName, const QString &company, const QStringList &links)
{
    const QList<LinkFields::Search> searches = LinkFields::searches(firstName, lastName, company, links);
    // The addresses, one per line, stand for the whole row: if they are the same as last time, the
    // widgets and a notice still showing are left alone.
    QString key;
    for (const auto &search : searches)
        key += search.address.toString() + u'\n';
    // The count matters on the first call: with no searches the key is empty, just like the
    // initial m_key, and the row would otherwise never be built.
    if (key == m_key && m_row->count() > 0)
        return;
    m_key = key;
    m_names.clear();
    // A notice about an old search would make no sense beside the new links.
    m_notice->setNotice(QString(), false);
    clearLayout(m_row, ClearedWidgets::deletedLater);
    auto *label = new QWidget(this);
    auto *labelRow = new QHBoxLayout(label);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(3);
    // The colour is looked up through the label whenever the function is called. The label is the
    // symbol's parent, so the captured pointer lasts as long as the symbol.
    labelRow->addWidget(new SymbolView(
        QStringLiteral("magnifyingglass"), 11, [label]() { return textColor(TextStyle::secondary, label); },
        label));
    auto *text = new QLabel(tr("Find them on"), label);
    setScaledFont(text, 11, QFont::Medium);
    applyTextStyle(text, TextStyle::secondary);
    labelRow->addWidget(text);
    m_row->addWidget(label);
    for (const auto &search : searches) {
        auto *link = new QPushButton(search.name, this);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setIcon(symbolIcon(QStringLiteral("arrow.up.right"), []() { return warmText(); }));
        link->setLayoutDirection(Qt::RightToLeft); // the symbol after the name
        link->setToolTip(LinkFields::searchHelp(search.name));
        setScaledFont(link, 11, QFont::Medium);
        link->setStyleSheet(
            QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }").arg(warmText().name()));
        // The click comes after the list of searches is gone, so the link's handler holds its own
        // copy of the address.
        const QUrl address = search.address;
        connect(link, &QPushButton::clicked, this, [this, address]() {
            const RouteOpener::Outcome outcome = RouteOpener().open(address);
            if (outcome == RouteOpener::Outcome::opened) {
                m_notice->setNotice(QString(), false);
                return;
            }
            qCWarning(lcPeople) << "A people search did not open";
            m_notice->setNotice(RouteOpener::notOpenedNote(address, outcome), true);
        });
        m_row->addWidget(link);
        m_names.append(search.name);
    }
    // The stretch takes the spare width, which keeps the links together next to the label.
    m_row->addStretch(1);
}

#include "moc_findthemonrow.cpp"

/*
 * Lays out the closing screen of a sheet: mark, headline, wrapped lines, then a row the caller
 * fills through actions(). It closes nothing itself; Escape emits dismissed, and whoever listens
 * decides.
 */
#include "backup/views/backupdone.h"

#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/mononums.h"
#include "ui/views/plainlabel.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

BackupDone::BackupDone(const QString &title, const QStringList &lines, QWidget *parent)
    : QWidget(parent)
    , m_actions(new QHBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(10);
    auto *mark = new SymbolView(
        QStringLiteral("checkmark.circle.fill"), 28, [] { return accentInk(); }, this);
    mark->setAccessibleName(QString());
    column->addWidget(mark, 0, Qt::AlignLeft);
    column->addWidget(newPlainLabel(title, 20, this, QFont::DemiBold));
    for (const QString &line : lines) {
        auto *text = new MonoNums(line, 13, this);
        text->setWordWrap(true);
        setScaledFont(text, 13);
        applyTextStyle(text, TextStyle::secondary);
        column->addWidget(text);
    }
    column->addSpacing(8);
    // Added before the caller's buttons, so it takes up the free width and pushes them to the
    // right.
    m_actions->addStretch();
    // m_actions was made without a parent; this hands its ownership to the column.
    column->addLayout(m_actions);
}

void BackupDone::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT dismissed();
        return;
    }
    // The base class ignores other keys, which lets them travel on to the parent widget.
    QWidget::keyPressEvent(event);
}

#include "moc_backupdone.cpp"

/*
 * Turns a state value into a small row of widgets, one class for a history source and one for the
 * note reader. All the work happens in the constructors, which switch on the state's kind and keep
 * nothing, so a new state needs a new widget. Kinds with nothing to say hide the whole widget.
 */
#include "ui/views/statusviews.h"

#include "ui/statuslines.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain text keeps a message containing "<" from being read as markup; word wrap lets a long one
// grow downwards.
QLabel *secondaryLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    applyTextStyle(label, TextStyle::secondary);
    return label;
}

// The symbol "exclamationmark.circle" beside a message, both in the secondary style.
QWidget *warningLabel(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(row);
    icon->setPixmap(symbolIcon(QStringLiteral("exclamationmark.circle"), textColor(TextStyle::secondary, row))
                        .pixmap(14, 14));
    // Aligned to the top, the icon stays by the first line when the message wraps.
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(secondaryLabel(text, row), 1);
    return row;
}

} // namespace

HistoryStatus::HistoryStatus(
    const HistoryState &state, ObservedTouch::Source source, const QDateTime &now, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    switch (state.kind) {
    case HistoryState::Kind::updated: {
        auto *row = new QHBoxLayout;
        row->addWidget(new MonoNums(historyUpdateLine(source, state.count, state.updatedAt, now), 11, this));
        auto *refresh = new QPushButton(tr("Update Now"), this);
        // The click is passed on as a signal; whoever owns the widget does the update.
        connect(refresh, &QPushButton::clicked, this, &HistoryStatus::refreshRequested);
        row->addWidget(refresh);
        row->addStretch();
        layout->addLayout(row);
        break;
    }
    case HistoryState::Kind::failed:
        layout->addWidget(warningLabel(state.message, this));
        break;
    case HistoryState::Kind::off:
    case HistoryState::Kind::needsAccess:
        hide(); // the toggle above stands alone
        break;
    case HistoryState::Kind::working:
        layout->addWidget(secondaryLabel(historyWorkingText(source), this));
        break;
    }
}

NoteReaderStatus::NoteReaderStatus(const NoteReaderState &state, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    switch (state.kind) {
    case NoteReaderState::Kind::unavailable:
        layout->addWidget(warningLabel(noteReaderUnavailableText(state.reason), this));
        break;
    case NoteReaderState::Kind::reading: {
        auto *bar = new QProgressBar(this);
        bar->setTextVisible(false);
        bar->setFixedWidth(120);
        // Totals past the bar's int range are scaled down together, keeping the ratio.
        qint64 total = noteReaderProgressTotal(state.of);
        // Holds the count inside the bar: 12 done of a total of 10 gives 10.
        qint64 done = qBound<qint64>(0, state.done, total);
        // For example, 3,000,000,000 of 6,000,000,000 is halved twice to 750,000,000 of
        // 1,500,000,000, which fits an int and is still one half.
        while (total > INT_MAX) {
            total /= 2;
            done /= 2;
        }
        // The range must come before the value, since QProgressBar ignores a value outside its
        // current range, at first 0 to 100.
        bar->setRange(0, int(total));
        bar->setValue(int(done));
        layout->addWidget(bar);
        // The text takes the state's own numbers, not the clamped and scaled ones the bar uses.
        layout->addWidget(new MonoNums(noteReaderReadingText(state.done, state.of), 11, this));
        layout->addStretch();
        break;
    }
    case NoteReaderState::Kind::upToDate:
        layout->addWidget(new MonoNums(noteReaderUpToDateText(state.notes), 11, this));
        break;
    case NoteReaderState::Kind::off:
        hide();
        break;
    case NoteReaderState::Kind::waiting:
        layout->addWidget(secondaryLabel(noteReaderWaitingText(), this));
        break;
    }
}

#include "moc_statusviews.cpp"

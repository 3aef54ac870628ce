/*
 * Shows one row of widgets for the state of the on-device model and builds it afresh whenever that
 * state or the text scale changes. The constructor, setState and the scale signal all lead to
 * rebuild, which empties the row and fills it from m_state. The state is handed in by the owner;
 * nothing here reads it from the system.
 */
#include "ui/views/intelligencestatus.h"

#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/clearlayout.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    setScaledFont(label, 11);
    return label;
}

// A small busy indicator: a thin progress bar in its indeterminate state.
QWidget *spinner(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    // A range from 0 to 0 is what puts a QProgressBar into its busy state.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(28, 6);
    return bar;
}
} // namespace

IntelligenceStatus::IntelligenceStatus(OnDeviceModel::State state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_row(new QHBoxLayout(this))
{
    // 4 points of space above the line.
    m_row->setContentsMargins(0, 4, 0, 0);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &IntelligenceStatus::rebuild);
    rebuild();
}

void IntelligenceStatus::setState(OnDeviceModel::State state)
{
    // An unchanged state keeps the present widgets, so a button with the keyboard focus does not
    // lose it.
    if (state == m_state)
        return;
    m_state = state;
    rebuild();
}

void IntelligenceStatus::rebuild()
{
    // The one row serves every state, so the widgets of the previous state must leave before new
    // ones are added.
    clearLayout(m_row, ClearedWidgets::deletedNow);
    using State = OnDeviceModel::State;
    // Set on each rebuild, so the line comes back when the state changes from unsupported to
    // another.
    setVisible(m_state != State::unsupported);
    switch (m_state) {
    case State::on: {
        m_row->setSpacing(4);
        m_row->addWidget(new SymbolView(
            QStringLiteral("checkmark"), 11, [] { return Theme::coral(); }, this));
        auto *label = plainLabel(tr("On"), this);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Theme::coral());
        label->setPalette(palette);
        m_row->addWidget(label);
        break;
    }
    case State::off: {
        m_row->setSpacing(8);
        auto *label = plainLabel(tr("It’s off on this computer."), this);
        applyTextStyle(label, TextStyle::secondary);
        m_row->addWidget(label);
        auto *button = new QPushButton(tr("Turn On…"), this);
        setScaledFont(button, 11);
        button->setToolTip(tr("Opens the on-device model’s settings"));
        // The shown state changes only when the state is read again.
        connect(button, &QPushButton::clicked, this, [] { OnDeviceModel::openSettings(); });
        m_row->addWidget(button);
        break;
    }
    case State::gettingReady: {
        m_row->setSpacing(6);
        m_row->addWidget(spinner(this));
        auto *label = plainLabel(tr("Getting ready. Velka starts using it when it’s done."), this);
        applyTextStyle(label, TextStyle::secondary);
        m_row->addWidget(label);
        break;
    }
    case State::unsupported:
        break;
    }
    // The stretch takes the spare width and keeps the widgets together at the leading edge.
    m_row->addStretch(1);
}

#include "moc_intelligencestatus.cpp"

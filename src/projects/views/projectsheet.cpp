#include "projects/views/projectsheet.h"

#include "people/views/editfield.h"
#include "people/views/noteeditor.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/textstyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QLabel *label(const QString &text, double points, QWidget *parent, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    setScaledFont(label, points, weight);
    return label;
}

// The small heading over a field.
QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    QLabel *heading = label(text, 11, parent, QFont::DemiBold);
    applyTextStyle(heading, TextStyle::secondary);
    return heading;
}

QVBoxLayout *group()
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return layout;
}

} // namespace

ProjectSheet::ProjectSheet(const std::optional<Project> &project, ProjectSheetSave saving, QWidget *parent)
    : QWidget(parent)
    , m_model(project)
    , m_saving(std::move(saving))
    , m_title(label(QString(), 15, this, QFont::DemiBold))
    , m_name(new EditField(QStringLiteral("a monthly founder meetup in Lansing"), 13, QFont::Normal, this))
    , m_event(new QCheckBox(QStringLiteral("It’s an event: suggest who to invite"), this))
    , m_audienceGroup(new QWidget(this))
    , m_audience(new EditField(
          QStringLiteral("founders and people starting companies around Lansing"), 13, QFont::Normal, this))
    , m_need(new NoteEditor(
          QStringLiteral("a venue, a sponsor or two, and some press to get the word out"), 60, 140, this))
    , m_help(label(QString(), 11, this))
    , m_failure(label(QString(), 11, this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_primary(new QPushButton(this))
{
    // Wider with larger text, so the fields keep their room.
    setFixedWidth(int(std::lround(widthPoints * std::max(1.0, TextSize::shared().scale()))));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);
    m_title->setWordWrap(true);
    stack->addWidget(m_title);

    QVBoxLayout *nameGroup = group();
    nameGroup->addWidget(fieldLabel(QStringLiteral("I’m working on…"), this));
    m_name->setAccessibleName(QStringLiteral("I’m working on…"));
    m_name->setText(m_model.name());
    nameGroup->addWidget(m_name);
    setScaledFont(m_event, 13);
    m_event->setChecked(m_model.isEvent());
    nameGroup->addWidget(m_event);
    stack->addLayout(nameGroup);

    QVBoxLayout *audienceGroup = group();
    audienceGroup->addWidget(fieldLabel(QStringLiteral("Who’s it for?"), m_audienceGroup));
    m_audience->setAccessibleName(QStringLiteral("Who’s it for?"));
    m_audience->setText(m_model.audience());
    m_audience->setParent(m_audienceGroup);
    audienceGroup->addWidget(m_audience);
    m_audienceGroup->setLayout(audienceGroup);
    stack->addWidget(m_audienceGroup);

    QVBoxLayout *needGroup = group();
    needGroup->addWidget(fieldLabel(QStringLiteral("What would help?"), this));
    m_need->setPlainText(m_model.need());
    needGroup->addWidget(m_need);
    stack->addLayout(needGroup);

    applyTextStyle(m_help, TextStyle::secondary);
    m_help->setWordWrap(true);
    m_help->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    stack->addWidget(m_help);

    m_failure->setWordWrap(true);
    QPalette warning = m_failure->palette();
    warning.setColor(QPalette::WindowText, QColor(0xc0, 0x39, 0x2b));
    m_failure->setPalette(warning);
    m_failure->hide();
    stack->addWidget(m_failure);

    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    m_cancel->setAutoDefault(false);
    bar->addWidget(m_cancel);
    makeProminent(m_primary);
    m_primary->setDefault(true);
    bar->addWidget(m_primary);
    stack->addLayout(bar);

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_model.setName(text);
        refresh();
    });
    connect(m_event, &QCheckBox::clicked, this, [this](bool on) {
        m_model.chooseEvent(on);
        refresh();
    });
    connect(
        m_audience, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setAudience(text); });
    connect(m_need, &QPlainTextEdit::textChanged, this, [this] { m_model.setNeed(m_need->toPlainText()); });
    connect(m_name, &QLineEdit::returnPressed, this, &ProjectSheet::save);
    connect(m_audience, &QLineEdit::returnPressed, this, &ProjectSheet::save);
    connect(m_primary, &QPushButton::clicked, this, &ProjectSheet::save);
    connect(m_cancel, &QPushButton::clicked, this, &ProjectSheet::cancelled);

    refresh();
    // Typing goes into the name at once.
    m_name->setFocus(Qt::OtherFocusReason);
}

void ProjectSheet::save()
{
    if (m_busy || !m_model.canSave())
        return;
    // One save at a time: the button waits for the write.
    m_busy = true;
    m_failure->hide();
    refresh();
    QPointer<ProjectSheet> self(this);
    m_saving.run(m_model, [self](const std::optional<QString> &failure) {
        if (!self)
            return;
        self->m_busy = false;
        if (failure) {
            self->m_failure->setText(*failure);
            self->m_failure->show();
            self->refresh();
            return;
        }
        Q_EMIT self->saved();
    });
}

void ProjectSheet::refresh()
{
    m_title->setText(m_model.title());
    if (m_event->isChecked() != m_model.isEvent())
        m_event->setChecked(m_model.isEvent());
    m_audienceGroup->setVisible(m_model.isEvent());
    m_help->setText(m_model.helpText());
    m_primary->setText(m_model.primaryLabel());
    m_primary->setEnabled(m_model.canSave() && !m_busy);
}

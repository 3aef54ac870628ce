/*
 * Lays out the form for a project or event and ties it to a ProjectSheetModel. Each edit goes into
 * the model first, and refresh() then brings the title, event switch, audience group, help text
 * and primary button in line with it. save() hands the model to ProjectSheetSave and holds m_busy
 * until the answer comes, which ends in saved() or in a failure shown in the footer.
 */
#include "projects/views/projectsheet.h"

#include "people/views/editfield.h"
#include "people/views/noteeditor.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/plainlabel.h"
#include "ui/views/sheetfooter.h"
#include "ui/views/textstyle.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The layout has no parent yet; addLayout() or setLayout() gives it one.
QVBoxLayout *group()
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return layout;
}

} // namespace

// The fields are filled from the model before the signals are connected, so the starting values do
// not come back as edits. The width is worked out once: a text scale of 1.25 gives 460 × 1.25 =
// 575, while 0.8 is raised to 1 and keeps 460.
ProjectSheet::ProjectSheet(const std::optional<Project> &project, ProjectSheetSave saving, QWidget *parent)
    : QWidget(parent)
    , m_model(project)
    , m_saving(std::move(saving))
    , m_title(newPlainLabel(QString(), 15, this, QFont::DemiBold))
    , m_name(new EditField(tr("a monthly founder meetup in Lansing"), 13, QFont::Normal, this))
    , m_event(new QCheckBox(tr("It’s an event: suggest who to invite"), this))
    , m_audienceGroup(new QWidget(this))
    , m_audience(
          new EditField(tr("founders and people starting companies around Lansing"), 13, QFont::Normal, this))
    , m_need(
          new NoteEditor(tr("a venue, a sponsor or two, and some press to get the word out"), 60, 140, this))
    , m_help(newPlainLabel(QString(), 11, this))
    , m_footer(new SheetFooter(this))
{
    // Wider with larger text, so the fields keep their room.
    setFixedWidth(int(std::lround(widthPoints * std::max(1.0, TextSize::shared().scale()))));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);
    m_title->setWordWrap(true);
    stack->addWidget(m_title);

    QVBoxLayout *nameGroup = group();
    nameGroup->addWidget(newFieldHeading(tr("I’m working on…"), this));
    m_name->setAccessibleName(tr("I’m working on…"));
    m_name->setText(m_model.name());
    nameGroup->addWidget(m_name);
    setScaledFont(m_event, 13);
    m_event->setChecked(m_model.isEvent());
    nameGroup->addWidget(m_event);
    stack->addLayout(nameGroup);

    QVBoxLayout *audienceGroup = group();
    audienceGroup->addWidget(newFieldHeading(tr("Who’s it for?"), m_audienceGroup));
    m_audience->setAccessibleName(tr("Who’s it for?"));
    m_audience->setText(m_model.audience());
    // Made as a child of the sheet, the field moves into the group so that hiding the group hides
    // it along with its heading.
    m_audience->setParent(m_audienceGroup);
    audienceGroup->addWidget(m_audience);
    m_audienceGroup->setLayout(audienceGroup);
    stack->addWidget(m_audienceGroup);

    QVBoxLayout *needGroup = group();
    needGroup->addWidget(newFieldHeading(tr("What would help?"), this));
    m_need->setPlainText(m_model.need());
    needGroup->addWidget(m_need);
    stack->addLayout(needGroup);

    applyTextStyle(m_help, TextStyle::secondary);
    m_help->setWordWrap(true);
    m_help->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    stack->addWidget(m_help);

    stack->addWidget(m_footer);

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_model.setName(text);
        refresh();
    });
    // clicked() comes only from the user and not from setChecked(), so the correction in refresh()
    // does not call back into the model.
    connect(m_event, &QCheckBox::clicked, this, [this](bool on) {
        m_model.chooseEvent(on);
        refresh();
    });
    // Neither the audience nor the need calls refresh(), so the title, the help text and canSave()
    // must not come to depend on them without a refresh() being added here.
    connect(
        m_audience, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setAudience(text); });
    connect(m_need, &QPlainTextEdit::textChanged, this, [this] { m_model.setNeed(m_need->toPlainText()); });
    connect(m_name, &QLineEdit::returnPressed, this, &ProjectSheet::save);
    connect(m_audience, &QLineEdit::returnPressed, this, &ProjectSheet::save);
    connect(primaryButton(), &QPushButton::clicked, this, &ProjectSheet::save);
    connect(cancelButton(), &QPushButton::clicked, this, &ProjectSheet::cancelled);

    refresh();
    // Typing goes into the name at once.
    m_name->setFocus(Qt::OtherFocusReason);
}

QLabel *ProjectSheet::failureLabel() const
{
    return m_footer->failureLabel();
}

QPushButton *ProjectSheet::cancelButton() const
{
    return m_footer->cancelButton();
}

QPushButton *ProjectSheet::primaryButton() const
{
    return m_footer->primaryButton();
}

void ProjectSheet::save()
{
    // Checked here as well as on the button, since Return in a field reaches save() even while the
    // button is disabled.
    if (m_busy || !m_model.canSave())
        return;
    // One save at a time: the button waits for the write.
    m_busy = true;
    m_footer->hideFailure();
    refresh();
    // The sheet may be closed before the write is done. The callback then finds a null pointer and
    // leaves without touching it.
    QPointer<ProjectSheet> self(this);
    m_saving.run(m_model, [self](const std::optional<QString> &failure) {
        if (!self)
            return;
        // Cleared before refresh(), which would otherwise keep the button disabled and leave no
        // way to try again.
        self->m_busy = false;
        if (failure) {
            self->m_footer->showFailure(*failure);
            self->refresh();
            return;
        }
        // Last step on purpose: a receiver may do away with the sheet, so nothing here uses it
        // afterwards.
        Q_EMIT self->saved();
    });
}

void ProjectSheet::refresh()
{
    m_title->setText(m_model.title());
    if (m_event->isChecked() != m_model.isEvent())
        m_event->setChecked(m_model.isEvent());
    // Hiding leaves the field's text alone, so it is still there if the switch goes back on.
    m_audienceGroup->setVisible(m_model.isEvent());
    m_help->setText(m_model.helpText());
    primaryButton()->setText(m_model.primaryLabel());
    primaryButton()->setEnabled(m_model.canSave() && !m_busy);
}

#include "moc_projectsheet.cpp"

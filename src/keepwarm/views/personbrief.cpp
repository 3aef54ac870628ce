/*
 * Lays out one person's brief as an identity block, a section of points and two buttons, filled
 * from a PersonBriefModel. The constructor builds the widgets once and ends in setModel, which
 * later calls use to refresh them in place; only the point rows are rebuilt. Both buttons go
 * through openProfile, which reads the stored model at click time and so follows the person shown
 * last.
 */
#include "keepwarm/views/personbrief.h"

#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/overduepill.h"
#include "keepwarm/views/pageparts.h"
#include "people/views/detailnote.h"
#include "people/views/detailsection.h"
#include "people/views/wrappedtext.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/mononums.h"
#include "ui/views/textstyle.h"
#include "window/sheetrequests.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double briefAvatarSize = 40;
constexpr double briefNamePoints = 15;
constexpr double linePoints = 12;
constexpr double agePoints = 13;
} // namespace

PersonBrief::PersonBrief(const PersonBriefModel &model, Workspace *workspace, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_avatar(new Avatar(model.person.contact, briefAvatarSize, this))
    , m_name(new ElidedLabel(this))
    , m_pill(new OverduePill(0, this))
    , m_work(new ElidedLabel(this))
    , m_status(new MonoNums(QString(), linePoints, this))
    , m_points(new DetailSection(PersonBriefModel::pointsTitle(), this))
    , m_logNotes(smallButton(PersonBriefModel::logNotesTitle(), this))
    , m_openProfile(smallButton(PersonBriefModel::openProfileTitle(), this))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    auto *identity = new QHBoxLayout;
    identity->setSpacing(12);
    identity->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(3);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    setScaledFont(m_name, briefNamePoints, QFont::DemiBold);
    nameRow->addWidget(m_name, 1, Qt::AlignVCenter);
    nameRow->addWidget(m_pill, 0, Qt::AlignVCenter);
    lines->addLayout(nameRow);
    setScaledFont(m_work, linePoints);
    applyTextStyle(m_work, TextStyle::secondary);
    lines->addWidget(m_work);
    setScaledFont(m_status, linePoints);
    applyTextStyle(m_status, TextStyle::secondary);
    m_status->setWordWrap(true);
    lines->addWidget(m_status);
    identity->addLayout(lines, 1);
    stack->addLayout(identity);

    stack->addWidget(m_points);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_logNotes->setToolTip(PersonBriefModel::logNotesHelp());
    buttons->addWidget(m_logNotes);
    buttons->addWidget(m_openProfile);
    // The stretch takes the spare width, so the buttons stay at the left, also when Log Notes is
    // hidden.
    buttons->addStretch(1);
    stack->addLayout(buttons);

    connect(m_openProfile, &QPushButton::clicked, this, [this] { openProfile(false); });
    connect(m_logNotes, &QPushButton::clicked, this, [this] { openProfile(true); });
    setModel(model);
}

void PersonBrief::setModel(const PersonBriefModel &model)
{
    m_model = model;
    m_avatar->setContact(model.person.contact);
    m_name->setFullText(model.name);
    // Without an overdueBy the pill gets 0 and is hidden. An overdueBy of 0 still shows it, since
    // visibility follows has_value and not the number.
    m_pill->setDays(int(model.overdueBy.value_or(0)));
    m_pill->setVisible(model.overdueBy.has_value());
    m_work->setFullText(model.workLine);
    // A hidden label takes no room in the layout, so the status line moves up under the name.
    m_work->setVisible(!model.workLine.isEmpty());
    m_status->setText(model.statusLine);

    // Cleared first, or a second call would add the points again below the old ones.
    m_points->clearRows();
    for (const PersonBriefModel::Point &point : model.points) {
        auto *note = new DetailNote(point.text, point.primary);
        // The age inside the sentence has tabular digits.
        if (point.ageFrom >= 0)
            note->textView()->setMono(agePoints);
        m_points->addRow(note);
    }
    m_logNotes->setVisible(model.offersLogNotes);
    setAccessibleName(model.name);
}

void PersonBrief::openProfile(bool logNotes)
{
    // The QPointer is null when no workspace was given or it has since been destroyed; the click
    // then does nothing.
    if (!m_workspace)
        return;
    // A contact without an id reaches showPerson as an empty optional, while the log request
    // carries -1 in its place.
    const std::optional<qint64> id = m_model.person.contact.id;
    m_workspace->showPerson(id);
    if (logNotes)
        m_workspace->setLogRequest(LogRequest { id.value_or(-1), Interaction::Kind::meeting });
}

#include "moc_personbrief.cpp"

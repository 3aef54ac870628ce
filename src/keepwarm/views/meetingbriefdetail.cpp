/*
 * Keeps a meeting's page in step with each new board while preserving the blocks already on
 * screen. The constructor builds the header once as the first section, and showBoard() then fills
 * it and reconciles the per-person blocks against the new model. The model stored there is also
 * what addNotes() hands to the notes sheet, so a click works from the last board that was shown.
 * Blocks and sheet are held through guarded pointers, which turn null when the widget is deleted.
 */
#include "keepwarm/views/meetingbriefdetail.h"

#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/pageparts.h"
#include "keepwarm/views/personbrief.h"
#include "notes/notesintake.h"
#include "notes/views/meetingnotessheet.h"
#include "platform/clock.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/mononums.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double timePoints = 13;
} // namespace

MeetingBriefDetail::MeetingBriefDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent)
    : KeepWarmPage(std::move(item), std::move(context), parent)
    , m_page(new DetailPage(this))
    , m_title(new QLabel)
    , m_time(new MonoNums(QString(), timePoints))
    , m_addNotes(smallButton(tr("Add Notes…")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    auto *header = new QWidget;
    auto *lines = new QVBoxLayout(header);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    // Plain text makes a title containing markup characters appear literally.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setScaledFont(m_title, pageTitlePoints, QFont::DemiBold);
    lines->addWidget(m_title);
    setScaledFont(m_time, timePoints);
    applyTextStyle(m_time, TextStyle::secondary);
    m_time->setWordWrap(true);
    lines->addWidget(m_time);
    m_addNotes->setToolTip(tr("Paste your notes or a transcript: Velka suggests an update for "
                              "everyone in them, for you to review"));
    prominentWhen(m_addNotes, true);
    m_addNotesRow = new QWidget;
    auto *addNotesRow = new QHBoxLayout(m_addNotesRow);
    addNotesRow->setContentsMargins(0, 8, 0, 0);
    addNotesRow->addWidget(m_addNotes);
    addNotesRow->addStretch(1);
    // Hidden until showBoard() finds that the meeting has ended.
    m_addNotesRow->hide();
    lines->addWidget(m_addNotesRow);
    m_page->addSection(header);
    connect(m_addNotes, &QPushButton::clicked, this, &MeetingBriefDetail::addNotes);
}

void MeetingBriefDetail::addNotes()
{
    // One sheet at a time: the guarded pointer is null again once the closed dialog has been
    // deleted, and a later click then builds a new one.
    if (m_sheet)
        return;
    // A sheet over the main window; however it closes, the page is left as it was.
    auto *dialog = new QDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(tr("Notes from %1").arg(m_model.brief.meeting.title));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog takes its size from the sheet's size hint and follows it, so the user can't
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *sheet = new MeetingNotesSheet(
        m_model.brief, context().store, context().workspace, NotesIntake::shared(), dialog);
    layout->addWidget(sheet);
    connect(sheet, &MeetingNotesSheet::finished, dialog, &QDialog::accept);
    m_sheet = dialog;
    // open() returns at once instead of blocking, so the focus can be set on the sheet that is
    // already up.
    dialog->open();
    sheet->notesField()->setFocus(Qt::OtherFocusReason);
}

QList<PersonBrief *> MeetingBriefDetail::briefs() const
{
    QList<PersonBrief *> list;
    for (const auto &[id, brief] : m_briefs) {
        // Skips an entry whose block has been deleted in the meantime.
        if (brief)
            list.append(brief);
    }
    return list;
}

// Returns false before anything is changed when the item isn't a meeting or the board no longer
// has it, so the page keeps its previous content. The lookup uses the current time, so whether the
// meeting has ended is judged afresh for each board.
bool MeetingBriefDetail::showBoard(const KeepWarmBoard &board)
{
    if (item().kind() != KeepWarmItem::Kind::meeting)
        return false;
    const std::optional<MeetingBriefPageModel> model
        = MeetingBriefPageModel::find(board, item().text(), Clock::now());
    if (!model)
        return false;
    m_model = *model;
    m_title->setText(m_model.title);
    m_time->setText(m_model.timeLine);
    m_addNotesRow->setVisible(m_model.ended);

    // Each person keeps their block across boards; blocks of people who left go, newcomers come in,
    // and all stand in the brief's order under the header.
    QList<QPair<qint64, QPointer<PersonBrief>>> kept;
    // With blocks for 7 and 9 and new people 9 and 4, block 9 is reused, 4 gets a new one and 7 is
    // left over for removal.
    for (const PersonBriefModel &person : std::as_const(m_model.people)) {
        const qint64 id = person.person.contact.id.value_or(-1);
        PersonBrief *brief = nullptr;
        for (auto &[knownId, known] : m_briefs) {
            if (knownId == id && known) {
                brief = known;
                // Clearing the old entry marks the block as claimed. The removal loop below then
                // passes over it, and a second person with id -1 can't take the same block.
                known = nullptr;
                break;
            }
        }
        if (brief)
            brief->setModel(person);
        else
            brief = new PersonBrief(person, context().workspace);
        kept.append({ id, brief });
    }
    for (const auto &[id, gone] : m_briefs) {
        if (gone)
            m_page->removeSection(gone);
    }
    for (qsizetype i = 0; i < kept.size(); ++i) {
        PersonBrief *brief = kept.at(i).second;
        // The header is section 0, so the first person belongs at 1.
        const int at = int(i) + 1;
        // Read again on each pass because the insertion below shifts the positions.
        const QList<QWidget *> sections = m_page->sections();
        if (sections.value(at) == brief)
            continue;
        if (sections.contains(brief)) {
            // Moved: taken out without deleting, then put back in its place.
            brief->setParent(nullptr);
        }
        m_page->insertSection(at, brief);
    }
    m_briefs = kept;
    return true;
}

#include "moc_meetingbriefdetail.cpp"

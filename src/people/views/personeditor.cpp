/*
 * Builds a scrolling form over one optional draft contact and keeps the two in step. A change in a
 * widget runs through edit(), which applies it to a copy of the draft, redraws the widgets with
 * refresh() and then emits draftEdited. A draft handed in through setDraft() ends in the same
 * refresh(), and m_refreshing keeps the signals that this redraw sets off from being taken as
 * edits. A card photo, picked or dropped, goes to CardReading, and its result comes back through
 * cardRead() into edit(). The save error, the passing notice and the new-person hint share one
 * place under the name, filled by refreshNoticeArea().
 */
#include "people/views/personeditor.h"

#include "people/circles.h"
#include "people/linkfields.h"
#include "people/passingnotice.h"
#include "people/profilelinks.h"
#include "people/views/circlesfield.h"
#include "people/views/editfield.h"
#include "people/views/findthemonrow.h"
#include "people/views/inlinenotice.h"
#include "people/views/linkpasterow.h"
#include "people/views/linkrow.h"
#include "people/views/noteeditor.h"
#include "people/views/tagsfield.h"
#include "people/views/textaction.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/clearlayout.h"
#include "ui/views/controlstyle.h"
#include "ui/views/plainmessagebox.h"
#include "ui/views/textstyle.h"
#include "ui/views/wheelguard.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Used for the shortcut itself and for the key named in the Save tooltip, so the two cannot
// differ.
const QKeySequence saveKey(Qt::CTRL | Qt::Key_S);

} // namespace

// The order matters here. m_notice exists before build() because build() ends with refresh(),
// which asks the notice what it shows. m_fields is filled by build() before the focus handler can
// look through it.
PersonEditor::PersonEditor(QWidget *parent)
    : QWidget(parent)
    , m_notice(new PassingNotice(std::chrono::seconds(5), this))
{
    build();
    setAcceptDrops(true);
    // Gives m_cardReading its first object. setDraft() and readCard() use that pointer without a
    // null test, so it has to be set before the constructor returns.
    setCardReader({});
    connect(m_notice, &PassingNotice::changed, this, &PersonEditor::refreshNoticeArea);
    // focusChanged reports every focus move in the application, also between widgets outside this
    // form. Having this editor as the context object ends the connection when the editor is
    // destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Focus going to no widget at all is the window losing activation, not leaving a field.
        if (!now || !m_draft)
            return;
        // Stays empty when the focus lands on a widget that is not in m_fields. Moving from the
        // e-mail field to the notes, for instance, reaches focusMoved() as no field, which counts
        // as leaving the e-mail field.
        std::optional<PersonForm::Field> field;
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
            if (it.value() == now)
                field = it.key();
        }
        focusMoved(field);
    });
}

// Puts the form together from top to bottom; the order of the calls is the order on screen.
// buildFields() adds nothing to the layout but has to run before the header and the sections,
// which take their inputs out of m_fields. There, operator[] on a missing key would insert a null
// pointer instead of failing.
void PersonEditor::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    buildBar(outer);
    QWidget *content = buildPage(outer);

    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(28, 24, 28, 24);
    form->setSpacing(24);
    buildFields();
    buildHeader(content, form);
    buildMetSection(form);
    buildCareSection(form);
    buildCirclesSection(form);
    buildTouchSection(form);
    buildProfilesSection(form);

    m_delete = new QPushButton(tr("Delete Contact…"), content);
    setScaledFont(m_delete, 11);
    // The draft is sent as it stands at the click, unsaved changes included, so a receiver should
    // tell the person by id and not by comparing contents.
    connect(m_delete, &QPushButton::clicked, this, [this]() {
        if (m_draft)
            Q_EMIT deleteRequested(*m_draft);
    });
    form->addWidget(m_delete, 0, Qt::AlignLeft);
    form->addStretch(1);

    // Setting the focus on the editor as a whole puts it in the first name field.
    setFocusProxy(m_fields[PersonForm::Field::first]);
    // No draft is set yet, so this fills the widgets from a default Contact. It has to come last,
    // as refresh() writes to widgets from all the build steps above.
    refresh();
}

// The bar over the form: Cancel and Save, with their keys.
void PersonEditor::buildBar(QVBoxLayout *outer)
{
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(28, 10, 28, 0);
    bar->setSpacing(8);
    bar->addStretch(1);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setToolTip(tr("Stop editing (Esc)"));
    // This title is a starting value; refresh() sets it again from m_isNew.
    m_save = new QPushButton(PersonForm::saveTitle(true), this);
    makeProminent(m_save);
    m_save->setDefault(false);
    bar->addWidget(m_cancel);
    bar->addWidget(m_save);
    outer->addLayout(bar);
    connect(m_cancel, &QPushButton::clicked, this, &PersonEditor::cancelRequested);
    // refresh() already disables the button when the draft cannot be saved. The test is repeated
    // on the draft as it is at the click, so saveRequested is not emitted without a savable draft.
    connect(m_save, &QPushButton::clicked, this, [this]() {
        if (m_draft && PersonForm::canSave(*m_draft))
            Q_EMIT saveRequested();
    });
    auto *cancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context the key works while the focus is in the editor or one of its children.
    // Escape pressed elsewhere in the window does not cancel the edit.
    cancelKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(cancelKey, &QShortcut::activated, this, &PersonEditor::cancelRequested);
    auto *saveShortcut = new QShortcut(saveKey, this);
    saveShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut goes through click(), which does nothing on a disabled button, so the key
    // follows the same rule as the mouse.
    connect(saveShortcut, &QShortcut::activated, m_save, &QPushButton::click);
}

// The scrolling page; gives the column the form is laid out in.
QWidget *PersonEditor::buildPage(QVBoxLayout *outer)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll, 1);
    auto *page = new QWidget;
    auto *pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(0, 0, 0, 0);
    // The content has stretch 1 and the spacer after it stretch 0. The content therefore grows up
    // to its maximum width first, and what is left over stays empty on its right.
    auto *content = new QWidget(page);
    // The form's width and its labels' grow with the text size, so larger text wraps less.
    const auto fitWidth = [content]() { content->setMaximumWidth(qRound(640 * TextSize::shared().scale())); };
    // Called once by hand because scaleChanged reports later changes only. At a scale of 1.25 the
    // limit becomes qRound(640 * 1.25) = 800.
    fitWidth();
    connect(&TextSize::shared(), &TextSize::scaleChanged, content, fitWidth);
    pageRow->addWidget(content, 1, Qt::AlignTop);
    pageRow->addStretch(0);
    m_scroll->setWidget(page);
    return content;
}

// The fields, each editing one text of the draft.
void PersonEditor::buildFields()
{
    for (PersonForm::Field field : PersonForm::allFields()) {
        const bool name = PersonForm::isNameField(field);
        // The inputs are made without a parent; the layouts of the header and the rows that later
        // take them give them one.
        auto *input = new EditField(
            PersonForm::prompt(field), name ? 15 : 13, name ? QFont::DemiBold : QFont::Normal);
        input->setAccessibleName(PersonForm::accessibleName(field));
        // A maximum width of 0 or less means that the field has no limit of its own. row() later
        // looks for this limit to decide whether the field needs empty space beside it.
        if (PersonForm::maximumWidth(field) > 0)
            input->setMaximumWidth(PersonForm::maximumWidth(field));
        input->setMinimumWidth(60);
        // textEdited is sent for the user's typing and not for setText(), unlike textChanged. The
        // field is captured by value because the loop variable is gone by the time the signal
        // comes.
        connect(input, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            edit([&](Contact &c) { PersonForm::setText(c, field, text); });
        });
        m_fields.insert(field, input);
    }
}

// The header: the badge beside the name, the work line and the notice area.
void PersonEditor::buildHeader(QWidget *content, QVBoxLayout *form)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    // Starts with a blank contact; refresh() hands over the draft.
    m_avatar = new Avatar(Contact(), 56, content);
    header->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *headerColumn = new QVBoxLayout;
    headerColumn->setSpacing(8);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(m_fields[PersonForm::Field::first]);
    nameRow->addWidget(m_fields[PersonForm::Field::last]);
    auto *workRow = new QHBoxLayout;
    workRow->setSpacing(8);
    workRow->addWidget(m_fields[PersonForm::Field::role]);
    workRow->addWidget(m_fields[PersonForm::Field::company]);
    headerColumn->addLayout(nameRow);
    headerColumn->addLayout(workRow);
    // The notice view and the hint below it take turns in the same place. refreshNoticeArea()
    // empties the one when it shows the other.
    m_noticeView = new InlineNotice(content);
    headerColumn->addWidget(m_noticeView);
    m_hint = new QWidget(content);
    auto *hint = new QVBoxLayout(m_hint);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(8);
    auto *hintText = new QLabel(PersonForm::newPersonHint(), m_hint);
    hintText->setWordWrap(true);
    setScaledFont(hintText, 11);
    applyTextStyle(hintText, TextStyle::secondary);
    hint->addWidget(hintText);
    m_pasteList = new TextAction(PersonForm::pasteListAction(), 11, m_hint);
    m_scanCard = new TextAction(PersonForm::scanCardAction(), 11, m_hint);
    m_scanCard->setToolTip(PersonForm::scanCardHelp());
    hint->addWidget(m_pasteList, 0, Qt::AlignLeft);
    hint->addWidget(m_scanCard, 0, Qt::AlignLeft);
    headerColumn->addWidget(m_hint);
    header->addLayout(headerColumn, 1);
    form->addLayout(header);
    connect(m_pasteList, &QPushButton::clicked, this, &PersonEditor::pasteListRequested);
    connect(m_scanCard, &QPushButton::clicked, this, &PersonEditor::chooseCardPhoto);
}

// Met.
void PersonEditor::buildMetSection(QVBoxLayout *form)
{
    m_context = new NoteEditor(tr("Shared a table at lunch; she’s rebranding her agency…"), 44, 140);
    m_context->setAccessibleName(tr("How you met"));
    // QPlainTextEdit has no signal for typing alone: textChanged also comes when the text is set
    // from code. The test keeps the text that refresh() writes from being read back as an edit.
    connect(m_context, &QPlainTextEdit::textChanged, this, [this]() {
        if (!m_refreshing)
            edit([this](Contact &c) { c.metContext = m_context->toPlainText(); });
    });
    auto *met = new QWidget;
    auto *metRows = new QVBoxLayout(met);
    metRows->setContentsMargins(0, 0, 0, 0);
    metRows->setSpacing(8);
    metRows->addWidget(row(tr("Where"), m_fields[PersonForm::Field::event], false));
    metRows->addWidget(row(tr("When"), m_fields[PersonForm::Field::date], false));
    metRows->addWidget(row(tr("How you met"), m_context, true));
    form->addWidget(section(tr("Met"), met));
}

// What they care about.
void PersonEditor::buildCareSection(QVBoxLayout *form)
{
    m_notes = new NoteEditor(tr("Into AI tooling, training for a marathon, hiring designers…"), 44, 140);
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this]() {
        if (!m_refreshing)
            edit([this](Contact &c) { c.notes = m_notes->toPlainText(); });
    });
    m_tags = new TagsField;
    // The signal brings the complete list, so it replaces the draft's tags instead of being merged
    // into them.
    connect(m_tags, &TagsField::tagsEdited, this,
        [this](const QStringList &tags) { edit([&](Contact &c) { c.tags = tags; }); });
    auto *care = new QWidget;
    auto *careRows = new QVBoxLayout(care);
    careRows->setContentsMargins(0, 0, 0, 0);
    careRows->setSpacing(8);
    careRows->addWidget(row(tr("Notes"), m_notes, true));
    careRows->addWidget(row(tr("Tags"), m_tags, true));
    form->addWidget(section(tr("What they care about"), care));
}

// Circles.
void PersonEditor::buildCirclesSection(QVBoxLayout *form)
{
    m_circles = new CirclesField(true, {});
    // Circles::adding() gets the draft's circles and the known names and returns the new list. The
    // draft is then redrawn by edit(), which is how the field gets to show the added circle.
    connect(m_circles, &CirclesField::addRequested, this, [this](const QString &name) {
        edit([&](Contact &c) { c.circles = Circles::adding(name, c.circles, m_known); });
    });
    // removeAll() compares the exact text, upper and lower case included, and takes out duplicates
    // of the name as well.
    connect(m_circles, &CirclesField::removeRequested, this,
        [this](const QString &name) { edit([&](Contact &c) { c.circles.removeAll(name); }); });
    form->addWidget(section(tr("Circles"), m_circles));
}

// Keep in touch.
void PersonEditor::buildTouchSection(QVBoxLayout *form)
{
    m_target = new QComboBox;
    m_target->setAccessibleName(tr("Target"));
    WheelGuard::guard(m_target);
    m_target->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setScaledFont(m_target, 13);
    // The index also changes when refresh() clears and refills the list, and it is -1 when nothing
    // is selected. Neither is a choice by the user, so both are left out.
    connect(m_target, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_refreshing || index < 0)
            return;
        // The days come from the item's data, put there by refresh(), and not from its label,
        // which is display text.
        const qint64 days = m_target->itemData(index).toLongLong();
        edit([days](Contact &c) { c.cadenceDays = days; });
    });
    auto *touch = new QWidget;
    auto *touchRows = new QVBoxLayout(touch);
    touchRows->setContentsMargins(0, 0, 0, 0);
    touchRows->setSpacing(8);
    // row() gives its field the whole rest of the line. The box takes that width in place of the
    // picker, and the stretch inside it lets the picker stay as wide as its entries need.
    auto *targetBox = new QWidget;
    auto *targetRow = new QHBoxLayout(targetBox);
    targetRow->setContentsMargins(0, 0, 0, 0);
    targetRow->addWidget(m_target);
    targetRow->addStretch(1);
    touchRows->addWidget(row(tr("Target"), targetBox, false));
    touchRows->addWidget(row(tr("Phone"), m_fields[PersonForm::Field::phone], false));
    touchRows->addWidget(row(tr("Email"), m_fields[PersonForm::Field::email], false));
    touchRows->addWidget(row(tr("Based in"), m_fields[PersonForm::Field::city], false));
    form->addWidget(section(tr("Keep in touch"), touch));
}

// Profiles.
void PersonEditor::buildProfilesSection(QVBoxLayout *form)
{
    auto *profiles = new QWidget;
    auto *profileRows = new QVBoxLayout(profiles);
    profileRows->setContentsMargins(0, 0, 0, 0);
    profileRows->setSpacing(0);
    // The link rows have a container of their own, so refreshLinks() can clear its layout without
    // touching the paste row and the row after it.
    m_linkRows = new QWidget(profiles);
    m_linkRowLayout = new QVBoxLayout(m_linkRows);
    m_linkRowLayout->setContentsMargins(0, 0, 0, 0);
    m_linkRowLayout->setSpacing(0);
    profileRows->addWidget(m_linkRows);
    m_linkPaste = new LinkPasteRow(LinkFields::pastePrompt(), profiles);
    // ProfileLink::adding() works out the new list from the pasted link and the present ones. If
    // that list equals the old one, edit() stops there and nothing is emitted.
    connect(m_linkPaste, &LinkPasteRow::linkAdded, this, [this](const QString &link) {
        edit([&](Contact &c) { c.links = ProfileLink::adding(link, c.links); });
    });
    profileRows->addWidget(m_linkPaste);
    m_findThemOn = new FindThemOnRow(profiles);
    profileRows->addWidget(m_findThemOn);
    form->addWidget(section(tr("Profiles"), profiles));
}

// Stacks a heading, a line and the content in a box. The box is returned without a parent, so the
// caller has to put it in a layout, which then owns it through the layout's widget.
QWidget *PersonEditor::section(const QString &title, QWidget *content)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *label = new QLabel(title, box);
    setScaledFont(label, 11, QFont::DemiBold);
    applyTextStyle(label, TextStyle::secondary);
    label->setContentsMargins(0, 0, 0, 4);
    label->setAccessibleDescription(QStringLiteral("heading"));
    column->addWidget(label);
    auto *divider = new QFrame(box);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: palette(mid);"));
    column->addWidget(divider);
    column->addSpacing(10);
    column->addWidget(content);
    return box;
}

// Sets a label of fixed width before the field, so the fields of all rows start at the same place.
// alignTop is for fields that can grow tall: the label then stays beside their first line and is
// moved down by 5 pixels.
QWidget *PersonEditor::row(const QString &label, QWidget *field, bool alignTop)
{
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto *text = new QLabel(label, box);
    setScaledFont(text, 13);
    applyTextStyle(text, TextStyle::secondary);
    // The label's width follows the text size: at a scale of 1.5 it is qRound(92 * 1.5) = 138. The
    // label is the context object, so the connection goes when the label does.
    const auto fitLabel = [text]() { text->setFixedWidth(qRound(92 * TextSize::shared().scale())); };
    fitLabel();
    connect(&TextSize::shared(), &TextSize::scaleChanged, text, fitLabel);
    text->setWordWrap(true);
    text->setContentsMargins(0, alignTop ? 5 : 0, 0, 0);
    line->addWidget(text, 0, alignTop ? Qt::AlignTop : Qt::AlignVCenter);
    field->setParent(box);
    line->addWidget(field, 1, alignTop ? Qt::AlignTop : Qt::Alignment());
    // A field with a greatest width keeps to the label's side; the rest of the row stays empty.
    if (field->maximumWidth() < QWIDGETSIZE_MAX)
        line->addStretch(0);
    // A line edit that already has an accessible name keeps it, and one without takes the row's
    // label. For other widgets, such as a note editor or the picker's box, the cast gives null and
    // nothing is set.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->setAccessibleName(edit->accessibleName().isEmpty() ? label : edit->accessibleName());
    return box;
}

// Tells four cases apart: opening (no draft before), another person, closing, and the same person
// coming back. Only the last leaves half-typed input, scroll place and focus alone. With id 7 and
// the same creation date but new notes, for example, just refresh() runs, so an echo of
// draftEdited does not disturb typing.
void PersonEditor::setDraft(const std::optional<Contact> &draft, bool isNew)
{
    const bool opening = !m_draft && draft;
    // Editing never changes the creation date, so a different one is a different person.
    const bool another = m_draft && draft
        && (m_draft->id != draft->id || m_isNew != isNew || m_draft->createdAt != draft->createdAt);
    // CardReading hears of every change of the person being edited, closing included, but not of a
    // newer draft of the same person. A reading can therefore go on while the user types.
    if (opening || another || (m_draft && !draft))
        m_cardReading->beginEdit();
    // Closing returns before refresh(), so the widgets keep the last person's texts until the next
    // draft overwrites them. The save error is dropped before the notice is cleared, so a redraw
    // caused by the notice's changed signal finds no error left to show.
    if (!draft) {
        m_draft.reset();
        m_saveError.reset();
        m_notice->clear();
        m_focus.reset();
        if (m_discardDialog)
            m_discardDialog->close();
        return;
    }
    // Both values have to be in place before refresh(), which reads them for the fields, the Save
    // title and the Delete button.
    m_draft = draft;
    m_isNew = isNew;
    if (opening || another) {
        // These inputs hold text that is not in the draft yet, so refresh() would not remove it
        // and it would carry over to the next person. Resetting m_focus keeps the next focus move
        // from counting as leaving a field of the previous person.
        m_tags->input()->clear();
        m_circles->cancelNaming();
        m_linkPaste->field()->clear();
        m_focus.reset();
    }
    refresh();
    if (opening || another) {
        // Someone opened for editing starts at their name, wherever the last person was left.
        m_scroll->verticalScrollBar()->setValue(0);
    }
    if (opening && isNew) {
        // The focus is set on the next turn of the event loop, which gives the caller time to show
        // the form. If the field is still not visible by then, or is gone, nothing happens. Moving
        // from one person straight to another does not set the focus.
        QPointer<EditField> first = m_fields[PersonForm::Field::first];
        QTimer::singleShot(0, this, [first]() {
            if (first && first->isVisible())
                first->setFocus(Qt::OtherFocusReason);
        });
    }
}

void PersonEditor::setSaveError(const std::optional<QString> &sentence)
{
    if (m_saveError == sentence)
        return;
    m_saveError = sentence;
    refreshNoticeArea();
}

// Redraws the whole form, because the circle suggestions are worked out from the known names
// together with the draft.
void PersonEditor::setKnownCircles(const QStringList &known)
{
    if (m_known == known)
        return;
    m_known = known;
    refresh();
}

// The weak pointer remembers the last snapshot without keeping it in memory. Once that snapshot is
// gone, lock() gives null, which differs from any non-null network, so the names are worked out
// again. A plain address could wrongly match a new snapshot placed where the old one was.
void PersonEditor::setPeople(const std::shared_ptr<const Network> &network)
{
    if (!network || m_knownFrom.lock() == network)
        return;
    m_knownFrom = network;
    setKnownCircles(PersonForm::knownCircles(network->contacts));
}

void PersonEditor::showNotice(const std::optional<QString> &text)
{
    m_notice->show(text);
}

QString PersonEditor::noticeText() const
{
    // isHidden() looks at the widget's own state and not at its parents', so the answer also holds
    // while the window is not on screen.
    return m_noticeView->isHidden() ? QString() : m_noticeView->text();
}

bool PersonEditor::showsNewPersonHint() const
{
    return !m_hint->isHidden();
}

QStringList PersonEditor::linkRowUrls() const
{
    return m_shownLinks;
}

// The one way in which the form's widgets change the draft. The change works on a copy, and a copy
// equal to the draft ends the call without a redraw or a signal. Calls made while refresh() runs
// are dropped, since they would come from widgets that are half updated.
void PersonEditor::edit(const std::function<void(Contact &)> &change)
{
    if (!m_draft || m_refreshing)
        return;
    Contact next = *m_draft;
    change(next);
    if (next == *m_draft)
        return;
    // The draft is stored and drawn before the signal goes out, so a slot that calls setDraft() at
    // once finds a finished state. The signal carries the local copy, which stays valid even if
    // such a slot replaces m_draft.
    m_draft = next;
    refresh();
    Q_EMIT draftEdited(next);
}

// Writes the draft into the widgets, or a blank contact when there is none. The flag covers the
// whole run and is simply set back to false at the end. A refresh() started from inside this one
// would therefore lift the protection too early.
void PersonEditor::refresh()
{
    m_refreshing = true;
    const Contact contact = m_draft.value_or(Contact());
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        it.value()->setTextKept(PersonForm::text(contact, it.key()));
    m_context->setTextKept(contact.metContext);
    m_notes->setTextKept(contact.notes);
    m_tags->setTags(contact.tags, PersonForm::tagSuggestions(contact));
    m_circles->setCircles(contact.circles, m_known, PersonForm::circleSuggestions(contact, m_known));

    // The choices depend on the draft's own target, so the list can differ between drafts. It is
    // refilled only if the count or any value differs, which leaves the picker alone while other
    // fields are typed in.
    const QList<qint64> choices = PersonForm::targetChoices(contact.cadenceDays);
    bool same = m_target->count() == choices.size();
    for (int i = 0; same && i < choices.size(); ++i)
        same = m_target->itemData(i).toLongLong() == choices[i];
    if (!same) {
        m_target->clear();
        for (qint64 days : choices)
            m_target->addItem(PersonForm::targetLabel(days), QVariant::fromValue(days));
    }
    // indexOf() gives -1 if the draft's target is not among the choices, and the picker then shows
    // no selection.
    m_target->setCurrentIndex(int(choices.indexOf(contact.cadenceDays)));

    m_avatar->setContact(contact);
    refreshLinks();
    m_findThemOn->setVisible(PersonForm::showsFindThemOn(contact));
    if (PersonForm::showsFindThemOn(contact))
        m_findThemOn->setPerson(contact.firstName, contact.lastName, contact.company, contact.links);

    m_save->setText(PersonForm::saveTitle(m_isNew));
    m_save->setEnabled(PersonForm::canSave(contact));
    m_save->setToolTip(PersonForm::saveHelp(contact, shortcutText(saveKey)));
    m_delete->setVisible(!m_isNew);
    refreshNoticeArea();
    m_refreshing = false;
}

// Rebuilds the link rows only when the links differ from those last shown, so typing in another
// field does not replace them. The paste row gets the present links in either case. Comparing the
// row count as well catches a layout that does not match m_shownLinks.
void PersonEditor::refreshLinks()
{
    const QStringList links = m_draft ? m_draft->links : QStringList();
    m_linkPaste->setExisting(links);
    if (links == m_shownLinks && m_linkRowLayout->count() == links.size())
        return;
    m_shownLinks = links;
    // A click on a row's remove button leads through edit() and refresh() to this line while that
    // row is still sending its signal. Deleting the rows at once would destroy the sender in the
    // middle of its own call.
    clearLayout(m_linkRowLayout, ClearedWidgets::deletedLater);
    for (const QString &link : links) {
        auto *row = new LinkRow(link, m_linkRows);
        // The link is captured as text and not as a position, because positions shift once a link
        // is removed.
        connect(row, &LinkRow::removeRequested, this,
            [this, link]() { edit([&](Contact &c) { c.links.removeAll(link); }); });
        m_linkRowLayout->addWidget(row);
    }
}

// PersonForm::noticeArea() decides what comes first; this only carries it out. The save error and
// the notice are read without a further test, which relies on noticeArea() picking them only when
// it was told they are present.
void PersonEditor::refreshNoticeArea()
{
    const auto shown = m_notice->shown();
    switch (PersonForm::noticeArea(m_saveError.has_value(), shown.has_value(), m_isNew)) {
    case PersonForm::NoticeArea::saveError:
        m_noticeView->setNotice(*m_saveError, true);
        m_hint->hide();
        break;
    case PersonForm::NoticeArea::notice:
        m_noticeView->setNotice(shown->text, false);
        m_hint->hide();
        break;
    case PersonForm::NoticeArea::newPersonHint:
        m_noticeView->setNotice(QString(), false);
        m_hint->show();
        break;
    case PersonForm::NoticeArea::nothing:
        m_noticeView->setNotice(QString(), false);
        m_hint->hide();
        break;
    }
}

// Compares the field left with the field entered. A move between two widgets that are not fields,
// such as notes and tags, is none to none and stops here.
void PersonEditor::focusMoved(std::optional<PersonForm::Field> now)
{
    const std::optional<PersonForm::Field> before = m_focus;
    if (before == now)
        return;
    // Stored before the signal, because a slot may answer with setDraft(), which can reset
    // m_focus. Storing afterwards would undo that reset.
    m_focus = now;
    const PersonForm::Fill fill = PersonForm::fillOnFocusChange(before, now);
    if (fill != PersonForm::Fill::none)
        Q_EMIT fillRequested(fill);
}

// Opens the question and returns at once; the answer comes later as a signal. Only "Discard
// Changes" is connected, so any other way of closing the dialog leaves the draft as it is.
void PersonEditor::confirmDiscard()
{
    if (!m_draft)
        return;
    if (m_discardDialog)
        m_discardDialog->close();
    auto *dialog = new QMessageBox(QMessageBox::NoIcon, tr("Velka"),
        PersonForm::discardTitle(*m_draft, m_isNew), QMessageBox::NoButton, this);
    plainMessageBox(dialog);
    // The dialog deletes itself on closing. m_discardDialog is a QPointer and turns null by
    // itself, so a later test of it is valid.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QPushButton *discard = dialog->addButton(tr("Discard Changes"), QMessageBox::DestructiveRole);
    QPushButton *keep = dialog->addButton(tr("Keep Editing"), QMessageBox::RejectRole);
    // Enter and Escape both lead to "Keep Editing", so a stray key does not lose the changes.
    dialog->setDefaultButton(keep);
    dialog->setEscapeButton(keep);
    connect(discard, &QPushButton::clicked, this, &PersonEditor::discardRequested);
    m_discardDialog = dialog;
    dialog->open();
}

// Deleting the former object also ends its connection, so a reading still under way there does not
// reach cardRead(). On the first call the pointer is null, which delete accepts. As the deletion
// is immediate, this must not be called from a slot of that object's own signal.
void PersonEditor::setCardReader(CardReading::Reader reader)
{
    delete m_cardReading;
    m_cardReading = new CardReading(std::move(reader), this);
    connect(m_cardReading, &CardReading::finished, this, &PersonEditor::cardRead);
}

void PersonEditor::chooseCardPhoto()
{
    // The filter follows the image formats Qt can read here. With png and jpg, for example, the
    // part in brackets becomes "*.png *.jpg", which the file dialog uses as its name patterns.
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    const QString path = QFileDialog::getOpenFileName(this, tr("Scan a Card or Badge"), QString(),
        tr("Photos of a business card or a conference badge (%1)").arg(patterns.join(u' ')));
    // An empty path means the dialog was cancelled. The draft may also have closed while the
    // dialog was open; readCard() tests for that.
    if (path.isEmpty())
        return;
    readCard({ path, QImage() });
}

void PersonEditor::readCard(const CardReading::Photo &photo)
{
    if (!m_draft)
        return;
    // Shown before the start, so that a reading that finishes at once can replace this text with
    // its result. The other way round, the form would go on saying that it is reading.
    showNotice(CardReading::readingNotice());
    m_cardReading->start(photo);
}

// The outcome is worked out from the draft as it is now, not as it was when the reading began, so
// what was typed meanwhile is taken into account. A new draft goes through edit() like any other
// change; without one, just the notice is shown.
void PersonEditor::cardRead(const std::optional<CardReader::Card> &card, const QString &failure)
{
    const CardReading::Outcome outcome = CardReading::outcome(card, failure, m_draft);
    if (outcome.draft)
        edit([&](Contact &c) { c = *outcome.draft; });
    showNotice(outcome.notice);
}

// Looks for files first and for bare image data second. The Photo returned has either a path or an
// image, and the other part is left empty. Links to places other than local files are passed over,
// and canRead() tests the file itself before it is accepted.
std::optional<CardReading::Photo> PersonEditor::photoIn(const QMimeData *mime)
{
    if (!mime)
        return std::nullopt;
    // The first item that is an image is read; the others are left.
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile() && QImageReader(url.toLocalFile()).canRead())
            return CardReading::Photo { url.toLocalFile(), QImage() };
    }
    if (mime->hasImage()) {
        // The drag can announce an image that does not convert to a QImage, so the result is
        // tested too.
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (!image.isNull())
            return CardReading::Photo { QString(), image };
    }
    return std::nullopt;
}

void PersonEditor::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a photo is taken here: one drop reads one image, and text or other files are refused.
    if (m_draft && photoIn(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Without a draft there is nothing to read into, so the drop is refused even if it holds a photo.
// dropEvent() uses the result to accept or ignore the event.
bool PersonEditor::dropPhotos(const QMimeData *mime)
{
    const std::optional<CardReading::Photo> photo = m_draft ? photoIn(mime) : std::nullopt;
    if (!photo)
        return false;
    readCard(*photo);
    return true;
}

void PersonEditor::dropEvent(QDropEvent *event)
{
    if (dropPhotos(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

#include "moc_personeditor.cpp"

/*
 * A suggestion, a draft and a network snapshot are turned into one look, which is then written
 * into the widgets. User input runs the other way: a handler copies the draft, changes one part
 * and passes it to send, which stores it, redraws and then emits it, while setInputs replaces all
 * three inputs and redraws without emitting. Since redraw writes to the same widgets whose signals
 * lead to send, those writes are made with signals blocked. The note's height is worked out apart
 * from the look, by fitNote, when its text, size or font changes.
 */
#include "notes/views/suggestioncard.h"

#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/clearlayout.h"
#include "ui/views/plainlabel.h"
#include "ui/views/popupbutton.h"
#include "ui/views/textstyle.h"

#include <QCheckBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {
constexpr int cardPadding = 14;
constexpr double cardRadius = 10;
constexpr double cardAvatarSize = 34;
constexpr int cardDetailIndent = 30;
constexpr double cardLeftOutOpacity = 0.6;
} // namespace

SuggestionCard::SuggestionCard(
    const Suggestion &suggestion, const ReviewDraft &draft, bool fromApp, QWidget *parent)
    : QFrame(parent)
    , m_suggestion(suggestion)
    , m_draft(draft)
    , m_fromApp(fromApp)
    , m_include(new QCheckBox)
    , m_avatar(new Avatar(Contact(), cardAvatarSize))
    , m_name(newPlainLabel(QString(), 14, nullptr, QFont::DemiBold))
    , m_badge(newPlainLabel(tr("New to Velka"), 10, nullptr, QFont::DemiBold))
    , m_workLine(newPlainLabel(QString(), 12, nullptr))
    , m_menuButton(new PopupButton)
    , m_details(new QWidget)
    , m_label(newFieldHeading(QString(), nullptr))
    , m_note(new QPlainTextEdit)
    , m_toggles(new QWidget)
    , m_excerptRow(new QWidget)
    , m_excerpt(newPlainLabel(QString(), 12, nullptr))
{
    setAttribute(Qt::WA_StyledBackground, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    m_include->setAccessibleName(tr("Include"));
    // Its box is drawn at the text size: a font of its own makes it take the new size.
    setScaledFont(m_include, 13);
    top->addWidget(m_include, 0, Qt::AlignTop);
    top->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    m_name->setWordWrap(true);
    nameRow->addWidget(m_name, 1);
    // These margins are the capsule's padding, because paintEvent fills the label's whole
    // rectangle: 6 pixels at each side, 1 above and below. The label must not fill its own
    // background, or it would cover the capsule painted behind it.
    m_badge->setContentsMargins(6, 1, 6, 1);
    m_badge->setAutoFillBackground(false);
    nameRow->addWidget(m_badge, 0, Qt::AlignVCenter);
    names->addLayout(nameRow);
    applyTextStyle(m_workLine, TextStyle::secondary);
    m_workLine->setWordWrap(true);
    names->addWidget(m_workLine);
    top->addLayout(names, 1);
    setScaledFont(m_menuButton, 12);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setMenu(new QMenu(m_menuButton));
    top->addWidget(m_menuButton, 0, Qt::AlignTop);
    column->addLayout(top);

    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(cardDetailIndent, 0, 0, 0);
    details->setSpacing(8);
    details->addWidget(m_label);
    m_note->setPlaceholderText(tr("What came up"));
    // Tab moves on to the next control instead of typing a tab into the note.
    m_note->setTabChangesFocus(true);
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_note->setAccessibleName(tr("Note"));
    setScaledFont(m_note, 13);
    details->addWidget(m_note);
    auto *toggles = new QHBoxLayout(m_toggles);
    toggles->setContentsMargins(0, 0, 0, 0);
    toggles->setSpacing(14);
    details->addWidget(m_toggles);
    auto *excerpt = new QHBoxLayout(m_excerptRow);
    excerpt->setContentsMargins(0, 0, 0, 0);
    excerpt->setSpacing(8);
    auto *bar = new QFrame;
    bar->setFixedWidth(2);
    // paintEvent finds the bar by this name to colour it, so the two strings must stay the same.
    bar->setObjectName(QStringLiteral("excerptBar"));
    excerpt->addWidget(bar);
    m_excerpt->setWordWrap(true);
    m_excerpt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    applyTextStyle(m_excerpt, TextStyle::secondary);
    excerpt->addWidget(m_excerpt, 1);
    details->addWidget(m_excerptRow);
    column->addWidget(m_details);

    connect(m_include, &QCheckBox::toggled, this, [this](bool on) {
        ReviewDraft changed = m_draft;
        changed.included = on;
        send(changed);
    });
    // textChanged can also fire when only formatting changes, so the height is refitted each time,
    // but a draft goes out only when the words differ from those already stored.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        fitNote();
        if (m_note->toPlainText() == m_draft.note)
            return;
        ReviewDraft changed = m_draft;
        changed.note = m_note->toPlainText();
        send(changed);
    });
    // Lets eventFilter see the field's resizes, which change where its lines wrap.
    m_note->installEventFilter(this);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, [this] {
        // Once the field has taken the new font.
        QMetaObject::invokeMethod(this, &SuggestionCard::fitNote, Qt::QueuedConnection);
        update();
    });
    // The first drawing uses an empty network; anything the look takes from a snapshot appears
    // once setInputs supplies one.
    m_network = Network();
    redraw();
}

void SuggestionCard::setInputs(const Suggestion &suggestion, const ReviewDraft &draft, const Network &network)
{
    m_suggestion = suggestion;
    m_draft = draft;
    m_network = network;
    redraw();
}

// The order matters: the draft is stored and drawn before the signal goes out, so a receiver that
// reads draft() or look(), or calls setInputs at once, meets a card already in its new state.
void SuggestionCard::send(const ReviewDraft &draft)
{
    m_draft = draft;
    redraw();
    Q_EMIT draftChanged(draft);
}

void SuggestionCard::redraw()
{
    // Everything below reads m_look, so it has to be remade before any widget is touched.
    m_look = SuggestionCardLook::make(m_suggestion, m_draft, m_network, m_fromApp);
    // Without this, setChecked would emit toggled and come back through send into another redraw.
    // The blocker lasts until the end of the method.
    const QSignalBlocker blockInclude(m_include);
    m_include->setChecked(m_look.included);
    m_include->setToolTip(m_look.checkHelp);
    m_avatar->setContact(m_look.person);
    m_name->setText(m_look.person.fullName());
    m_badge->setVisible(m_look.isNew);
    m_workLine->setText(m_look.workLine);
    m_workLine->setVisible(!m_look.workLine.isEmpty());
    m_menuButton->setText(m_look.menuTitle);
    m_label->setText(m_look.label);
    // setPlainText drops the undo history as well as the cursor position. While the user types,
    // send has already stored the same text, so the field is left alone.
    if (m_note->toPlainText() != m_draft.note) {
        const QSignalBlocker blockNote(m_note);
        m_note->setPlainText(m_draft.note);
    }
    // Called directly because the blocked signal above cannot trigger it when the text was
    // replaced.
    fitNote();
    rebuildToggles();
    rebuildMenu();
    m_excerpt->setText(m_look.excerpt);
    m_excerptRow->setVisible(!m_look.excerpt.isEmpty());
    // Folding only hides these widgets; the draft keeps its note and toggles, so ticking the box
    // again shows them as they were.
    m_details->setVisible(m_look.included);

    // A card left out fades back and folds to its top row.
    if (m_look.included) {
        setGraphicsEffect(nullptr);
    } else if (!graphicsEffect()) {
        // Made only when no effect is set, so repeated redraws of a card left out share one.
        // Setting a null effect above makes Qt delete it.
        auto *fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(cardLeftOutOpacity);
        setGraphicsEffect(fade);
    }
    QPalette badge = m_badge->palette();
    badge.setColor(QPalette::WindowText, Palette::accentText());
    m_badge->setPalette(badge);
    update();
}

void SuggestionCard::rebuildToggles()
{
    // Rebuilt only when the set of changes differs, so a click keeps its box and focus.
    bool same = m_toggleBoxes.size() == m_look.toggles.size();
    // Labels are compared in order, so the same labels in another order also count as a different
    // set.
    for (int i = 0; same && i < m_toggleBoxes.size(); ++i)
        same = m_toggleBoxes.at(i)->text() == m_look.toggles.at(i).label;
    if (!same) {
        // A box's own toggled signal can lead here through send and redraw. Deleting the boxes at
        // once could destroy the sender while its signal is still being delivered.
        clearLayout(m_toggles->layout(), ClearedWidgets::deletedLater);
        m_toggleBoxes.clear();
        for (int i = 0; i < m_look.toggles.size(); ++i) {
            auto *box = new QCheckBox(m_look.toggles.at(i).label);
            setScaledFont(box, 12);
            m_toggles->layout()->addWidget(box);
            m_toggleBoxes.append(box);
            // The index is captured, not the toggle, because a kept box may outlive the look it
            // was built from; the handler then acts on the current toggle at that place.
            connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
                if (i < m_look.toggles.size())
                    send(SuggestionCardLook::toggle(m_draft, m_look.toggles.at(i), on));
            });
        }
        // The cast relies on the constructor having given m_toggles a QHBoxLayout. The stretch
        // comes last, so the boxes keep to the left.
        static_cast<QHBoxLayout *>(m_toggles->layout())->addStretch(1);
    }
    // By now both lists have the same length, whether the boxes were kept or rebuilt, so one index
    // serves both. Blocking keeps setChecked from sending a draft.
    for (int i = 0; i < m_toggleBoxes.size(); ++i) {
        const QSignalBlocker block(m_toggleBoxes.at(i));
        m_toggleBoxes.at(i)->setChecked(m_look.toggles.at(i).checked);
    }
    m_toggles->setVisible(!m_look.toggles.isEmpty());
}

void SuggestionCard::rebuildMenu()
{
    QMenu *menu = m_menuButton->menu();
    menu->clear();
    bool namesakes = false;
    for (const SuggestionCardLook::MenuItem &item : m_look.menu) {
        // One separator closes a run of namesakes when another kind follows. Two namesakes and
        // then two other items give a single line after the second; a menu of namesakes alone gets
        // none.
        if (item.kind != SuggestionCardLook::MenuItem::Kind::namesake && namesakes) {
            menu->addSeparator();
            namesakes = false;
        }
        if (item.kind == SuggestionCardLook::MenuItem::Kind::namesake)
            namesakes = true;
        QAction *action = menu->addAction(item.title);
        // The item is captured by value, since the redraw inside send replaces m_look.menu.
        connect(action, &QAction::triggered, this,
            [this, item] { send(SuggestionCardLook::choose(m_draft, item)); });
    }
}

void SuggestionCard::fitNote()
{
    // The field grows with its text from one line to eight, then scrolls. The wrapped lines are
    // counted at the field's own width, so they follow a resize or a new text size at once.
    const QFontMetrics metrics(m_note->font());
    // The document margin lies on both sides, so it counts twice: taken off the width for wrapping
    // and added to the height below.
    const int margin = int(2 * m_note->document()->documentMargin());
    // The field's own width: a resize reaches this before the viewport has followed it.
    const int width = std::max(1, m_note->width() - 2 * m_note->frameWidth() - margin);
    // Laid out as the field lays it out: the same font, width and wrapping.
    QTextDocument layout;
    layout.setDefaultFont(m_note->font());
    layout.setDocumentMargin(0);
    layout.setTextWidth(width);
    layout.setPlainText(m_note->toPlainText());
    // Asking for the size forces the layout to run; until then the blocks have no line counts to
    // add up.
    layout.size();
    int count = 0;
    // A block is one paragraph, and its lineCount includes wrapped lines: three paragraphs, one of
    // them wrapped onto a second line, count as 4.
    for (QTextBlock block = layout.begin(); block.isValid(); block = block.next())
        count += block.layout() ? block.layout()->lineCount() : 1;
    count = std::max(1, count);
    const int lines = std::min(count, 8);
    m_note->setVerticalScrollBarPolicy(count > 8 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // With a line spacing of 16, a frame width of 1 and a document margin of 4, this is 2 + 8 =
    // 10, so 4 lines need 74 pixels and 11 lines stop at 8 × 16 + 10 = 138.
    const int frame = 2 * m_note->frameWidth() + margin;
    const int height = lines * metrics.lineSpacing() + frame;
    // Setting a height resizes the field, which calls this again through eventFilter. The second
    // pass finds the same height and stops there.
    if (m_note->height() != height || m_note->minimumHeight() != height)
        m_note->setFixedHeight(height);
}

bool SuggestionCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_note && event->type() == QEvent::Resize)
        fitNote();
    // The event is passed on, not consumed, so the field still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

void SuggestionCard::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::hairline(), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 pixel wide is centred on its path, so an inset of half a pixel puts the line exactly
    // on the outermost pixels, unclipped and sharp.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
    // The "New to Velka" capsule behind its label.
    if (m_badge->isVisible()) {
        QColor fill = Palette::accentText();
        fill.setAlphaF(0.12);
        // The radius below is half this height, which rounds the ends fully: a label 18 pixels
        // high gets a radius of 9.
        const QRectF capsule(m_badge->mapTo(this, QPoint(0, 0)), m_badge->size());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    }
    // The bar beside the excerpt.
    if (m_excerptRow->isVisible()) {
        // The bar lies inside m_excerptRow, itself inside m_details, so its position has to be
        // mapped to the card. When the details are folded the row is not visible and this is
        // skipped.
        const QWidget *bar = m_excerptRow->findChild<QFrame *>(QStringLiteral("excerptBar"));
        QColor colour = textColor(TextStyle::secondary, this);
        colour.setAlphaF(0.35);
        painter.fillRect(QRectF(bar->mapTo(this, QPoint(0, 0)), bar->size()), colour);
    }
}

void SuggestionCard::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The outline, capsule fill and excerpt bar pick their colours while painting, so a repaint is
    // enough for them.
    if (event->type() == QEvent::PaletteChange)
        update();
}

#include "moc_suggestioncard.cpp"

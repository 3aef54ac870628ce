/*
 * Builds the card in which a find is written and keeps its controls in step with a ShareSession.
 * What the user does goes into the session, whose changed signal leads back to redraw; that asks
 * FindComposerLook what to show and applies it to the widgets. The route back must not count as a
 * new edit, so the text fields are compared before they are set. A network change on a hidden card
 * only marks it stale, and the next show redraws it. Session and store are held weakly, which is
 * why handlers test them first. The two menus are built afresh each time they open.
 */
#include "share/views/findcomposerview.h"

#include "share/linkpreviewloader.h"
#include "share/sharesession.h"
#include "share/views/linkpreviewview.h"
#include "store/store.h"
#include "ui/appearance.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/popupbutton.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QAbstractTextDocumentLayout>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The session is expected to exist here, since its signal is connected without a test. The store
// may be null: its connection is then skipped and look() returns a default look.
FindComposerView::FindComposerView(ShareSession *session, Store *store, QWidget *parent)
    : QFrame(parent)
    , m_session(session)
    , m_store(store)
    , m_find(new QPlainTextEdit(this))
    , m_preview(new LinkPreviewView(session, 8, this))
    , m_noLink(new QLabel(FindComposerLook::noLinkText(), this))
    , m_commentRow(new QWidget(this))
    , m_divider(new QFrame(this))
    , m_commentSymbol(new QLabel(m_commentRow))
    , m_comment(new QLineEdit(m_commentRow))
    , m_kindPicker(new QWidget(this))
    , m_kinds(new QButtonGroup(this))
    , m_audience(new PopupButton(this))
    , m_tags(new PopupButton(this))
    , m_phrasings(new QPushButton(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_find->setFrameShape(QFrame::NoFrame);
    m_find->viewport()->setAutoFillBackground(false);
    m_find->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // With this off, the editor would put a tab character into the find, so eventFilter has to
    // catch a plain Tab first and move the focus itself.
    m_find->setTabChangesFocus(false);
    m_find->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_find->setAccessibleName(tr("What did you find?"));
    m_find->setAccessibleDescription(tr(
        "Paste a link or describe it. Tab goes to the comment. Control-N and Control-P choose who gets it."));
    m_find->installEventFilter(this);
    auto *findBox = new QHBoxLayout;
    findBox->setContentsMargins(9, 12, 9, 8);
    findBox->addWidget(m_find);
    column->addLayout(findBox);

    auto *linkLine = new QVBoxLayout;
    linkLine->setContentsMargins(10, 0, 10, 10);
    linkLine->addWidget(m_preview);
    m_noLink->setContentsMargins(4, 0, 4, 0);
    applyTextStyle(m_noLink, TextStyle::secondary);
    linkLine->addWidget(m_noLink);
    column->addLayout(linkLine);

    m_divider->setFrameShape(QFrame::HLine);
    m_divider->setFrameShadow(QFrame::Plain);
    m_divider->setStyleSheet(QStringLiteral("color: palette(mid);"));
    auto *dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(12, 0, 12, 0);
    dividerRow->addWidget(m_divider);
    column->addLayout(dividerRow);
    auto *comment = new QHBoxLayout(m_commentRow);
    comment->setContentsMargins(14, 9, 14, 9);
    comment->setSpacing(8);
    comment->addWidget(m_commentSymbol);
    m_comment->setFrame(false);
    m_comment->setPlaceholderText(FindComposerLook::commentPrompt());
    m_comment->setAccessibleName(tr("Add a comment"));
    m_comment->setAccessibleDescription(
        tr("Optional, added to every message. Up and down arrows choose who gets it."));
    m_comment->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_comment->installEventFilter(this);
    comment->addWidget(m_comment, 1);
    column->addWidget(m_commentRow);

    auto *options = new QHBoxLayout;
    options->setContentsMargins(8, 2, 8, 8);
    options->setSpacing(4);
    auto *kinds = new QHBoxLayout(m_kindPicker);
    kinds->setContentsMargins(0, 0, 6, 0);
    kinds->setSpacing(0);
    for (const auto &[title, kind] : { std::pair { tr("Share"), ShareSession::Kind::share },
             std::pair { tr("Add Notes"), ShareSession::Kind::notes } }) {
        auto *segment = new QToolButton(m_kindPicker);
        segment->setText(title);
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        // The enum value serves as the button id: idClicked casts it back to a Kind, and redraw
        // finds the segment to check by the same number.
        m_kinds->addButton(segment, int(kind));
        kinds->addWidget(segment);
    }
    m_kinds->setExclusive(true);
    m_kindPicker->setAccessibleName(tr("What this is"));
    // idClicked comes from a click and not from setChecked, so the segment that redraw checks is
    // not stored in the session as a kind the user chose.
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_session)
            m_session->setChosenKind(ShareSession::Kind(id));
    });
    options->addWidget(m_kindPicker);
    for (QToolButton *menu : { m_audience, m_tags }) {
        menu->setPopupMode(QToolButton::InstantPopup);
        menu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        menu->setAutoRaise(true);
        // The menu must exist before the first click, because its aboutToShow signal is what fills
        // it. setMenu does not take ownership; the button owns the menu as its parent.
        menu->setMenu(new QMenu(menu));
        applyTextStyle(menu, TextStyle::secondary);
        options->addWidget(menu);
    }
    m_tags->setToolTip(tr("Also match everyone with these tags"));
    connect(m_audience->menu(), &QMenu::aboutToShow, this, &FindComposerView::fillAudienceMenu);
    connect(m_tags->menu(), &QMenu::aboutToShow, this, &FindComposerView::fillTagsMenu);
    options->addStretch(1);
    options->addSpacing(8);
    m_phrasings->setFlat(true);
    applyTextStyle(m_phrasings, TextStyle::secondary);
    connect(m_phrasings, &QPushButton::clicked, this, &FindComposerView::editPhrasingsRequested);
    options->addWidget(m_phrasings);
    column->addLayout(options);

    connect(m_find, &QPlainTextEdit::textChanged, this, [this]() {
        // Text that the session already holds is not written again. The height is fitted in either
        // case, since the text in the field has changed.
        if (m_session && m_session->content() != m_find->toPlainText())
            m_session->setContent(m_find->toPlainText());
        fitFindHeight();
    });
    // textEdited reports typing but not setText, so the comment that redraw puts into the field
    // does not travel back to the session.
    connect(m_comment, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_session)
            m_session->setComment(text);
    });
    connect(session, &ShareSession::changed, this, &FindComposerView::redraw);
    if (store)
        connect(store, &Store::networkChanged, this, &FindComposerView::networkChanged);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &FindComposerView::redraw);
    connect(&Appearance::shared(), &Appearance::changed, this, &FindComposerView::redraw);
    redraw();
}

void FindComposerView::networkChanged()
{
    // Its tags and circles are everyone's: a page that is not shown does not gather them.
    if (!isVisible()) {
        // Several changes while hidden leave the same flag, so they cost one redraw at the next
        // show.
        m_stale = true;
        return;
    }
    redraw();
}

void FindComposerView::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Session, text size and appearance changes redraw even a hidden card, so a network change is
    // what can be outstanding here.
    if (m_stale)
        redraw();
}

FindComposerLook FindComposerView::look() const
{
    // Without a session, a store or a loaded network there is nothing to derive from, and callers
    // get a default look. redraw and the menus use it like any other.
    if (!m_session || !m_store || !m_store->network())
        return {};
    return FindComposerLook::of(*m_session, *m_store->network());
}

void FindComposerView::setRoomy(bool roomy)
{
    if (m_roomy == roomy)
        return;
    m_roomy = roomy;
    // Only the minimum height depends on this flag, so a full redraw is not needed.
    fitFindHeight();
}

void FindComposerView::applyFonts()
{
    m_find->setFont(uiFont(14));
    m_comment->setFont(uiFont(13));
    m_noLink->setFont(uiFont(11));
    m_audience->setFont(uiFont(12));
    m_tags->setFont(uiFont(12));
    m_phrasings->setFont(uiFont(11));
    // The chosen side is filled with the warm accent, so it reads in the dark appearance as in the
    // light one (the style's own checked shade barely differs from the dark window).
    const QString edge = Theme::border().name(QColor::HexArgb);
    const QString text = textColor(TextStyle::primary, this).name(QColor::HexArgb);
    const QList<QAbstractButton *> segments = m_kinds->buttons();
    for (int i = 0; i < segments.size(); ++i) {
        QAbstractButton *segment = segments.at(i);
        segment->setFont(uiFont(11));
        // buttons() keeps the order of adding, so index 0 is Share and gets the left corners. The
        // other segment gets the right ones, and together they look like one control.
        const QString corners = i == 0
            ? QStringLiteral("border-top-left-radius: 5px; border-bottom-left-radius: 5px;")
            : QStringLiteral("border-top-right-radius: 5px; border-bottom-right-radius: 5px;");
        const QString sheet = QStringLiteral(
            "QToolButton { border: 1px solid %1; %2 padding: 2px 10px; background: transparent; color: %3; }"
            "QToolButton:checked { background: %4; border-color: %4; color: white; }")
                                  .arg(edge, corners, text, Theme::coralFill().name(QColor::HexArgb));
        // Every keystroke redraws; the sheet is set again only when the look changed.
        if (segment->styleSheet() != sheet)
            segment->setStyleSheet(sheet);
    }
    // A pixmap does not follow the font, so size and tint are worked out again on each call: at a
    // text scale of 1.5 the symbol is 18 wide.
    const int symbol = qRound(12 * TextSize::shared().scale());
    m_commentSymbol->setPixmap(
        symbolIcon(QStringLiteral("text.bubble"), textColor(TextStyle::secondary, this))
            .pixmap(QSize(symbol, symbol)));
}

// Brings the widgets in line with the session. It runs after each observed change, typing
// included, so steps that would disturb the user or cost much are guarded by a comparison.
void FindComposerView::redraw()
{
    if (!m_session)
        return;
    m_stale = false;
    applyFonts();
    const FindComposerLook look = this->look();
    // After typing, the session already equals the field and this is skipped. Otherwise
    // setPlainText would throw away the undo history and move the caret with each key. It does run
    // when the session was changed elsewhere, for instance by a restored snapshot, and then the
    // caret goes to the end.
    if (m_find->toPlainText() != m_session->content()) {
        // Blocks textChanged so that putting the session's text into the field is not handled as
        // an edit. The handler's height fitting is skipped with it, so redraw calls fitFindHeight
        // itself near the end.
        const QSignalBlocker block(m_find);
        m_find->setPlainText(m_session->content());
        m_find->moveCursor(QTextCursor::End);
    }
    m_find->setPlaceholderText(look.placeholder);
    if (m_comment->text() != m_session->comment())
        m_comment->setText(m_session->comment());

    m_preview->setVisible(look.showsLinkLine && !look.link.isEmpty());
    m_noLink->setVisible(look.showsLinkLine && look.link.isEmpty());
    // The loader is handed the same link again on redraws that did not touch it, such as after a
    // change of the comment. Without a link to show, a load still under way is cancelled.
    if (look.showsLinkLine && !look.link.isEmpty())
        m_preview->setUrl(look.link);
    else
        m_preview->loader()->cancel();
    m_divider->setVisible(look.showsComment);
    m_commentRow->setVisible(look.showsComment);

    m_kindPicker->setVisible(look.showsKindPicker);
    m_kindPicker->setToolTip(look.kindHelp);
    if (QAbstractButton *segment = m_kinds->button(int(look.kind)))
        segment->setChecked(true);

    const QColor secondary = textColor(TextStyle::secondary, this);
    m_audience->setVisible(look.showsAudience);
    m_audience->setText(look.audienceTitle);
    m_audience->setIcon(symbolIcon(look.audienceSymbol, secondary));
    m_audience->setToolTip(look.audienceHelp);
    m_tags->setVisible(look.showsTags);
    m_tags->setText(look.tagsTitle);
    m_tags->setIcon(symbolIcon(QStringLiteral("tag"), secondary));
    m_phrasings->setVisible(look.showsPhrasings);
    m_phrasings->setText(look.phrasingsLabel);
    m_phrasings->setToolTip(look.phrasingsHelp);
    m_phrasings->setAccessibleName(look.phrasingsAccessibleName);
    fitFindHeight();
    update();
}

// Measures the text as the editor would wrap it and fixes the field's height from that. The fonts
// must be set before, because the measure uses the field's font; redraw therefore calls applyFonts
// first.
void FindComposerView::fitFindHeight()
{
    // The find grows with its text from its minimum to 180 points, then scrolls.
    const double scale = TextSize::shared().scale();
    const QFontMetricsF metrics(m_find->font());
    const double margin = m_find->document()->documentMargin();
    // The document margin lies inside the viewport on both sides and is not room for words. The
    // floor of 40 keeps the wrapping sensible while the field has no real width yet.
    const int width = std::max(40, int(m_find->viewport()->width() - 2 * margin));
    // The added space gives a text that ends in a line break its last, still empty line, so the
    // field has already grown when the caret gets there.
    const QRectF text = metrics.boundingRect(
        QRectF(0, 0, width, 100000), Qt::TextWordWrap, m_find->toPlainText() + QStringLiteral(" "));
    const QMargins frame = m_find->contentsMargins();
    const double wanted = text.height() + 2 * margin + frame.top() + frame.bottom() + 2;
    // One full line must fit whatever the font. With a line spacing of 17 and a margin of 4 it
    // needs 17 + 8 + 2 = 27, which beats the 22; in the roomy layout at scale 1 the 60 wins.
    const double minimum = std::max(m_roomy ? 60.0 * scale : 22.0, metrics.lineSpacing() + 2 * margin + 2);
    // A large text scale can lift the minimum over 180: the roomy one is 210 at scale 3.5.
    // std::clamp requires its lower bound not to exceed the upper, so the maximum rises with it.
    const double maximum = std::max(180.0, minimum);
    const int height = qRound(std::clamp(wanted, minimum, maximum));
    // A text that wants 240 gets 180 and may scroll. Below the maximum the height is made to fit
    // the text, so the bar is switched off and takes no width.
    m_find->setVerticalScrollBarPolicy(wanted > maximum ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_find->setFixedHeight(height);
}

void FindComposerView::fillAudienceMenu()
{
    QMenu *menu = m_audience->menu();
    // Clearing deletes the actions the menu owns, and their connections go with them, so reopening
    // does not pile up handlers.
    menu->clear();
    const FindComposerLook look = this->look();
    for (int i = 0; i < look.audience.size(); ++i) {
        // A copy, because the look is gone by the time the action is triggered; the handler
        // carries its own item.
        const FindComposerLook::MenuItem item = look.audience.at(i);
        // The heading goes in just before the item at this index: with circlesFrom at 1, item 0
        // stands above it and the circles below. An index that matches no item gives no heading.
        if (i == look.circlesFrom)
            menu->addSection(FindComposerLook::circlesHeading());
        QAction *action = menu->addAction(item.title);
        action->setCheckable(true);
        action->setChecked(item.ticked);
        connect(action, &QAction::triggered, this, [this, item]() {
            if (!m_session || !m_store)
                return;
            // The local shared pointer keeps this snapshot of the network alive through the call,
            // even if the store moves on to another one meanwhile.
            const std::shared_ptr<const Network> network = m_store->network();
            if (item.kind == FindComposerLook::MenuItem::Kind::everyone)
                FindComposerLook::chooseEveryone(*m_session, *network);
            else if (item.kind == FindComposerLook::MenuItem::Kind::circle)
                FindComposerLook::chooseCircle(*m_session, *network, item.title);
        });
    }
}

void FindComposerView::fillTagsMenu()
{
    QMenu *menu = m_tags->menu();
    menu->clear();
    const FindComposerLook look = this->look();
    for (const FindComposerLook::MenuItem &item : look.tags) {
        QAction *action = menu->addAction(item.title);
        action->setCheckable(true);
        action->setChecked(item.ticked);
        // The loop's item refers into a look that ends with this method, so the handler captures
        // the tag's text by value.
        const QString tag = item.title;
        connect(action, &QAction::triggered, this, [this, tag]() {
            if (m_session)
                FindComposerLook::toggleTag(*m_session, tag);
        });
    }
    if (look.offersClearTags) {
        menu->addSeparator();
        connect(menu->addAction(tr("Clear Tags")), &QAction::triggered, this, [this]() {
            if (m_session)
                m_session->setSelectedTags({});
        });
    }
}

bool FindComposerView::eventFilter(QObject *watched, QEvent *event)
{
    // paintEvent draws the card's border from the focus of these two fields, so the card has to
    // repaint when either changes. update() only queues the paint, which thus sees the new focus,
    // and the event goes on to the field.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    if (event->type() != QEvent::KeyPress || !m_session)
        return QFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped because the tests below compare modifiers exactly; left in, it
    // would make a matching key combination fail.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+N and Ctrl+P move the match list's highlight in both fields.
    if ((key->key() == Qt::Key_N || key->key() == Qt::Key_P) && modifiers == Qt::ControlModifier) {
        // Holding the keys moves the highlight one step only. Repeats are still swallowed, so the
        // field does not act on them.
        if (!key->isAutoRepeat())
            FindComposerLook::nudge(*m_session, key->key() == Qt::Key_N ? 1 : -1);
        return true;
    }
    // A plain Tab goes to the comment, or to the next widget while the comment row is hidden.
    // Shift+Tab arrives as Key_Backtab and takes the normal way.
    if (watched == m_find && key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier) {
        if (!key->isAutoRepeat() && m_commentRow->isVisible())
            m_comment->setFocus(Qt::TabFocusReason);
        else if (!key->isAutoRepeat())
            focusNextChild();
        return true;
    }
    if (watched == m_comment) {
        // Unlike Ctrl+N and Ctrl+P, the arrows go on moving while held, and their modifiers are
        // not looked at. A one-line field has no use for them itself.
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            FindComposerLook::nudge(*m_session, key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
        // The request to focus the list is a count that goes up, so a second Tab is a new value,
        // say 3 after 2, and needs no reset in between. With a blank find, Tab keeps its normal
        // meaning.
        if (key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier && !m_session->isBlank()) {
            if (!key->isAutoRepeat())
                m_session->setFocusMatches(m_session->focusMatches() + 1);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FindComposerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_find->hasFocus() || m_comment->hasFocus();
    const double width = focused ? 2 : 1;
    QPainterPath card;
    // A pen is centred on its path, so the path is moved in by half the width: by 1 for the
    // focused border of 2. Otherwise the outer half would be cut off at the widget's edge.
    card.addRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 14, 14);
    painter.fillPath(card, palette().color(QPalette::Base));
    QColor border = focused ? Theme::accent() : hairlineColor();
    if (focused)
        border.setAlphaF(0.6);
    painter.setPen(QPen(border, width));
    painter.drawPath(card);
}

#include "moc_findcomposerview.cpp"

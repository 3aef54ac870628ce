/*
 * Draws a LogComposer and feeds the user's input back to it, keeping no draft of its own. Each
 * input widget writes its value into the composer, and the composer's changed() signal runs
 * update(), which copies kind, day, note, notices and hint back into the widgets. Because that is
 * a loop, update() silences the pickers while it sets them. The composer is held weakly, so every
 * handler checks it and the view goes quiet once it is gone.
 */
#include "history/views/logcomposerview.h"

#include "history/logcomposer.h"
#include "history/views/newideanoticeview.h"
#include "people/views/inlinenotice.h"
#include "people/views/noteeditor.h"
#include "platform/clock.h"
#include "ui/shortcuttext.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"
#include "ui/views/wheelguard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Only the text shown in the button's tooltip. The keys themselves are handled in eventFilter(),
// so the two must be changed together.
QString saveKeys()
{
    return shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Return));
}

} // namespace

LogComposerView::LogComposerView(LogComposer *composer, QWidget *parent)
    : QWidget(parent)
    , m_composer(composer)
    , m_column(new QVBoxLayout(this))
    , m_header(new QHBoxLayout)
    , m_kind(new QComboBox(this))
    , m_day(new QDateEdit(this))
    , m_voicePlace(new QWidget(this))
    , m_note(new NoteEditor(LogComposer::notePlaceholder(), 54, 140, this))
    , m_failurePlace(new QWidget(this))
    , m_notice(new InlineNotice(this))
    , m_newIdea(new NewIdeaNoticeView(this))
    , m_hint(new QLabel(this))
    , m_save(new QPushButton(LogComposer::saveTitle(), this))
{
    m_column->setContentsMargins(0, 10, 0, 10);
    m_column->setSpacing(8);

    // The header row: kind, day, and at its end the voice control's place.
    m_header->setSpacing(8);
    setScaledFont(m_kind, 11);
    m_kind->setAccessibleName(LogComposer::kindTitle());
    m_kind->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    WheelGuard::guard(m_kind);
    m_header->addWidget(m_kind);
    setScaledFont(m_day, 11);
    m_day->setAccessibleName(LogComposer::dayTitle());
    m_day->setToolTip(LogComposer::dayHelp());
    m_day->setCalendarPopup(true);
    m_day->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    WheelGuard::guard(m_day);
    m_header->addWidget(m_day);
    m_header->addStretch(1);
    auto *voiceLayout = new QHBoxLayout(m_voicePlace);
    voiceLayout->setContentsMargins(0, 0, 0, 0);
    // Hidden until setVoiceControl() fills it; a layout skips a hidden widget, so an empty place
    // adds no spacing to the row.
    m_voicePlace->hide();
    m_header->addWidget(m_voicePlace);
    m_column->addLayout(m_header);

    m_note->installEventFilter(this);
    m_column->addWidget(m_note);
    auto *failureLayout = new QVBoxLayout(m_failurePlace);
    failureLayout->setContentsMargins(0, 0, 0, 0);
    m_failurePlace->hide();
    m_column->addWidget(m_failurePlace);
    m_column->addWidget(m_notice);
    m_column->addWidget(m_newIdea);

    // The save row.
    auto *saveRow = new QHBoxLayout;
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    setScaledFont(m_hint, 11);
    applyTextStyle(m_hint, TextStyle::secondary);
    saveRow->addWidget(m_hint, 1);
    setScaledFont(m_save, 11);
    m_save->setToolTip(LogComposer::saveHelp(saveKeys()));
    // Keeps the button from answering Return on its own inside a dialog.
    m_save->setAutoDefault(false);
    saveRow->addWidget(m_save, 0, Qt::AlignVCenter);
    m_column->addLayout(saveRow);

    fillKinds();
    // The activated signal comes only from a choice by the user, whereas dateChanged also fires
    // when the program sets the day. That is why the day picker depends on the blocker in
    // update().
    connect(m_kind, &QComboBox::activated, this, [this](int row) {
        if (m_composer)
            m_composer->setKind(Interaction::Kind(m_kind->itemData(row).toInt()));
    });
    connect(m_day, &QDateEdit::dateChanged, this, [this](const QDate &day) {
        if (m_composer)
            m_composer->setDay(day);
    });
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        if (m_composer)
            m_composer->setNote(m_note->toPlainText());
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_composer)
            m_composer->save();
    });
    connect(m_newIdea, &NewIdeaNoticeView::showRequested, this, &LogComposerView::showInKeepWarmRequested);
    if (composer) {
        connect(composer, &LogComposer::changed, this, &LogComposerView::update);
        connect(composer, &LogComposer::focusNoteRequested, this, [this] {
            m_note->setFocus(Qt::OtherFocusReason);
            // The composer may sit below the fold of the page that holds it: once the page is laid
            // out, it scrolls into view, the whole composer where it fits.
            QTimer::singleShot(0, this, [this] {
                // Climbs to the nearest enclosing scroll area and stops there, with a margin of 24
                // pixels above and below. Outside a scroll area nothing happens. The timer is
                // bound to this view, so it does not fire once the view is destroyed.
                for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
                    if (auto *area = qobject_cast<QScrollArea *>(up)) {
                        area->ensureWidgetVisible(this, 0, 24);
                        return;
                    }
                }
            });
        });
    }
    update();
}

void LogComposerView::fillKinds()
{
    QSignalBlocker quiet(m_kind);
    m_kind->clear();
    QList<Interaction::Kind> shown = LogComposer::kinds();
    // A log request may choose a kind the picker does not offer; it shows while chosen.
    if (m_composer && !shown.contains(m_composer->kind()))
        shown.append(m_composer->kind());
    // The kind's number is stored as the item's data. Both the activated handler and update() find
    // a kind by that number and not by its row, so the order and the count of rows may change.
    for (const Interaction::Kind kind : std::as_const(shown))
        m_kind->addItem(symbolIcon(Interaction::symbol(kind), [] { return textColor(TextStyle::secondary); }),
            Interaction::label(kind), int(kind));
}

// Copies the composer's whole state into the widgets; it runs once at the end of the constructor
// and again after each change. The name hides QWidget::update(), so an unqualified call in this
// class refreshes the contents and is not a repaint request.
void LogComposerView::update()
{
    if (!m_composer)
        return;
    const LogComposer &c = *m_composer;
    // The picker is refilled when the kind is missing or an extra row is left over. With five
    // offered kinds and an unlisted one chosen, six rows are right; when a listed kind is chosen
    // again, it is found, but the six rows no longer match the expected five, so the extra one
    // goes.
    const int wanted = m_kind->findData(int(c.kind()));
    if (wanted < 0
        || m_kind->count() != LogComposer::kinds().size() + (LogComposer::kinds().contains(c.kind()) ? 0 : 1))
        fillKinds();
    {
        QSignalBlocker quiet(m_kind);
        m_kind->setCurrentIndex(m_kind->findData(int(c.kind())));
    }
    {
        QSignalBlocker quiet(m_day);
        // The limit moves first and is renewed on each update: after midnight the new day would
        // otherwise be held to yesterday's maximum. Lowering the limit can itself change the date
        // shown, and without the blocker that date would be written into the composer before its
        // own day is read.
        m_day->setMaximumDate(Clock::now().toLocalTime().date());
        m_day->setDate(c.day());
    }
    m_note->setTextKept(c.note());
    m_notice->setNotice(c.notice(), c.noticeIsWarning());
    m_newIdea->setNotice(c.newIdeaNotice());
    m_hint->setText(c.saveHint());
    m_save->setEnabled(!c.isSaving());
}

// Adding a widget to a place's layout reparents it, so the control and the row then live and die
// with this view.
void LogComposerView::setVoiceControl(QWidget *control, QWidget *failureRow)
{
    if (control) {
        m_voicePlace->layout()->addWidget(control);
        m_voicePlace->show();
    }
    if (failureRow) {
        m_failurePlace->layout()->addWidget(failureRow);
        m_failurePlace->show();
    }
}

// The text goes to the composer, which holds the note, and not straight into the editor; the
// editor follows through update() when the composer reports a change.
void LogComposerView::insertTranscript(const QString &text)
{
    if (m_composer)
        m_composer->insertTranscript(text);
}

bool LogComposerView::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+Return saves while the note is being written, and only then.
    if (watched == m_note && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key_Return is the main key and Key_Enter the one on the keypad. Only Ctrl is tested for,
        // so further modifiers held with it do not matter.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & Qt::ControlModifier)) {
            if (m_composer)
                m_composer->save();
            // Swallows the key so that the editor does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_logcomposerview.cpp"

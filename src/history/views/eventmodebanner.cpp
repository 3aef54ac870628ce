/*
 * Shows one of two faces built in advance, or neither: a prompt card or a one-line row. The
 * constructor builds both and ends in refresh, which copies the banner from the EventMode object,
 * fills the labels and decides what is visible; the object's changed signal runs it again. Buttons
 * and Return lead to useName or decline, which pass the answer to EventMode::choose and redraw
 * nothing themselves. Text the user typed is held in m_naming, apart from the suggestion, so a
 * refresh can renew the suggestion without losing what was typed.
 */
#include "history/views/eventmodebanner.h"

#include "people/views/textaction.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString calendarSymbol = QStringLiteral("calendar");

// The prompt's card: a rounded rectangle in a faint fill of the text colour.
class PromptCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Looked up at every paint, so the fill follows a change of palette without any stored
        // colour to update.
        QColor fill = textColor(TextStyle::primary, this);
        fill.setAlphaF(0.05);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// An icon and its title side by side, 3 points apart; a title that wraps keeps the icon beside its
// first line.
QHBoxLayout *tightLabel(SymbolView *icon, QLabel *title)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(title, 1, Qt::AlignTop);
    return row;
}

} // namespace

EventModeBanner::EventModeBanner(EventMode *mode, QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
    , m_prompt(new PromptCard(this))
    , m_promptLabel(new QLabel(m_prompt))
    , m_description(new QLabel(m_prompt))
    , m_field(new QLineEdit(m_prompt))
    , m_notNow(new QPushButton(tr("Not Now"), m_prompt))
    , m_useIt(new QPushButton(tr("Use It"), m_prompt))
    , m_row(new QWidget(this))
    , m_modeLabel(new QLabel(m_row))
    , m_turnOff(new TextAction(tr("Turn Off"), 11, m_row))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 4);
    layout->setSpacing(0);
    layout->addWidget(m_prompt);
    layout->addWidget(m_row);

    const auto primary = [this] { return textColor(TextStyle::primary, this); };

    auto *column = new QVBoxLayout(m_prompt);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    // The label carries an event's name; as plain text, a name with angle brackets is shown
    // literally instead of being read as markup.
    m_promptLabel->setTextFormat(Qt::PlainText);
    m_promptLabel->setWordWrap(true);
    setScaledFont(m_promptLabel, 12, QFont::Medium);
    column->addLayout(tightLabel(new SymbolView(calendarSymbol, 12, primary, m_prompt), m_promptLabel));

    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    m_description->setText(tr("Your calendar says so. People you add get it as where you met."));
    m_description->setToolTip(
        tr("Where and when you met, and the event’s circle, for everyone you add while it’s on"));
    applyTextStyle(m_description, TextStyle::secondary);
    setScaledFont(m_description, 11);
    column->addWidget(m_description);

    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    m_field->setPlaceholderText(tr("What to call it"));
    m_field->setAccessibleName(tr("What to call it"));
    setScaledFont(m_field, 11);
    controls->addWidget(m_field, 1);
    setScaledFont(m_notNow, 11);
    controls->addWidget(m_notNow);
    makeProminent(m_useIt);
    setScaledFont(m_useIt, 11);
    // Return in the field already reaches useName through returnPressed; the button does not need
    // to be a window's default as well.
    m_useIt->setDefault(false);
    controls->addWidget(m_useIt);
    column->addLayout(controls);

    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_modeLabel->setTextFormat(Qt::PlainText);
    setScaledFont(m_modeLabel, 11, QFont::Medium);
    // One line: a long name is cut short with an ellipsis instead of widening the list.
    m_modeLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_modeLabel->setMinimumWidth(1);
    // The label's width is only known once the layout has run, so eventFilter refits the text on
    // each resize.
    m_modeLabel->installEventFilter(this);
    auto *label = tightLabel(new SymbolView(calendarSymbol, 11, primary, m_row), m_modeLabel);
    row->addLayout(label, 1);
    row->addSpacing(4);
    row->addWidget(m_turnOff);

    // textEdited fires for the user's typing but not for setText, so putting the suggestion into
    // the field never counts as a typed name.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_naming = text;
        updateUseIt();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &EventModeBanner::useName);
    connect(m_useIt, &QPushButton::clicked, this, &EventModeBanner::useName);
    connect(m_notNow, &QPushButton::clicked, this, &EventModeBanner::decline);
    // Turn Off is the same answer as Not Now: decline works from the prompt and from the named
    // row.
    connect(m_turnOff, &QPushButton::clicked, this, &EventModeBanner::decline);
    if (m_mode)
        connect(m_mode, &EventMode::changed, this, &EventModeBanner::refresh);
    refresh();
}

void EventModeBanner::refresh()
{
    // Without an EventMode object a default banner is used. The copy is taken first because the
    // field, the button state and both actions read m_banner.
    m_banner = m_mode ? m_mode->banner() : EventMode::Banner();
    const bool prompting = m_banner.state == EventMode::Banner::State::prompt;
    const bool named = m_banner.state == EventMode::Banner::State::named;

    m_promptLabel->setText(prompting ? m_banner.label : QString());
    showFieldText();
    m_modeText = named ? m_banner.label : QString();
    // Assistive tools get the whole name, even when the visible text is cut.
    m_modeLabel->setAccessibleName(m_modeText);
    elideModeLabel();
    m_row->setToolTip(named ? m_banner.help : QString());
    m_prompt->setVisible(prompting);
    m_row->setVisible(named);
    // A banner on its own (a test) is not shown as a window of its own.
    if (!isWindow())
        setVisible(prompting || named);
}

bool EventModeBanner::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and goes on to the label as usual.
    if (watched == m_modeLabel && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        elideModeLabel();
    return QWidget::eventFilter(watched, event);
}

void EventModeBanner::elideModeLabel()
{
    const QString shown
        = m_modeLabel->fontMetrics().elidedText(m_modeText, Qt::ElideRight, m_modeLabel->width());
    // Setting a label's text can ask for a new layout, so an unchanged text is left alone while
    // resizes are being handled.
    if (m_modeLabel->text() != shown)
        m_modeLabel->setText(shown);
}

void EventModeBanner::showFieldText()
{
    // While the user has typed nothing the field shows the suggested name; what they typed stays.
    const QString text = m_naming ? *m_naming : m_banner.suggestedName;
    // Writing the same text again would move the cursor to the end, which would disturb someone
    // typing when a refresh comes in.
    if (m_field->text() != text) {
        m_field->setText(text);
        // A long suggested name shows its beginning.
        if (!m_naming)
            m_field->setCursorPosition(0);
    }
    updateUseIt();
}

void EventModeBanner::updateUseIt()
{
    // Uses the same rule as useName, so the button is enabled just when the field's text yields a
    // name.
    m_useIt->setEnabled(EventMode::useItName(m_field->text(), m_banner.event).has_value());
}

void EventModeBanner::useName()
{
    // Return in the field gets here without passing the button's enabled state, so the state and
    // the name are both checked again.
    if (!m_mode || m_banner.state != EventMode::Banner::State::prompt)
        return;
    const std::optional<QString> name = EventMode::useItName(m_naming, m_banner.event);
    if (!name)
        return;
    // The callback may run after the banner is gone; the guarded pointer then reads as null and
    // nothing is touched.
    QPointer<EventModeBanner> self(this);
    // Kept for comparison: if the user types "Expo" and changes it to "Expo 2" before the callback
    // runs, the two differ and the newer text stays.
    const std::optional<QString> typed = m_naming;
    m_mode->choose(m_banner.event, name, m_context, [self, typed]() {
        // Forget the typed name only when it is still what the field holds.
        if (self && self->m_naming == typed) {
            self->m_naming.reset();
            self->showFieldText();
        }
    });
}

void EventModeBanner::decline()
{
    if (!m_mode || m_banner.state == EventMode::Banner::State::hidden)
        return;
    // No name means declined. The guard above lets both visible states through, since either can
    // be answered this way.
    m_mode->choose(m_banner.event, std::nullopt, m_context);
}

#include "moc_eventmodebanner.cpp"

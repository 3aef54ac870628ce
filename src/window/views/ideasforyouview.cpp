/*
 * Draws a heading with a link and, below it, a column of clickable rows made from a list of ideas.
 * setIdeas keeps the list and calls rebuild, which replaces the rows and hides the whole widget
 * when the list is empty; a new text size takes the same path from the kept list. Clicks leave as
 * signals, and a row's signal carries its position, so rows and list have to stay in step.
 */
#include "window/views/ideasforyouview.h"

#include "keepwarm/views/overduepill.h"
#include "people/views/textaction.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/clearlayout.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A line one pixel high whose left margin stays unpainted, which gives the indent. The colour is
// written with its alpha, so a translucent hairline stays translucent.
QFrame *divider(int indent, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QFrame { background: %1; margin-left: %2px; }")
                            .arg(hairlineColor().name(QColor::HexArgb))
                            .arg(indent));
    return line;
}

// One line of text, cut at its end when the row is narrow.
class ElidedTitle : public QLabel
{
public:
    ElidedTitle(const QString &text, QWidget *parent)
        : QLabel(parent)
        , m_full(text)
    {
        setTextFormat(Qt::PlainText);
        // Ignored keeps a long title from widening the row: the label takes whatever room is left.
        // No text is set here; the first resize puts it in.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cut from the full text, not from what the label shows, so a shortened title comes back
        // when the row widens.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // A new font changes how much text fits even when the label's width stays the same.
        if (event->type() == QEvent::FontChange)
            setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

// Builds a button with a layout inside it: the symbol, the title taking the spare width, and an
// optional pill or text at the right. The children let mouse events through, so hovering and
// clicking work over the whole row.
QPushButton *ideaRow(const IdeasForYou::Idea &idea, QWidget *parent)
{
    auto *row = new QPushButton(parent);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setToolTip(idea.help);
    row->setAccessibleName(idea.title);
    row->setAccessibleDescription(idea.help);
    // The faint fill while the pointer is over the row.
    QColor hover = textColor(TextStyle::primary);
    hover.setAlphaF(0.045);
    row->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 8px; background: transparent; "
                       "text-align: left; } QPushButton:hover { background: %1; }")
            .arg(hover.name(QColor::HexArgb)));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 9, 8, 9);
    line->setSpacing(12);
    const bool cold = idea.cold;
    auto *symbol = new SymbolView(
        idea.symbol, 13, [cold, row]() { return cold ? coldColor() : textColor(TextStyle::secondary, row); },
        row);
    symbol->setFrameWidth(20);
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(symbol);
    auto *title = new ElidedTitle(idea.title, row);
    setScaledFont(title, 13);
    line->addWidget(title, 1);
    line->addSpacing(12);
    if (idea.meta) {
        QWidget *meta = nullptr;
        // Whatever is not an overdue count is taken to be text. A further kind of meta would need
        // its own branch, as std::get throws on a mismatch.
        if (const auto *overdue = std::get_if<IdeasForYou::Idea::Overdue>(&*idea.meta)) {
            meta = new OverduePill(int(overdue->days), row);
        } else {
            auto *text = new MonoNums(std::get<QString>(*idea.meta), 11, row);
            setScaledFont(text, 11);
            applyTextStyle(text, TextStyle::secondary);
            meta = text;
        }
        meta->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(meta);
    }
    // The row is as tall as its content: a QPushButton's own size hint knows nothing of the layout.
    row->setMinimumHeight(line->sizeHint().height());
    return row;
}

} // namespace

IdeasForYouView::IdeasForYouView(QWidget *parent)
    : QWidget(parent)
    , m_rowsBox(new QWidget(this))
    , m_rowsLayout(new QVBoxLayout(m_rowsBox))
    , m_keepWarm(new TextAction(IdeasForYou::keepWarmLink(), 11, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 6);
    auto *label = new QLabel(IdeasForYou::heading(), this);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleDescription(QStringLiteral("heading"));
    setScaledFont(label, 11, QFont::DemiBold);
    applyTextStyle(label, TextStyle::secondary);
    header->addWidget(label, 0, Qt::AlignBaseline);
    header->addStretch(1);
    m_keepWarm->setToolTip(IdeasForYou::keepWarmHelp());
    header->addWidget(m_keepWarm, 0, Qt::AlignBaseline);
    column->addLayout(header);
    column->addWidget(divider(0, this));
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    column->addWidget(m_rowsBox);
    connect(m_keepWarm, &QPushButton::clicked, this, &IdeasForYouView::keepWarmRequested);
    // Rows are as tall as their text: a new text size makes them again.
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &IdeasForYouView::rebuild);
    // Hidden until rebuild has ideas to show.
    setVisible(false);
}

void IdeasForYouView::setIdeas(const QList<IdeasForYou::Idea> &ideas)
{
    // Equal lists are skipped only if their rows exist or none are needed; a list that has ideas
    // but no rows yet is still built.
    if (ideas == m_ideas && (!m_rows.isEmpty() || ideas.isEmpty()))
        return;
    m_ideas = ideas;
    rebuild();
}

void IdeasForYouView::rebuild()
{
    // The old rows are to be deleted later, not on the spot, because a row's click can lead back
    // here while its button is still emitting the signal.
    clearLayout(m_rowsLayout, ClearedWidgets::deletedLater);
    m_rows.clear();
    for (int i = 0; i < m_ideas.size(); ++i) {
        QPushButton *row = ideaRow(m_ideas.at(i), m_rowsBox);
        // The index is copied into the handler, so each row reports its own place in the list it
        // was built from.
        connect(row, &QPushButton::clicked, this, [this, i]() { Q_EMIT ideaChosen(i); });
        m_rowsLayout->addWidget(row);
        // The indent lines the divider up with the title: 8 of row margin, 20 for the symbol's
        // frame and 12 of spacing make 40.
        m_rowsLayout->addWidget(divider(40, m_rowsBox));
        m_rows.append(row);
    }
    // Nothing to offer: no header, no divider, no room.
    setVisible(!m_ideas.isEmpty());
}

#include "moc_ideasforyouview.cpp"

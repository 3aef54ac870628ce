/*
 * Shows a drafted line that the user can overwrite, and keeps apart what the page drafted from
 * what is in the editor. Every programmatic change of text goes through fill(), which suppresses
 * the edited signal, so that signal stands for the user's own changes. The editor fixes its height
 * to its wrapped text, and the surrounding widget derives its own height from the same
 * measurement.
 */
#include "keepwarm/views/messagedraft.h"

#include "ui/theme.h"
#include "ui/views/appfonts.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr double textPoints = 13;
constexpr int indent = 10;
constexpr int draftPadding = 10;
}

// The editable text: frameless, no scroll bars, exactly as tall as its wrapped lines.
class DraftEdit : public QTextEdit
{
public:
    explicit DraftEdit(QWidget *parent)
        : QTextEdit(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setAcceptRichText(false);
        setTabChangesFocus(true);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
        document()->setDocumentMargin(0);
        setScaledFont(this, textPoints);
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    }

    // The draft's own layout asks the edit, not the draft, how tall it is for a width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightFor(width); }

    // Measures in a scratch document, so a layout can ask about any width without disturbing the
    // live text. Margin, font and wrap mode must match the editor's, or the height would be wrong.
    int heightFor(int width) const
    {
        QTextDocument measure;
        measure.setDocumentMargin(0);
        measure.setDefaultFont(font());
        QTextOption option = document()->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        measure.setDefaultTextOption(option);
        // Empty text is measured as a space, so the field keeps the height of one line.
        measure.setPlainText(toPlainText().isEmpty() ? QStringLiteral(" ") : toPlainText());
        // A negative text width would mean no wrapping at all, so a width of -6 is measured as 1.
        measure.setTextWidth(std::max(1, width));
        // Rounded up, 31.2 to 32, because without scroll bars a cut-off last line couldn't be
        // reached.
        return int(std::ceil(measure.size().height()));
    }

    void fitHeight()
    {
        // Until the viewport has a real width, the widget's own stands in.
        const int wanted = heightFor(viewport()->width() > 1 ? viewport()->width() : width());
        // Setting the height triggers a resize, which comes back here; the check ends that round
        // trip once the height fits.
        if (height() != wanted || minimumHeight() != wanted) {
            setFixedHeight(wanted);
            updateGeometry();
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTextEdit::resizeEvent(event);
        fitHeight();
    }
    void changeEvent(QEvent *event) override
    {
        QTextEdit::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            fitHeight();
    }
};

MessageDraft::MessageDraft(const QString &drafted, QWidget *parent)
    : QWidget(parent)
    , m_drafted(drafted)
    , m_edit(new DraftEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(indent, draftPadding, 0, draftPadding);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_edit->setAccessibleName(tr("Message"));
    fill(drafted);
    connect(m_edit, &QTextEdit::textChanged, this, [this] {
        updateGeometry();
        if (!m_filling)
            Q_EMIT edited(text());
    });
}

QString MessageDraft::text() const
{
    return m_edit->toPlainText();
}

// Compares texts, so typing the draft back in counts as unedited.
bool MessageDraft::isEdited() const
{
    return text() != m_drafted;
}

void MessageDraft::setDrafted(const QString &drafted)
{
    // Must be asked before m_drafted changes, since the comparison is against the old draft. If
    // "Hi Ann" is untouched, a new "Hi Anna" replaces it; if the user wrote "Hey", that stays.
    const bool edited = isEdited();
    m_drafted = drafted;
    if (!edited)
        fill(drafted);
}

void MessageDraft::replace(const QString &drafted)
{
    m_drafted = drafted;
    fill(drafted);
}

void MessageDraft::showEdit(const QString &text)
{
    // m_drafted stays as it is, so text that differs from it counts as edited.
    fill(text);
}

QTextEdit *MessageDraft::editor() const
{
    return m_edit;
}

void MessageDraft::fill(const QString &text)
{
    // Setting the same text again would reset the cursor and the undo history.
    if (m_edit->toPlainText() == text)
        return;
    m_filling = true;
    m_edit->setPlainText(text);
    m_filling = false;
    m_edit->fitHeight();
    updateGeometry();
}

int MessageDraft::heightForWidth(int width) const
{
    // At width 200 the text is measured at 190, and 20 is added for the padding above and below.
    return m_edit->heightFor(width - indent) + 2 * draftPadding;
}

QSize MessageDraft::sizeHint() const
{
    const int width = std::max(200, this->width());
    return { width, heightForWidth(width) };
}

QSize MessageDraft::minimumSizeHint() const
{
    return { 60, heightForWidth(std::max(60, width())) };
}

void MessageDraft::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // At height 60 the line runs from y 10 for 40 pixels, level with the text.
    painter.fillRect(QRect(0, draftPadding, 1, height() - 2 * draftPadding), Look::hairline());
}

#include "moc_messagedraft.cpp"

/*
 * Edits a list of tags in three ways, by a committed entry, a removed chip or a clicked
 * suggestion, which all end in change(): it stores the new list, rebuilds the row and emits
 * tagsEdited. setTags() rebuilds without emitting, so an owner can hand a list back without
 * starting a loop. The one input field lives through every rebuild, while chips and suggestions
 * are made anew.
 */
#include "people/views/tagsfield.h"

#include "people/tagtokens.h"
#include "people/views/editfield.h"
#include "people/views/textaction.h"
#include "people/views/token.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/clearlayout.h"
#include "ui/views/flowlayout.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TagsField::TagsField(QWidget *parent)
    : QWidget(parent)
    , m_input(new EditField(TagTokens::fieldPrompt(), 12))
    , m_suggestionRow(new QWidget(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *chips = new QWidget(this);
    m_flow = new FlowLayout(6, 6, chips);
    column->addWidget(chips);
    // The field shares its parent with the chips; rebuild() finds that parent through it.
    m_input->setParent(chips);
    // 110 × 22 points at the standard text size, growing with it so the prompt always fits.
    const double scale = TextSize::shared().scale();
    m_input->setFixedSize(qRound(110 * scale), qRound(22 * scale));
    m_input->setTextMargins(4, 0, 4, 0);
    m_flow->addWidget(m_input);

    m_suggestionLayout = new FlowLayout(10, 4, m_suggestionRow);
    column->addWidget(m_suggestionRow);
    m_suggestionRow->hide();

    connect(m_input, &QLineEdit::returnPressed, this, &TagsField::commit);
    // textEdited reports only the user's edits, so the clear() in commit() does not come back
    // here.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (TagTokens::commitsOnChange(text))
            commit();
    });
}

QLineEdit *TagsField::input() const
{
    return m_input;
}

void TagsField::commit()
{
    // Read before the field is cleared; the field empties even when the list stays as it was, and
    // then no signal goes out.
    const QString typed = m_input->text();
    m_input->clear();
    const QStringList next = TagTokens::committing(typed, m_tags);
    if (next != m_tags)
        change(next);
}

void TagsField::change(const QStringList &tags)
{
    m_tags = tags;
    rebuild();
    Q_EMIT tagsEdited(tags);
}

void TagsField::setTags(const QStringList &tags, const QStringList &suggestions)
{
    // The flow holds one item for each chip plus the input, so three tags mean a count of four;
    // any other count forces a rebuild.
    if (tags == m_tags && suggestions == m_suggestions && m_flow->count() == tags.size() + 1)
        return;
    m_tags = tags;
    m_suggestions = suggestions;
    rebuild();
}

void TagsField::rebuild()
{
    // The chips go, the field stays (it may hold the focus and half a word).
    clearLayout(m_flow, ClearedWidgets::deletedLater, { m_input });
    auto *chips = m_input->parentWidget();
    for (const QString &tag : m_tags) {
        // The click that removes a chip comes from inside that chip and leads back to this
        // rebuild, so old chips are deleted later, not while their handler still runs.
        auto *token = new Token(
            Token::Kind::tag, tag, true, {}, [this, tag]() { change(TagTokens::removing(tag, m_tags)); },
            chips);
        m_flow->addWidget(token);
    }
    m_flow->addWidget(m_input);

    clearLayout(m_suggestionLayout, ClearedWidgets::deletedLater);
    m_suggestionRow->setVisible(!m_suggestions.isEmpty());
    if (!m_suggestions.isEmpty()) {
        auto *label = new QLabel(tr("Suggested"), m_suggestionRow);
        setScaledFont(label, 11);
        applyTextStyle(label, TextStyle::secondary);
        m_suggestionLayout->addWidget(label);
        for (const QString &tag : m_suggestions) {
            auto *action = new TextAction(TagTokens::suggestionTitle(tag), 11, m_suggestionRow);
            action->setToolTip(TagTokens::suggestionHelp(tag));
            // The tag is added to the list as it stands at the click. The suggestion itself stays
            // in the row until setTags() brings other suggestions.
            connect(action, &QPushButton::clicked, this,
                [this, tag]() { change(TagTokens::adding(tag, m_tags)); });
            m_suggestionLayout->addWidget(action);
        }
    }
}

#include "moc_tagsfield.cpp"

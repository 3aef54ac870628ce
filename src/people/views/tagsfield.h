#pragma once

#include <QStringList>
#include <QWidget>

class EditField;
class FlowLayout;
class QLineEdit;
class QWidget;

// The tags of a person as removable chips, an "Add a tag" field (Return or a typed comma adds the
// tag) and a row of suggested tags that add with one click. It edits a list it is given and says
// when the list changed; it never writes the person.
class TagsField : public QWidget
{
    Q_OBJECT

public:
    explicit TagsField(QWidget *parent = nullptr);

    QStringList tags() const { return m_tags; }
    // Rebuilds the chips only when the list or the suggestions differ, so typing keeps its place.
    void setTags(const QStringList &tags, const QStringList &suggestions);
    QLineEdit *input() const;
    // Commits what is typed, as Return does.
    void commit();

Q_SIGNALS:
    void tagsEdited(const QStringList &tags);

private:
    void rebuild();
    void change(const QStringList &tags);

    QStringList m_tags;
    QStringList m_suggestions;
    FlowLayout *m_flow;
    EditField *m_input;
    QWidget *m_suggestionRow;
    FlowLayout *m_suggestionLayout;
};

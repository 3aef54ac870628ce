#pragma once

#include <QWidget>

class WrappedText;

// One paragraph of a page: an explanation, an empty state or a note the user wrote, in the primary
// or the secondary colour, wrapping to the width and as tall as its lines need.
class DetailNote : public QWidget
{
    Q_OBJECT

public:
    DetailNote(const QString &text, bool primary, QWidget *parent = nullptr);

    QString text() const;
    bool isPrimary() const { return m_primary; }
    WrappedText *textView() const { return m_text; }

private:
    WrappedText *m_text;
    bool m_primary;
};

#pragma once

#include <QWidget>

class Announcing;
class QLabel;
class SymbolView;

// A short status line under a field: a confirmation in the warm text colour, or a warning in grey
// behind an exclamation mark; medium weight at 11 points × text scale, wrapping. Showing it, and
// changing its text while shown, speaks the text to a screen reader.
class InlineNotice : public QWidget
{
    Q_OBJECT

public:
    explicit InlineNotice(QWidget *parent = nullptr);

    QString text() const;
    bool isWarning() const { return m_warning; }
    // Shows the sentence; an empty one hides the notice.
    void setNotice(const QString &text, bool warning);
    // How tall a notice of one line is at the text size of the moment, for a place kept for one.
    static int oneLineHeight();

private:
    QLabel *m_label;
    SymbolView *m_icon;
    Announcing *m_announcing;
    bool m_warning = false;
};

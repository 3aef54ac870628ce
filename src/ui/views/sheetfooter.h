#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The foot of a sheet that writes: the sentence of a failed write (hidden until there is one, in
// the theme's warm text colour so it follows the appearance), over the button row, whose Cancel
// answers Escape and whose prominent primary button stands at the trailing edge. A sheet may put
// a widget of its own at the row's leading edge.
class SheetFooter : public QWidget
{
    Q_OBJECT

public:
    explicit SheetFooter(QWidget *parent = nullptr);

    QLabel *failureLabel() const { return m_failure; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *primaryButton() const { return m_primary; }

    // Puts `widget` at the leading edge of the button row.
    void setLeading(QWidget *widget);

    // The failure's sentence while it shows; empty otherwise.
    QString failure() const;
    void showFailure(const QString &sentence);
    void hideFailure();

private:
    void applyWarning();

    QLabel *m_failure;
    QHBoxLayout *m_bar;
    QPushButton *m_cancel;
    QPushButton *m_primary;
};

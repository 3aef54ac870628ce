#pragma once

#include <QPushButton>

// A push button whose title is cut with an ellipsis when the row is too narrow for it, so a title
// carrying a long name never pushes the buttons beside it off the pane. The whole title stays its
// accessible name and, while cut, its tooltip.
class ElidedButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ElidedButton(const QString &title = QString(), QWidget *parent = nullptr);

    QString fullText() const { return m_full; }
    void setFullText(const QString &title);
    bool isElided() const { return text() != m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QSize sizeFor(const QString &title) const;
    void elide();

    QString m_full;
};

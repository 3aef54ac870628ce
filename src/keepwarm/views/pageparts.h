#pragma once

// Small parts the person pages of the detail pane share: a button at the small control size, and
// the Yes / Not Yet prompt of the line the page handed off, shown while that line waits.

#include "history/handoffs.h"

#include <QPointer>
#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>

class DetailPage;
class HandoffPrompt;
class QWidget;

// A plain bordered button at the small control size, not the page's default button.
QPushButton *smallButton(const QString &title, QWidget *parent = nullptr);

// Keeps `prompt` in step with the waiting line: put in at section `index` (growing in gently) when a
// line waits, shown the newest line while it waits, taken out when nothing waits. The prompt leads
// ("Yes" is the prominent answer, run by the window's Ctrl+Return through the page) and tells where
// the line went; `onYes` and `onNotYet` answer it.
void syncPrompt(DetailPage *page, QPointer<HandoffPrompt> &prompt,
    const std::optional<Handoffs::Handoff> &pending, int index, std::function<void()> onYes,
    std::function<void()> onNotYet);

// A button whose title is cut with an ellipsis when the pane is too narrow for it (a long first
// name in "Share Something with …"), so it never widens the page. The whole title is its accessible
// name; the tooltip stays the page's.
class ElidedButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ElidedButton(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_full;
};

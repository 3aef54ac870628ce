#pragma once

#include "keepwarm/views/elidedbutton.h"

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

// The pages' small control size and the size of a page's title, in points.
inline constexpr double controlPoints = 12;
inline constexpr double pageTitlePoints = 20;

// A plain bordered button at the small control size, not the page's default button.
QPushButton *smallButton(const QString &title, QWidget *parent = nullptr);

// Keeps `prompt` in step with the waiting line: put in at section `index` (growing in gently) when a
// line waits, shown the newest line while it waits, taken out when nothing waits. The prompt leads
// ("Yes" is the prominent answer, run by the window's Ctrl+Return through the page) and tells where
// the line went; `onYes` and `onNotYet` answer it.
void syncPrompt(DetailPage *page, QPointer<HandoffPrompt> &prompt,
    const std::optional<Handoffs::Handoff> &pending, int index, std::function<void()> onYes,
    std::function<void()> onNotYet);

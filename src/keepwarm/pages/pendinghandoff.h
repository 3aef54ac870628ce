#pragma once

#include "history/handoffs.h"

#include <QDateTime>

#include <optional>

struct KeepWarmBoard;

// The line handed off from `place` that still waits for the user's answer on this board: the first
// of the board's waiting lines at that place that is younger than a day at `now`.
std::optional<Handoffs::Handoff> pendingHandoff(
    const KeepWarmBoard &board, const Handoffs::Place &place, const QDateTime &now);

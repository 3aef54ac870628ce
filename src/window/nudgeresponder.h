#pragma once

#include "keepwarm/nudges.h"

#include <functional>
#include <memory>

class Workspace;
struct Network;

// What answering a delivered nudge opens in the main window. A response writes nothing itself:
// - a click on the going-cold nudge shows Keep Warm with nothing selected;
// - "act" on it checks in with its person (through `checkIn`, when one is given), showing no window;
// - a brief shows Keep Warm with that meeting's brief selected;
// - an after-meeting nudge shows the person with the sheet to log the meeting.
// A person deleted since the nudge was planned (or one never known) is looked up in the current
// network and found missing: the window comes forward and nothing else changes.
class NudgeResponder
{
public:
    using CurrentNetwork = std::function<std::shared_ptr<const Network>()>;
    using CheckIn = std::function<void(const Contact &person)>;

    NudgeResponder(Workspace &workspace, CurrentNetwork network, std::function<void()> showMainWindow,
        CheckIn checkIn = {});

    void operator()(const NudgeResponse &response) const;

private:
    std::optional<Contact> personOf(const NudgeResponse &response) const;

    Workspace &m_workspace;
    CurrentNetwork m_network;
    std::function<void()> m_showMainWindow;
    CheckIn m_checkIn;
};

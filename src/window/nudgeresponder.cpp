/*
 * Turns the answer to a nudge into a change of the workspace's destination and selection, chosen
 * by the response's kind and, for a going-cold nudge, its action. The network is fetched at the
 * moment a person is needed, and a missing network or person ends that branch early. A response
 * with no kind, or one not listed here, changes nothing.
 */
#include "window/nudgeresponder.h"

#include "store/network.h"
#include "window/workspace.h"

NudgeResponder::NudgeResponder(
    Workspace &workspace, CurrentNetwork network, std::function<void()> showMainWindow, CheckIn checkIn)
    : m_workspace(workspace)
    , m_network(std::move(network))
    , m_showMainWindow(std::move(showMainWindow))
    , m_checkIn(std::move(checkIn))
{ }

std::optional<Contact> NudgeResponder::personOf(const NudgeResponse &response) const
{
    const std::shared_ptr<const Network> network = m_network ? m_network() : nullptr;
    if (!network)
        return std::nullopt;
    return response.person(*network);
}

void NudgeResponder::operator()(const NudgeResponse &response) const
{
    if (!response.kind)
        return;
    const QString &kind = *response.kind;
    const auto show = [this] {
        if (m_showMainWindow)
            m_showMainWindow();
    };
    if (kind == QLatin1String("goingCold")) {
        if (response.action == Nudges::actKey) {
            if (const std::optional<Contact> person = personOf(response); person && m_checkIn)
                m_checkIn(*person);
            // Returns even when no person or no callback was found, so acting on the nudge does
            // not go on to bring the window forward.
            return;
        }
        show();
        m_workspace.setDestination(Destination::keepWarm());
        m_workspace.setKeepWarmSelection(std::nullopt);
    } else if (kind == QLatin1String("brief")) {
        show();
        m_workspace.setDestination(Destination::keepWarm());
        // A brief without a meeting id clears the selection instead of leaving an earlier item
        // selected.
        m_workspace.setKeepWarmSelection(response.meetingId
                ? std::optional<KeepWarmItem>(KeepWarmItem::meeting(*response.meetingId))
                : std::nullopt);
    } else if (kind == QLatin1String("afterMeeting")) {
        show();
        const std::optional<Contact> person = personOf(response);
        if (!person || !person->id)
            return;
        m_workspace.showPerson(person->id);
        m_workspace.setLogRequest(LogRequest { *person->id, Interaction::Kind::meeting });
    }
}

/*
 * Puts a session it owns behind the LineAnswerer interface and passes lines on unchanged.
 */
#pragma once

// An MCP session as the answerer of a connection's lines.

#include "aiapps/lineanswerer.h"
#include "aiapps/mcpsession.h"

#include <memory>

class MCPSessionLines : public LineAnswerer
{
public:
    // The session must not be null, as handle() uses it unchecked.
    explicit MCPSessionLines(std::unique_ptr<MCPSession> session)
        : m_session(std::move(session))
    { }

    bool isToolCall(const QByteArray &line) const override { return MCPSession::isToolCall(line); }
    void handle(const QByteArray &line, Answer answer) override
    {
        m_session->handle(line, std::move(answer));
    }
    // Still owned here; the pointer ends with this object.
    MCPSession *session() const { return m_session.get(); }

private:
    std::unique_ptr<MCPSession> m_session;
};

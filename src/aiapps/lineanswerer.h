#pragma once

// What answers the lines of one MCP connection: the session of an admitted
// peer. The connection cuts the bytes into lines and hands each one here; the
// answerer reads it as a JSON-RPC message and gives back the reply line.

#include <QByteArray>

#include <functional>
#include <optional>

class LineAnswerer
{
public:
    // Called once with the reply line (the reply's JSON text followed by one
    // newline byte), or with nothing when no reply is due. It may be called
    // before handle() returns or later from the event loop; never once the
    // answerer is gone.
    using Answer = std::function<void(const std::optional<QByteArray> &replyLine)>;

    virtual ~LineAnswerer() = default;

    // True when the line is a JSON object whose "method" is "tools/call":
    // such lines wait their turn and run one at a time.
    virtual bool isToolCall(const QByteArray &line) const = 0;

    // Answers one line (its bytes without the newline). Main thread.
    virtual void handle(const QByteArray &line, Answer answer) = 0;
};

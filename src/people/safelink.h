#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Which links Velka opens at all. Links come from people's records, pasted text and peers, so a
// link that could run code or reach into this computer (javascript:, data:, file: and every
// scheme other than web, e-mail, telephone and text-message links) is never opened, and neither
// is one whose text carries control characters or direction overrides, which can hide where a
// link really goes.
class SafeLink
{
public:
    SafeLink() = delete;

    // Whether the link may be opened: an allowed scheme, a host for web links, and no control
    // characters in its address. Its query and fragment may hold line breaks and tabs (a message
    // body), but no other control characters.
    static bool isOpenable(const QUrl &url);
    // The link the text names, when it may be opened; nothing when the text holds a control
    // character anywhere or the link is refused.
    static std::optional<QUrl> openable(const QString &text);
    // Whether the text holds a control character or a direction override.
    static bool hasControlCharacters(const QString &text, bool allowLineBreaks = false);
};

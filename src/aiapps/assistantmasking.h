#pragma once

// What AI apps are told about a person leaves out the ways of reaching them directly: e-mail
// addresses and phone numbers written into free text are replaced by a placeholder word, and stored
// links that would start a call, a text or a chat are not listed. Ordinary web links stay. Pure
// functions of text; any thread.

#include <QString>
#include <QStringList>

namespace Assistant {

// The text with every e-mail address replaced by "[email]" and then every run that reads as a phone
// number (seven digits or more) by "[phone]".
QString redact(const QString &text);
// The same for each text of a list.
QStringList redact(const QStringList &texts);

// Whether a stored profile link may be shown: false for a link that opens a call, a text message or
// a messaging chat, by its scheme or by its host.
bool isShareableLink(const QString &link);

// The schemes (lower case, with their colon) and the hosts of the links that are left out.
const QStringList &routeSchemes();
const QStringList &messagingHosts();

} // namespace Assistant

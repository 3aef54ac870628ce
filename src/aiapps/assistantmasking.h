#pragma once

// What AI apps are told about a person leaves out the ways of reaching them directly: e-mail
// addresses and phone numbers written into free text are replaced by a placeholder word, and stored
// links that would start a call, a text or a chat are not listed. Ordinary web links stay. Pure
// functions of text; any thread.

#include "store/contact.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct Network;

namespace Assistant {

// The text with every e-mail address replaced by "[email]" and then every run that reads as a phone
// number (seven digits or more) by "[phone]".
QString redact(const QString &text);
// The same for each text of a list.
QStringList redact(const QStringList &texts);

// The person as AI apps are told about them: the notes and how you met with
// their e-mail addresses and phone numbers masked. Searching and ranking for
// an AI app read this, so that a hidden detail can't be confirmed by asking
// for it.
Contact masked(const Contact &contact);
// The conversation texts by person, masked the same way.
QHash<qint64, QString> masked(const QHash<qint64, QString> &conversations);

// Whether a search finds the person in what an AI app may see of them: every
// word of the query begins a word of their masked fields, or of one masked
// note of their history (the rule of the people search, over masked text).
bool foundInMaskedText(const QString &query, const Contact &contact, const Network &network);

// Whether a stored profile link may be shown: false for a link that opens a call, a text message or
// a messaging chat, by its scheme or by its host.
bool isShareableLink(const QString &link);

// The schemes (lower case, with their colon) and the hosts of the links that are left out.
const QStringList &routeSchemes();
const QStringList &messagingHosts();

} // namespace Assistant

#pragma once

// What AI apps are told about a person leaves out the ways of reaching them directly: e-mail
// addresses and phone numbers written into free text are replaced by a placeholder word, and stored
// links that would start a call, a text or a chat are not listed. Ordinary web links stay. Pure
// functions of text; any thread.

#include "store/contact.h"

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringList>

struct Network;

namespace Assistant {

// The text with every e-mail address replaced by "[email]" and then every run that reads as a phone
// number (seven digits or more) by "[phone]". Addresses in any script, numbers written with any
// dashes, slashes, dots or spaces between their digits or in other scripts' digits, and details
// percent-encoded inside a link are all caught.
QString redact(const QString &text);
// The same for each text of a list.
QStringList redact(const QStringList &texts);
// What every answer to an AI app is put through, string by string: redact, except that a day as
// Velka writes it on its pages (2025-03-14) is kept.
QString maskText(const QString &text);
// Every string inside the value through maskText; keys and other values unchanged.
QJsonValue maskJson(const QJsonValue &value);
// Whether redact changes the text.
bool holdsDetail(const QString &text);
// A quick look before redact: false only when the text can't hold a detail. digits counts the
// digits seen, across calls, so that a number split over several texts is not missed.
bool mayHoldDetail(const QString &text, qsizetype &digits);

// The person as AI apps are told about them: every text of theirs (names, work, city, how you met,
// notes, tags, circles, links) with e-mail addresses and phone numbers masked. Searching and ranking
// for an AI app read this, so that a hidden detail can't be confirmed by asking for it.
Contact masked(const Contact &contact);
// Whether masking changes any of the person's texts.
bool holdsDetail(const Contact &contact);
// The conversation texts by person, masked the same way.
QHash<qint64, QString> masked(const QHash<qint64, QString> &conversations);

// Whether a search finds the person in what an AI app may see of them: every word of the query
// begins a word of their masked fields, or of one masked note of their history (the rule of the
// people search, over masked text, letter case and accents folded as the search folds them).
bool foundInMaskedText(const QString &query, const Contact &contact, const Network &network);

// Whether a stored profile link may be shown: false for a link that opens a call, a text message or
// a messaging chat, by its scheme or by its host.
bool isShareableLink(const QString &link);

// The schemes (lower case, with their colon) and the hosts of the links that are left out.
const QStringList &routeSchemes();
const QStringList &messagingHosts();

} // namespace Assistant

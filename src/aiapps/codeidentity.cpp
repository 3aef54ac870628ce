/*
 * Converts the record of an identified app to JSON and back, hashes it, and words the answer given
 * for a refusal. Reading accepts what writing produces, including a missing signer, so a record
 * that makes the round trip compares equal to the one written.
 */
#include "aiapps/codeidentity.h"

#include <QHashFunctions>

namespace CodeIdentity {

QJsonObject Client::toJson() const
{
    QJsonObject object {
        { QStringLiteral("key"), key },
        { QStringLiteral("name"), name },
        { QStringLiteral("path"), path },
    };
    if (signer)
        object.insert(QStringLiteral("signer"), *signer);
    return object;
}

std::optional<Client> Client::fromJson(const QJsonObject &object)
{
    const QJsonValue key = object.value(QStringLiteral("key"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue path = object.value(QStringLiteral("path"));
    // A missing key yields an undefined value, which is not a string, so one test covers both
    // absence and a wrong type. Empty texts pass.
    if (!key.isString() || !name.isString() || !path.isString())
        return std::nullopt;
    Client client { key.toString(), name.toString(), path.toString(), std::nullopt };
    const QJsonValue signer = object.value(QStringLiteral("signer"));
    if (signer.isString())
        client.signer = signer.toString();
    return client;
}

size_t qHash(const Client &client, size_t seed)
{
    // The presence of a signer is mixed in as well as its text, so no signer and an empty one feed
    // the hash differently, just as operator== keeps them apart.
    seed = qHashMulti(seed, client.key, client.name, client.path, client.signer.has_value());
    return client.signer ? qHash(*client.signer, seed) : seed;
}

QString Refusal::sentence() const
{
    switch (kind) {
    case Case::terminal:
        return QStringLiteral("Velka’s helper was run from ") + terminalName
            + QStringLiteral(
                ". AI apps launch it themselves — connect the app in Velka → Settings → AI Apps.");
    case Case::unknown:
        return QStringLiteral(
            "Velka couldn’t tell which app is asking, so it isn’t answering. Connect the app "
            "in Velka → Settings → AI Apps.");
    case Case::gone:
        return QStringLiteral(
            "The app that started Velka’s helper went away before Velka could tell which app it is, so "
            "it isn’t answering. Ask again from the app.");
    case Case::olderHelper:
        return QStringLiteral(
            "This AI app started an older velka-mcp than this Velka’s, so Velka isn’t answering it. Connect "
            "the app again in Velka → Settings → AI Apps.");
    // Leaves the switch for the sentence below, which also gives every path out of the function a
    // return value.
    case Case::untrustworthy:
        break;
    }
    return QStringLiteral(
        "Velka couldn’t vouch for what launched its helper (a shell running more than Velka’s "
        "helper, a paused or debugged process, or code loaded some other way), so it isn’t "
        "answering. Connect the app in Velka → Settings → AI Apps.");
}

} // namespace CodeIdentity

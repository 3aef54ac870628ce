/*
 * Builds and parses the greeting's lines. A challenge wraps a nonce between two fixed texts, and
 * nonceOf() takes it out again only if both texts match exactly.
 */
#include "platform/helpergreeting.h"

#include <QRandomGenerator>

namespace HelperGreeting {

namespace {

constexpr char challengeStart[]
    = R"({"jsonrpc":"2.0","method":"notifications/velka/challenge","params":{"nonce":")";
constexpr char challengeEnd[] = R"("}})";
constexpr char answerStart[] = "velka-mcp ";
constexpr int nonceBytes = 16;

bool isHex(const QByteArray &text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return !text.isEmpty();
}

} // namespace

QByteArray challenge(const QByteArray &nonce)
{
    return challengeStart + nonce + challengeEnd + '\n';
}

std::optional<QByteArray> nonceOf(const QByteArray &line)
{
    QByteArray text = line;
    if (text.endsWith('\n'))
        text.chop(1);
    if (!text.startsWith(challengeStart) || !text.endsWith(challengeEnd))
        return std::nullopt;
    // Each sizeof counts its literal's closing zero byte, and the + 2 gives both back.
    const QByteArray nonce = text.mid(qsizetype(sizeof challengeStart) - 1,
        text.size() - qsizetype(sizeof challengeStart) - qsizetype(sizeof challengeEnd) + 2);
    // With 16 bytes this demands exactly 32 digits; upper-case ones are refused.
    if (nonce.size() != nonceBytes * 2 || !isHex(nonce))
        return std::nullopt;
    return nonce;
}

QByteArray answer(const QByteArray &nonce)
{
    return answerStart + nonce + '\n';
}

QByteArray busy()
{
    return QByteArrayLiteral(R"({"jsonrpc":"2.0","method":"notifications/velka/busy"})") + '\n';
}

QByteArray freshNonce()
{
    QByteArray bytes(nonceBytes, '\0');
    // fillRange counts 32-bit words, so 16 bytes are 4 of them; nonceBytes must stay a multiple of
    // 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), nonceBytes / 4);
    return bytes.toHex();
}

} // namespace HelperGreeting

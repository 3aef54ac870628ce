/*
 * Sorts the words after "--share" into three slots, a link, a shared text and a loaded text, and
 * builds one capture address from them. Each slot keeps the first value it gets. A file's content
 * goes through the same slots: a file of links offers its first link, another one its whole text.
 * A refused file throws out of fromArguments, so the slots filled until then are lost with it.
 */
#include "surfaces/sharehandoff.h"

#include "store/linkforms.h"
#include "surfaces/surfaceslog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

namespace {

// The texts a person reads, translated under this name.
struct ShareHandOffTexts
{
    Q_DECLARE_TR_FUNCTIONS(ShareHandOffTexts)
};

bool isWebLink(const QString &text)
{
    return LinkForms::webAddress(text).has_value();
}

// Escapes everything but letters, digits and "-._~", so a "&", "=" or "#" inside a value can't end
// its query item: "a&b" becomes "a%26b". The result is plain ASCII, which makes the Latin-1 step
// lossless.
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The link of a link file: a text/uri-list (comments start with "#") or a one-line address.
std::optional<QString> linkIn(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        // Trimming also takes the carriage return that ends each line of a text/uri-list.
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(u'#'))
            lines.append(trimmed);
    }
    // One line that is no web address makes the whole file text. The emptiness test comes first
    // because all_of is true for an empty list, and first() needs a line.
    if (!lines.isEmpty() && std::all_of(lines.begin(), lines.end(), isWebLink))
        return lines.first();
    return std::nullopt;
}

} // namespace

// The base class keeps a UTF-8 copy for what(); the QString stays beside it for showing.
ShareHandOff::Refused::Refused(const QString &sentence)
    : std::runtime_error(sentence.toStdString())
    , m_sentence(sentence)
{ }

ShareHandOff ShareHandOff::fromArguments(const QStringList &arguments, const QString &workingFolder)
{
    ShareHandOff handOff;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--text") {
            if (i + 1 < arguments.size() && !handOff.sharedText)
                handOff.sharedText = arguments.at(i + 1);
            // Steps over the value even when it isn't kept, or it would be sorted as a link, a
            // path or a text of its own. With "--text a --text b", a is kept and b dropped.
            ++i;
            continue;
        }
        if (isWebLink(argument)) {
            handOff.take(argument);
            continue;
        }
        QString path;
        if (argument.startsWith(QLatin1String("file:"))) { // untranslated: an address scheme
            const QUrl url(argument);
            const QString host = url.host();
            if (!url.isLocalFile() || (!host.isEmpty() && host != u"localhost"))
                throw Refused(ShareHandOffTexts::tr("Velka can only read files on this computer."));
            path = url.toLocalFile();
        } else if (!argument.isEmpty() && QFileInfo::exists(QDir(workingFolder).absoluteFilePath(argument))) {
            // An absolute argument stays as it is. The empty one is kept out above because it
            // would resolve to the working folder itself, which exists.
            path = QDir(workingFolder).absoluteFilePath(argument);
        }
        if (!path.isEmpty())
            handOff.readFile(path);
        else if (!handOff.loadedText)
            handOff.loadedText = argument;
    }
    return handOff;
}

// Links A, B and C in this order leave A as the link and B as the text, and C is dropped. If a
// text was loaded before B, B is dropped too.
void ShareHandOff::take(const QString &value)
{
    // The first link wins; a later one counts as text while there is none.
    if (!link)
        link = value;
    else if (!loadedText)
        loadedText = value;
}

void ShareHandOff::readFile(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Folders and pipes are turned away before anything is opened.
    if (!info.isFile() || !info.isReadable())
        throw Refused(ShareHandOffTexts::tr("Velka couldn’t read “%1”.").arg(name));
    if (info.size() > fileLimit)
        throw Refused(
            ShareHandOffTexts::tr("“%1” is too big to send to Velka: it takes text files up to 1 MB.")
                .arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Refused(ShareHandOffTexts::tr("Velka couldn’t read “%1”.").arg(name));
    // Read one byte past the limit: a file that grew since it was looked at is still refused.
    const QByteArray bytes = file.read(fileLimit + 1);
    if (bytes.size() > fileLimit)
        throw Refused(
            ShareHandOffTexts::tr("“%1” is too big to send to Velka: it takes text files up to 1 MB.")
                .arg(name));
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works only when its result becomes a QString, so the text has to be stored
    // before hasError is asked. A zero character is valid UTF-8 and needs its own test.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        throw Refused(ShareHandOffTexts::tr("Velka takes links and text, and “%1” holds neither.").arg(name));
    if (const std::optional<QString> found = linkIn(text))
        take(*found);
    else if (!loadedText)
        loadedText = text;
}

QString ShareHandOff::captureAddress() const
{
    QStringList items;
    if (link)
        items.append(QStringLiteral("url=") + encoded(*link));
    // A shared text hides the loaded one, which is then not sent at all. Presence counts, not
    // content: an empty shared text still gives "text=".
    if (const std::optional<QString> text = sharedText ? sharedText : loadedText)
        items.append(QStringLiteral("text=") + encoded(*text));
    QString address = QStringLiteral("velka://capture");
    if (!items.isEmpty())
        address += u'?' + items.join(u'&');
    return address;
}

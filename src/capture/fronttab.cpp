/*
 * Parses the texts from which the page in front is pieced together. A window class picks a browser
 * from a fixed table, and that browser's title suffixes then cut the page's title out of the
 * window's title. Two further parsers read an address with a title, and a lone link from the
 * clipboard. The results depend on the arguments and the constant table alone.
 */
#include "capture/fronttab.h"

#include "store/linkforms.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The texts a person reads, translated under this name.
struct FrontTabTexts
{
    Q_DECLARE_TR_FUNCTIONS(FrontTabTexts)
};

} // namespace

QString FrontTab::clipboardSource()
{
    return FrontTabTexts::tr("the clipboard");
}

const QList<FrontTab::Browser> &FrontTab::browsers()
{
    // untranslated: the browsers' own names, and the suffixes their window titles end with

    static const QList<Browser> known {
        { { QStringLiteral("firefox"), QStringLiteral("firefox-esr"), QStringLiteral("navigator") },
            QStringLiteral("Firefox"),
            { QStringLiteral(" — Mozilla Firefox"), QStringLiteral(" - Mozilla Firefox") } },
        { { QStringLiteral("google-chrome") }, QStringLiteral("Chrome"),
            { QStringLiteral(" - Google Chrome") } },
        { { QStringLiteral("chromium"), QStringLiteral("chromium-browser") }, QStringLiteral("Chromium"),
            { QStringLiteral(" - Chromium") } },
        { { QStringLiteral("brave-browser") }, QStringLiteral("Brave"), { QStringLiteral(" - Brave") } },
        // Edge writes a zero-width space into its own name.
        { { QStringLiteral("microsoft-edge") }, QStringLiteral("Edge"),
            { QStringLiteral(" - Microsoft\u200b Edge"), QStringLiteral(" - Microsoft Edge") } },
        { { QStringLiteral("vivaldi-stable"), QStringLiteral("vivaldi") }, QStringLiteral("Vivaldi"),
            { QStringLiteral(" - Vivaldi") } },
    };
    return known;
}

std::optional<FrontTab::Browser> FrontTab::browserFor(const QString &windowClass)
{
    // Only the argument is lowered, so a class in the table must be written in lower case to
    // match.
    const QString lowered = windowClass.toLower();
    for (const Browser &browser : browsers()) {
        if (browser.windowClasses.contains(lowered))
            return browser;
    }
    return std::nullopt;
}

FrontTab::Result FrontTab::parseFrontTab(const QString &text)
{
    const qsizetype feed = text.indexOf(u'\n');
    const QString first = feed < 0 ? text : text.left(feed);
    const QString address = first.trimmed();
    // Tests no more than the prefix, in lower case. FrontTabReader::read() therefore puts the
    // address through clipboardLink() before using it.
    if (!address.startsWith(QLatin1String("http")))
        return Result::nothingOpen();
    const QString title = feed < 0 ? QString() : text.mid(feed + 1).trimmed();
    // The browser's name stays empty here; the caller fills it in.
    return Result::ofPage(Page { address, title }, QString());
}

QString FrontTab::pageTitle(const QString &windowTitle, const Browser &browser)
{
    QString title = windowTitle;
    qsizetype cut = -1;
    for (const QString &suffix : browser.titleSuffixes) {
        // The last occurrence counts, so a page title that contains the suffix itself keeps it: "A
        // - Brave - Brave" becomes "A - Brave". Among several suffixes the leftmost cut wins. In
        // "News - Google Chrome - Work" the cut falls at 4, which leaves "News".
        const qsizetype at = title.lastIndexOf(suffix);
        if (at >= 0 && (cut < 0 || at < cut))
            cut = at;
    }
    if (cut >= 0)
        title.truncate(cut);
    title = title.trimmed();
    // A new tab shows the browser's name alone.
    for (const QString &suffix : browser.titleSuffixes) {
        // Drops the separator by searching for the second space: in " - Chromium" it stands at 2,
        // so the text from 3 on is "Chromium".
        const QString bare = suffix.mid(suffix.indexOf(u' ', 1) + 1).trimmed();
        if (title == bare)
            return QString();
    }
    return title;
}

std::optional<QString> FrontTab::clipboardLink(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Inner white space means more than a bare link, such as a sentence that contains one.
    if (trimmed.isEmpty() || trimmed.contains(QRegularExpression(QStringLiteral("\\s"))))
        return std::nullopt;
    if (!LinkForms::webAddress(trimmed))
        return std::nullopt;
    return trimmed;
}

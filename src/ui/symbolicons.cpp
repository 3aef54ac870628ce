/*
 * Turns the symbol names used by views into something that can be drawn: a theme icon name or the
 * resource path of a bundled image. Two constant hashes hold the mapping, one for theme icons and
 * one for bundled images, and both are built on first use. A lookup goes through the theme table
 * first and the bundled images second, trying in each the exact name and then the name without its
 * fill suffix. If all four attempts miss, a neutral icon is returned, so callers needing to tell a
 * real match from that fallback must ask separately.
 */
#include "ui/symbolicons.h"

#include <QHash>

namespace {
// Returned as it stands, so unlike the table's values it must carry the "-symbolic" suffix itself.
// It equals the result for "circle" ("radio" plus the suffix), which is why the returned name
// alone can't show that a symbol was unknown.
const QString fallbackIcon = QStringLiteral("radio-symbolic");

// Maps a symbol to its theme icon. Several symbols may share one icon, as "pencil" and
// "square.and.pencil" do, so the mapping can't be reversed. Values must be written without the
// suffix because iconName() appends it; one that already had it would end up with it twice. Keys
// are listed in their plain form. A filled form needs its own entry only if it should look
// different from the plain one, and that entry would then win because exact names are tried first.
const QHash<QString, QString> &table()
{
    // The freedesktop names without their "-symbolic" suffix.
    static const QHash<QString, QString> icons {
        { QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh") },
        { QStringLiteral("arrow.down.doc"), QStringLiteral("document-open") },
        { QStringLiteral("arrow.left"), QStringLiteral("go-previous") },
        { QStringLiteral("arrow.left.arrow.right"), QStringLiteral("object-flip-horizontal") },
        { QStringLiteral("arrow.right"), QStringLiteral("go-next") },
        { QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("view-refresh") },
        { QStringLiteral("arrow.up"), QStringLiteral("go-up") },
        { QStringLiteral("arrow.up.forward.app"), QStringLiteral("go-jump") },
        { QStringLiteral("arrow.up.forward.circle"), QStringLiteral("go-jump") },
        { QStringLiteral("arrow.up.right"), QStringLiteral("go-jump") },
        { QStringLiteral("arrow.uturn.backward"), QStringLiteral("edit-undo") },
        { QStringLiteral("arrowshape.turn.up.left"), QStringLiteral("mail-reply-sender") },
        { QStringLiteral("bookmark"), QStringLiteral("user-bookmarks") },
        { QStringLiteral("briefcase"), QStringLiteral("folder-documents") },
        { QStringLiteral("bubble.left"), QStringLiteral("chat-message-new") },
        { QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("chat-message-new") },
        { QStringLiteral("calendar"), QStringLiteral("x-office-calendar") },
        { QStringLiteral("checkmark"), QStringLiteral("object-select") },
        { QStringLiteral("checkmark.bubble"), QStringLiteral("mail-replied") },
        { QStringLiteral("checkmark.circle"), QStringLiteral("emblem-ok") },
        { QStringLiteral("chevron.down"), QStringLiteral("pan-down") },
        { QStringLiteral("chevron.left"), QStringLiteral("pan-start") },
        { QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("utilities-terminal") },
        { QStringLiteral("chevron.right"), QStringLiteral("pan-end") },
        { QStringLiteral("chevron.up"), QStringLiteral("pan-up") },
        { QStringLiteral("chevron.up.chevron.down"), QStringLiteral("pan-down") },
        { QStringLiteral("circle"), QStringLiteral("radio") },
        { QStringLiteral("clock.arrow.circlepath"), QStringLiteral("document-open-recent") },
        { QStringLiteral("doc"), QStringLiteral("text-x-generic") },
        { QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy") },
        { QStringLiteral("externaldrive"), QStringLiteral("drive-harddisk") },
        { QStringLiteral("dot.radiowaves.up.forward"), QStringLiteral("application-rss+xml") },
        { QStringLiteral("ellipsis"), QStringLiteral("view-more-horizontal") },
        { QStringLiteral("envelope"), QStringLiteral("mail-unread") },
        { QStringLiteral("exclamationmark.circle"), QStringLiteral("emblem-important") },
        { QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning") },
        { QStringLiteral("flask"), QStringLiteral("applications-science") },
        { QStringLiteral("folder"), QStringLiteral("folder") },
        { QStringLiteral("folder.badge.plus"), QStringLiteral("folder-new") },
        { QStringLiteral("gearshape"), QStringLiteral("emblem-system") },
        { QStringLiteral("globe"), QStringLiteral("web-browser") },
        { QStringLiteral("hands.clap"), QStringLiteral("face-smile") },
        { QStringLiteral("lightbulb"), QStringLiteral("dialog-information") },
        { QStringLiteral("link"), QStringLiteral("insert-link") },
        { QStringLiteral("link.badge.plus"), QStringLiteral("insert-link") },
        { QStringLiteral("list.bullet"), QStringLiteral("view-list-bullet") },
        { QStringLiteral("lock"), QStringLiteral("changes-prevent") },
        { QStringLiteral("lock.shield"), QStringLiteral("security-high") },
        { QStringLiteral("magnifyingglass"), QStringLiteral("system-search") },
        { QStringLiteral("mappin"), QStringLiteral("mark-location") },
        { QStringLiteral("message"), QStringLiteral("chat-message-new") },
        { QStringLiteral("mic"), QStringLiteral("audio-input-microphone") },
        { QStringLiteral("note.text"), QStringLiteral("text-x-generic") },
        { QStringLiteral("paperplane"), QStringLiteral("mail-send") },
        { QStringLiteral("pencil"), QStringLiteral("document-edit") },
        { QStringLiteral("pencil.line"), QStringLiteral("document-edit") },
        { QStringLiteral("person"), QStringLiteral("avatar-default") },
        { QStringLiteral("person.2"), QStringLiteral("system-users") },
        { QStringLiteral("person.2.badge.plus"), QStringLiteral("contact-new") },
        { QStringLiteral("person.2.slash"), QStringLiteral("system-users") },
        { QStringLiteral("person.3"), QStringLiteral("system-users") },
        { QStringLiteral("person.badge.plus"), QStringLiteral("contact-new") },
        { QStringLiteral("person.crop.circle"), QStringLiteral("avatar-default") },
        { QStringLiteral("person.crop.circle.badge.questionmark"), QStringLiteral("edit-find") },
        { QStringLiteral("person.crop.rectangle.stack"), QStringLiteral("x-office-address-book") },
        { QStringLiteral("phone"), QStringLiteral("call-start") },
        { QStringLiteral("play.rectangle"), QStringLiteral("media-playback-start") },
        { QStringLiteral("plus"), QStringLiteral("list-add") },
        { QStringLiteral("sidebar.left"), QStringLiteral("sidebar-show") },
        { QStringLiteral("snowflake"), QStringLiteral("weather-snow") },
        { QStringLiteral("sparkle.magnifyingglass"), QStringLiteral("system-search") },
        { QStringLiteral("sparkles"), QStringLiteral("starred") },
        { QStringLiteral("sparkles.rectangle.stack"), QStringLiteral("starred") },
        { QStringLiteral("square.and.arrow.down"), QStringLiteral("document-save") },
        { QStringLiteral("square.and.arrow.up"), QStringLiteral("send-to") },
        { QStringLiteral("safari"), QStringLiteral("web-browser") },
        { QStringLiteral("square.and.pencil"), QStringLiteral("document-edit") },
        { QStringLiteral("stop.circle"), QStringLiteral("media-playback-stop") },
        { QStringLiteral("tag"), QStringLiteral("user-bookmarks") },
        { QStringLiteral("text.bubble"), QStringLiteral("chat-message-new") },
        { QStringLiteral("text.quote"), QStringLiteral("format-text-plaintext") },
        { QStringLiteral("textformat.size.larger"), QStringLiteral("zoom-in") },
        { QStringLiteral("textformat.size.smaller"), QStringLiteral("zoom-out") },
        { QStringLiteral("trash"), QStringLiteral("user-trash") },
        { QStringLiteral("xmark"), QStringLiteral("window-close") },
        { QStringLiteral("xmark.circle"), QStringLiteral("edit-clear") },
    };
    return icons;
}

// Symbols the icon theme has nothing fitting for: the program's own images, drawn as a mask like the
// theme's symbolic icons.
const QHash<QString, QString> &ownImages()
{
    // Values here are complete resource paths and get no suffix. They must begin with ":/", since
    // isOwnImage() recognises them by that prefix alone.
    static const QHash<QString, QString> images {
        { QStringLiteral("flame"), QStringLiteral(":/images/flame.svg") },
    };
    return images;
}

// "bookmark.fill" → "bookmark", "lock.fill" → "lock", "stop.circle.fill" → "stop.circle": the filled
// and plain forms share one symbolic icon.
QString baseName(const QString &symbol)
{
    static const QString fill = QStringLiteral(".fill");
    // Only one suffix at the very end is cut, by its 5 characters. "lock.fill.badge" stays whole,
    // and a name without the suffix comes back unchanged, so the second lookup then merely repeats
    // the first.
    return symbol.endsWith(fill) ? symbol.chopped(fill.size()) : symbol;
}
} // namespace

// Resolves a symbol in up to four lookups and always returns a non-empty name. For "lock.fill" the
// exact lookup misses, the base name "lock" finds "changes-prevent", and the result is
// "changes-prevent-symbolic". For "flame.fill" both theme lookups miss, then the base name "flame"
// finds ":/images/flame.svg" among the bundled images.
QString SymbolIcons::iconName(const QString &symbol)
{
    // Held by reference so that constFind() and cend() refer to the same hash; iterators of two
    // different hashes must not be compared.
    const auto &icons = table();
    auto found = icons.constFind(symbol);
    if (found == icons.cend())
        found = icons.constFind(baseName(symbol));
    // A theme entry returns here, so a symbol listed in both tables gets the theme icon and its
    // bundled image is not reached.
    if (found != icons.cend())
        return *found + QStringLiteral("-symbolic");
    // Reached only when the theme table has neither the exact nor the base name.
    const auto &own = ownImages();
    auto image = own.constFind(symbol);
    if (image == own.cend())
        image = own.constFind(baseName(symbol));
    return image == own.cend() ? fallbackIcon : *image;
}

// Checks the same four places as iconName(), so it is true exactly when that function would not
// use its fallback. A lookup step added to one must be added to the other. "circle" is known
// although its icon is the fallback's; a misspelt name with the same icon is not.
bool SymbolIcons::isKnown(const QString &symbol)
{
    return table().contains(symbol) || table().contains(baseName(symbol)) || ownImages().contains(symbol)
        || ownImages().contains(baseName(symbol));
}

// Expects a result of iconName(), not a symbol: ":/images/flame.svg" gives true, but "flame" gives
// false.
bool SymbolIcons::isOwnImage(const QString &iconName)
{
    // ":/" is how Qt marks a path into the compiled-in resources; the theme names in the table
    // don't start that way.
    return iconName.startsWith(QLatin1String(":/"));
}

// Lists the keys of both tables, without the filled forms that are reachable only through their
// base name: "bookmark" is listed, "bookmark.fill" is not, though isKnown() accepts both.
QStringList SymbolIcons::symbols()
{
    QStringList names = table().keys() + ownImages().keys();
    // QHash returns its keys in no fixed order, so sorting is what makes the list the same from
    // run to run.
    names.sort();
    return names;
}

/*
 * Holds the built-in catalogue of feeds grouped by tag, ranks the groups by how many contacts
 * carry each tag, and tells whether an entry is followed already. The catalogue is built once and
 * keeps its titles and blurbs as untranslated source text, which shown() translates at display
 * time. ranked() copies the categories out of it with their counts, so sorting leaves the
 * catalogue's own order alone. Followed entries are found by comparing address keys, not the raw
 * addresses. Apart from that one constant list no state is kept: the results follow from the
 * network or sources passed in.
 */
#include "sources/startercatalogue.h"

#include "sources/feedfit.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace {

// Builds one entry from literals in the order name, address, blurb; swapping two arguments would
// still compile, as all three have the same type. The blurb arrives as plain source text, because
// QT_TRANSLATE_NOOP only marks a literal for the translation tools and returns it unchanged.
StarterSource feed(const char *name, const char *feedURL, const char *blurb)
{
    // Decoded as UTF-8 because some names and blurbs hold characters outside ASCII, such as the
    // curly apostrophe. shown() encodes the text back to the same bytes to look it up.
    return { QString::fromUtf8(name), QString::fromUtf8(feedURL), QString::fromUtf8(blurb) };
}

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order is visible: ranked() keeps it between categories with equal counts. A
// category's first field is matched exactly against the contacts' tags, so changing its spelling
// or case stops the matches. Feed addresses should stay distinct, because StarterCatalogModel
// keeps its pending marks and failure texts by address and two entries with the same one would
// share them.
const QList<StarterCategory> &StarterCategory::all()
{
    // untranslated: the sites' names and addresses; the titles and blurbs are marked for translation and
    // translated where they are shown
    static const QList<StarterCategory> catalogue = {
        { QStringLiteral("ai"), QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "AI")),
            {
                feed("Simon Willison’s Weblog", "https://simonwillison.net/atom/everything/",
                    QT_TRANSLATE_NOOP(
                        "StarterCategory", "Hands-on notes on language models and the tools around them")),
                feed("Import AI", "https://importai.substack.com/feed",
                    QT_TRANSLATE_NOOP(
                        "StarterCategory", "Jack Clark’s weekly digest of AI research and policy")),
                feed("One Useful Thing", "https://www.oneusefulthing.org/feed",
                    QT_TRANSLATE_NOOP(
                        "StarterCategory", "Ethan Mollick on what AI means for work and teaching")),
                feed("Hugging Face Blog", "https://huggingface.co/blog/feed.xml",
                    QT_TRANSLATE_NOOP("StarterCategory", "Open models, datasets and how they are built")),
            } },
        { QStringLiteral("founder"), QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "Startups")),
            {
                feed("Y Combinator Blog", "https://www.ycombinator.com/blog/rss/",
                    QT_TRANSLATE_NOOP(
                        "StarterCategory", "Advice and news for founders from the accelerator")),
                feed("Hacker News", "https://news.ycombinator.com/rss",
                    QT_TRANSLATE_NOOP(
                        "StarterCategory", "The front page of what startup people are reading")),
                feed("Sam Altman", "https://blog.samaltman.com/posts.atom",
                    QT_TRANSLATE_NOOP("StarterCategory", "Essays on startups, scale and technology")),
            } },
        { QStringLiteral("investor"),
            QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "Investing and venture")),
            {
                feed("AVC", "https://avc.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Fred Wilson’s daily notes on venture capital")),
                feed("Above the Crowd", "https://abovethecrowd.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Bill Gurley on marketplaces, pricing and venture")),
                feed("Crunchbase News", "https://news.crunchbase.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Funding rounds, exits and venture data")),
                feed("Tomasz Tunguz", "https://tomtunguz.com/index.xml",
                    QT_TRANSLATE_NOOP(
                        "StarterCategory", "Data-driven posts on software startups and venture")),
            } },
        { QStringLiteral("product"), QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "Product")),
            {
                feed("Lenny’s Newsletter", "https://www.lennysnewsletter.com/feed",
                    QT_TRANSLATE_NOOP("StarterCategory", "Product, growth and career advice from operators")),
                feed("Stratechery", "https://stratechery.com/feed/",
                    QT_TRANSLATE_NOOP(
                        "StarterCategory", "Ben Thompson on the strategy of technology companies")),
                feed("Mind the Product", "https://www.mindtheproduct.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Talks and articles from the product community")),
                feed("SVPG", "https://www.svpg.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Marty Cagan on product teams and discovery")),
            } },
        { QStringLiteral("design"), QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "Design")),
            {
                feed("Smashing Magazine", "https://www.smashingmagazine.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Web design, UX and front-end craft")),
                feed("Nielsen Norman Group", "https://www.nngroup.com/feed/rss/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Usability research and UX guidance")),
                feed("A List Apart", "https://alistapart.com/main/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Long-standing essays on designing for the web")),
                feed("Sidebar", "https://sidebar.io/feed.xml",
                    QT_TRANSLATE_NOOP("StarterCategory", "Five hand-picked design links a day")),
            } },
        { QStringLiteral("engineering"),
            QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "Engineering")),
            {
                feed("The Pragmatic Engineer", "https://newsletter.pragmaticengineer.com/feed",
                    QT_TRANSLATE_NOOP(
                        "StarterCategory", "Gergely Orosz on how tech companies build software")),
                feed("Martin Fowler", "https://martinfowler.com/feed.atom",
                    QT_TRANSLATE_NOOP("StarterCategory", "Software design, architecture and refactoring")),
                feed("Julia Evans", "https://jvns.ca/atom.xml",
                    QT_TRANSLATE_NOOP("StarterCategory", "Clear explanations of how computers work")),
            } },
        { QStringLiteral("marketing"),
            QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "Marketing and growth")),
            {
                feed(
                    "Seth’s Blog", "https://seths.blog/feed/", "Seth Godin’s daily short takes on marketing"),
                feed("Andrew Chen", "https://andrewchen.substack.com/feed",
                    QT_TRANSLATE_NOOP("StarterCategory", "Growth, network effects and consumer startups")),
                feed("HubSpot Marketing Blog", "https://blog.hubspot.com/marketing/rss.xml",
                    QT_TRANSLATE_NOOP(
                        "StarterCategory", "Practical guides to inbound and content marketing")),
                feed("Search Engine Land", "https://searchengineland.com/feed",
                    QT_TRANSLATE_NOOP("StarterCategory", "News on search, SEO and paid search")),
            } },
        { QStringLiteral("finance"),
            QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "Finance and economics")),
            {
                feed("Marginal Revolution", "https://marginalrevolution.com/feed",
                    QT_TRANSLATE_NOOP("StarterCategory", "Tyler Cowen and Alex Tabarrok on economics")),
                feed("The Big Picture", "https://ritholtz.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Barry Ritholtz on markets and investing")),
                feed("Calculated Risk", "https://www.calculatedriskblog.com/feeds/posts/default",
                    QT_TRANSLATE_NOOP("StarterCategory", "Economic data, housing and the business cycle")),
            } },
        { QStringLiteral("health"),
            QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "Health and healthtech")),
            {
                feed("STAT", "https://www.statnews.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Reporting on health, medicine and life sciences")),
                feed("Fierce Healthcare", "https://www.fiercehealthcare.com/rss/xml",
                    QT_TRANSLATE_NOOP("StarterCategory", "News on providers, payers and health technology")),
                feed("MobiHealthNews", "https://www.mobihealthnews.com/feed",
                    QT_TRANSLATE_NOOP("StarterCategory", "Digital health and healthtech news")),
            } },
        { QStringLiteral("media"),
            QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "Media and journalism")),
            {
                feed("Nieman Lab", "https://www.niemanlab.org/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "The future of news and journalism")),
                feed("Poynter", "https://www.poynter.org/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Journalism ethics, craft and the news business")),
                feed("Press Gazette", "https://pressgazette.co.uk/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "News about the news industry")),
            } },
        { QStringLiteral("realestate"),
            QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "Real estate")),
            {
                feed("The Real Deal", "https://therealdeal.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Real estate news and deals")),
                feed("Inman", "https://www.inman.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "News for agents, brokers and proptech")),
                feed("HousingWire", "https://www.housingwire.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Mortgage and housing market news")),
            } },
        { QStringLiteral("recruiting"),
            QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "Recruiting and HR")),
            {
                feed("ERE", "https://www.ere.net/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Recruiting strategy and talent acquisition")),
                feed("HR Dive", "https://www.hrdive.com/feeds/news/",
                    QT_TRANSLATE_NOOP("StarterCategory", "News on HR, hiring and the workplace")),
            } },
        { QStringLiteral("legal"), QString::fromUtf8(QT_TRANSLATE_NOOP("StarterCategory", "Law")),
            {
                feed("Above the Law", "https://abovethelaw.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "News and gossip of the legal profession")),
                feed("Artificial Lawyer", "https://www.artificiallawyer.com/feed/",
                    QT_TRANSLATE_NOOP("StarterCategory", "Legal technology and AI in law")),
            } },
    };
    // The list is const and shared by all callers; code that wants another order has to sort a
    // copy, as ranked() does.
    return catalogue;
}

// Looks the text up under the context "StarterCategory", the same one the QT_TRANSLATE_NOOP marks
// name; with another context the lookup would miss. A text without a translation comes back as it
// is, so "Law" stays "Law" when no translation is installed. Call it at display time, not when
// storing, so that the text follows the current language.
QString StarterCategory::shown(const QString &text)
{
    // The temporary byte array lives until the end of this full expression, so the pointer from
    // constData() is valid throughout the call.
    return QCoreApplication::translate("StarterCategory", text.toUtf8().constData());
}

// Counts the people for each category's tag and puts the largest counts first. With three contacts
// tagged "ai" and "design", "ai", and "legal", the counts are ai 2, design 1, legal 1 and 0
// elsewhere. The result starts with ai, design and legal, design before legal because the
// catalogue lists it first, and the remaining categories follow in catalogue order.
QList<StarterCategory::Ranked> StarterCategory::ranked(const Network &network)
{
    // Pointers into network.contacts avoid copying the contacts. They are used only within this
    // call, and the returned entries hold a category and a number, so nothing returned depends on
    // the network staying alive.
    QList<const Contact *> people;
    for (const Contact &contact : network.contacts) {
        // Sample contacts are left out as soon as there is one other contact: three samples and
        // one real contact give counts from the real one alone.
        if (!contact.isSample)
            people.append(&contact);
    }
    // With nothing but samples, those are counted after all, so the order still reflects the
    // people on show. With no contacts the list stays empty, each count is 0 and the catalogue
    // order remains.
    if (people.isEmpty()) {
        for (const Contact &contact : network.contacts)
            people.append(&contact);
    }
    QList<Ranked> ranked;
    for (const StarterCategory &category : all()) {
        // Starts again for each category. A person with two matching tags counts once in both
        // categories, so the counts can add up to more than the number of people.
        qsizetype count = 0;
        // std::as_const keeps the loop from detaching the list, which a range-for over a non-const
        // QList may do.
        for (const Contact *person : std::as_const(people)) {
            if (person->tags.contains(category.tag)) // exact, and once however often it is listed
                ++count;
        }
        // Categories nobody matches are kept with 0, so the result is as long as the catalogue;
        // sectionTitle() shows such a category without a number.
        ranked.append({ category, count });
    }
    // The stable sort keeps catalogue order among equal counts, where a plain sort could shuffle
    // them. The comparison has to stay a strict "greater than": with "greater or equal" two equal
    // entries would each come before the other, which the sort does not allow.
    std::stable_sort(
        ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) { return a.people > b.people; });
    return ranked;
}

// The one place that decides how addresses are made comparable here, by the same key FeedFit uses
// for links. The key serves for comparing; fetching and storing use the address itself.
QString StarterCategory::addressKey(const QString &address)
{
    return FeedFit::linkKey(address);
}

// True when at least one source has the same key as the entry, and false for an empty source list.
// StarterCatalogModel::rowState() asks this before it looks at its own pending marks, so the
// source list decides first.
bool StarterCategory::isFollowed(const QString &feedURL, const QList<FeedSource> &sources)
{
    // Worked out once, since it is the same for each comparison; the key of a source is made only
    // when the search reaches it.
    const QString key = addressKey(feedURL);
    // Both sides have to go through addressKey(): a key compared with a raw address could miss a
    // source that is followed. The search stops at the first match, and the key can be captured by
    // reference because the lambda runs only within this call.
    return std::any_of(sources.cbegin(), sources.cend(),
        [&key](const FeedSource &source) { return addressKey(source.feedURL) == key; });
}

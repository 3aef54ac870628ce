#include "sources/startercatalogue.h"

#include "sources/feedfit.h"

#include <QSet>

#include <algorithm>

namespace {

StarterSource feed(const char *name, const char *feedURL, const char *blurb)
{
    return { QString::fromUtf8(name), QString::fromUtf8(feedURL), QString::fromUtf8(blurb) };
}

} // namespace

const QList<StarterCategory> &StarterCategory::all()
{
    static const QList<StarterCategory> catalogue = {
        { QStringLiteral("ai"), QStringLiteral("AI"),
            {
                feed("Simon Willison’s Weblog", "https://simonwillison.net/atom/everything/",
                    "Hands-on notes on language models and the tools around them"),
                feed("Import AI", "https://importai.substack.com/feed",
                    "Jack Clark’s weekly digest of AI research and policy"),
                feed("One Useful Thing", "https://www.oneusefulthing.org/feed",
                    "Ethan Mollick on what AI means for work and teaching"),
                feed("Hugging Face Blog", "https://huggingface.co/blog/feed.xml",
                    "Open models, datasets and how they are built"),
            } },
        { QStringLiteral("founder"), QStringLiteral("Startups"),
            {
                feed("Y Combinator Blog", "https://www.ycombinator.com/blog/rss/",
                    "Advice and news for founders from the accelerator"),
                feed("Hacker News", "https://news.ycombinator.com/rss",
                    "The front page of what startup people are reading"),
                feed("Sam Altman", "https://blog.samaltman.com/posts.atom",
                    "Essays on startups, scale and technology"),
            } },
        { QStringLiteral("investor"), QStringLiteral("Investing and venture"),
            {
                feed("AVC", "https://avc.com/feed/", "Fred Wilson’s daily notes on venture capital"),
                feed("Above the Crowd", "https://abovethecrowd.com/feed/",
                    "Bill Gurley on marketplaces, pricing and venture"),
                feed("Crunchbase News", "https://news.crunchbase.com/feed/",
                    "Funding rounds, exits and venture data"),
                feed("Tomasz Tunguz", "https://tomtunguz.com/index.xml",
                    "Data-driven posts on software startups and venture"),
            } },
        { QStringLiteral("product"), QStringLiteral("Product"),
            {
                feed("Lenny’s Newsletter", "https://www.lennysnewsletter.com/feed",
                    "Product, growth and career advice from operators"),
                feed("Stratechery", "https://stratechery.com/feed/",
                    "Ben Thompson on the strategy of technology companies"),
                feed("Mind the Product", "https://www.mindtheproduct.com/feed/",
                    "Talks and articles from the product community"),
                feed("SVPG", "https://www.svpg.com/feed/", "Marty Cagan on product teams and discovery"),
            } },
        { QStringLiteral("design"), QStringLiteral("Design"),
            {
                feed("Smashing Magazine", "https://www.smashingmagazine.com/feed/",
                    "Web design, UX and front-end craft"),
                feed("Nielsen Norman Group", "https://www.nngroup.com/feed/rss/",
                    "Usability research and UX guidance"),
                feed("A List Apart", "https://alistapart.com/main/feed/",
                    "Long-standing essays on designing for the web"),
                feed("Sidebar", "https://sidebar.io/feed.xml", "Five hand-picked design links a day"),
            } },
        { QStringLiteral("engineering"), QStringLiteral("Engineering"),
            {
                feed("The Pragmatic Engineer", "https://newsletter.pragmaticengineer.com/feed",
                    "Gergely Orosz on how tech companies build software"),
                feed("Martin Fowler", "https://martinfowler.com/feed.atom",
                    "Software design, architecture and refactoring"),
                feed("Julia Evans", "https://jvns.ca/atom.xml", "Clear explanations of how computers work"),
            } },
        { QStringLiteral("marketing"), QStringLiteral("Marketing and growth"),
            {
                feed(
                    "Seth’s Blog", "https://seths.blog/feed/", "Seth Godin’s daily short takes on marketing"),
                feed("Andrew Chen", "https://andrewchen.substack.com/feed",
                    "Growth, network effects and consumer startups"),
                feed("HubSpot Marketing Blog", "https://blog.hubspot.com/marketing/rss.xml",
                    "Practical guides to inbound and content marketing"),
                feed("Search Engine Land", "https://searchengineland.com/feed",
                    "News on search, SEO and paid search"),
            } },
        { QStringLiteral("finance"), QStringLiteral("Finance and economics"),
            {
                feed("Marginal Revolution", "https://marginalrevolution.com/feed",
                    "Tyler Cowen and Alex Tabarrok on economics"),
                feed("The Big Picture", "https://ritholtz.com/feed/",
                    "Barry Ritholtz on markets and investing"),
                feed("Calculated Risk", "https://www.calculatedriskblog.com/feeds/posts/default",
                    "Economic data, housing and the business cycle"),
            } },
        { QStringLiteral("health"), QStringLiteral("Health and healthtech"),
            {
                feed("STAT", "https://www.statnews.com/feed/",
                    "Reporting on health, medicine and life sciences"),
                feed("Fierce Healthcare", "https://www.fiercehealthcare.com/rss/xml",
                    "News on providers, payers and health technology"),
                feed("MobiHealthNews", "https://www.mobihealthnews.com/feed",
                    "Digital health and healthtech news"),
            } },
        { QStringLiteral("media"), QStringLiteral("Media and journalism"),
            {
                feed("Nieman Lab", "https://www.niemanlab.org/feed/", "The future of news and journalism"),
                feed("Poynter", "https://www.poynter.org/feed/",
                    "Journalism ethics, craft and the news business"),
                feed("Press Gazette", "https://pressgazette.co.uk/feed/", "News about the news industry"),
            } },
        { QStringLiteral("realestate"), QStringLiteral("Real estate"),
            {
                feed("The Real Deal", "https://therealdeal.com/feed/", "Real estate news and deals"),
                feed("Inman", "https://www.inman.com/feed/", "News for agents, brokers and proptech"),
                feed("HousingWire", "https://www.housingwire.com/feed/", "Mortgage and housing market news"),
            } },
        { QStringLiteral("recruiting"), QStringLiteral("Recruiting and HR"),
            {
                feed("ERE", "https://www.ere.net/feed/", "Recruiting strategy and talent acquisition"),
                feed("HR Dive", "https://www.hrdive.com/feeds/news/", "News on HR, hiring and the workplace"),
            } },
        { QStringLiteral("legal"), QStringLiteral("Law"),
            {
                feed("Above the Law", "https://abovethelaw.com/feed/",
                    "News and gossip of the legal profession"),
                feed("Artificial Lawyer", "https://www.artificiallawyer.com/feed/",
                    "Legal technology and AI in law"),
            } },
    };
    return catalogue;
}

QList<StarterCategory::Ranked> StarterCategory::ranked(const Network &network)
{
    QList<const Contact *> people;
    for (const Contact &contact : network.contacts) {
        if (!contact.isSample)
            people.append(&contact);
    }
    if (people.isEmpty()) {
        for (const Contact &contact : network.contacts)
            people.append(&contact);
    }
    QList<Ranked> ranked;
    for (const StarterCategory &category : all()) {
        qsizetype count = 0;
        for (const Contact *person : std::as_const(people)) {
            if (person->tags.contains(category.tag)) // exact, and once however often it is listed
                ++count;
        }
        ranked.append({ category, count });
    }
    std::stable_sort(
        ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) { return a.people > b.people; });
    return ranked;
}

QString StarterCategory::addressKey(const QString &address)
{
    return FeedFit::linkKey(address);
}

bool StarterCategory::isFollowed(const QString &feedURL, const QList<FeedSource> &sources)
{
    const QString key = addressKey(feedURL);
    return std::any_of(sources.cbegin(), sources.cend(),
        [&key](const FeedSource &source) { return addressKey(source.feedURL) == key; });
}

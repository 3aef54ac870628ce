// bench/capture: see bench/README.md. Not a test; run by hand.
//
// Velka's own work for a first preview once the bytes have arrived: decoding the head and
// reading its metadata, for a saved page and for the largest head the fetcher reads; and, for
// the article shelf, the readable text of a page at the page fetch's limit.

#include "../common/bestof.h"

#include "capture/articletext.h"
#include "fetch/pagefetch.h"
#include "fetch/pagemetadata.h"
#include "fetch/pagetextdecoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QByteArray savedPage()
{
    QFile file(QStringLiteral(VELKA_FIXTURES "/capture/blog-post.html"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}

// A head as large as the head fetch reads: many meta and link tags and a long inline script.
QByteArray largeHead()
{
    QByteArray head
        = "<html><head><meta charset=utf-8><title>A page with a heavy head \xE2\x80\x93 Site</title>";
    int i = 0;
    while (head.size() < PageFetch::headLimit - 200) {
        head += "<meta name=\"x-tag-" + QByteArray::number(i) + "\" content=\"value &amp; more "
            + QByteArray::number(i) + "\"><link rel=\"preload\" href=\"/asset/" + QByteArray::number(i)
            + ".js\">";
        if (i % 50 == 0)
            head += "<script>var data = {\"a\": [1,2,3], \"b\": \"<p>not markup</p>\"};</script>";
        ++i;
    }
    return head.left(PageFetch::headLimit - 30) + "<meta property=og:title content=Heavy></head>";
}

QByteArray largePage()
{
    QByteArray page
        = "<html><head><title>Long read</title></head><body><nav><a href=/>Home</a></nav><article>";
    int i = 0;
    while (page.size() < PageFetch::pageLimit - 400) {
        page += "<h2>Section " + QByteArray::number(i) + "</h2><p>Paragraph " + QByteArray::number(i)
            + " of a long article with <a href=\"/x\">a link</a>, <em>emphasis</em> and &ldquo;quotes&rdquo; "
              "that "
              "goes on for a while so that it counts as a paragraph.</p><ul><li>An item that is long enough "
              "to "
              "count</li></ul>";
        ++i;
    }
    return page + "</article></body></html>";
}

void report(const char *what, qsizetype bytes, double ms)
{
    std::printf("%-48s %9lld bytes %8.2f ms\n", what, static_cast<long long>(bytes), ms);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QUrl base(QStringLiteral("https://news.example.com/story"));

    const QByteArray saved = savedPage();
    report("first preview, saved page (decode + metadata)", saved.size(), bench::bestOf(20, [&] {
        if (!PageMetadata::parse(decodePageText(saved, "utf-8"), base))
            qFatal("no metadata");
    }));
    const QByteArray head = largeHead();
    report("first preview, largest head (decode + metadata)", head.size(), bench::bestOf(5, [&] {
        if (!PageMetadata::parse(decodePageText(head, "utf-8"), base))
            qFatal("no metadata");
    }));
    const QByteArray page = largePage();
    report("article text, page at the fetch limit", page.size(), bench::bestOf(3, [&] {
        if (ArticleText::parse(decodePageText(page, "utf-8"), base).blocks.isEmpty())
            qFatal("no blocks");
    }));
    return 0;
}

#pragma once

// Feeds served from a table in memory in place of the guarded fetcher, for the tests of what sits
// over the sources reader: an address in the table answers with its feed, any other address fails
// as an unreachable host does. The reader's own tests cover the real fetcher.

#include "fetch/pagefetch.h"
#include "sources/sourcesreader.h"

#include <QHash>
#include <QPromise>
#include <QUrl>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

class FeedTable
{
public:
    // A small RSS feed with one item.
    static QByteArray feed(const QString &title, const QString &link)
    {
        return "<rss version=\"2.0\"><channel><title>" + title.toUtf8() + "</title><link>" + link.toUtf8()
            + "</link><item><title>First</title><link>" + link.toUtf8() + "1</link></item></channel></rss>";
    }

    void serve(const QString &address, const QByteArray &bytes) { m_feeds.insert(address, bytes); }
    // From now on, fetches wait until release() answers them.
    void hold() { m_holding = true; }
    void release()
    {
        m_holding = false;
        const auto held = std::exchange(m_held, {});
        for (const auto &answer : held)
            answer();
    }
    QList<QString> asked() const { return m_asked; }
    // Whether the computer has a network, as the reader asks it after a failed add.
    void setOnline(bool online) { *m_online = online; }

    SourcesReader::Environment environment()
    {
        SourcesReader::Environment environment;
        environment.fetchFeed = [this](const QUrl &url) {
            m_asked.append(url.toString());
            auto promise = std::make_shared<QPromise<FetchedFeed>>();
            promise->start();
            auto answer = [this, promise, url] {
                const auto found = m_feeds.constFind(url.toString());
                if (found == m_feeds.constEnd())
                    promise->setException(std::make_exception_ptr(std::runtime_error("unreachable")));
                else
                    promise->addResult(FetchedFeed { url, *found, false });
                promise->finish();
            };
            if (m_holding)
                m_held.append(answer);
            else
                answer();
            return promise->future();
        };
        environment.continuousMsecs = [] { return qint64(1000000); };
        environment.hasNetwork = [online = m_online] { return *online; };
        return environment;
    }

private:
    QHash<QString, QByteArray> m_feeds;
    QList<QString> m_asked;
    bool m_holding = false;
    std::shared_ptr<bool> m_online = std::make_shared<bool>(true);
    QList<std::function<void()>> m_held;
};

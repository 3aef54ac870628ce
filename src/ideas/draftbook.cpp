#include "ideas/draftbook.h"
#include "ideas/ideaslog.h"

#include "ideas/textlines.h"
#include "ideas/touchfacts.h"
#include "platform/defaults.h"
#include "platform/languagemodel.h"
#include "platform/sharedinstance.h"
#include "platform/whenfinished.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

const QString draftsKey = QStringLiteral("ai.drafts");

} // namespace

DraftBook::DraftBook(Defaults *defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults ? defaults : &Defaults::standard())
{
    m_write = [](const DraftWriter::Context &context) { return DraftWriter::write(context); };
    m_wait = [this](std::chrono::milliseconds delay, std::function<void()> resume) {
        QTimer::singleShot(delay, this, std::move(resume));
    };
    m_isAvailable = [] { return LanguageModel::shared()->isAvailable(); };
    m_enabled = [this] {
        // On unless the user turned it off: a missing or non-Boolean value counts as on.
        return m_defaults->kind(draftsKey) == Defaults::Kind::boolean ? m_defaults->boolValue(draftsKey)
                                                                      : true;
    };

    // Coming back to the application picks up drafts a failing model left waiting.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfSignal("applicationStateChanged(Qt::ApplicationState)") >= 0)
        connect(app, SIGNAL(applicationStateChanged(Qt::ApplicationState)), this,
            SLOT(onApplicationStateChanged(Qt::ApplicationState)));
}

DraftBook &DraftBook::shared()
{
    if (DraftBook *installed = SharedInstance<DraftBook>::installed())
        return *installed;
    static DraftBook *book = new DraftBook(nullptr, QCoreApplication::instance()); // outside the application
    return *book;
}

DraftBook::Key DraftBook::key(const Contact &contact, const Find &find, const Network &network)
{
    Key key;
    key.contact = contact;
    key.conversation = TouchFacts::conversationText(network, contact.id);
    key.find = find.content;
    // A page fetched for an earlier content never describes a new one.
    if (find.linkTitle && find.linkTitle->url == firstLink(find.content).value_or(QString())) {
        key.title = find.linkTitle->title;
        key.summary = find.linkTitle->summary;
    }
    return key;
}

void DraftBook::prepare(const QList<Contact> &people, const Find &find, const Network &network)
{
    if (!m_enabled())
        return;
    if (find.content.trimmed().isEmpty())
        return;
    if (!m_isAvailable())
        return;
    // Bounded by forgetting everything at once rather than trimming.
    if (m_found.size() > 2000)
        setFound({});
    QList<Key> waiting;
    for (const Contact &contact : people) {
        Key k = key(contact, find, network);
        if (!m_found.contains(k))
            waiting.append(std::move(k));
    }
    m_waiting = waiting;
    if (!m_working && !m_waiting.isEmpty())
        startWork();
}

std::optional<QString> DraftBook::draft(
    const Contact &contact, const Find &find, const Network &network) const
{
    if (!m_enabled() || find.isBlank || find.content.isEmpty())
        return std::nullopt;
    const QString phrase = m_found.value(key(contact, find, network));
    if (phrase.isEmpty())
        return std::nullopt;
    return phrase;
}

void DraftBook::setDrafting(bool on)
{
    m_defaults->setBool(draftsKey, on);
    if (!on) {
        m_waiting.clear();
        setFound({});
    }
}

void DraftBook::resume()
{
    if (!m_working && !m_waiting.isEmpty() && m_enabled())
        startWork();
}

void DraftBook::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        resume();
}

void DraftBook::setFound(QHash<Key, QString> found)
{
    if (found == m_found)
        return;
    m_found = std::move(found);
    Q_EMIT foundChanged();
}

void DraftBook::store(const Key &key, const QString &phrase)
{
    const auto it = m_found.constFind(key);
    if (it != m_found.constEnd() && it.value() == phrase)
        return;
    m_found.insert(key, phrase);
    Q_EMIT foundChanged();
}

void DraftBook::startWork()
{
    m_working = true;
    m_failures = 0;
    // Like a new task: the loop starts after the caller returns.
    scheduleStep();
}

// The next pass always comes from the event loop, so a writer that answers at
// once never nests passes inside each other.
void DraftBook::scheduleStep()
{
    QMetaObject::invokeMethod(
        this, [this] { step(); }, Qt::QueuedConnection);
}

// One pass of the work loop. It suspends while the writer works or while it
// waits after a passing failure; `waiting` and `found` may change meanwhile, so
// both are read afresh on every pass and a finished key is removed by value.
void DraftBook::step()
{
    while (!m_waiting.isEmpty()) {
        const Key key = m_waiting.first();
        if (m_found.contains(key) || !m_enabled()) {
            m_waiting.removeFirst();
            continue;
        }
        const DraftWriter::Context context
            = DraftWriter::Context::make(key.contact, key.conversation, key.find, key.title, key.summary);
        // Not QFuture::then(this, …): a write that ends after the book is gone would post to it.
        whenFinished(m_write(context), this, [this, key](QFuture<std::optional<QString>> done) {
            const auto passingFailure = [this] {
                ++m_failures;
                if (m_failures < 4)
                    m_wait(m_retryDelay, [this] { step(); });
                else
                    m_working = false; // the keys stay queued for the next prepare or resume
            };
            try {
                done.waitForFinished();
                if (done.isCanceled() || done.resultCount() == 0) {
                    passingFailure();
                    return;
                }
                const std::optional<QString> phrase = done.result();
                store(key, phrase.value_or(QString()));
                m_failures = 0;
                m_waiting.removeAll(key);
                scheduleStep();
            } catch (const LanguageModelError &error) {
                qCWarning(lcIdeas) << "Writing a draft failed:" << error.what();
                if (!error.isFinal()) {
                    passingFailure();
                    return;
                }
                // Final for this person and find: never sent again while the entry stands.
                store(key, QString());
                m_waiting.removeAll(key);
                scheduleStep();
            } catch (...) {
                qCWarning(lcIdeas) << "Writing a draft failed";
                passingFailure();
            }
        });
        return;
    }
    m_working = false;
}

size_t qHash(const DraftBook::Key &key, size_t seed)
{
    return qHashMulti(seed, key.contact, key.conversation, key.find, key.title, key.summary);
}

#include "moc_draftbook.cpp"

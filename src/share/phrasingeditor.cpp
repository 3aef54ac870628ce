#include "share/phrasingeditor.h"

#include "ideas/textlines.h"
#include "platform/whenfinished.h"
#include "share/sharelog.h"
#include "share/sharephrasings.h"
#include "share/sharesession.h"
#include "store/failuresentence.h"
#include "store/network.h"
#include "store/store.h"

QString PhrasingEditor::help()
{
    return QStringLiteral(
        "One phrasing per line. Each person in a send gets a different one, so nobody gets a "
        "copy-paste. {first_name} becomes their name, {link} your link, and {comment} your note.");
}

QString PhrasingEditor::builtInText()
{
    return joinedLines(SharePhrasings::builtIn());
}

PhrasingEditor::PhrasingEditor(const Network &network)
    : m_text(joinedLines(SharePhrasings::inUse(network)))
{ }

int PhrasingEditor::count() const
{
    return int(nonEmptyLines(m_text).size());
}

QString PhrasingEditor::countLabel() const
{
    const int n = count();
    return QString::number(n) + (n == 1 ? QStringLiteral(" phrasing") : QStringLiteral(" phrasings"))
        + QStringLiteral(" in rotation");
}

QString PhrasingEditor::storedValue() const
{
    const QString cleaned = joinedLines(nonEmptyLines(m_text));
    return cleaned.isEmpty() ? builtInText() : cleaned;
}

void PhrasingEditor::save(Store &store) const
{
    whenFinished(store.setSetting(settingKey(), storedValue()), &store, [](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            // The sheet has closed; the phrasings stored before stay in use.
            qCWarning(lcShare) << "Saving the message phrasings failed:"
                               << failureSentence(std::current_exception());
        }
    });
}

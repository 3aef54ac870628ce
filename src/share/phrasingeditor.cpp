#include "share/phrasingeditor.h"

#include "ideas/textlines.h"
#include "share/sharelog.h"
#include "share/sharephrasings.h"
#include "share/sharesession.h"
#include "store/network.h"
#include "store/store.h"
#include "store/whencommitted.h"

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
    // The sheet has closed: a failure is only logged, and the phrasings stored before stay in use.
    whenFailed(store.setSetting(settingKey(), storedValue()), &store, &lcShare,
        QStringLiteral("Saving the message phrasings"), [](const QString &) {});
}

/*
 * Keeps the phrasings as one raw text and works out the count, the label and the stored value from
 * it on demand, so nothing has to be kept in step while the user types. Cleaning happens only on
 * the way out; the text in the editor keeps its blank lines.
 */
#include "share/phrasingeditor.h"

#include "ideas/textlines.h"
#include "share/sharelog.h"
#include "share/sharephrasings.h"
#include "share/sharesession.h"
#include "store/network.h"
#include "store/store.h"
#include "store/whencommitted.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct PhrasingEditorTexts
{
    Q_DECLARE_TR_FUNCTIONS(PhrasingEditorTexts)
};

} // namespace

QString PhrasingEditor::title()
{
    return PhrasingEditorTexts::tr("Message Phrasings");
}

QString PhrasingEditor::restoreTitle()
{
    return PhrasingEditorTexts::tr("Restore Suggestions");
}

QString PhrasingEditor::help()
{
    return PhrasingEditorTexts::tr(
        "One phrasing per line. Each person in a send gets a different one, so nobody gets a "
        "copy-paste. {first_name} becomes their name, {link} your link, and {comment} your note.");
}

QString PhrasingEditor::builtInText()
{
    return joinedLines(SharePhrasings::builtIn());
}

// Joined in the same way as the built-in text, so an editor opened on the built-in phrasings
// offers no restore.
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
    return PhrasingEditorTexts::tr("%n phrasings in rotation", nullptr, n);
}

QString PhrasingEditor::storedValue() const
{
    // Uses the same filter as `count()`, so the label tells how many lines are stored, except at
    // 0, when the built-in text is stored.
    const QString cleaned = joinedLines(nonEmptyLines(m_text));
    return cleaned.isEmpty() ? builtInText() : cleaned;
}

void PhrasingEditor::save(Store &store) const
{
    // The sheet has closed: a failure is only logged, and the phrasings stored before stay in use.
    whenFailed(store.setSetting(settingKey(), storedValue()), &store, &lcShare,
        QStringLiteral("Saving the message phrasings"), [](const QString &) {}); // untranslated: logged
}

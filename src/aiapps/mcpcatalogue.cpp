// The tool catalogue that "tools/list" answers: what each tool does, told to the app's language
// model, the schema of its arguments and hints about its effects.

#include "aiapps/mcpsession.h"

namespace {

// Schema of a string argument. Without a description the key is left out, so text() gives just
// {"type":"string"} and not an empty description.
QJsonObject text(const QString &description = {})
{
    QJsonObject schema { { QStringLiteral("type"), QStringLiteral("string") } };
    if (!description.isEmpty())
        schema.insert(QStringLiteral("description"), description);
    return schema;
}

// Schema of an array of strings. The description belongs to the array, not to its items, and
// unlike in text() it has no default and is written even when empty.
QJsonObject textList(const QString &description)
{
    return QJsonObject {
        { QStringLiteral("type"), QStringLiteral("array") },
        { QStringLiteral("items"), QJsonObject { { QStringLiteral("type"), QStringLiteral("string") } } },
        { QStringLiteral("description"), description },
    };
}

// Schema of a string limited to the given values. It extends what text() returns, so an empty
// description is left out here too: two values "a" and "b" give
// {"type":"string","enum":["a","b"]}.
QJsonObject oneOf(const QStringList &values, const QString &description = {})
{
    QJsonObject schema = text(description);
    schema.insert(QStringLiteral("enum"), QJsonArray::fromStringList(values));
    return schema;
}

// One flag sets two hints: a tool that only reads is also declared idempotent, since repeating it
// changes nothing. A writing tool gets false for both, so a client isn't told that a repeated call
// has no further effect. In MCP these are hints to the client; they enforce nothing here.
QJsonObject annotations(bool readOnly)
{
    return QJsonObject {
        { QStringLiteral("readOnlyHint"), readOnly },
        { QStringLiteral("destructiveHint"), false },
        { QStringLiteral("idempotentHint"), readOnly },
        { QStringLiteral("openWorldHint"), false },
    };
}

// Wraps one tool in the shape that MCP gives an entry of "tools/list". Each name in required has
// to be a key of properties as well; nothing here compares the two, so renaming an argument means
// changing both. An empty list is written as an empty array.
QJsonObject tool(const QString &name, const QString &description, const QJsonObject &properties,
    const QStringList &required, bool readOnly)
{
    return QJsonObject {
        { QStringLiteral("name"), name },
        { QStringLiteral("description"), description },
        { QStringLiteral("inputSchema"),
            QJsonObject {
                { QStringLiteral("type"), QStringLiteral("object") },
                { QStringLiteral("properties"), properties },
                { QStringLiteral("required"), QJsonArray::fromStringList(required) },
            } },
        { QStringLiteral("annotations"), annotations(readOnly) },
    };
}

// Builds the whole catalogue, inner schemas first: newPerson goes into update, and update becomes
// the item type of the updates array in suggest_updates. The texts are plain literals and not
// tr(), so the model reads the same words whatever language the user interface has.
QJsonArray makeTools()
{
    // The same schema serves get_person, log_touch and each update, so the model is told one way
    // of naming a person throughout.
    const QJsonObject person = MCPSession::personProperty();

    // Only first_name is required, so someone known by a first name alone can still be suggested.
    const QJsonObject newPerson {
        { QStringLiteral("type"), QStringLiteral("object") },
        { QStringLiteral("description"),
            QStringLiteral("Someone who isn't in Velka yet, in place of person") },
        { QStringLiteral("properties"),
            QJsonObject {
                { QStringLiteral("first_name"), text() },
                { QStringLiteral("last_name"), text() },
                { QStringLiteral("where_you_met"),
                    text(QStringLiteral("An event or place, like \"Startup Weekend Lansing\"")) },
            } },
        { QStringLiteral("required"), QJsonArray { QStringLiteral("first_name") } },
    };
    // There is no required list, because new_person may stand in place of person and demanding
    // either would rule out the other. The schema alone therefore also admits an update with
    // neither or with both. Its kind may be left out, with meeting as the stated default, whereas
    // log_touch requires one.
    const QJsonObject update {
        { QStringLiteral("type"), QStringLiteral("object") },
        { QStringLiteral("properties"),
            QJsonObject {
                { QStringLiteral("person"), person },
                { QStringLiteral("new_person"), newPerson },
                { QStringLiteral("note"), text(QStringLiteral("What came up about them")) },
                { QStringLiteral("quote"),
                    text(QStringLiteral(
                        "The words from the notes or transcript this comes from, copied exactly, so "
                        "the person can check it")) },
                { QStringLiteral("kind"),
                    oneOf({ QStringLiteral("meeting"), QStringLiteral("call"), QStringLiteral("text"),
                              QStringLiteral("email"), QStringLiteral("other") },
                        QStringLiteral("How you were in touch; meeting if left out")) },
                { QStringLiteral("role"), text(QStringLiteral("Only if it's new: their job title")) },
                { QStringLiteral("company"), text(QStringLiteral("Only if it's new: where they work")) },
                { QStringLiteral("add_tags"),
                    textList(
                        QStringLiteral("Interests or what they do, like \"fundraising\" or \"design\"")) },
            } },
    };

    // The last argument of each tool() is the read-only flag: true for the five that look things
    // up, false for log_touch and suggest_updates. The descriptions also state behaviour, such as
    // up to 20 people, or today when the date is left out, so they have to change together with
    // the code that carries out the tool. The list of updates may hold 25 items; one of 26 no
    // longer fits the schema.
    return QJsonArray {
        tool(QStringLiteral("find_people"),
            QStringLiteral(
                "Find people in Velka by name, company, role, tag, circle, or anything in their notes and "
                "history — up to 20. With no query, lists the first 20 people."),
            QJsonObject { { QStringLiteral("query"),
                text(QStringLiteral("Words to look for — every word must match")) } },
            {}, true),
        tool(QStringLiteral("get_person"),
            QStringLiteral(
                "Everything Velka knows about one person except their contact details: role, how you met, "
                "notes, links, stay-in-touch target, recent history, what they were in the middle of, and "
                "ideas involving them."),
            QJsonObject { { QStringLiteral("person"), person } }, { QStringLiteral("person") }, true),
        tool(QStringLiteral("going_cold"),
            QStringLiteral("Who's past their stay-in-touch target, most overdue first."), QJsonObject(), {},
            true),
        tool(QStringLiteral("keep_warm_ideas"),
            QStringLiteral(
                "Velka's ideas for staying in touch: follow-ups on what people were in the middle of, "
                "intros between people who should know each other, and who could help with the person's "
                "own projects."),
            QJsonObject(), {}, true),
        tool(QStringLiteral("who_should_get"),
            QStringLiteral(
                "Who in Velka would want a link, an article, or some news — ranked, with Velka's reasons. "
                "Pass the link and any text you have about it."),
            QJsonObject {
                { QStringLiteral("text"),
                    text(QStringLiteral("The link, its title, and a sentence about it")) },
                { QStringLiteral("tags"),
                    textList(QStringLiteral("Optional tags to aim at, like \"design\" or \"investor\"")) },
            },
            { QStringLiteral("text") }, true),
        tool(QStringLiteral("log_touch"),
            QStringLiteral(
                "Record that the person was in touch with someone — after they sent a text or email, "
                "called, or met. This doesn't send anything. It shows in Velka as logged by you, and the "
                "person can undo or remove it."),
            QJsonObject {
                { QStringLiteral("person"), person },
                { QStringLiteral("kind"),
                    oneOf({ QStringLiteral("text"), QStringLiteral("email"), QStringLiteral("call"),
                        QStringLiteral("meeting"), QStringLiteral("other") }) },
                { QStringLiteral("note"),
                    text(QStringLiteral(
                        "What it was about, in a sentence — Velka uses it for follow-ups later")) },
                { QStringLiteral("date"),
                    text(QStringLiteral("When, as YYYY-MM-DD, today or earlier; today if left out")) },
            },
            { QStringLiteral("person"), QStringLiteral("kind") }, false),
        tool(QStringLiteral("suggest_updates"),
            QStringLiteral("Suggest updates to people from meeting notes, a transcript, or a conversation: a "
                           "note on what was "
                           "said (logged as a touch), a new role or company, tags, or someone new they met. "
                           "Nothing changes "
                           "until the person reviews the suggestions in Velka and applies the ones they "
                           "want. Use get_person or "
                           "find_people first so each update names the right person; add someone new only if "
                           "they aren't in "
                           "Velka. Write notes in the person's own plain words, one to three sentences each: "
                           "what the person is "
                           "working on, looking for, or can help with."),
            QJsonObject {
                { QStringLiteral("about"),
                    text(QStringLiteral(
                        "What these came from, in a few words, like \"Tuesday's product sync\"")) },
                { QStringLiteral("date"),
                    text(QStringLiteral(
                        "When it happened, as YYYY-MM-DD, today or earlier; today if left out")) },
                { QStringLiteral("updates"),
                    QJsonObject {
                        { QStringLiteral("type"), QStringLiteral("array") },
                        { QStringLiteral("maxItems"), 25 },
                        { QStringLiteral("items"), update },
                    } },
            },
            { QStringLiteral("updates") }, false),
    };
}

} // namespace

// A member of MCPSession and not a local helper like those above, so other code can use the same
// wording for a person argument.
const QJsonObject &MCPSession::personProperty()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const QJsonObject property {
        { QStringLiteral("type"), QStringLiteral("string") },
        { QStringLiteral("description"),
            QStringLiteral("Who: their id from an earlier answer, their full name, or a first name only one "
                           "person has") },
    };
    return property;
}

const QJsonArray &MCPSession::tools()
{
    // makeTools() runs once, on the first call. It calls personProperty() in turn, and as both use
    // statics inside functions, neither depends on the order in which global objects are set up.
    static const QJsonArray catalogue = makeTools();
    return catalogue;
}

// The names are read out of the catalogue and not listed a second time, so a tool added to
// makeTools() is in this set without another edit.
const QSet<QString> &MCPSession::toolNames()
{
    // The lambda is called on the spot, so the set is filled once and is const from then on.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const QJsonValue &tool : tools()) {
            const QJsonValue name = tool.toObject().value(QStringLiteral("name"));
            // A missing name reads as an undefined value, which isn't a string; without this check
            // it would enter the set as an empty name.
            if (name.isString())
                set.insert(name.toString());
        }
        return set;
    }();
    return names;
}

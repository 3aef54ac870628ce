// Reading Evolution Data Server's address books with libebook. Every call is synchronous: the
// caller runs it off the main thread. Compiled on its own, outside the library's batch, so GLib's
// names stay out of the other files.

#include "import/addressbook.h"
#include "import/cards/importlog.h"
#include "import/contactimport.h"

#include <libebook/libebook.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct EdsAddressBookTexts
{
    Q_DECLARE_TR_FUNCTIONS(EdsAddressBookTexts)
};

// GLib's objects and lists, each freed with its own function on every way out.
struct GErrorFree
{
    void operator()(GError *e) const { g_error_free(e); }
};
using Error = std::unique_ptr<GError, GErrorFree>;

struct ObjectUnref
{
    void operator()(gpointer o) const { g_object_unref(o); }
};
template <class T> using Object = std::unique_ptr<T, ObjectUnref>;

struct GFree
{
    void operator()(gpointer p) const { g_free(p); }
};
using Text = std::unique_ptr<char, GFree>;

QString text(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// The address book service: running, or started on demand by the session bus.
bool serviceAnswers(GDBusConnection *bus)
{
    static constexpr const char *service = "org.gnome.evolution.dataserver.AddressBook10";
    for (const char *method : { "NameHasOwner", "ListActivatableNames" }) {
        GError *raw = nullptr;
        const bool hasOwner = g_strcmp0(method, "NameHasOwner") == 0;
        GVariant *reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", method, hasOwner ? g_variant_new("(s)", service) : nullptr,
            hasOwner ? G_VARIANT_TYPE("(b)") : G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            &raw);
        const Error error(raw);
        if (!reply)
            continue;
        bool found = false;
        if (hasOwner) {
            gboolean owned = FALSE;
            g_variant_get(reply, "(b)", &owned);
            found = owned;
        } else {
            GVariantIter *names = nullptr;
            g_variant_get(reply, "(as)", &names);
            const char *name = nullptr;
            while (g_variant_iter_next(names, "&s", &name)) {
                if (g_strcmp0(name, service) == 0)
                    found = true;
            }
            g_variant_iter_free(names);
        }
        g_variant_unref(reply);
        if (found)
            return true;
    }
    return false;
}

// The value of a card's attribute, or an empty text.
QString attributeValue(EVCardAttribute *attribute)
{
    const Text value(e_vcard_attribute_get_value(attribute));
    return text(value.get());
}

// The first value of a parameter of the attribute, or an empty text.
QString parameter(EVCardAttribute *attribute, const char *name)
{
    GList *values = e_vcard_attribute_get_param(attribute, name);
    return values ? text(static_cast<const char *>(values->data)) : QString();
}

// The attribute's parameters as a card writes them ("TYPE=WORK,FAX", "TYPE=PREF"), for the rule
// that picks the number and the address an import keeps.
QStringList parameters(EVCardAttribute *attribute)
{
    QStringList list;
    for (GList *p = e_vcard_attribute_get_params(attribute); p; p = p->next) {
        auto *param = static_cast<EVCardAttributeParam *>(p->data);
        QStringList values;
        for (GList *v = e_vcard_attribute_param_get_values(param); v; v = v->next)
            values.append(text(static_cast<const char *>(v->data)));
        const QString name = text(e_vcard_attribute_param_get_name(param));
        list.append(values.isEmpty() ? name : name + u'=' + values.join(u','));
    }
    return list;
}

// The values in the order the rank gives them, best first and the card's order among equals;
// those ranked below 0 are left out.
struct Ranked
{
    int rank;
    QString value;
};

QStringList inRankOrder(QList<Ranked> values)
{
    std::stable_sort(
        values.begin(), values.end(), [](const Ranked &a, const Ranked &b) { return a.rank > b.rank; });
    QStringList list;
    for (const Ranked &ranked : values) {
        if (ranked.rank >= 0)
            list.append(ranked.value);
    }
    return list;
}

AddressCard card(EContact *contact)
{
    AddressCard card;
    card.isPerson = !GPOINTER_TO_INT(e_contact_get(contact, E_CONTACT_IS_LIST));
    card.givenName = text(static_cast<const char *>(e_contact_get_const(contact, E_CONTACT_GIVEN_NAME)));
    card.familyName = text(static_cast<const char *>(e_contact_get_const(contact, E_CONTACT_FAMILY_NAME)));
    card.organizationName = text(static_cast<const char *>(e_contact_get_const(contact, E_CONTACT_ORG)));
    card.jobTitle = text(static_cast<const char *>(e_contact_get_const(contact, E_CONTACT_TITLE)));

    // Numbers and addresses the way the vCard reader chooses them: the one an import keeps first.
    QList<Ranked> phones;
    QList<Ranked> emails;

    // Addresses, links and social profiles straight from the card, in its order: the city of each
    // postal address (ADR's fourth part), the web addresses (URL), the
    // profiles other address books write (X-SOCIALPROFILE, with the network as its type and the
    // user name as a parameter), and the user names Evolution keeps for Twitter.
    for (GList *a = e_vcard_get_attributes(E_VCARD(contact)); a; a = a->next) {
        auto *attribute = static_cast<EVCardAttribute *>(a->data);
        const char *name = e_vcard_attribute_get_name(attribute);
        if (g_ascii_strcasecmp(name, EVC_TEL) == 0 || g_ascii_strcasecmp(name, EVC_EMAIL) == 0) {
            const QString value = attributeValue(attribute);
            if (value.isEmpty())
                continue;
            if (g_ascii_strcasecmp(name, EVC_TEL) == 0)
                phones.append({ ContactImport::phoneRank(parameters(attribute)), value });
            else
                emails.append({ ContactImport::emailRank(parameters(attribute)), value });
        } else if (g_ascii_strcasecmp(name, EVC_ADR) == 0) {
            GList *parts = e_vcard_attribute_get_values(attribute);
            GList *locality = g_list_nth(parts, 3);
            card.cities.append(locality ? text(static_cast<const char *>(locality->data)) : QString());
        } else if (g_ascii_strcasecmp(name, EVC_URL) == 0) {
            card.urlAddresses.append(attributeValue(attribute));
        } else if (g_ascii_strcasecmp(name, "X-SOCIALPROFILE") == 0) {
            card.socialProfiles.append({ attributeValue(attribute), parameter(attribute, EVC_TYPE),
                parameter(attribute, "X-USER") });
        } else if (g_ascii_strcasecmp(name, "X-TWITTER") == 0) {
            card.socialProfiles.append({ QString(), QStringLiteral("twitter"), attributeValue(attribute) });
        } else if (g_ascii_strcasecmp(name, "KIND") == 0) {
            // vCard 4's kind of card: only an individual is a person.
            const QString kind = attributeValue(attribute).trimmed();
            if (kind.compare(QLatin1String("org"), Qt::CaseInsensitive) == 0
                || kind.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0)
                card.isPerson = false;
        } else if (g_ascii_strcasecmp(name, "X-ABSHOWAS") == 0) {
            // A company's card as address books exported from phones mark it.
            if (attributeValue(attribute).trimmed().compare(QLatin1String("COMPANY"), Qt::CaseInsensitive)
                == 0)
                card.isPerson = false;
        }
    }
    card.phoneNumbers = inRankOrder(phones);
    card.emailAddresses = inRankOrder(emails);
    return card;
}

// How long to wait for a book to come online before it is read from its copy on this computer: a
// book kept here has nothing to wait for (and never reports being online), an account's book gets
// a few seconds to catch up.
guint32 connectWait(ESource *book)
{
    auto *extension
        = static_cast<ESourceBackend *>(e_source_get_extension(book, E_SOURCE_EXTENSION_ADDRESS_BOOK));
    if (g_strcmp0(e_source_backend_get_backend_name(extension), "local") == 0)
        return guint32(-1);
    return 10;
}

QString described(const Error &error)
{
    return error ? QString::fromUtf8(error->message)
                 : EdsAddressBookTexts::tr("The address book didn’t answer.");
}

} // namespace

bool EdsAddressBook::canRead()
{
    GError *raw = nullptr;
    const Object<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
    const Error busError(raw);
    if (!bus) {
        qCDebug(lcImport) << "No session bus for the address book:" << described(busError);
        return false;
    }
    if (!serviceAnswers(bus.get())) {
        qCDebug(lcImport) << "No address book service on the session bus";
        return false;
    }
    const Object<ESourceRegistry> registry(e_source_registry_new_sync(nullptr, &raw));
    const Error registryError(raw);
    if (!registry) {
        qCDebug(lcImport) << "The address books' registry didn't answer:" << described(registryError);
        return false;
    }
    GList *sources = e_source_registry_list_enabled(registry.get(), E_SOURCE_EXTENSION_ADDRESS_BOOK);
    const bool any = sources != nullptr;
    g_list_free_full(sources, g_object_unref);
    return any;
}

QList<AddressCard> EdsAddressBook::cards()
{
    GError *raw = nullptr;
    const Object<ESourceRegistry> registry(e_source_registry_new_sync(nullptr, &raw));
    const Error registryError(raw);
    if (!registry)
        throw ReadError(described(registryError));

    // The default address book first, then every other enabled one in the registry's order.
    std::vector<Object<ESource>> books;
    ESource *fallback = e_source_registry_ref_default_address_book(registry.get());
    if (fallback)
        books.emplace_back(fallback);
    GList *sources = e_source_registry_list_enabled(registry.get(), E_SOURCE_EXTENSION_ADDRESS_BOOK);
    for (GList *s = sources; s; s = s->next) {
        auto *source = static_cast<ESource *>(s->data);
        if (fallback && e_source_equal(source, fallback))
            continue;
        books.emplace_back(static_cast<ESource *>(g_object_ref(source)));
    }
    g_list_free_full(sources, g_object_unref);

    Text query;
    {
        EBookQuery *all = e_book_query_any_field_contains("");
        query.reset(e_book_query_to_string(all));
        e_book_query_unref(all);
    }

    QList<AddressCard> cards;
    for (const Object<ESource> &book : books) {
        const Object<EClient> client(
            e_book_client_connect_sync(book.get(), connectWait(book.get()), nullptr, &raw));
        const Error connectError(raw);
        if (!client)
            throw ReadError(described(connectError));
        GSList *contacts = nullptr;
        const bool read = e_book_client_get_contacts_sync(
            E_BOOK_CLIENT(client.get()), query.get(), &contacts, nullptr, &raw);
        const Error readError(raw);
        if (!read)
            throw ReadError(described(readError));
        for (GSList *c = contacts; c; c = c->next)
            cards.append(card(E_CONTACT(c->data)));
        g_slist_free_full(contacts, g_object_unref);
    }
    return cards;
}

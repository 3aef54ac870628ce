#pragma once

// The desktop's address book, the one GNOME Contacts and Evolution keep (Evolution Data Server),
// read whole and never written: whether it can be read on this computer, and its cards with the
// properties an import reads. The application installs the Evolution one; tests install a
// FakeAddressBook.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

// One card of the address book.
struct AddressCard
{
    struct SocialProfile
    {
        QString urlString;
        QString service;
        QString username;

        friend bool operator==(const SocialProfile &, const SocialProfile &) = default;
    };

    // False for an organisation's card and for a contact list.
    bool isPerson = true;
    QString givenName;
    QString familyName;
    QString organizationName;
    QString jobTitle;
    // The city of each postal address, in the card's order.
    QStringList cities;
    // The numbers that take a call or a text and the e-mail addresses, the one an import keeps
    // first (the preferred, else a cell, else the first; never a fax or a pager number).
    QStringList phoneNumbers;
    QStringList emailAddresses;
    QStringList urlAddresses;
    QList<SocialProfile> socialProfiles;

    friend bool operator==(const AddressCard &, const AddressCard &) = default;
};

class AddressBook
{
public:
    // Reading failed part way; the address book's own description.
    class ReadError : public std::runtime_error
    {
    public:
        explicit ReadError(const QString &description);
    };

    virtual ~AddressBook() = default;

    // Whether the address book can be read here: a session bus and the address book service on it.
    // May take a moment; any thread.
    virtual bool canRead() = 0;
    // Every person's and organisation's card, in the address book's order. Throws ReadError. Slow;
    // any thread, never the main one.
    virtual QList<AddressCard> cards() = 0;

    // The installed address book, or the desktop's own outside the application.
    static std::shared_ptr<AddressBook> shared();
    static void setShared(std::shared_ptr<AddressBook> book);

    // What the import sheet says when canRead() answers no.
    static QString noAccessNotice();
};

// Evolution Data Server's address books through libebook: every enabled one, the default first.
class EdsAddressBook : public AddressBook
{
public:
    bool canRead() override;
    QList<AddressCard> cards() override;
};

// A test double: the cards it holds, whether it may be read, and a failure to report.
class FakeAddressBook : public AddressBook
{
public:
    bool canRead() override;
    QList<AddressCard> cards() override;

    bool readable = true;
    QList<AddressCard> stored;
    // When set, cards() throws ReadError with it.
    std::optional<QString> failure;
};

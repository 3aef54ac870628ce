/*
 * Decides which address book callers read: an installed one if there is one, else a single
 * Evolution-backed one made on first need.
 */
#include "import/addressbook.h"

#include "platform/sharedinstance.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct AddressBookTexts
{
    Q_DECLARE_TR_FUNCTIONS(AddressBookTexts)
};

} // namespace

// The base class stores bytes, so what() gives the description as UTF-8.
AddressBook::ReadError::ReadError(const QString &description)
    : std::runtime_error(description.toStdString())
{ }

std::shared_ptr<AddressBook> AddressBook::shared()
{
    // Asked on each call, so a book installed later still takes over from the desktop's own.
    if (std::shared_ptr<AddressBook> installed = SharedInstance<AddressBook>::installedShared())
        return installed;
    // Outside the application: the desktop's own, made once.
    static const std::shared_ptr<AddressBook> desktop = std::make_shared<EdsAddressBook>();
    return desktop;
}

void AddressBook::setShared(std::shared_ptr<AddressBook> book)
{
    SharedInstance<AddressBook>::install(std::move(book));
}

QString AddressBook::noAccessNotice()
{
    return AddressBookTexts::tr(
        "Velka can’t read Contacts yet. It reads the desktop’s address book (Evolution Data "
        "Server), and no address book service answers on this computer.");
}

#include "import/addressbook.h"

#include "platform/sharedinstance.h"

AddressBook::ReadError::ReadError(const QString &description)
    : std::runtime_error(description.toStdString())
{ }

std::shared_ptr<AddressBook> AddressBook::shared()
{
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
    return QStringLiteral(
        "Velka can’t read Contacts yet. It reads the desktop’s address book (Evolution Data "
        "Server), and no address book service answers on this computer.");
}

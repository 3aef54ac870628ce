/*
 * Answers from preset values; a set failure wins over the stored cards.
 */
#include "import/addressbook.h"

bool FakeAddressBook::canRead()
{
    return readable;
}

QList<AddressCard> FakeAddressBook::cards()
{
    if (failure)
        throw ReadError(*failure);
    return stored;
}

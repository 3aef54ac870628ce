#pragma once

// Reading the desktop's address book for an import: whether it can be read here, and every person's
// card as an import row, read once, off the main thread. Nothing is written back.

#include "import/addressbook.h"
#include "import/parsedrow.h"

#include <QFuture>
#include <QList>

#include <memory>
#include <optional>

namespace ContactImport {

// Whether the address book can't be read on this computer (no session bus, or no address book
// service on it). Asked on the thread pool.
QFuture<bool> contactsAccessMissing(std::shared_ptr<AddressBook> book = AddressBook::shared());
// Every person's row, in the address book's order, read on the thread pool. Fails with
// AddressBook::ReadError, and then gives no rows.
QFuture<QList<ParsedRow>> readContactsApp(std::shared_ptr<AddressBook> book = AddressBook::shared());
// One card's row: none for an organisation's card or a contact list, and none for a card without
// a name, a phone number and an e-mail address.
std::optional<ParsedRow> parsedRow(const AddressCard &card);

} // namespace ContactImport

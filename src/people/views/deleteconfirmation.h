#pragma once

#include "store/contact.h"

#include <QList>

#include <functional>

class QMessageBox;
class QWidget;
struct Network;

// Asks before people are deleted: "Delete Ada Lee?" or "Delete 3 People?", with how much history
// goes with them and that the delete can be undone. Window-modal on `parent`'s window; "Delete" hands
// the people asked about to `remove`, Cancel and Escape do nothing. Returns the open dialog (it
// deletes itself when it closes), or null for nobody.
QMessageBox *confirmDeletePeople(QWidget *parent, const QList<Contact> &people, const Network &network,
    std::function<void(const QList<Contact> &people)> remove);

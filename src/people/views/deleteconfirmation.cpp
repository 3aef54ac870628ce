/*
 * Builds the warning box around the title and message from PeopleSelection, opens it without
 * waiting for the answer and leaves the deleting to the caller's callback.
 */
#include "people/views/deleteconfirmation.h"

#include "people/peopleselection.h"
#include "ui/shortcuttext.h"
#include "ui/views/controlstyle.h"
#include "ui/views/plainmessagebox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The confirmation's texts are translated in the context "DeleteConfirmation".
struct DeleteConfirmation
{
    // A free function has no tr() of its own; this macro supplies one with the struct's name as
    // context.
    Q_DECLARE_TR_FUNCTIONS(DeleteConfirmation)
};

} // namespace

QMessageBox *confirmDeletePeople(QWidget *parent, const QList<Contact> &people, const Network &network,
    std::function<void(const QList<Contact> &people)> remove)
{
    if (people.isEmpty())
        return nullptr;
    const QString title = PeopleSelection::deleteTitle(people);
    auto *box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Cancel, parent);
    plainMessageBox(box);
    box->setInformativeText(
        PeopleSelection::deleteMessage(people, network, shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z))));
    // Names are the user's text: never read as markup.
    if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    fitTitle(box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *confirm = box->addButton(DeleteConfirmation::tr("Delete"), QMessageBox::DestructiveRole);
    // Cancel is the default, so a stray Return deletes nobody.
    box->setDefaultButton(qobject_cast<QPushButton *>(box->button(QMessageBox::Cancel)));
    // The people and the callback are captured as copies, because the function has long returned
    // when the button is clicked.
    QObject::connect(confirm, &QPushButton::clicked, box, [people, remove]() {
        if (remove)
            remove(people);
    });
    // open() returns at once, so the caller's pointer is good only until the box closes.
    box->open();
    return box;
}

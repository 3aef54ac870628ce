/*
 * Takes one person from an empty or prefilled form to the store. Changes to the draft go through
 * setters that emit only on a real difference; the fill-ins edit a copy and set it whole, so
 * listeners hear one change. save() works on copies of the draft and its original, and an original
 * together with an id in the draft means an update, otherwise an add. Success empties the form and
 * leaves an undo step, while failure keeps the draft and puts a sentence in the error.
 */
#include "window/persondraft.h"

#include "ideas/textlines.h"

#include "window/windowlog.h"
#include "window/workspace.h"
#include "window/writefailure.h"

#include "people/circles.h"
#include "people/profilelinks.h"
#include "platform/clock.h"
#include "platform/whenfinished.h"
#include "store/db/database.h"
#include "store/store.h"
#include "ui/undo.h"

#include <QUndoStack>

#include <QPointer>
#include <QPromise>

// Parented to the workspace it refers to, so it is deleted along with it.
PersonDraft::PersonDraft(Workspace &workspace)
    : QObject(&workspace)
    , m_workspace(workspace)
{ }

// The value is stored before the signal, so a slot that calls draft() reads the new one. Setting
// nullopt on an empty draft emits nothing; the other two setters work the same way.
void PersonDraft::setDraft(const std::optional<Contact> &draft)
{
    if (m_draft == draft)
        return;
    m_draft = draft;
    Q_EMIT draftChanged();
}

void PersonDraft::setOriginal(const std::optional<Contact> &original)
{
    if (m_original == original)
        return;
    m_original = original;
    Q_EMIT originalChanged();
}

void PersonDraft::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

// The draft goes first, so a slot on draftChanged still finds the old original and error in place.
void PersonDraft::clear()
{
    setDraft(std::nullopt);
    setOriginal(std::nullopt);
    setError(std::nullopt);
}

Contact PersonDraft::blankContact()
{
    Contact contact;
    contact.cadenceDays = 90;
    // Two blanks made at different moments differ here, which is why hasChanges copies this field
    // before it compares.
    contact.createdAt = Clock::now();
    return contact;
}

// Either name is enough. One made only of spaces and tabs counts as empty.
bool PersonDraft::hasName(const Contact &contact)
{
    return !trimmedSpacesAndTabs(contact.firstName).isEmpty()
        || !trimmedSpacesAndTabs(contact.lastName).isEmpty();
}

void PersonDraft::newContact(const std::optional<QString> &circle)
{
    m_workspace.setSelectedContactIds({});
    // Without an original, save() takes the add path and hasChanges compares with a blank contact.
    setOriginal(std::nullopt);

    Contact contact = blankContact();
    if (circle)
        contact.circles = QStringList { *circle };

    // The neighbour functions may be unset, so each is tested before it is called; here the call
    // itself may also give no event.
    if (m_workspace.neighbours().eventMode) {
        if (const auto event = m_workspace.neighbours().eventMode()) {
            const auto &[start, name] = *event;
            if (contact.metEvent.isEmpty())
                contact.metEvent = name;
            // Only the year is kept, read in local time: a start at 23:30 UTC on 31 December 2024
            // gives "2025" one hour east of UTC.
            if (contact.metDate.isEmpty())
                contact.metDate = QString::number(start.toLocalTime().date().year());
            contact.circles = Circles::adding(name, contact.circles, contact.circles);
        }
    }
    // Set last, so that listeners to the draft already find the selection emptied and the original
    // gone.
    setDraft(contact);
}

// Returns the sentence to show, or nullopt when the draft was left alone. A successful decode
// replaces the first and last name too, not just the two met fields.
std::optional<QString> PersonDraft::fillMetFromName()
{
    if (!m_draft)
        return std::nullopt;
    // One filled field is enough to stop, so a place or date already entered is never overwritten.
    if (!m_draft->metEvent.isEmpty() || !m_draft->metDate.isEmpty())
        return std::nullopt;
    if (!m_workspace.neighbours().decodeNameConvention)
        return std::nullopt;
    const auto decoded
        = m_workspace.neighbours().decodeNameConvention(m_draft->firstName + u' ' + m_draft->lastName);
    if (!decoded)
        return std::nullopt;
    Contact contact = *m_draft;
    const auto &[first, last, event, date] = *decoded;
    contact.firstName = first;
    contact.lastName = last;
    contact.metEvent = event;
    contact.metDate = date;
    setDraft(contact);

    QStringList parts;
    // Empty parts are left out so no stray comma appears: "Expo" and "2024" read "Expo, 2024", and
    // "Expo" with no date reads "Expo".
    for (const QString &part : { event, date }) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return tr("Filled in where and when from the name: %1.").arg(parts.join(QStringLiteral(", ")));
}

std::optional<QString> PersonDraft::addWebsiteFromEmail()
{
    if (!m_draft)
        return std::nullopt;
    const std::optional<QString> website = ProfileLink::websiteFromEmail(m_draft->email);
    if (!website)
        return std::nullopt;
    // A person who already has a website link keeps it and gets no second one from the email.
    if (ProfileLink::contains(ProfileLink::Kind::website, m_draft->links))
        return std::nullopt;
    const QStringList links = ProfileLink::adding(*website, m_draft->links);
    if (links == m_draft->links)
        return std::nullopt;
    Contact contact = *m_draft;
    contact.links = links;
    setDraft(contact);
    // Taking the last link as the new one relies on ProfileLink::adding appending at the end.
    return tr("Added %1 from their work email.").arg(shortLinkText(links.last()));
}

bool PersonDraft::hasChanges() const
{
    if (!m_draft)
        return false;
    if (m_original)
        return !(*m_draft == *m_original);
    // A new draft is measured against a fresh blank that borrows its circles and creation time. A
    // draft opened from a circle with nothing typed therefore has no changes, and neither does one
    // where only the circles were altered.
    Contact blank = blankContact();
    blank.circles = m_draft->circles;
    blank.createdAt = m_draft->createdAt;
    return !(*m_draft == blank);
}

// Answers at once with a ready future when there is nothing to write or the name is missing. Past
// those checks the store is used without a null test, so the caller must pass a live one.
QFuture<PersonDraft::Save> PersonDraft::save(Store *store, QUndoStack *undoStack)
{
    if (!m_draft)
        return QtFuture::makeReadyFuture(Save::unchanged(std::nullopt));

    // The callbacks below run after the write, when the members may hold something else, so they
    // work from these copies.
    const Contact draft = *m_draft;
    const std::optional<Contact> original = m_original;

    if (!hasName(draft)) {
        // A person typed in without a name would otherwise vanish with everything typed for them:
        // keep the draft and say what is missing. An untouched blank draft simply closes.
        if (hasChanges()) {
            setError(tr("Add a first or last name to save"));
            return QtFuture::makeReadyFuture(Save::failed());
        }
    }
    // A nameless draft gets this far only when it has no changes. An unedited stored person closes
    // with their id, an untouched new one with none.
    if (!hasName(draft) || (original && *original == draft)) {
        setDraft(std::nullopt);
        setOriginal(std::nullopt);
        setError(std::nullopt);
        return QtFuture::makeReadyFuture(Save::unchanged(original ? original->id : std::nullopt));
    }

    // The undo steps stay on the stack after this call, so they hold weak pointers and do nothing
    // once the store is gone.
    QPointer<PersonDraft> self(this);
    QPointer<Workspace> workspace(&m_workspace);
    QPointer<Store> weakStore(store);
    QPointer<QUndoStack> weakStack(undoStack);

    const auto finishSaved = [self](qint64 id) {
        if (self) {
            self->setError(std::nullopt);
            self->setDraft(std::nullopt);
            self->setOriginal(std::nullopt);
        }
        return Save::saved(id);
    };
    const auto finishFailed = [self, workspace, draft](const QString &description) {
        qCWarning(lcWindow).noquote() << "Saving a person failed:" << description;
        if (self) {
            // Both values go into one arg call, so a name that contains "%2" is not mistaken for
            // the second placeholder.
            self->setError(tr("Couldn’t save %1: %2 What you typed is still here — try again.")
                               .arg(draft.fullName(), description));
            // Only a draft with an id can be selected; a new person whose add failed has none yet.
            if (draft.id && workspace)
                workspace->selectContact(draft.id);
        }
        return Save::failed();
    };

    if (original && draft.id) {
        const qint64 id = *draft.id;
        return whenFinished(store->saveContact(draft), this, [=](QFuture<void> done) {
            try {
                // There is no value to read from a void future; waiting on it is what rethrows the
                // write's exception.
                done.waitForFinished();
            } catch (...) {
                return finishFailed(failureSentence(std::current_exception()));
            }
            if (weakStack) {
                // Redo writes the whole draft and undo the whole original, not just the fields
                // that differ.
                pushTwoWayUndo(
                    weakStack, tr("Edit %1").arg(draft.fullName()),
                    [weakStore, workspace, draft]() {
                        if (weakStore && workspace)
                            workspace->reportFailure(weakStore->saveContact(draft),
                                QStringLiteral("Editing a person")); // untranslated: logged
                    },
                    [weakStore, workspace, draft, original]() {
                        if (weakStore && workspace)
                            workspace->reportFailure(weakStore->saveContact(*original),
                                QStringLiteral("Undoing an edit")); // untranslated: logged
                    });
            }
            return finishSaved(id);
        });
    }

    return whenFinished(store->addContact(draft), this, [=](QFuture<qint64> done) {
        qint64 newId = 0;
        try {
            newId = done.result();
        } catch (...) {
            return finishFailed(failureSentence(std::current_exception()));
        }
        if (weakStack) {
            // Undo removes the new person and keeps what it removed; redo puts exactly that back.
            auto removed = makeUndoBox<std::optional<Store::RemovedContact>>();
            pushTwoWayUndo(
                weakStack, tr("Add %1").arg(draft.fullName()),
                [weakStore, workspace, removed, draft]() {
                    // The box is empty until an undo has removed the person, and then redo has
                    // nothing to put back.
                    if (weakStore && workspace && removed->value)
                        workspace->reportFailure(weakStore->putBackContacts({ *removed->value }),
                            QStringLiteral("Adding a person")); // untranslated: logged
                },
                [weakStore, workspace, removed, newId, draft]() {
                    if (!weakStore)
                        return;
                    whenFinished(weakStore->removeContact(newId), weakStore,
                        [workspace, removed, draft](QFuture<std::optional<Store::RemovedContact>> f) {
                            try {
                                removed->value = f.result();
                            } catch (...) {
                                // After a failed removal the person is still stored, so the box is
                                // emptied to keep redo from putting them back a second time.
                                removed->value.reset();
                                const QString sentence = failureSentence(std::current_exception());
                                // untranslated: logged
                                qCWarning(lcWindow).noquote()
                                    << "Undoing an added person failed:" << sentence;
                                if (workspace)
                                    workspace->setFailureNotice(sentence);
                            }
                        });
                });
        }
        return finishSaved(newId);
    });
}

#include "moc_persondraft.cpp"

#include "window/projectdrop.h"

#include "store/network.h"
#include "store/store.h"
#include "ui/shortcuttext.h"
#include "ui/undo.h"
#include "window/sidebarrows.h"
#include "window/workspace.h"
#include "window/writefailure.h"

#include <QPointer>
#include <QUndoStack>

QString projectIdeaKey(const Project &project, qint64 contactId)
{
    return (project.isEvent ? QStringLiteral("invite:") : QStringLiteral("ask:"))
        + QString::number(project.id.value_or(0)) + u':' + QString::number(contactId);
}

QString namesPhrase(const QList<Contact> &people)
{
    switch (people.size()) {
    case 0:
        return {};
    case 1:
        return people.first().fullName();
    case 2:
        return people.at(0).firstName + QStringLiteral(" and ") + people.at(1).firstName;
    case 3:
        return people.at(0).firstName + QStringLiteral(", ") + people.at(1).firstName
            + QStringLiteral(", and ") + people.at(2).firstName;
    default:
        return people.at(0).firstName + QStringLiteral(", ") + people.at(1).firstName
            + QStringLiteral(", and ") + QString::number(people.size() - 2) + QStringLiteral(" others");
    }
}

int addPeopleToProject(const QSet<qint64> &ids, const Project &project, Store *store, Workspace *workspace,
    QUndoStack *undoStack, const std::function<void(const QString &sentence)> &failed)
{
    if (!project.id || !store)
        return 0;
    const std::shared_ptr<const Network> network = store->network();
    QStringList fresh;
    QStringList setAside;
    QList<Contact> added;
    for (const Contact &contact : network->contacts) {
        if (!contact.id || !ids.contains(*contact.id))
            continue;
        const QString key = projectIdeaKey(project, *contact.id);
        const auto mark = network->ideaMarks.constFind(key);
        if (mark == network->ideaMarks.constEnd())
            fresh.append(key);
        else if (mark->state == IdeaMark::State::dismissed)
            setAside.append(key);
        else
            continue;
        added.append(contact);
    }
    const QStringList toMark = fresh + setAside;
    if (toMark.isEmpty())
        return 0;

    const QString title = SidebarRows::projectTitle(project.name);
    QPointer<Store> weak(store);
    const QString action
        = QStringLiteral("Add to ") + title + (project.isEvent ? QStringLiteral(" Invites") : QString());
    if (undoStack) {
        pushTwoWayUndo(
            undoStack, action,
            [weak, toMark, action, failed]() {
                if (weak)
                    reportWriteFailure(
                        weak->markIdeas(toMark, IdeaMark::State::picked), weak, action, failed);
            },
            [weak, fresh, setAside, action, failed]() {
                if (!weak)
                    return;
                const QString undo = QStringLiteral("Undo ") + action;
                reportWriteFailure(weak->markIdeas(fresh, std::nullopt), weak, undo, failed);
                reportWriteFailure(weak->markIdeas(setAside, IdeaMark::State::dismissed), weak, undo, failed);
            });
    }
    reportWriteFailure(store->markIdeas(toMark, IdeaMark::State::picked), store, action, failed);

    if (workspace && workspace->destination()
        && (workspace->destination()->is(Destination::Kind::Project)
            || workspace->destination()->is(Destination::Kind::KeepWarm))) {
        workspace->setKeepWarmNotice(QStringLiteral("Added ") + namesPhrase(added)
            + (project.isEvent ? QStringLiteral(" to the invite list for ") : QStringLiteral(" to ")) + title
            + QStringLiteral(". ") + shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z))
            + QStringLiteral(" undoes."));
    }
    return static_cast<int>(toMark.size());
}

#pragma once

#include "store/contact.h"
#include "store/project.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Store;
struct Ideas;
struct Network;

// The operations on several people at once: adding them to a circle or a project, taking them out of
// a circle, setting their stay-in-touch target and deleting them. Each reads the store's snapshot when
// it is called, starts one write, and only once that write has committed registers its undo step (so
// an undo never reverses a change that did not happen) and shows what it has to say. A failed write,
// or a failed undo or redo, is logged and its sentence shown; nothing else changes. An operation that
// finds nothing to change starts no write and registers nothing. Main thread only.
class PeopleSelection
{
public:
    // What the operations need of their caller.
    struct Context
    {
        Store *store = nullptr;
        // Registers one step whose undo runs `undo` and whose redo runs `redo`, alternately and without
        // end, under `name`. Empty: the change happens and cannot be undone.
        std::function<void(const QString &name, std::function<void()> redo, std::function<void()> undo)>
            registerUndo;
        // Shows the sentence of a write that failed.
        std::function<void(const QString &sentence)> failed;
        // Says what an operation did, once its write committed ("Added Ada and Bo to Work. Ctrl+Z
        // undoes."). Empty: nothing is said.
        std::function<void(const QString &sentence)> done;
        // The undo shortcut as the desktop writes it ("Ctrl+Z"), named by `done`'s sentences when
        // the step can be undone.
        QString undoKey;
    };

    // What deleting needs of the window: the selection and the editing in progress.
    struct DeleteHost
    {
        std::function<QSet<qint64>()> selectedIds;
        std::function<void(const QSet<qint64> &ids)> setSelectedIds;
        // Ends any editing in progress (the draft, its original and its notice).
        std::function<void()> endEditing;
    };

    PeopleSelection() = delete;

    // The stored people with these ids, in the snapshot's order; ids that name nobody are skipped.
    static QList<Contact> people(const Network &network, const QSet<qint64> &ids);
    // The people named for notices: "Ada Lee"; "Ada and Bo"; "Ada, Bo, and Cy"; "Ada, Bo, and 2 others".
    static QString namesPhrase(const QList<Contact> &people);
    // The idea key of a person's place on a project: "ask:" (or "invite:" for an event), the project
    // id, ":" and the person id.
    static QString projectIdeaKey(const Project &project, qint64 contactId);
    // A project's name as menus show it: first character upper-cased, the rest unchanged.
    static QString projectTitle(const QString &name);
    // The stay-in-touch targets offered for a selection, 0 meaning none; and their menu titles.
    static QList<int> stayChoices();
    static QString stayChoiceTitle(int days);

    // The active projects and events that at least one of the people can still join, in the store's
    // order: someone neither listed among its fits (or invites) nor holding a mark other than
    // dismissed for it.
    static QList<Project> projectChoices(const Network &network, const Ideas *ideas, const QSet<qint64> &ids);
    // The same for people already found in the network.
    static QList<Project> projectChoices(
        const Network &network, const Ideas *ideas, const QList<Contact> &chosen);

    // Marks the people "picked" for the project (its invite list for an event). Returns how many are
    // added. `notice`, when given, receives the names of who was added once the write committed.
    static int addToProject(const QSet<qint64> &ids, const Project &project, const Context &context,
        const std::function<void(const QList<Contact> &added)> &notice = {});
    // The notice after adding people to a project; `undoKey` is the undo shortcut as the desktop
    // writes it.
    static QString addedToProjectNotice(
        const QList<Contact> &added, const Project &project, const QString &undoKey);
    // Adds the circle to the people who do not hold it exactly. Returns how many that were.
    static int addToCircle(const QSet<qint64> &ids, const QString &circle, const Context &context);
    static void removeFromCircle(const QSet<qint64> &ids, const QString &circle, const Context &context);
    // Sets the target in days (0: none). Never-touched people's clocks start on staggered days.
    static void setCadence(const QSet<qint64> &ids, qint64 days, const Context &context);
    // Deletes the people who are still stored, with their history. When one of them is selected, the
    // editing ends and they leave the selection before the write starts.
    static void deletePeople(const QList<Contact> &people, const Context &context, const DeleteHost &host);

    // What the operations say once they are done; `undoKey`, when not empty, ends the sentence with
    // "<undoKey> undoes.".
    static QString addedToCircleNotice(
        const QList<Contact> &people, const QString &circle, const QString &undoKey);
    static QString removedFromCircleNotice(
        const QList<Contact> &people, const QString &circle, const QString &undoKey);
    static QString cadenceNotice(const QList<Contact> &people, qint64 days, const QString &undoKey);
    static QString deletedNotice(const QList<Contact> &people, const QString &undoKey);
    // The people named so that two with one first name are told apart: full names, and where two
    // full names are one, what else each has (company, e-mail, city); "and N others" past three.
    static QString distinctNamesPhrase(const QList<Contact> &people);

    // The delete confirmation's texts.
    static QString deleteTitle(const QList<Contact> &people);
    static QString deleteMessage(
        const QList<Contact> &people, const Network &network, const QString &undoKey);
    // The undo step's name for deleting these people.
    static QString deleteActionName(const QList<Contact> &people);
};

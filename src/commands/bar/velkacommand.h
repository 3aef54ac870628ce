#pragma once

#include "store/contact.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One row of the command bar: a person, a place, an action, a row about what is selected, the Ask row
// or an answer. Rows are made afresh each time the list is worked out; `run` captures what it acts on
// at that moment. Main thread only.
struct VelkaCommand
{
    // The sections, in the order the cases are declared.
    enum class Group { selection, people, places, actions, ask, answers };

    // A symbol from the icon table, or the person's avatar when `person` is set.
    struct Icon
    {
        QString symbol;
        std::optional<Contact> person;

        static Icon of(const QString &symbol) { return Icon { symbol, std::nullopt }; }
        static Icon of(const Contact &person) { return Icon { QString(), person }; }
    };

    // "person:" and an id, "answer:" and an id, "place:share", "new-contact"…; unique in one list.
    QString id;
    Group group = Group::actions;
    QString title;
    std::optional<QString> detail;
    // Days past the person's stay-in-touch target; shown instead of the detail.
    std::optional<qint64> overdueDays;
    Icon icon;
    // Only a hint at the row's end; the keys themselves are handled elsewhere.
    QKeySequence shortcut;
    // Words the filter matches besides the title.
    QStringList keywords;
    // Hidden while nothing is typed.
    bool onlyWhenTyped = false;
    std::function<void()> run;

    // The shortcut as this desktop writes it ("Ctrl+Shift+C"), or empty.
    QString shortcutHint() const;
    // What is announced when the row becomes current: the title, the overdue days or the detail,
    // and the shortcut.
    QString spokenLabel() const;
};

#pragma once

#include "window/destination.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class Workspace;

// The back and forward history of one window: where the window was, with the person selected there,
// and the two follow rules that refine the current place without leaving an entry. It reads and moves
// its workspace's place and selection. The stacks notify when they change; `here`, `traveling` and
// `refining` are plain. Main thread only.
class NavigationHistory : public QObject
{
    Q_OBJECT

public:
    // One step of the history: a place with the person selected there.
    struct Place
    {
        Destination destination;
        std::optional<qint64> contactId;

        friend bool operator==(const Place &, const Place &) = default;
    };

    // How the history took a change of place.
    enum class MoveKind { recorded, refined, travelled };
    enum class Direction { back, forward };

    static constexpr int maxBackStack = 50;

    explicit NavigationHistory(Workspace &workspace);

    QList<Place> backStack() const { return m_backStack; }
    void setBackStack(const QList<Place> &places);
    QList<Place> forwardStack() const { return m_forwardStack; }
    void setForwardStack(const QList<Place> &places);
    std::optional<Place> here() const { return m_here; }
    std::optional<Place> traveling() const { return m_traveling; }
    bool refining() const { return m_refining; }
    void setRefining(bool value) { m_refining = value; }

    // The window's place now, with the person when the place keeps one.
    std::optional<Place> currentPlace() const;
    // Takes a change of place away from `old`: an entry, a refinement or the end of a travel.
    MoveKind recordMove(const std::optional<Destination> &old);
    void noteSelection();
    void goBack();
    void goForward();
    void step(Direction direction);
    void travel(const Place &place);
    void followComposer(const QSet<QString> &recentKeys);
    void followSelection(const QSet<qint64> &pinnedPeople);
    // Forgets both stacks and where the window is.
    void clear();

Q_SIGNALS:
    void backStackChanged();
    void forwardStackChanged();

private:
    Workspace &m_workspace;
    QList<Place> m_backStack;
    QList<Place> m_forwardStack;
    std::optional<Place> m_here;
    std::optional<Place> m_traveling;
    bool m_refining = false;
};

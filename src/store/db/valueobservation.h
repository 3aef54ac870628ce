#pragma once

// Value observation of committed data: fetches a value once at start and
// again after every committed write, and hands each value that differs from
// the last one delivered to a callback on the context object's thread, in
// fetch order. A failing fetch ends the observation; its error is delivered
// once. Fetches run one at a time on a pool thread, never on the writer or the
// context thread; commits that arrive while a fetch runs are folded into one
// more fetch, so the final committed state is always delivered.
//
// Given a way to bring the last value up to date (refetch), the observation
// fetches whole only at start: after commits it hands refetch the last value
// fetched and everything those commits changed, merged, and refetch must
// return what fetch would return now.
//
// The returned ValueObservation is the subscription: destroying it (or
// calling cancel()) stops deliveries at once.
//
//     m_observation = db::ValueObservation::start<Network>(
//         writer, [](db::Connection &c) { return Network::fetch(c); }, this,
//         [this](const Network &n) { setNetwork(n); },
//         [this](const db::DatabaseError &e) { setObservationError(e.message()); });

#include "store/db/database.h"

#include <QObject>

#include <any>
#include <functional>
#include <memory>
#include <type_traits>

namespace db {

class ObservationCore;

class ValueObservation
{
public:
    template <class T> using Fetch = std::function<T(Connection &)>;
    template <class T>
    using Refetch = std::function<T(Connection &, const T &previous, const Commit &changes)>;

    template <class T>
    [[nodiscard]] static ValueObservation start(std::shared_ptr<DatabaseWriter> writer, Fetch<T> fetch,
        QObject *context, std::function<void(const T &)> onChange,
        std::function<void(const DatabaseError &)> onError)
    {
        return start<T>(std::move(writer), std::move(fetch), Refetch<T>(), context, std::move(onChange),
            std::move(onError));
    }

    template <class T>
    [[nodiscard]] static ValueObservation start(std::shared_ptr<DatabaseWriter> writer, Fetch<T> fetch,
        Refetch<T> refetch, QObject *context, std::function<void(const T &)> onChange,
        std::function<void(const DatabaseError &)> onError);

    ValueObservation() = default;
    ~ValueObservation();
    ValueObservation(ValueObservation &&other) noexcept = default;
    ValueObservation &operator=(ValueObservation &&other) noexcept;
    ValueObservation(const ValueObservation &) = delete;
    ValueObservation &operator=(const ValueObservation &) = delete;

    // Stops the observation: no further value or error is delivered.
    void cancel();
    // True until cancelled or ended by an error.
    bool isActive() const;

private:
    friend class ObservationCore;
    // The non-template engine works on type-erased values: fetch and equal
    // run on a pool thread, deliver and fail on the context's thread.
    struct Callbacks
    {
        std::function<std::any(Connection &)> fetch;
        // Empty when every change is fetched whole.
        std::function<std::any(Connection &, const std::any &, const Commit &)> refetch;
        std::function<bool(const std::any &, const std::any &)> equal;
        std::function<void(const std::any &)> deliver;
        std::function<void(const DatabaseError &)> fail;
    };
    static ValueObservation startErased(
        std::shared_ptr<DatabaseWriter> writer, QObject *context, Callbacks callbacks);

    template <class T> static bool valuesEqual(const T &a, const T &b)
    {
        if constexpr (requires {
                          typename T::element_type;
                          a.get();
                      }) {
            // Shared snapshots compare by what they point to.
            if (a.get() == b.get())
                return true;
            if (!a || !b)
                return false;
            return *a == *b;
        } else {
            return a == b;
        }
    }

    explicit ValueObservation(std::shared_ptr<ObservationCore> core);
    std::shared_ptr<ObservationCore> m_core;
};

template <class T>
ValueObservation ValueObservation::start(std::shared_ptr<DatabaseWriter> writer, Fetch<T> fetch,
    Refetch<T> refetch, QObject *context, std::function<void(const T &)> onChange,
    std::function<void(const DatabaseError &)> onError)
{
    Callbacks callbacks;
    callbacks.fetch = [fetch = std::move(fetch)](
                          Connection &connection) -> std::any { return std::any(fetch(connection)); };
    if (refetch) {
        callbacks.refetch = [refetch = std::move(refetch)](Connection &connection, const std::any &previous,
                                const Commit &changes) -> std::any {
            return std::any(refetch(connection, std::any_cast<const T &>(previous), changes));
        };
    }
    callbacks.equal = [](const std::any &a, const std::any &b) {
        return valuesEqual<T>(std::any_cast<const T &>(a), std::any_cast<const T &>(b));
    };
    callbacks.deliver = [onChange = std::move(onChange)](const std::any &value) {
        if (onChange)
            onChange(std::any_cast<const T &>(value));
    };
    callbacks.fail = std::move(onError);
    return startErased(std::move(writer), context, std::move(callbacks));
}

} // namespace db

#pragma once

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

// The application's one instance of a shared type (the text size, the clipboard, the hand-offs…).
// The application entry makes each of them through an Owner at start-up, in a fixed order, and its
// teardown destroys them in the reverse order; while an Owner lives, T::shared() answers its
// instance. Code that runs without the application entry (a test, a tool) gets the type's own
// instance, made on first use. A test that wants a fake installs it the same way: with an Owner of
// its own, or through the type's setShared(), which installs into the same slot.
template <typename T> class SharedInstance
{
public:
    // The instance installed now, or nullptr.
    static T *installed()
    {
        std::lock_guard lock(mutex());
        return slot().get();
    }
    // The same, shared: for instances that work on other threads may hold on to.
    static std::shared_ptr<T> installedShared()
    {
        std::lock_guard lock(mutex());
        return slot();
    }
    // Installs `instance` (nullptr installs none) and hands back what was installed before.
    static std::shared_ptr<T> install(std::shared_ptr<T> instance)
    {
        std::lock_guard lock(mutex());
        std::swap(slot(), instance);
        return instance;
    }

    class Owner
    {
    public:
        // Makes a T from `args`.
        template <typename... Args>
        requires(!(sizeof...(Args) == 1
            && (std::is_convertible_v<Args, std::shared_ptr<T>> && ...))) explicit Owner(Args &&...args)
            : Owner(std::shared_ptr<T>(new T(std::forward<Args>(args)...))) // T may befriend only its owner
        { }
        // Installs an instance made elsewhere (an implementation of an interface T, a test's fake).
        explicit Owner(std::shared_ptr<T> instance)
            : m_instance(std::move(instance))
            , m_previous(install(m_instance))
        { }
        // Hands back whatever was installed before, then lets the instance go.
        ~Owner()
        {
            install(std::move(m_previous));
            m_instance.reset();
        }
        Owner(const Owner &) = delete;
        Owner &operator=(const Owner &) = delete;

        T &operator*() const { return *m_instance; }
        T *operator->() const { return m_instance.get(); }
        T *get() const { return m_instance.get(); }

    private:
        std::shared_ptr<T> m_instance;
        std::shared_ptr<T> m_previous;
    };

private:
    static std::shared_ptr<T> &slot()
    {
        static std::shared_ptr<T> installed;
        return installed;
    }
    static std::mutex &mutex()
    {
        static std::mutex guard;
        return guard;
    }
};

#pragma once

#include <atomic>
#include <memory>
#include <utility>

// The application's one instance of a shared type (the text size, the onboarding state…). The
// application entry makes each of them through an Owner at start-up, in a fixed order, and its
// teardown destroys them in the reverse order; while an Owner lives, T::shared() answers its
// instance. Code that runs without the application entry (a test, a tool) gets the type's own
// instance, made on first use.
template <typename T> class SharedInstance
{
public:
    // The instance an Owner holds now, or nullptr.
    static T *installed() { return slot().load(std::memory_order_acquire); }

    class Owner
    {
    public:
        template <typename... Args>
        explicit Owner(Args &&...args)
            : m_instance(new T(std::forward<Args>(args)...)) // T may make only its owner a friend
            , m_previous(slot().exchange(m_instance.get(), std::memory_order_acq_rel))
        { }
        // Hands back whatever was installed before, then destroys the instance.
        ~Owner()
        {
            slot().store(m_previous, std::memory_order_release);
            m_instance.reset();
        }
        Owner(const Owner &) = delete;
        Owner &operator=(const Owner &) = delete;

        T &operator*() const { return *m_instance; }
        T *get() const { return m_instance.get(); }

    private:
        std::unique_ptr<T> m_instance;
        T *m_previous = nullptr;
    };

private:
    static std::atomic<T *> &slot()
    {
        static std::atomic<T *> installed = nullptr;
        return installed;
    }
};

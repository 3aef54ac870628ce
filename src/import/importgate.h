#pragma once

// One import at a time. A second import started while one is being written would be previewed
// against the people as they were before the first, and bring the same people in twice; so it is
// refused with a sentence and the user tries again once the first is done.

#include <QString>

#include <atomic>
#include <memory>
#include <stdexcept>

class ImportGate
{
public:
    // Holds the gate while it lives; released from whichever thread ends the import.
    class Ticket
    {
    public:
        ~Ticket() { release(); }
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;

        // Opens the gate (once) before the ticket's last copy goes.
        void release();

    private:
        friend class ImportGate;
        Ticket() = default;
        std::atomic_bool m_released { false };
    };

    // The error of an import refused because another is still being written.
    class Busy : public std::runtime_error
    {
    public:
        Busy();
        QString sentence() const;
    };

    ImportGate() = delete;

    // The gate when no import holds it; none while one does.
    static std::shared_ptr<Ticket> tryEnter();
    // Whether an import holds the gate now.
    static bool busy();
    // "Another import is still being saved. Try again when it is done."
    static QString busySentence();

private:
    static std::atomic_bool s_held;
};

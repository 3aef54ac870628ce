#pragma once

// Bytes from the kernel's cryptographically secure generator (getrandom(2)).

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The generator failed; code() is the errno value the kernel gave.
class SecureRandomError : public std::runtime_error
{
public:
    explicit SecureRandomError(int code);
    int code() const { return m_code; }
    QString message() const;

private:
    int m_code;
};

class SecureRandom
{
public:
    // Exactly count random bytes, or SecureRandomError. Never returns fewer.
    static QByteArray bytes(int count);
};

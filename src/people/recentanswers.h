#pragma once

#include "platform/clock.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <optional>

// What the desktop answered about a link scheme, kept for a few seconds: a page drawn again soon
// reads the answer without asking, and an application installed or made the default while Velka
// runs is seen the next time a page is shown after that. Ages are read from Clock::now(); a clock
// set back asks again. Safe to use from any thread.
template <class T> class RecentAnswers
{
public:
    static constexpr qint64 keptMilliseconds = 5000;

    std::optional<T> find(const QString &key) const
    {
        const QDateTime now = Clock::now();
        QMutexLocker lock(&m_mutex);
        const auto known = m_answers.constFind(key);
        if (known == m_answers.cend())
            return std::nullopt;
        const qint64 age = known->at.msecsTo(now);
        if (age < 0 || age >= keptMilliseconds)
            return std::nullopt;
        return known->value;
    }

    void insert(const QString &key, T value)
    {
        const QDateTime now = Clock::now();
        QMutexLocker lock(&m_mutex);
        m_answers.insert(key, Answer { std::move(value), now });
    }

private:
    struct Answer
    {
        T value;
        QDateTime at;
    };

    mutable QMutex m_mutex;
    QHash<QString, Answer> m_answers;
};

#pragma once

#include <QtGlobal>

#include <memory>

// A record held once and shared by every value that names it: a run of the idea engine can name one
// person in a million ideas. Reads as the record (members through ->); a value assigned is copied
// once; an empty one reads as a default record; edit() gives a record of this value's own, copied
// first while others share it. Equal when the records are equal, wherever each is held.
template <class T> class SharedRecord
{
public:
    SharedRecord() = default;
    SharedRecord(const T &record)
        : m_record(std::make_shared<T>(record))
    { }

    bool isNull() const { return !m_record; }
    const T &get() const { return m_record ? *m_record : blank(); }
    operator const T &() const { return get(); }
    const T *operator->() const { return &get(); }

    T &edit()
    {
        if (!m_record)
            m_record = std::make_shared<T>();
        else if (m_record.use_count() > 1)
            m_record = std::make_shared<T>(*m_record);
        return *m_record;
    }

    friend bool operator==(const SharedRecord &a, const SharedRecord &b)
    {
        return a.m_record == b.m_record || a.get() == b.get();
    }

private:
    static const T &blank()
    {
        static const T none {};
        return none;
    }

    // Never changed in place while shared: only edit() writes, on a record of its own.
    std::shared_ptr<T> m_record;
};

template <class T> size_t qHash(const SharedRecord<T> &record, size_t seed = 0)
{
    return qHash(record.get(), seed);
}

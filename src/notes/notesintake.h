#pragma once

// How far the reading of pasted notes or notes after a meeting has got: absent while nothing is
// read, otherwise how many people of how many are done. One instance for the whole application,
// so at most one reading runs at a time and every notes view shows its progress.

#include <QObject>

#include <optional>

class NotesIntake : public QObject
{
    Q_OBJECT

public:
    struct Progress
    {
        int done = 0;
        int of = 0;
        friend bool operator==(const Progress &, const Progress &) = default;
    };

    explicit NotesIntake(QObject *parent = nullptr);

    // The application's instance (VelkaApp::SharedInstances), or one made on first use outside it.
    static NotesIntake &shared();

    std::optional<Progress> reading() const { return m_reading; }
    bool isReading() const { return m_reading.has_value(); }
    // Tells readingChanged only when the value differs.
    void setReading(std::optional<Progress> reading);

    // "Reading" while `of` is below 1, else "Reading 2 of 3" (done + 1, at most of).
    static QString label(const Progress &progress);

Q_SIGNALS:
    void readingChanged();

private:
    std::optional<Progress> m_reading;
};

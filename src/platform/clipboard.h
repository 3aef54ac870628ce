#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The system clipboard as the rest of Velka uses it: plain text in, plain text out. Tests install a
// RecordingClipboard in place of the shared one.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    virtual void setText(const QString &text) = 0;
    virtual QString text() const = 0;

    // The process-wide clipboard: a SystemClipboard unless replaced. setShared(nullptr) restores it.
    static Clipboard &shared();
    static void setShared(std::shared_ptr<Clipboard> clipboard);
};

// QClipboard's main clipboard; needs a QGuiApplication.
class SystemClipboard : public Clipboard
{
public:
    void setText(const QString &text) override;
    QString text() const override;
};

// A test double that keeps what was copied, in order.
class RecordingClipboard : public Clipboard
{
public:
    void setText(const QString &text) override { copied.append(text); }
    QString text() const override { return copied.isEmpty() ? QString() : copied.last(); }

    QStringList copied;
};

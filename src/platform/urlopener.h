#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

// Opens addresses and files with the desktop's own programs. The application uses the shared opener;
// tests install a RecordingUrlOpener in its place and look at what would have been opened.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // Opens a URL (a web page, a mailto address, a folder) with the desktop's handler for it.
    // Returns false when nothing could take it.
    virtual bool open(const QUrl &url) = 0;
    // Shows a file or folder selected in the file manager (org.freedesktop.FileManager1.ShowItems),
    // else opens the folder that holds it. False when no file manager here can show it.
    virtual bool reveal(const QString &path) = 0;

    // The process-wide opener: a SystemUrlOpener unless replaced. setShared(nullptr) restores it.
    static UrlOpener &shared();
    static void setShared(std::shared_ptr<UrlOpener> opener);
};

class SystemUrlOpener : public UrlOpener
{
public:
    // Opens a link with xdg-open and reads its answer: a link counts as opened only when xdg-open
    // exits 0, or is still running after `settle` (it runs the program in the foreground on desktops
    // without their own opener, so a running xdg-open is a program that took the link). A non-zero
    // exit is a link nothing opened. Without xdg-open the desktop services are asked.
    explicit SystemUrlOpener(std::chrono::milliseconds settle = std::chrono::milliseconds(1000));

    bool open(const QUrl &url) override;
    bool reveal(const QString &path) override;

    // Whether xdg-mime names a default program for folders.
    static bool opensFolders();

private:
    std::chrono::milliseconds m_settle;
};

// A test double: records every call and reports the given answer.
class RecordingUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
    bool reveal(const QString &path) override;

    QList<QUrl> opened;
    QStringList revealed;
    bool answer = true;
};

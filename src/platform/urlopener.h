#pragma once

#include <QList>
#include <QString>
#include <QUrl>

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
    bool open(const QUrl &url) override;
    bool reveal(const QString &path) override;

    // Whether xdg-mime names a default program for folders.
    static bool opensFolders();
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

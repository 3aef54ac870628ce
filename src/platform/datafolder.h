#pragma once

// Where the application keeps its data: the account's home folder from the
// password database plus ".local/share/com.tavemoor.velka". No environment
// variable moves it, so the main program and the MCP helper always agree;
// tests hand their own folder to the code that takes one.

#include <QString>

#include <stdexcept>

// A folder could not be made; the text is the sentence to show.
class DataFolderError : public std::runtime_error
{
public:
    explicit DataFolderError(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};

// The account's home folder as the password database has it (getpwuid).
// Throws DataFolderError when the account has no entry.
QString homeFolder();

// The data folder's path. Creates nothing.
QString dataFolder();

// The application-data parent of the data folder (".local/share" in the home
// folder), created with its intermediate folders when missing.
QString supportFolder();

// Creates folder (and its missing parents) when it does not exist yet; the
// folder itself is made with mode 0700 so only the owner can enter it.
// Throws DataFolderError when it cannot be made or is not a folder.
void makeDataFolder(const QString &folder = dataFolder());

#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// Shown in the main window instead of the root view when the data could not be opened: what happened,
// that nothing was changed, and the two ways on: look at the data folder, or quit.
class LaunchFailure : public QWidget
{
    Q_OBJECT

public:
    // `revealDataFolder` shows the folder that holds the database file in the file manager;
    // `quit` ends the application.
    LaunchFailure(const QString &message, std::function<void()> revealDataFolder, std::function<void()> quit,
        QWidget *parent = nullptr);

    QString message() const { return m_message; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *descriptionLabel() const { return m_description; }
    QPushButton *showFolderButton() const { return m_showFolder; }
    QPushButton *quitButton() const { return m_quit; }

    // The full description: "Nothing was changed or deleted. " followed by the message.
    static QString descriptionText(const QString &message);

private:
    QString m_message;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QPushButton *m_showFolder = nullptr;
    QPushButton *m_quit = nullptr;
};

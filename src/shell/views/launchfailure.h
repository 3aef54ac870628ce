#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Shown in the main window instead of the root view when the data could not be opened: what happened,
// that nothing was changed, and the ways on: try again (once the keyring is started, unlocked or set up),
// look at the data folder, or quit.
class LaunchFailure : public QWidget
{
    Q_OBJECT

public:
    explicit LaunchFailure(const QString &message, QWidget *parent = nullptr);

    QString message() const { return m_message; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *descriptionLabel() const { return m_description; }
    QPushButton *tryAgainButton() const { return m_tryAgain; }
    QPushButton *showFolderButton() const { return m_showFolder; }
    QPushButton *quitButton() const { return m_quit; }

    // The full description: "Nothing was changed or deleted. " followed by the message.
    static QString descriptionText(const QString &message);

Q_SIGNALS:
    // Open the data again, in this process.
    void tryAgainRequested();
    // Show the folder that holds the database file in the file manager.
    void showDataFolderRequested();
    // End the application.
    void quitRequested();

private:
    QString m_message;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QPushButton *m_tryAgain = nullptr;
    QPushButton *m_showFolder = nullptr;
    QPushButton *m_quit = nullptr;
};

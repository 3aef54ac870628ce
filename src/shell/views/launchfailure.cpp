#include "shell/views/launchfailure.h"

#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LaunchFailure::LaunchFailure(const QString &message, std::function<void()> revealDataFolder,
    std::function<void()> quit, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
{
    setObjectName(QStringLiteral("launchFailure"));
    setMinimumSize(520, 360);

    auto *symbol = new SymbolView(
        QStringLiteral("exclamationmark.triangle"), 40,
        [this] { return textColor(TextStyle::secondary, this); }, this);

    m_title = new QLabel(QStringLiteral("Velka couldn’t open your data"), this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setFont(uiFont(20, QFont::DemiBold));

    // The message comes from the failing step (it may quote a path): always plain text.
    m_description = new QLabel(descriptionText(message), this);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setWordWrap(true);
    m_description->setMaximumWidth(480);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    applyTextStyle(m_description, TextStyle::secondary);

    m_showFolder = new QPushButton(QStringLiteral("Show Data Folder in Files"), this);
    m_quit = new QPushButton(QStringLiteral("Quit Velka"), this);
    connect(m_showFolder, &QPushButton::clicked, this, [revealDataFolder] {
        if (revealDataFolder)
            revealDataFolder();
    });
    connect(m_quit, &QPushButton::clicked, this, [quit] {
        if (quit)
            quit();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_showFolder);
    buttons->addWidget(m_quit);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(m_title);
    layout->addWidget(m_description, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    layout->addStretch();
}

QString LaunchFailure::descriptionText(const QString &message)
{
    return QStringLiteral("Nothing was changed or deleted. ") + message;
}

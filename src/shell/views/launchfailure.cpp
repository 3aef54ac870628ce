#include "shell/views/launchfailure.h"

#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LaunchFailure::LaunchFailure(const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
{
    setObjectName(QStringLiteral("launchFailure"));
    setMinimumSize(520, 360);

    auto *symbol = new SymbolView(QStringLiteral("exclamationmark.triangle"), 40,
        [this] { return textColor(TextStyle::secondary, this); });

    // The texts fill one centred column at most 480 wide, so a long reason wraps onto as many lines as
    // it needs at any window size and text size.
    auto *column = new QWidget(this);
    column->setMaximumWidth(480);

    m_title = new QLabel(tr("Velka couldn’t open your data"), column);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    m_title->setFont(uiFont(20, QFont::DemiBold));

    // The message comes from the failing step (it may quote a path): always plain text.
    m_description = new QLabel(descriptionText(message), column);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setWordWrap(true);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    applyTextStyle(m_description, TextStyle::secondary);

    m_showFolder = new QPushButton(tr("Show Data Folder in Files"), column);
    m_quit = new QPushButton(tr("Quit Velka"), column);
    connect(m_showFolder, &QPushButton::clicked, this, &LaunchFailure::showDataFolderRequested);
    connect(m_quit, &QPushButton::clicked, this, &LaunchFailure::quitRequested);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_showFolder);
    buttons->addWidget(m_quit);
    buttons->addStretch();

    auto *texts = new QVBoxLayout(column);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(symbol, 0, Qt::AlignHCenter);
    texts->addSpacing(8);
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    texts->addSpacing(12);
    texts->addLayout(buttons);

    // The column takes the width it may have (up to its maximum); the stretches share the rest.
    auto *across = new QHBoxLayout;
    across->addStretch(1);
    across->addWidget(column, 1000);
    across->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(across);
    layout->addStretch();
}

QString LaunchFailure::descriptionText(const QString &message)
{
    return tr("Nothing was changed or deleted. %1").arg(message);
}

#include "moc_launchfailure.cpp"

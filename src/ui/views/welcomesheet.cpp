/*
 * Builds the welcome dialog and keeps it in step with three things that change while it is open:
 * the sample count, the model's state and the text size. Each of them ends in fitHeight, since the
 * sheet has a fixed width and wrapped text. The onboarding flag and the dialog close each other:
 * finishing lowers the flag, and a lowered flag finishes a visible dialog. The import is started
 * by a timer that does not belong to the sheet.
 */
#include "ui/views/welcomesheet.h"

#include "ui/onboarding.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/clearlayout.h"
#include "ui/views/controlstyle.h"
#include "ui/views/intelligencestatus.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int sheetWidth = 480;
constexpr int welcomeRefreshMilliseconds = 30 * 1000;

// Plain text format shows any markup in the text as it is. Word wrap makes the label's height
// depend on its width, which is why the sheet must measure itself with fitHeight.
QLabel *textLabel(const QString &text, double points, QFont::Weight weight, QWidget *parent,
    TextStyle style = TextStyle::primary)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    setScaledFont(label, points, weight);
    label->setWordWrap(true);
    applyTextStyle(label, style);
    return label;
}

QPixmap flamePicture(int height, qreal ratio)
{
    QSvgRenderer renderer(QStringLiteral(":/images/flame.svg"));
    const QSizeF natural = renderer.defaultSize();
    // The width follows from the picture's own proportions: a natural size of 50 by 100 at height
    // 96 gives 48 by 96, held in 96 by 192 pixels at ratio 2.
    const QSize size(int(natural.width() * height / natural.height()), height);
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}
} // namespace

WelcomePoint::WelcomePoint(
    const QString &symbol, const QString &title, const QString &text, QWidget *accessory, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *mark = new SymbolView(
        symbol, 15, [] { return Theme::coral(); }, this);
    // The same frame for every symbol, so the titles of all points start at the same distance from
    // the left.
    mark->setFrameWidth(22);
    row->addWidget(mark, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout();
    column->setSpacing(2);
    auto *words = new QWidget(this);
    auto *wordsColumn = new QVBoxLayout(words);
    wordsColumn->setContentsMargins(0, 0, 0, 0);
    wordsColumn->setSpacing(2);
    wordsColumn->addWidget(textLabel(title, 13, QFont::DemiBold, words));
    wordsColumn->addWidget(textLabel(text, 12, QFont::Normal, words, TextStyle::secondary));
    // Screen readers read the title and the text as one element.
    words->setAccessibleName(tr("%1, %2").arg(title, text));
    column->addWidget(words);
    if (accessory)
        column->addWidget(accessory);
    // Joining the row's layout makes the accessory a child of this widget, whatever parent it was
    // created with, so it is deleted together with the point.
    row->addLayout(column, 1);
}

// The onboarding object is kept by reference and must outlive the sheet. The state is read through
// m_readIntelligence, so that member has to stay declared before m_intelligence in the class.
WelcomeSheet::WelcomeSheet(Onboarding &onboarding, int sampleCount, std::function<void()> startImport,
    QWidget *parent, std::function<OnDeviceModel::State()> readIntelligence)
    : QDialog(parent)
    , m_onboarding(onboarding)
    , m_startImport(std::move(startImport))
    , m_readIntelligence(std::move(readIntelligence))
    , m_intelligence(m_readIntelligence())
{
    setWindowTitle(tr("Welcome to Velka"));
    setModal(true);
    setFixedWidth(sheetWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(36, 32, 36, 26);
    column->setSpacing(22);

    // Header.
    auto *header = new QVBoxLayout();
    header->setSpacing(10);
    auto *flame = new QLabel(this);
    flame->setPixmap(flamePicture(96, devicePixelRatioF()));
    flame->setAlignment(Qt::AlignHCenter);
    flame->setContentsMargins(0, 0, 0, 4);
    header->addWidget(flame);
    auto *title = textLabel(tr("Welcome to Velka"), 20, QFont::DemiBold, this);
    title->setAlignment(Qt::AlignHCenter);
    header->addWidget(title);
    auto *line = textLabel(tr("Share what you find with the people who’d like it, and see who’s going "
                              "quiet before they go cold."),
        13, QFont::Normal, this, TextStyle::secondary);
    line->setAlignment(Qt::AlignHCenter);
    header->addWidget(line);
    column->addLayout(header);

    // Points.
    m_points = new QVBoxLayout();
    m_points->setSpacing(14);
    column->addLayout(m_points);
    // Needs m_points and the state read above; the points then sit between the header and the
    // footer.
    buildPoints();

    // Footer.
    auto *footer = new QVBoxLayout();
    footer->setSpacing(10);
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_lookAround = new QPushButton(tr("Look Around First"), this);
    // Without this the button would become the default on taking focus, and Return would no longer
    // mean the import button.
    m_lookAround->setAutoDefault(false);
    m_bringIn = new QPushButton(tr("Bring In My People…"), this);
    m_bringIn->setDefault(true);
    makeProminent(m_bringIn);
    for (QPushButton *button : { m_lookAround, m_bringIn }) {
        setScaledFont(button, 13);
        button->setMinimumHeight(30);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    footer->addLayout(buttons);
    m_sampleLine = textLabel(QString(), 11, QFont::Normal, this, TextStyle::secondary);
    m_sampleLine->setAlignment(Qt::AlignHCenter);
    footer->addWidget(m_sampleLine);
    column->addLayout(footer);
    // Fills in the label created empty above, and measures the sheet for the first time.
    setSampleCount(sampleCount);

    // Escape rejects the dialog, which is "Look Around First".
    connect(m_lookAround, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_bringIn, &QPushButton::clicked, this, &WelcomeSheet::bringInPeople);
    // However it closes, the welcome is no longer showing (and no longer owed).
    connect(this, &QDialog::finished, this, [this] { m_onboarding.setShowsWelcome(false); });
    connect(&m_onboarding, &Onboarding::showsWelcomeChanged, this, [this] {
        // By the time finished is emitted the dialog is hidden, so when the handler above lowers
        // the flag, the visibility check stops a second done.
        if (!m_onboarding.showsWelcome() && isVisible())
            done(QDialog::Rejected);
    });

    // Keep the model's state current: on activation, and every 30 seconds while it is getting ready.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            refreshIntelligence();
    });
    // Fonts follow the text size; the sheet's height follows them.
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &WelcomeSheet::fitHeight);
    m_tick = new QTimer(this);
    m_tick->setInterval(welcomeRefreshMilliseconds);
    connect(m_tick, &QTimer::timeout, this, &WelcomeSheet::refreshIntelligence);
    if (m_intelligence == OnDeviceModel::State::gettingReady)
        m_tick->start();
    fitHeight();
}

void WelcomeSheet::setSampleCount(int sampleCount)
{
    // No singular in English: the sample network is never a single person.
    m_sampleLine->setText(
        tr("%n made-up people are here so you can try everything. They go when you import your own.", nullptr,
            sampleCount));
    // With a count of zero the line is hidden, and the call to fitHeight then gives its room back.
    m_sampleLine->setVisible(sampleCount >= 1);
    fitHeight();
}

int WelcomeSheet::sampleLineCount(int sampleCount, int peopleCount)
{
    // With 12 sample people among 12 the line names 12; with 12 among 15 the user has added 3, and
    // the answer is 0, which hides it.
    return sampleCount >= 1 && sampleCount == peopleCount ? sampleCount : 0;
}

void WelcomeSheet::fitHeight()
{
    // As tall as its content at the fixed width.
    layout()->activate();
    // Activating first applies pending layout changes, so that the height is not taken from old
    // content. At 480 wide, the side margins of 36 leave 408 for the text to wrap in.
    setFixedHeight(layout()->totalHeightForWidth(sheetWidth));
}

void WelcomeSheet::buildPoints()
{
    // This runs again whenever the state changes, so the old points must go first or they would be
    // shown twice.
    clearLayout(m_points, ClearedWidgets::deletedNow);
    m_points->addWidget(new WelcomePoint(QStringLiteral("paperplane"), tr("Paste a link"),
        tr("Velka ranks who should get it, says why, and writes each of them a different line. You press "
           "Send."),
        nullptr, this));
    m_points->addWidget(new WelcomePoint(QStringLiteral("flame"), tr("Keep warm"),
        tr("Who’s going cold, what to follow up on, and intros worth making, each with its message written."),
        nullptr, this));
    // An unsupported model leaves three points instead of four; in any other state the accessory
    // tells how the model is doing.
    if (m_intelligence != OnDeviceModel::State::unsupported) {
        m_points->addWidget(
            new WelcomePoint(QStringLiteral("sparkles"), tr("The on-device model, on this computer"),
                tr("Reads your notes for what people are in the middle of, and finds what a link means to "
                   "each of "
                   "them."),
                new IntelligenceStatus(m_intelligence, this), this));
    }
    m_points->addWidget(new WelcomePoint(QStringLiteral("lock.shield"), tr("Yours, on this computer"),
        tr("Encrypted, with no account and no server. Nothing about anyone leaves unless you send it or "
           "connect an AI app."),
        nullptr, this));
}

void WelcomeSheet::refreshIntelligence()
{
    const auto state = m_readIntelligence();
    // The timer is set before the comparison below, so it follows the state even when nothing else
    // changes. Starting a running timer begins its 30 seconds anew, so a refresh on activation
    // also puts off the next tick.
    if (state == OnDeviceModel::State::gettingReady)
        m_tick->start();
    else
        m_tick->stop();
    if (state == m_intelligence)
        return;
    // The new state must be stored before the points are built, because buildPoints reads it.
    m_intelligence = state;
    buildPoints();
    fitHeight();
}

// The timer's context is the onboarding object, so the import still opens if the sheet is deleted
// during the delay, but not if the onboarding object is.
void WelcomeSheet::bringInPeople()
{
    m_onboarding.setShowsWelcome(false);
    // The import opens once the welcome has gone; the onboarding state outlives the sheet.
    if (m_startImport)
        QTimer::singleShot(m_importDelay, &m_onboarding, m_startImport);
    // Lowering the flag may already have closed the sheet through the showsWelcomeChanged handler;
    // accept is then skipped.
    if (isVisible())
        accept();
}

#include "moc_welcomesheet.cpp"

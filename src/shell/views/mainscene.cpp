#include "shell/views/mainscene.h"

#include "platform/defaults.h"
#include "shell/shelllog.h"
#include "ui/undo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

const QString MainScene::geometryKey = QStringLiteral("window.main");

MainScene::MainScene(Defaults *defaults, QWidget *parent)
    : QMainWindow(parent)
    , m_defaults(defaults ? defaults : &Defaults::standard())
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(tr("Velka"));
    m_undoStack = new QUndoStack(this);
    setMainUndoStack(m_undoStack);
    // A drag of the window's edge sends many moves and resizes; the place is written once it rests.
    m_saveGeometry = new QTimer(this);
    m_saveGeometry->setSingleShot(true);
    m_saveGeometry->setInterval(500);
    connect(m_saveGeometry, &QTimer::timeout, this, &MainScene::saveGeometryNow);
    resize(defaultSize);
    restoreSavedGeometry();
    // The platform window carries the identifier too, so mainWindow() finds it among the top-level
    // windows.
    winId();
    if (QWindow *handle = windowHandle())
        handle->setObjectName(QStringLiteral("main"));
    if (lcShellTiming().isInfoEnabled())
        startPointerLog();
}

void MainScene::startPointerLog()
{
    // Every pointer move that reaches one of the application's windows is told: a probe from
    // outside that moves the pointer reads, from when the move is told, how long the window
    // took to answer it.
    qApp->installEventFilter(this);
}

MainScene::~MainScene()
{
    if (m_saveGeometry->isActive())
        saveGeometryNow();
    if (mainUndoStack() == m_undoStack)
        setMainUndoStack(nullptr);
}

void MainScene::setContent(QWidget *content)
{
    fitContentMinimum(content);
    setCentralWidget(content);
    content->installEventFilter(this);
}

QSize MainScene::leastContentSize(const QSize &wanted, const QSize &room)
{
    // The window's least size is 960 × 560, or more where the panes' least widths add up to more
    // (larger text): the window manager then never lets the window cut a pane at its edge. It never
    // asks for more than the screen holds, though: there the panes give way instead.
    QSize least = minimumContentSize.expandedTo(wanted);
    if (room.isValid() && !room.isEmpty())
        least = least.boundedTo(room);
    return least;
}

QSize MainScene::roomOnScreen() const
{
    const QScreen *place = screen();
    if (!place)
        return {};
    // The window's frame is the window manager's; once shown, what it adds is known.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize();
    return place->availableGeometry().size() - frame;
}

void MainScene::fitContentMinimum(QWidget *content)
{
    // The content's least size hint is its panes' least widths, not what they show (RootView).
    const QSize least = leastContentSize(content->minimumSizeHint(), roomOnScreen());
    if (content->minimumSize() != least)
        content->setMinimumSize(least);
}

bool MainScene::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // The window's changes reach the screen on an update request: the moment the timing log tells.
    if (event->type() == QEvent::UpdateRequest)
        qCInfo(lcShellTiming) << "window painted";
    else if (event->type() == QEvent::WindowTitleChange)
        qCInfo(lcShellTiming).noquote() << "window title:" << windowTitle();
    return handled;
}

bool MainScene::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && watched->isWindowType()) {
        const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        qCInfo(lcShellTiming).noquote() << QStringLiteral("pointer moved: %1,%2").arg(at.x()).arg(at.y());
    }
    if (watched == centralWidget() && event->type() == QEvent::LayoutRequest) {
        fitContentMinimum(centralWidget());
        // Larger text widens the panes' least widths: the window grows to hold them, within its
        // screen, rather than cutting the panes at its edge.
        QTimer::singleShot(0, this, &MainScene::growToContent);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainScene::growToContent()
{
    if (isMaximized() || isFullScreen())
        return;
    // Only as far as the least size asks (larger text), never to what the content would like.
    QSize wanted = size().expandedTo(minimumSizeHint());
    if (const QSize room = roomOnScreen(); room.isValid() && !room.isEmpty())
        wanted = wanted.boundedTo(room);
    if (wanted != size())
        resize(wanted);
}

void MainScene::bringForward()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void MainScene::saveGeometryNow()
{
    m_saveGeometry->stop();
    if (m_restoring)
        return;
    m_defaults->setString(geometryKey, QString::fromLatin1(saveGeometry().toBase64()));
}

void MainScene::restoreSavedGeometry()
{
    const QString saved = m_defaults->stringValue(geometryKey);
    if (saved.isEmpty())
        return;
    m_restoring = true;
    // Qt moves a place that lies off every screen now (a monitor unplugged) back onto the nearest
    // one, and shrinks a size larger than that screen.
    const bool restored = restoreGeometry(QByteArray::fromBase64(saved.toLatin1()));
    m_restoring = false;
    if (!restored)
        resize(defaultSize);
}

void MainScene::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (isVisible() && !m_restoring)
        m_saveGeometry->start();
}

void MainScene::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (isVisible() && !m_restoring)
        m_saveGeometry->start();
}

void MainScene::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closedByUser();
}

void MainScene::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous())
        saveGeometryNow();
}

#include "moc_mainscene.cpp"

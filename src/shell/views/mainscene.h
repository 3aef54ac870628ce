#pragma once

#include <QMainWindow>

class Defaults;
class QTimer;
class QUndoStack;

// The main window ("main", 1180 × 740 at first, content at least 960 × 560). It shows the root view
// after a ready launch and the failure screen after a failed one. Closing it only hides it: the
// process lives on for the tray icon and the services; Quit ends it. The window's undo stack is the
// one every undo step lands on. Its place and size are kept in the settings ("window.main") and it
// reopens there, moved onto a screen when that place is off every screen now.
class MainScene : public QMainWindow
{
    Q_OBJECT

public:
    // `defaults`: where the window's place is kept; the standard store when null.
    explicit MainScene(Defaults *defaults = nullptr, QWidget *parent = nullptr);
    ~MainScene() override;

    static constexpr QSize defaultSize { 1180, 740 };
    // The content's least size at any text size; larger text may ask for more.
    static constexpr QSize minimumContentSize { 960, 560 };
    static const QString geometryKey;
    // The content's least size: 960 × 560, or what the content's panes need when that is more, at
    // most `room` (the screen's free area less the window's frame; none: no bound).
    static QSize leastContentSize(const QSize &wanted, const QSize &room);

    QUndoStack *undoStack() const { return m_undoStack; }
    // The root view or the failure screen. The undo stack exists before the content is made, so the
    // content may register with it while it is built.
    void setContent(QWidget *content);
    // Shows the window (again) and brings it to the front.
    void bringForward();
    // Writes the window's place and size to the settings now (moves and resizes write it shortly
    // after they end, hiding the window writes it at once).
    void saveGeometryNow();

Q_SIGNALS:
    // The user closed the window: it is hidden, and Velka runs on.
    void closedByUser();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void restoreSavedGeometry();
    // Tells the timing log of each pointer move (on only while the log is).
    void startPointerLog();
    void growToContent();
    void fitContentMinimum(QWidget *content);
    QSize roomOnScreen() const;

    Defaults *m_defaults;
    QUndoStack *m_undoStack = nullptr;
    QTimer *m_saveGeometry = nullptr;
    bool m_restoring = false;
};

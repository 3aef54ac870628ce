/*
 * Paints a two-line button that says whose people are in the store, and opens a menu for
 * importing, backing up, restoring and settings. What it shows is read from the store at paint
 * time; refresh renews the tooltip and accessible texts and asks for a repaint. While sample
 * people are present the wording, icon and menu change, and the menu offers to clear them.
 * Clearing runs from askToClearSampleNetwork through its confirm button to clearSampleNetwork,
 * which adds the undo step and the notice after the removal is committed.
 */
#include "window/views/onthiscomputer.h"

#include "backup/views/choosebackup.h"

#include "store/network.h"
#include "store/store.h"
#include "store/whencommitted.h"
#include "ui/shortcuttext.h"
#include "ui/theme.h"
#include "ui/undo.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"
#include "window/windowlog.h"
#include "window/workspace.h"

#include <QAccessible>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUndoStack>

namespace { } // namespace

OnThisComputer::OnThisComputer(Workspace *workspace, Store *store, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_store(store)
{
    // Has Qt send the hover events that event() turns into repaints.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (store)
        connect(store, &Store::networkChanged, this, &OnThisComputer::refresh);
    refresh();
}

bool OnThisComputer::sampleMode() const
{
    // A single made-up person is enough, even among the user's own. Without a store the answer is
    // no.
    return m_store && m_store->network()->sampleCount() >= 1;
}

QString OnThisComputer::titleText() const
{
    return sampleMode() ? tr("Sample network") : tr("On this computer");
}

QString OnThisComputer::detailText() const
{
    // Both the function and its answer may be missing. When an app is named, its line takes the
    // place of the people count.
    if (activeAppName) {
        if (const auto name = activeAppName())
            return tr("%1 is using Velka").arg(*name);
    }
    if (!m_store)
        return QString();
    const auto network = m_store->network();
    if (sampleMode()) {
        const qint64 samples = network->sampleCount();
        return tr("%n made-up people to try", nullptr, int(samples));
    }
    const qint64 people = network->contacts.size();
    return tr("%n people · encrypted", nullptr, int(people));
}

// Runs on each network change. A different answer from activeAppName raises no signal in this
// class, so refresh has to be called for that too.
void OnThisComputer::refresh()
{
    const bool sample = sampleMode();
    setToolTip(sample ? tr("Made-up people so you can try everything. They go when you import your own.")
                      : tr("Your people, notes, and history are in an encrypted file on this computer. "
                           "No account, no server."));
    if (m_store) {
        const auto network = m_store->network();
        setAccessibleName(sample
                ? tr("Sample network, %n made-up people", nullptr, int(network->sampleCount()))
                : tr("On this computer, %n people, encrypted", nullptr, int(network->contacts.size())));
    }
    QString appValue;
    if (activeAppName) {
        if (const auto name = activeAppName())
            appValue = tr("%1 is using Velka").arg(*name);
    }
    // Set even when empty, so the name of an app that has stopped does not linger.
    setAccessibleDescription(appValue);
    updateGeometry();
    update();
}

QSize OnThisComputer::sizeHint() const
{
    // The outer 4 and 10 are the margins paintEvent leaves above and below the box, and the 7s are
    // padding inside it. With scaled sizes of 13 and 11 the lines need 13 + 1 + 11 + 4 = 29, just
    // over the icon circle's 28, for a height of 57. These margins have to change together with
    // those in paintEvent.
    return QSize(200, 4 + 7 + std::max(28, scaledPixelSize(13) + 1 + scaledPixelSize(11) + 4) + 7 + 10);
}

void OnThisComputer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box that the hover fill covers and everything else is placed against.
    const QRectF box = QRectF(rect()).adjusted(10, 4, -10, -10);
    if (underMouse()) {
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.06);
        painter.fillPath(path, fill);
    }
    const QColor primary = textColor(TextStyle::primary, this);
    const QColor secondary = textColor(TextStyle::secondary, this);

    // Icon on a faint circle.
    const QRectF circle(box.left() + 8, box.center().y() - 14, 28, 28);
    QColor circleFill = primary;
    circleFill.setAlphaF(0.07);
    painter.setPen(Qt::NoPen);
    painter.setBrush(circleFill);
    painter.drawEllipse(circle);
    const int iconPixels = scaledPixelSize(12);
    const QString symbol = sampleMode() ? QStringLiteral("flask") : QStringLiteral("lock.fill");
    painter.drawPixmap(
        QPointF(circle.center().x() - iconPixels / 2.0, circle.center().y() - iconPixels / 2.0),
        symbolIcon(symbol, secondary).pixmap(QSize(iconPixels, iconPixels)));

    // Two lines.
    const double textLeft = circle.right() + 10;
    const QFont titleFont = uiFont(13, QFont::Medium);
    const QFont detailFont = uiFont(11, activeAppName && activeAppName() ? QFont::Medium : QFont::Normal);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int detailHeight = QFontMetrics(detailFont).height();
    // Centres the two lines and the one-pixel gap as a block: heights of 16 and 14 start 15.5
    // above the middle.
    const double top = box.center().y() - (titleHeight + 1 + detailHeight) / 2.0;
    const int chevronPixels = scaledPixelSize(9);
    // What is left between the circle and the chevron. In a widget 200 wide the box runs from 10
    // to 190 and the text starts at 56, so a chevron of 9 leaves 190 - 8 - 9 - 6 - 56 = 111.
    const double textWidth = box.right() - 8 - chevronPixels - 6 - textLeft;
    painter.setFont(titleFont);
    painter.setPen(primary);
    painter.drawText(
        QRectF(textLeft, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, titleText());
    painter.setFont(detailFont);
    const bool appLine = activeAppName && activeAppName();
    painter.setPen(appLine ? Theme::coral() : secondary);
    // Only this line is elided; an app's name can be of any length.
    painter.drawText(QRectF(textLeft, top + titleHeight + 1, textWidth, detailHeight),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(detailFont).elidedText(detailText(), Qt::ElideRight, int(textWidth)));

    painter.drawPixmap(QPointF(box.right() - 8 - chevronPixels, box.center().y() - chevronPixels / 2.0),
        symbolIcon(QStringLiteral("chevron.up.chevron.down"), textColor(TextStyle::tertiary, this))
            .pixmap(QSize(chevronPixels, chevronPixels)));
}

bool OnThisComputer::event(QEvent *event)
{
    // paintEvent reads underMouse(), so the fill appears and goes only if a repaint follows the
    // pointer.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QWidget::event(event);
}

// Made anew for each opening, so the entries fit the mode at that moment. The handlers hold the
// workspace weakly, as it may be gone by the time an entry is chosen.
QMenu *OnThisComputer::buildMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    QPointer<Workspace> workspace = m_workspace;
    const auto importPeople = [workspace]() {
        if (workspace)
            workspace->setImporting(true);
    };
    if (sampleMode()) {
        menu->addAction(tr("Import Your People…"), importPeople);
        menu->addAction(tr("Clear Sample Network"), this, &OnThisComputer::askToClearSampleNetwork)
            ->setObjectName(QStringLiteral("clearSampleNetwork"));
    } else {
        menu->addAction(tr("Import Contacts…"), importPeople);
    }
    menu->addSeparator();
    menu->addAction(tr("Back Up…"), [workspace]() {
        if (workspace)
            workspace->setBackupRequest(BackupRequest::backUp());
    });
    menu->addAction(tr("Restore from Backup…"), [workspace]() { chooseBackupToRestore(workspace); });
    menu->addSeparator();
    if (m_offersFeedback)
        menu->addAction(tr("Send Feedback…"), this, &OnThisComputer::sendFeedbackRequested);
    menu->addAction(tr("Settings…"), this, &OnThisComputer::openSettingsRequested);
    return menu;
}

QString OnThisComputer::clearTitle()
{
    return tr("Clear the Sample Network?");
}

// tr puts the count in for %n first, then arg puts the key in for %1.
QString OnThisComputer::clearMessage(qint64 samples, const QString &undoKey)
{
    return tr("The %n made-up people and their history go; your own people stay. You can undo this "
              "with %1.",
        nullptr, int(samples))
        .arg(undoKey);
}

// An empty key means there is no undo to offer, and the sentence about it is left out.
QString OnThisComputer::clearedNotice(qint64 samples, const QString &undoKey)
{
    if (undoKey.isEmpty())
        return tr("Cleared the sample network’s %n made-up people.", nullptr, int(samples));
    return tr("Cleared the sample network’s %n made-up people. %1 undoes.", nullptr, int(samples))
        .arg(undoKey);
}

// Returns without waiting for an answer, and gives null when there is nothing to clear. The box
// deletes itself on closing, so a caller must not keep the plain pointer beyond that.
QMessageBox *OnThisComputer::askToClearSampleNetwork()
{
    if (!sampleMode())
        return nullptr;
    const QString undoKey = shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto *box = new QMessageBox(QMessageBox::Warning, clearTitle(), clearTitle(), QMessageBox::Cancel, this);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(clearMessage(m_store->network()->sampleCount(), undoKey));
    fitTitle(box);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *confirm = box->addButton(tr("Clear Sample Network"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmClear"));
    // Return then cancels, and clearing takes a deliberate choice.
    box->setDefaultButton(qobject_cast<QPushButton *>(box->button(QMessageBox::Cancel)));
    connect(confirm, &QPushButton::clicked, this, &OnThisComputer::clearSampleNetwork);
    box->open();
    return box;
}

void OnThisComputer::clearSampleNetwork()
{
    QPointer<Store> store = m_store;
    QPointer<Workspace> w = m_workspace;
    if (!store || !w)
        return;
    // Counted before the removal, because the notice needs the number after those people are gone.
    const qint64 samples = store->network()->sampleCount();
    // Checked again, since the network can change while the question is open.
    if (samples < 1)
        return;
    const QString action = tr("Clear Sample Network");
    QPointer<QUndoStack> stack = mainUndoStack();
    // A failure leaves the data as it was, and says so.
    const auto failed = [w](const QString &sentence) { w->setFailureNotice(sentence); };
    // The undo step and the notice wait for the commit, so a failed removal adds neither and
    // reports through the failure notice.
    whenCommitted(
        store->removeSampleNetwork(), w, &lcWindow, action, failed, [store, w, stack, action, samples] {
            // The stack and the store are held weakly and may have gone while the write was under
            // way.
            if (stack && store) {
                // Undo makes the sample network afresh, dated from the moment of the undo.
                pushTwoWayUndo(
                    stack, action,
                    [store, w, action]() {
                        // Redo and undo are store writes of their own, so each reports its own
                        // failure, undo under the name "Undo Clear Sample Network".
                        if (store && w)
                            w->reportFailure(store->removeSampleNetwork(), action);
                    },
                    [store, w, action]() {
                        if (store && w)
                            w->reportFailure(store->loadSampleNetwork(), tr("Undo %1").arg(action));
                    });
            }
            // Without a stack the key is empty, which picks the sentence that promises no undo.
            w->showDoneNotice(
                clearedNotice(samples, stack ? shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z)) : QString()));
        });
}

void OnThisComputer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    QMenu *menu = buildMenu(this);
    // popup returns at once, so the menu has to free itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Opens upwards, its foot at the widget's top edge and its left side in line with the painted
    // box. With the widget's top at 900 on the screen, a menu 180 high starts at 720.
    menu->popup(mapToGlobal(QPoint(10, 0)) - QPoint(0, menu->sizeHint().height()));
}

#include "moc_onthiscomputer.cpp"

/*
 * Shows three screens in one stacked layout and lets the model decide which is up. Typing and
 * button presses go to the model's slots, its changed signal comes back to refresh, and refresh
 * copies the model's state into the widgets. The password screen is built in the constructor; the
 * confirm and done screens are built by the first refresh that needs them, so their pointers stay
 * null until then. The sheet does not close itself: it emits closeRequested and leaves the closing
 * to whoever listens.
 */
#include "backup/views/restoresheet.h"

#include "backup/backupsheetmodel.h"
#include "backup/views/backupdone.h"
#include "backup/views/workingsheetguard.h"
#include "people/views/inlinenotice.h"
#include "store/store.h"
#include "ui/theme.h"
#include "ui/undo.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/mononums.h"
#include "ui/views/plainlabel.h"
#include "ui/views/plainmessagebox.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"
#include "window/destination.h"
#include "window/workspace.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QProgressBar *newProgress(QWidget *parent)
{
    auto *progress = new QProgressBar(parent);
    // A range from 0 to 0 makes Qt show a busy bar, as no measure of progress is fed to it.
    progress->setRange(0, 0);
    progress->setMaximumWidth(60);
    progress->setTextVisible(false);
    return progress;
}

QVBoxLayout *screenColumn(QWidget *screen)
{
    auto *column = new QVBoxLayout(screen);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);
    return column;
}

MonoNums *monoLine(double size, QWidget *parent, bool secondary)
{
    auto *line = new MonoNums(QString(), size, parent);
    line->setWordWrap(true);
    setScaledFont(line, size);
    if (secondary)
        applyTextStyle(line, TextStyle::secondary);
    return line;
}

// The alert after an undo of a restore failed; the step is there again afterwards.
void alertUndoFailed(const QString &informative)
{
    // An undo can be run after the sheet has gone, so the box takes the active window as its
    // parent and nothing here touches a sheet.
    QMessageBox box(QApplication::activeWindow());
    plainMessageBox(&box);
    box.setText(RestoreSheet::tr("Couldn’t Put Back What Was Here"));
    box.setInformativeText(informative);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace

// Members are initialised in the order the header declares them. m_locked must stay declared ahead
// of the fields and buttons that take it as parent, or they would be given an uninitialised
// pointer.
RestoreSheet::RestoreSheet(const QString &path, Store *store, Workspace *workspace, QWidget *parent)
    : QWidget(parent)
    , m_model(path, store, workspace)
    , m_workspace(workspace)
    , m_screens(new QStackedLayout(this))
    , m_locked(new QWidget(this))
    , m_password(new QLineEdit(m_locked))
    , m_lockedNotice(new InlineNotice(m_locked))
    , m_lockedProgress(newProgress(m_locked))
    , m_lockedCancel(new QPushButton(tr("Cancel"), m_locked))
    , m_open(new QPushButton(tr("Open"), m_locked))
{
    setFixedWidth(480);
    m_model.setUndoStack(mainUndoStack());
    m_model.setUndoFailureAlert(&alertUndoFailed);

    QVBoxLayout *locked = screenColumn(m_locked);
    locked->addWidget(header(m_locked));
    auto *fields = new QVBoxLayout;
    fields->setSpacing(8);
    fields->addWidget(newFieldHeading(tr("Password"), m_locked));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(tr("The password it was saved with"));
    m_password->setAccessibleName(tr("Password"));
    fields->addWidget(m_password);
    fields->addWidget(m_lockedNotice);
    locked->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_lockedProgress);
    buttons->addStretch();
    buttons->addWidget(m_lockedCancel);
    m_open->setDefault(true);
    buttons->addWidget(m_open);
    locked->addLayout(buttons);
    m_screens->addWidget(m_locked);

    // textEdited fires for the user's typing only, so a setText from code would not reach the
    // model.
    connect(m_password, &QLineEdit::textEdited, &m_model, &RestoreSheetModel::setPassword);
    // Return goes to the model directly and is not held back by a disabled Open button.
    connect(m_password, &QLineEdit::returnPressed, &m_model, &RestoreSheetModel::unlock);
    connect(m_open, &QPushButton::clicked, &m_model, &RestoreSheetModel::unlock);
    connect(m_lockedCancel, &QPushButton::clicked, this, [this] {
        if (!m_model.working())
            Q_EMIT closeRequested();
    });
    connect(&m_model, &RestoreSheetModel::changed, this, &RestoreSheet::refresh);
    // The confirm screen tells what is in Velka now, so a change in the store has to redraw it
    // even when the model stays the same.
    if (store)
        connect(store, &Store::networkChanged, this, &RestoreSheet::refresh);
    // No changed signal has come yet, so this first pass sets the notice, the progress bar and the
    // buttons from the model's starting state.
    refresh();
}

// Called once for the password screen and once for the confirm screen, as a widget can have just
// one parent.
QWidget *RestoreSheet::header(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(newPlainLabel(tr("Restore from Backup"), 15, box, QFont::DemiBold));
    auto *file = new QHBoxLayout;
    file->setSpacing(4);
    file->addWidget(new SymbolView(
        QStringLiteral("doc"), 12, [box] { return textColor(TextStyle::secondary, box); }, box));
    QLabel *name = newPlainLabel(m_model.fileTitle(), 12, box);
    applyTextStyle(name, TextStyle::secondary);
    file->addWidget(name, 1);
    column->addLayout(file);
    return box;
}

// Runs on every model change and store change, so a repeated call on one screen must do no more
// than update texts and states. The password and done cases return early; confirm breaks out of
// the switch to the code below.
void RestoreSheet::refresh()
{
    switch (m_model.screen()) {
    case RestoreSheetModel::Screen::password:
        m_lockedNotice->setNotice(m_model.problem().value_or(QString()), true);
        m_lockedProgress->setVisible(m_model.working());
        m_lockedCancel->setEnabled(!m_model.working());
        m_open->setEnabled(m_model.canUnlock());
        return;
    case RestoreSheetModel::Screen::confirm:
        break;
    case RestoreSheetModel::Screen::done:
        showDone();
        // Done stays pressable once the history has been read again.
        return;
    }

    // The building happens once, and so do the switch of screen and the focus on Restore. Were the
    // focus set on each pass, a store change could pull it off Cancel while the user is there.
    if (!m_confirm) {
        m_confirm = new QWidget(this);
        QVBoxLayout *column = screenColumn(m_confirm);
        column->addWidget(header(m_confirm));
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(10);
        QLabel *inBackup = newPlainLabel(tr("In the backup"), 13, m_confirm);
        applyTextStyle(inBackup, TextStyle::secondary);
        grid->addWidget(inBackup, 0, 0, Qt::AlignTop | Qt::AlignLeft);
        auto *backupColumn = new QVBoxLayout;
        backupColumn->setSpacing(2);
        m_inBackup = monoLine(13, m_confirm, false);
        m_saved = monoLine(11, m_confirm, true);
        backupColumn->addWidget(m_inBackup);
        backupColumn->addWidget(m_saved);
        grid->addLayout(backupColumn, 0, 1);
        auto *divider = new QFrame(m_confirm);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        grid->addWidget(divider, 1, 0, 1, 2);
        QLabel *inVelka = newPlainLabel(tr("In Velka now"), 13, m_confirm);
        applyTextStyle(inVelka, TextStyle::secondary);
        grid->addWidget(inVelka, 2, 0, Qt::AlignTop | Qt::AlignLeft);
        m_inVelka = monoLine(13, m_confirm, false);
        grid->addWidget(m_inVelka, 2, 1);
        grid->setColumnStretch(1, 1);
        column->addLayout(grid);
        QLabel *warning = newPlainLabel(
            tr("Restoring replaces everything in Velka with the backup. Until you quit Velka, Edit → Undo "
               "puts "
               "back what’s here now. Last-talked dates from %1 are read again from this computer.")
                .arg(BackupSheetModel::readHere()),
            12, m_confirm);
        warning->setWordWrap(true);
        applyTextStyle(warning, TextStyle::secondary);
        column->addWidget(warning);
        m_confirmNotice = new InlineNotice(m_confirm);
        column->addWidget(m_confirmNotice);
        auto *buttons = new QHBoxLayout;
        m_confirmProgress = newProgress(m_confirm);
        buttons->addWidget(m_confirmProgress);
        buttons->addStretch();
        m_confirmCancel = new QPushButton(tr("Cancel"), m_confirm);
        m_restore = new QPushButton(tr("Restore"), m_confirm);
        m_restore->setDefault(true);
        buttons->addWidget(m_confirmCancel);
        buttons->addWidget(m_restore);
        column->addLayout(buttons);
        connect(m_confirmCancel, &QPushButton::clicked, this, [this] {
            if (!m_model.working())
                Q_EMIT closeRequested();
        });
        connect(m_restore, &QPushButton::clicked, &m_model, &RestoreSheetModel::restore);
        m_screens->addWidget(m_confirm);
        // A stacked layout goes on showing its current widget when another is added, so the switch
        // must be explicit.
        m_screens->setCurrentWidget(m_confirm);
        m_restore->setFocus();
    }
    // The dereference is unchecked: the model must hold an unlocked summary whenever screen()
    // returns confirm.
    const BackupSummary unlocked = *m_model.unlocked();
    m_inBackup->setText(unlocked.sentence());
    m_saved->setText(QStringLiteral("Saved ") + RestoreSheetModel::dateText(unlocked.createdAt));
    m_inVelka->setText(m_model.nowSentence(QDateTime::currentDateTimeUtc()));
    m_confirmNotice->setNotice(m_model.confirmNotice().value_or(QString()), true);
    m_confirmProgress->setVisible(m_model.working());
    m_confirmCancel->setEnabled(!m_model.working());
    m_restore->setEnabled(m_model.canRestore());
}

// refresh calls this on every change while the done screen is up; the m_done check keeps it from
// stacking a second copy. doneLines is therefore read once, at the first call.
void RestoreSheet::showDone()
{
    if (m_done)
        return;
    auto *done = new BackupDone(tr("Restored"), m_model.doneLines(), this);
    auto *contacts = new QPushButton(tr("Show Contacts"), done);
    auto *finished = new QPushButton(tr("Done"), done);
    makeProminent(finished);
    finished->setDefault(true);
    done->actions()->addWidget(contacts);
    done->actions()->addWidget(finished);
    connect(contacts, &QPushButton::clicked, this, [this] {
        // m_workspace is a QPointer and turns null if the window is destroyed first. The
        // destination is set before closeRequested, whose listener may take the sheet away.
        if (m_workspace)
            m_workspace->setDestination(Destination::contacts());
        Q_EMIT closeRequested();
    });
    connect(finished, &QPushButton::clicked, this, &RestoreSheet::closeRequested);
    connect(done, &BackupDone::dismissed, this, &RestoreSheet::closeRequested);
    m_done = done;
    m_screens->addWidget(done);
    m_screens->setCurrentWidget(done);
    finished->setFocus();
}

bool RestoreSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The order of the test matters: holdsWorkingSheet marks a close event as ignored, so it may
    // be asked only while work is running. Returning true stops the event here; at other times
    // Escape and closing pass through.
    if (m_model.working() && holdsWorkingSheet(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

#include "moc_restoresheet.cpp"

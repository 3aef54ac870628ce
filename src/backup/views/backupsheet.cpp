/*
 * Shows the back-up form and its done screen over one BackupSheetModel. Typing goes into the
 * model, and its changed signal brings refresh(), which copies the model's state to the fields,
 * notice and buttons. backUp() asks for a file and saveTo() hands it to the model; once a backup
 * is saved, refresh() turns to the done screen. The sheet doesn't close itself: it emits
 * closeRequested and leaves that to its owner.
 */
#include "backup/views/backupsheet.h"

#include "backup/backuptexts.h"
#include "backup/views/backupdone.h"
#include "backup/views/workingsheetguard.h"
#include "people/views/inlinenotice.h"
#include "platform/defaults.h"
#include "platform/urlopener.h"
#include "store/store.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/mononums.h"
#include "ui/views/plainlabel.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

BackupSheet::BackupSheet(Store *store, QWidget *parent)
    : QWidget(parent)
    , m_model(store, Defaults::standard())
    , m_description(newPlainLabel(QString(), 12, this))
    , m_password(new QLineEdit(this))
    , m_confirm(new QLineEdit(this))
    , m_notice(new InlineNotice(this))
    , m_progress(new QProgressBar(this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_backUp(new QPushButton(tr("Back Up…"), this))
    , m_form(new QWidget(this))
    , m_screens(new QStackedLayout(this))
{
    setFixedWidth(480);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(18);

    auto *header = new QVBoxLayout;
    header->setSpacing(6);
    header->addWidget(newPlainLabel(tr("Back Up Velka"), 15, m_form, QFont::DemiBold));
    m_description->setWordWrap(true);
    applyTextStyle(m_description, TextStyle::secondary);
    header->addWidget(m_description);
    form->addLayout(header);

    auto *fields = new QVBoxLayout;
    fields->setSpacing(8);
    fields->addWidget(newFieldHeading(tr("Password"), m_form));
    for (QLineEdit *field : { m_password, m_confirm }) {
        // The fields become children of the form, so they are hidden with it when the stacked
        // layout turns to the done screen.
        field->setParent(m_form);
        field->setEchoMode(QLineEdit::Password);
        // Holds for the first field; the second gets a name of its own below, so a screen reader
        // can tell them apart.
        field->setAccessibleName(tr("Password"));
        fields->addWidget(field);
    }
    m_password->setPlaceholderText(BackupSheetModel::placeholder());
    m_confirm->setPlaceholderText(tr("Type it again"));
    m_confirm->setAccessibleName(tr("Type it again"));
    m_notice->setParent(m_form);
    fields->addWidget(m_notice);
    form->addLayout(fields);

    auto *note = new QHBoxLayout;
    note->setSpacing(6);
    note->addWidget(
        new SymbolView(
            QStringLiteral("key"), 11, [this] { return textColor(TextStyle::secondary, this); }, m_form),
        0, Qt::AlignTop);
    QLabel *noteText
        = newPlainLabel(tr("Velka can’t recover this password. Without it, nobody can open the backup — you "
                           "included. Keep it in your password manager."),
            11, m_form);
    noteText->setWordWrap(true);
    applyTextStyle(noteText, TextStyle::secondary);
    // The stretch gives the text the width the icon leaves, so it wraps beside it.
    note->addWidget(noteText, 1);
    form->addLayout(note);

    auto *buttons = new QHBoxLayout;
    m_progress->setParent(m_form);
    // An empty range makes the bar a busy indicator; the model tells that a save runs, not how far
    // it is.
    m_progress->setRange(0, 0);
    m_progress->setMaximumWidth(60);
    m_progress->setTextVisible(false);
    buttons->addWidget(m_progress);
    buttons->addStretch();
    m_cancel->setParent(m_form);
    m_backUp->setParent(m_form);
    m_backUp->setDefault(true);
    m_backUp->setAutoDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_backUp);
    form->addLayout(buttons);
    // The first screen of the stack, and so the current one; showDone() counts on it being there.
    m_screens->addWidget(m_form);

    // textEdited fires for the user's typing but not for setText(), so the text refresh() writes
    // into a field isn't sent back to the model.
    connect(m_password, &QLineEdit::textEdited, &m_model, &BackupSheetModel::setPassword);
    connect(m_confirm, &QLineEdit::textEdited, &m_model, &BackupSheetModel::setConfirm);
    // Return in either field reaches the default button only when it may be pressed.
    for (QLineEdit *field : { m_password, m_confirm })
        connect(field, &QLineEdit::returnPressed, this, &BackupSheet::backUp);
    // The model has no way to stop a save, so Cancel asks to close only when none is running.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_model.working())
            Q_EMIT closeRequested();
    });
    connect(m_backUp, &QPushButton::clicked, this, &BackupSheet::backUp);
    connect(&m_model, &BackupSheetModel::changed, this, &BackupSheet::refresh);
    // The description tells what the store holds now, so it is written anew when the network
    // changes. Without a store it describes an empty one.
    if (store)
        connect(store, &Store::networkChanged, this, &BackupSheet::refresh);
    // Nothing has changed yet, so this first call fills in the description and sets the buttons
    // for empty fields.
    refresh();
}

void BackupSheet::refresh()
{
    if (m_model.saved()) {
        showDone();
        return;
    }
    m_description->setText(m_model.description(QDateTime::currentDateTimeUtc()));
    // The fields follow the model (emptied after a save); the cursor stays where it was otherwise.
    if (m_password->text() != m_model.password())
        m_password->setText(m_model.password());
    if (m_confirm->text() != m_model.confirm())
        m_confirm->setText(m_model.confirm());
    // No notice is passed on as an empty string.
    m_notice->setNotice(m_model.notice().value_or(QString()), true);
    m_progress->setVisible(m_model.working());
    m_cancel->setEnabled(!m_model.working());
    // Off while a save runs as well as while the passwords aren't ready, since canBackUp() covers
    // both.
    m_backUp->setEnabled(m_model.canBackUp());
}

void BackupSheet::backUp()
{
    // Return in a field calls this directly, whether or not the button is enabled, so the check
    // can't be left to the button.
    if (!m_model.canBackUp())
        return;
    QFileDialog panel(window(), tr("Back Up Velka"));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    panel.setNameFilter(tr("Velka backups (*.velkabackup)"));
    // Added when the typed name has no extension: "home" is saved as "home.velkabackup".
    panel.setDefaultSuffix(QStringLiteral("velkabackup"));
    panel.setDirectory(QDir::homePath());
    panel.selectFile(suggestedBackupName(QDateTime::currentDateTimeUtc()));
    panel.setWindowModality(Qt::ApplicationModal);
    // exec() runs an event loop of its own, so the model may have changed by the time it returns;
    // save() checks canBackUp() again.
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    saveTo(panel.selectedFiles().constFirst());
}

// Starts the save without asking for a file. It returns at once, and the outcome arrives through
// changed and refresh().
void BackupSheet::saveTo(const QString &path)
{
    m_model.save(path);
}

void BackupSheet::showDone()
{
    // The form is the first screen, so a count of 2 means the done screen exists. refresh() comes
    // here again whenever the network changes after a save, and each call would otherwise stack
    // another screen.
    if (m_screens->count() > 1)
        return;
    // Set for certain, as refresh() has just tested it. saved() returns a temporary, so the value
    // is copied, and the button's lambda below keeps its own copy of the path.
    const BackupSheetModel::Saved saved = *m_model.saved();
    auto *done = new BackupDone(tr("Backed Up"), m_model.doneLines(), this);
    auto *show = new QPushButton(tr("Show in Files"), done);
    auto *finished = new QPushButton(tr("Done"), done);
    makeProminent(finished);
    finished->setDefault(true);
    done->actions()->addWidget(show);
    done->actions()->addWidget(finished);
    connect(show, &QPushButton::clicked, this, [saved] { UrlOpener::shared().reveal(saved.path); });
    connect(finished, &QPushButton::clicked, this, &BackupSheet::closeRequested);
    connect(done, &BackupDone::dismissed, this, &BackupSheet::closeRequested);
    m_screens->addWidget(done);
    m_screens->setCurrentWidget(done);
    // With the focus here, Escape, which the button doesn't use, passes up to BackupDone and its
    // keyPressEvent().
    finished->setFocus();
}

bool BackupSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the event before the watched object gets it. holdsWorkingSheet() is
    // asked only during a save; at other times events take their normal way.
    if (m_model.working() && holdsWorkingSheet(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

#include "moc_backupsheet.cpp"

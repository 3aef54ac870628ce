/*
 * Shows and edits two lists kept in Defaults: the calendar files and the user's own addresses. The
 * buttons do not touch the rows themselves; they write the stored list, and the change notice for
 * its key runs refresh(), which makes the rows again from what is stored. A new default file or
 * text scale runs refresh() too. The address field works apart from the rows, with its own key and
 * its own change notice.
 */
#include "shell/views/calendarfilesview.h"

#include "platform/defaults.h"
#include "shell/views/settingspage.h"
#include "ui/textsize.h"
#include "ui/views/clearlayout.h"
#include "ui/views/plainlabel.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString calendarFilesKey = QStringLiteral("history.calendarFiles");
const QString ownAddressesKey = QStringLiteral("history.ownAddresses");

// A file's path as the user knows it: the home folder written "~".
QString shownPath(const QString &path)
{
    const QString home = QDir::homePath();
    // The slash keeps a folder that merely begins like the home folder out: with home "/home/a",
    // "/home/a/c.ics" becomes "~/c.ics" and "/home/ab/c.ics" stays whole.
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

} // namespace

CalendarFilesView::CalendarFilesView(Defaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
{
    auto *layout = new QVBoxLayout(this);
    // Indented under the Calendar toggle, whose rows these are.
    layout->setContentsMargins(24, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(newFormLabel(tr("Reads these calendar files:"), this, true));
    // The file rows have a layout of their own, so refresh() can clear them without touching the
    // button and the address field below.
    m_rows = new QVBoxLayout;
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    layout->addLayout(m_rows);
    auto *addRow = new QHBoxLayout;
    auto *add = new QPushButton(tr("Add Calendar File…"), this);
    add->setObjectName(QStringLiteral("addCalendarFile"));
    connect(add, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, tr("Add Calendar File"), QDir::homePath(), tr("Calendars (*.ics)"));
        // The name is empty when the dialog was cancelled. The default file is listed already, so
        // it is not stored as an added one.
        if (file.isEmpty() || file == m_defaultFile)
            return;
        // The list is read at the click, not remembered from the last refresh, so changes made
        // elsewhere in the meantime are kept.
        QStringList files = m_defaults.stringList(calendarFilesKey).value_or(QStringList());
        if (files.contains(file))
            return;
        files.append(file);
        m_defaults.setStringList(calendarFilesKey, files);
    });
    addRow->addWidget(add);
    addRow->addStretch();
    layout->addLayout(addRow);

    // The user's own addresses: an invitation one of them declined is no meeting.
    auto *addresses = new QLineEdit(this);
    addresses->setPlaceholderText(QStringLiteral("you@example.com, you@work.example"));
    addresses->setAccessibleName(tr("Your email addresses"));
    const auto showStored = [this, addresses] {
        // A change from elsewhere must not replace what the user is typing, so the field is left
        // alone while it has the focus.
        if (addresses->hasFocus())
            return;
        addresses->setText(
            m_defaults.stringList(ownAddressesKey).value_or(QStringList()).join(QStringLiteral(", ")));
    };
    showStored();
    m_defaults.onChange(ownAddressesKey, addresses, showStored);
    connect(addresses, &QLineEdit::editingFinished, this, [this, addresses] {
        // Blank parts and repeats are left out, and the order is kept: "a, , b, a" is stored as
        // "a" and "b".
        QStringList list;
        for (const QString &part : addresses->text().split(u',')) {
            const QString address = part.trimmed();
            if (!address.isEmpty() && !list.contains(address))
                list.append(address);
        }
        // editingFinished comes on Return and again when the focus leaves, so an unchanged list is
        // not written a second time.
        if (list != m_defaults.stringList(ownAddressesKey).value_or(QStringList()))
            m_defaults.setStringList(ownAddressesKey, list);
    });
    layout->addWidget(newFormLabel(tr("Your email addresses"), this));
    layout->addWidget(addresses);
    layout->addWidget(newFormLabel(
        tr("Separate them with commas. Meetings you declined from one of them don’t count."), this, true));

    m_defaults.onChange(calendarFilesKey, this, [this] { refresh(); });
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &CalendarFilesView::refresh);
    refresh();
}

void CalendarFilesView::setDefaultFile(const QString &file)
{
    // Held in this view only and never written to Defaults, so the stored list holds just the
    // files the user added.
    m_defaultFile = file;
    refresh();
}

void CalendarFilesView::refresh()
{
    clearLayout(m_rows, ClearedWidgets::deletedNow);
    QStringList files;
    if (!m_defaultFile.isEmpty())
        files.append(m_defaultFile);
    for (const QString &file : m_defaults.stringList(calendarFilesKey).value_or(QStringList())) {
        // A stored copy of the default file is passed over, as are repeats, so a file has one row
        // and the default one stays without a button.
        if (!file.isEmpty() && !files.contains(file))
            files.append(file);
    }
    for (const QString &file : std::as_const(files)) {
        auto *row = new QHBoxLayout;
        auto *path = new QLabel(this);
        // Without this a QLabel could take a path holding tags for rich text and hide part of the
        // name.
        path->setTextFormat(Qt::PlainText);
        path->setToolTip(file);
        // The stretch gives the path the spare width, which puts the button at the row's far edge.
        row->addWidget(path, 1);
        int buttonWidth = 0;
        if (file != m_defaultFile) {
            auto *remove = new QPushButton(tr("Remove"), this);
            remove->setObjectName(QStringLiteral("removeCalendarFile"));
            remove->setAccessibleName(tr("Remove %1").arg(shownPath(file)));
            connect(remove, &QPushButton::clicked, this, [this, file] {
                QStringList stored = m_defaults.stringList(calendarFilesKey).value_or(QStringList());
                // Takes out each copy of the path, should the stored list hold it more than once.
                stored.removeAll(file);
                m_defaults.setStringList(calendarFilesKey, stored);
            });
            row->addWidget(remove);
            buttonWidth = remove->sizeHint().width() + row->spacing();
        }
        // A long path keeps its start and its file name, beside its button and inside the indent and
        // the section's frame.
        const int room
            = SettingsPage::scaledFormWidth() - qRound(72 * TextSize::shared().scale()) - buttonWidth;
        // The text is cut for the present scale, which is why a scale change has to run refresh().
        // With a form width of 500, a scale of 1 and 80 for the button, the room is 500 - 72 - 80
        // = 348; the default file's row has no button and gets 428. The tooltip keeps the full
        // path.
        path->setText(path->fontMetrics().elidedText(shownPath(file), Qt::ElideMiddle, room));
        m_rows->addLayout(row);
    }
    // Sent once the new rows are all in place, so a receiver that measures the view sees the
    // finished list.
    Q_EMIT rowsChanged();
}

#include "moc_calendarfilesview.cpp"

/*
 * Shows a summary of the selected people and turns clicks on its buttons and menus into signals.
 * setSelection() stores the ids and the circle, refresh() computes m_summary from the store's
 * network and ideas, and rebuild() copies that summary into the widgets. A change in the store
 * enters at refresh(), a change of text size at rebuild(). The handlers read m_ids and m_circle
 * when they run, so they act on the latest selection.
 */
#include "people/views/selectionsummaryview.h"

#include "ideas/ideas.h"
#include "people/peopleselection.h"
#include "people/views/deleteconfirmation.h"
#include "people/views/personrowdelegate.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/flowlayout.h"
#include "ui/views/mononums.h"
#include "ui/views/textstyle.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int faceSize = 40;
constexpr int faceOverlap = 8;

// The overlapping faces, each ringed in the window's colour so the one below stays apart.
class Faces : public QWidget
{
public:
    explicit Faces(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setPeople(const QList<Contact> &people)
    {
        m_people = people;
        // The size policy is fixed, so the layout has to be told that sizeHint() may have changed
        // with the number of faces.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const int n = static_cast<int>(m_people.size());
        // Each face after the first adds 32, and the 2 leaves a pixel on either side for the outer
        // half of the ring: three faces need 40 + 2 × 32 + 2 = 106 by 42. With nobody to show the
        // width is 0.
        return QSize(n == 0 ? 0 : faceSize + (n - 1) * (faceSize - faceOverlap) + 2, faceSize + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = palette().color(QPalette::Window).lightnessF() < 0.5;
        for (int i = 0; i < m_people.size(); ++i) {
            const QRectF circle(1 + i * (faceSize - faceOverlap), 1, faceSize, faceSize);
            // Painted left to right, so each face lies over the right edge of the one before;
            // every face but the last is given the 8 that its neighbour covers.
            Avatar::paint(
                &painter, circle, m_people.at(i), dark, 0, i + 1 < m_people.size() ? faceOverlap : 0);
            painter.setPen(QPen(palette().color(QPalette::Window), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle);
        }
    }

private:
    QList<Contact> m_people;
};

// Up to 2000 characters pass unchanged; longer text is cut to 2000 before boundedText() sees it,
// and the ellipsis marks the cut.
QString boundedNames(const QString &names)
{
    // Three lines never hold more than this; a selection of thousands stays quick to lay out.
    constexpr qsizetype most = 2000;
    return names.size() <= most ? names : PersonRowDelegate::boundedText(names.left(most)) + u'…';
}

} // namespace

SelectionSummaryView::SelectionSummaryView(Store *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_faces(new Faces(this))
    , m_count(new MonoNums(QString(), 20, this))
    , m_names(new QLabel(this))
    , m_circles(new QPushButton(tr("Add to Circle"), this))
    , m_stay(new QPushButton(tr("Stay in Touch"), this))
    , m_projects(new QPushButton(tr("Add to Project"), this))
    , m_remove(new QPushButton(this))
    , m_delete(new QPushButton(this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(28, 24, 28, 24);
    outer->setSpacing(20);

    auto *header = new QVBoxLayout;
    header->setSpacing(10);
    m_faces->setAccessibleName(QString());
    header->addWidget(m_faces);
    setScaledFont(m_count, 20, QFont::DemiBold);
    m_count->setAccessibleName(QString());
    header->addWidget(m_count);
    m_names->setTextFormat(Qt::PlainText);
    m_names->setWordWrap(true);
    setScaledFont(m_names, 13);
    applyTextStyle(m_names, TextStyle::secondary);
    header->addWidget(m_names);
    outer->addLayout(header);

    // The actions wrap onto a second line in a narrow pane or at a large text size.
    auto *actionRow = new QWidget(this);
    auto *actions = new FlowLayout(8, 8, actionRow);
    actions->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *button : { m_circles, m_stay, m_projects, m_remove, m_delete })
        actions->addWidget(button);
    outer->addWidget(actionRow);

    auto *hint = new QLabel(SelectionSummary::hint(), this);
    hint->setWordWrap(true);
    setScaledFont(hint, 11);
    applyTextStyle(hint, TextStyle::secondary);
    outer->addWidget(hint);
    outer->addStretch(1);

    // This menu is filled once, here; the circle and project menus start empty and are refilled by
    // each rebuild().
    m_stay->setMenu(new QMenu(m_stay));
    for (const int days : PeopleSelection::stayChoices()) {
        m_stay->menu()->addAction(PeopleSelection::stayChoiceTitle(days), this,
            [this, days]() { Q_EMIT cadenceRequested(m_ids, days); });
    }
    m_circles->setMenu(new QMenu(m_circles));
    m_projects->setMenu(new QMenu(m_projects));
    connect(m_remove, &QPushButton::clicked, this, [this]() {
        if (m_circle)
            Q_EMIT removeFromCircleRequested(m_ids, *m_circle);
    });
    connect(m_delete, &QPushButton::clicked, this, [this]() {
        // The guarded pointer clears itself when the message box is destroyed, so another click
        // does nothing while a confirmation still exists.
        if (!m_store || m_confirmation)
            return;
        // The callback must not touch this view once it is gone, hence a guarded pointer in place
        // of a plain this.
        QPointer<SelectionSummaryView> self(this);
        m_confirmation = confirmDeletePeople(
            this, m_summary.people, *m_store->network(), [self](const QList<Contact> &people) {
                if (self)
                    Q_EMIT self->deleteConfirmed(people);
            });
    });
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &SelectionSummaryView::rebuild);
    if (store) {
        connect(store, &Store::networkChanged, this, &SelectionSummaryView::refresh);
        connect(store, &Store::ideasChanged, this, &SelectionSummaryView::refresh);
    }
}

void SelectionSummaryView::setSelection(const QSet<qint64> &ids, const std::optional<QString> &circleOnShow)
{
    // Fewer than two ids are stored as well, but refresh() then leaves the previous summary in
    // place.
    m_ids = ids;
    m_circle = circleOnShow;
    refresh();
}

void SelectionSummaryView::refresh()
{
    // Nothing to work out while fewer than two people are selected: the pane shows something else.
    if (!m_store || m_ids.size() < 2)
        return;
    // Holding the shared pointer keeps the ideas alive while compute() reads them through a plain
    // one.
    const std::shared_ptr<const Ideas> ideas = m_store->ideas();
    m_summary = SelectionSummary::compute(*m_store->network(), ideas.get(), m_ids, m_circle);
    rebuild();
}

void SelectionSummaryView::rebuild()
{
    // The cast holds because the constructor puts a Faces here; the header cannot name that type,
    // which is local to this source file.
    static_cast<Faces *>(m_faces)->setPeople(m_summary.faces);
    m_count->setText(m_summary.countText);
    m_count->setAccessibleName(m_summary.countText);
    // At most three lines of names.
    m_names->setText(boundedNames(m_summary.names));
    m_names->setMaximumHeight(QFontMetrics(m_names->font()).lineSpacing() * 3);

    QMenu *circles = m_circles->menu();
    circles->clear();
    for (const QString &name : std::as_const(m_summary.offeredCircles)) {
        // A single & in a menu text marks a shortcut letter, so R&D must become R&&D to read as
        // R&D. The doubling comes after the shortening, which could otherwise split a pair. The
        // signal still carries the full name.
        QAction *action = circles->addAction(
            QString(PersonRowDelegate::boundedText(name)).replace(u'&', QStringLiteral("&&")));
        connect(
            action, &QAction::triggered, this, [this, name]() { Q_EMIT addToCircleRequested(m_ids, name); });
    }
    if (!m_summary.offeredCircles.isEmpty())
        circles->addSeparator();
    circles->addAction(tr("New Circle…"), this, [this]() { Q_EMIT newCircleRequested(m_ids); });

    QMenu *projects = m_projects->menu();
    projects->clear();
    for (const Project &project : std::as_const(m_summary.projects)) {
        // Copied out, so the handler does not depend on m_summary, which the next refresh()
        // replaces.
        const qint64 id = *project.id;
        QAction *action
            = projects->addAction(PersonRowDelegate::boundedText(PeopleSelection::projectTitle(project.name))
                                      .replace(u'&', QStringLiteral("&&")));
        connect(action, &QAction::triggered, this, [this, id]() { Q_EMIT addToProjectRequested(m_ids, id); });
    }
    // Hidden with no project to offer; the circle button stays, since its menu always ends in New
    // Circle.
    m_projects->setVisible(!m_summary.projects.isEmpty());
    m_remove->setVisible(bool(m_summary.removeTitle));
    if (m_summary.removeTitle)
        m_remove->setText(
            PersonRowDelegate::boundedText(*m_summary.removeTitle).replace(u'&', QStringLiteral("&&")));
    m_delete->setText(m_summary.deleteTitle);
}

#include "moc_selectionsummaryview.cpp"

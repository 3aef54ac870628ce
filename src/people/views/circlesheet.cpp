/*
 * Lays out the sheet and keeps its widgets in step with a CircleSheetModel, which holds the name,
 * the ticks and the answer to whether a commit is possible. Typing in the name field goes straight
 * to the model, while typing in the search field goes through the store, whose results become the
 * model's rows. The model's stateChanged leads back to the count, the button and the notice. A
 * click on the primary button only emits commitRequested; the owner does the write and reports
 * through setBusy and showFailure. The delegate paints each person and turns clicks and Space into
 * check states in the model.
 */
#include "people/views/circlesheet.h"

#include "store/network.h"
#include "store/store.h"
#include "ui/appearance.h"
#include "ui/avatarhue.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/plainlabel.h"
#include "ui/views/sheetfooter.h"
#include "ui/views/textstyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A person as a checkbox row: the box, the badge, the name over the met line, and "Already in"
// for a member. The whole row toggles.
class PickDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is that of the text or of the 24-pixel badge, whichever is taller, plus 10 pixels
    // of space: lines of 16 and 13 pixels give 29 + 10 = 39, a name of 16 alone gives 24 + 10 =
    // 34. The fonts must stay the ones paint uses, or the lines no longer fit the row.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int name = QFontMetrics(uiFont(13)).height();
        const int met = index.data(CircleSheetModel::MetLineRole).toString().isEmpty()
            ? 0
            : QFontMetrics(tabularFont(11)).height();
        return QSize(200, std::max(24, name + met) + 10);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // The row's background and selection, without its text.
        base.text.clear();
        // Without this the style would draw a check box of its own beside the one painted below.
        base.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

        painter->save();
        const QRect r = option.rect.adjusted(6, 0, -8, 0);
        const bool member = index.data(CircleSheetModel::MemberRole).toBool();
        QStyleOptionButton box;
        const int boxSide = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
        box.rect = QRect(r.left(), r.center().y() - boxSide / 2, boxSide, boxSide);
        box.state
            = (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        // A member's box lacks the enabled state and so looks greyed out. This is the look only;
        // editorEvent goes by the model's flags.
        if (!member)
            box.state |= QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);

        int x = box.rect.right() + 8;
        const QString name = index.data(Qt::DisplayRole).toString();
        const auto [tone, hue] = AvatarHue::hueAndTone(name);
        const bool dark = Appearance::shared().isDark();
        const QRectF badge(x, r.center().y() - 12, 24, 24);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(AvatarHue::background(dark, tone, hue));
        painter->drawEllipse(badge);
        const Contact contact = index.data(CircleSheetModel::ContactRole).value<Contact>();
        painter->setPen(AvatarHue::foreground(dark, hue));
        // The initials are sized from the badge, 24 × 0.38 = 9.12, so a change of the badge's size
        // has to be made here too.
        painter->setFont(uiFont(24 * 0.38, QFont::Bold));
        painter->drawText(badge, Qt::AlignCenter, AvatarHue::initials(contact.firstName, contact.lastName));
        x += 24 + 8;

        const QColor primary = textColor(TextStyle::primary, widget);
        const QColor secondary = textColor(TextStyle::secondary, widget);
        int right = r.right();
        if (member) {
            painter->setFont(uiFont(11));
            painter->setPen(secondary);
            const QString already = CircleSheet::tr("Already in");
            const int w = QFontMetrics(painter->font()).horizontalAdvance(already);
            painter->drawText(
                QRect(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight, already);
            // The name and the met line end 8 pixels before "Already in": with a right edge of 392
            // and words 60 wide, they stop at 324.
            right -= w + 8;
        }
        const QString met = index.data(CircleSheetModel::MetLineRole).toString();
        const QFont nameFont = uiFont(13);
        const QFont metFont = tabularFont(11);
        const int nameHeight = QFontMetrics(nameFont).height();
        const int metHeight = met.isEmpty() ? 0 : QFontMetrics(metFont).height();
        // Both lines are centred as one block. Without a met line its height is 0, so the name
        // alone sits in the middle, level with the badge.
        int y = r.center().y() - (nameHeight + metHeight) / 2;
        // In a very narrow row the words at the right can reach past x; the width then stays at 0
        // instead of going negative.
        const int width = std::max(0, right - x);
        painter->setFont(nameFont);
        painter->setPen(primary);
        // Cutting first bounds the text that has to be measured, and a line break turned into a
        // space keeps the name on its one line.
        QString line = name.left(1000);
        line.replace(u'\n', u' ');
        painter->drawText(QRect(x, y, width, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(nameFont).elidedText(line, Qt::ElideRight, width));
        if (!met.isEmpty()) {
            painter->setFont(metFont);
            painter->setPen(secondary);
            QString metLine = met.left(1000);
            metLine.replace(u'\n', u' ');
            painter->drawText(QRect(x, y + nameHeight, width, metHeight), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(metFont).elidedText(metLine, Qt::ElideRight, width));
        }
        painter->restore();
    }

    // Takes the place of the base handling, which toggles only on the check indicator itself.
    // Returning false leaves the event to the view, so a right click or another key keeps its
    // usual effect.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override
    {
        // Only the release counts, so a press and its release make one toggle.
        const bool click = event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && option.rect.contains(static_cast<QMouseEvent *>(event)->position().toPoint());
        const bool key
            = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
        if (!click && !key)
            return false;
        // A row that cannot be ticked swallows the click or the key: it counts as handled and
        // nothing changes.
        if (!(model->flags(index) & Qt::ItemIsUserCheckable))
            return true;
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The delegate keeps no tick of its own; the model may still refuse the change, and its
        // answer is passed on.
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
};

} // namespace

// Members are initialised in the order the header declares them, with m_list ahead of m_empty. The
// label takes the list as its parent, so swapping the two declarations would hand it an
// uninitialised pointer.
CircleSheet::CircleSheet(
    const QString &requestName, const QSet<qint64> &picked, Store *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_model(new CircleSheetModel(requestName, picked, this))
    , m_title(newPlainLabel(QString(), 15, this, QFont::DemiBold))
    , m_notice(newPlainLabel(QString(), 11, this))
    , m_search(new QLineEdit(this))
    , m_list(new QListView(this))
    , m_empty(newPlainLabel(QString(), 13, m_list))
    , m_pickedCount(new QLabel(this))
    , m_footer(new SheetFooter(this))
{
    // The sheet grows with the text but never shrinks below its base width: a scale of 1.25 gives
    // 600, a scale of 0.8 still 480.
    setFixedWidth(int(std::lround(widthPoints * std::max(1.0, TextSize::shared().scale()))));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);
    m_title->setText(m_model->title());
    m_title->setWordWrap(true);
    stack->addWidget(m_title);

    // The name field exists only for a new circle. Otherwise m_name stays null, and so does
    // nameField(), so each use has to check it.
    if (m_model->isNewCircle()) {
        auto *nameSection = new QVBoxLayout;
        nameSection->setSpacing(8);
        nameSection->addWidget(newFieldHeading(tr("Name"), this));
        m_name = new QLineEdit(this);
        m_name->setPlaceholderText(tr("Fantasy league, SXSW crew, book club…"));
        m_name->setAccessibleName(tr("Name"));
        setScaledFont(m_name, 13);
        nameSection->addWidget(m_name);
        applyTextStyle(m_notice, TextStyle::secondary);
        m_notice->setWordWrap(true);
        nameSection->addWidget(m_notice);
        stack->addLayout(nameSection);
        connect(m_name, &QLineEdit::textChanged, m_model, &CircleSheetModel::setName);
        // A new circle starts with its name.
        setTabOrder(m_name, m_search);
        m_name->setFocus(Qt::OtherFocusReason);
    } else {
        // Here the notice is in no layout, and left visible it would lie in the sheet's top left
        // corner.
        m_notice->hide();
    }

    auto *peopleSection = new QVBoxLayout;
    peopleSection->setSpacing(8);
    peopleSection->addWidget(newFieldHeading(tr("Who’s in it"), this));
    m_search->setPlaceholderText(tr("Search people"));
    m_search->setAccessibleName(tr("Search people"));
    m_search->setClearButtonEnabled(true);
    setScaledFont(m_search, 13);
    peopleSection->addWidget(m_search);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new PickDelegate(m_list));
    // Rows with a met line can be taller than rows without one, so the view has to ask for each
    // height.
    m_list->setUniformItemSizes(false);
    // A fixed height keeps the sheet from changing size as the search narrows the list.
    m_list->setFixedHeight(280);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAccessibleName(tr("Who’s in it"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    applyTextStyle(m_empty, TextStyle::secondary);
    // The view for a search without results lies over the list.
    auto *overlay = new QVBoxLayout(m_list->viewport());
    // Adding the label to this layout moves it from the list to the viewport and keeps it sized to
    // the visible area.
    overlay->addWidget(m_empty);
    peopleSection->addWidget(m_list);
    stack->addLayout(peopleSection);

    m_pickedCount->setFont(tabularFont(11));
    applyTextStyle(m_pickedCount, TextStyle::secondary);
    m_footer->setLeading(m_pickedCount);
    stack->addWidget(m_footer);

    connect(m_model, &CircleSheetModel::stateChanged, this, &CircleSheet::refreshState);
    connect(m_search, &QLineEdit::textChanged, this, &CircleSheet::runSearch);
    connect(cancelButton(), &QPushButton::clicked, this, &CircleSheet::cancelled);
    // The model is asked again at the moment of the click, so the rule does not hang on the
    // button's state alone. The sheet does not mark itself busy here; the owner does that with
    // setBusy(true).
    connect(primaryButton(), &QPushButton::clicked, this, [this] {
        if (!m_model->canCommit() || m_busy)
            return;
        Q_EMIT commitRequested(m_model->circleName(), m_model->picked(), m_model->newcomers());
    });
    if (m_name) {
        // Return goes through the button, and click() does nothing on a disabled one, so a name
        // that cannot be committed yet is not sent.
        connect(m_name, &QLineEdit::returnPressed, primaryButton(), &QPushButton::click);
    }
    if (store) {
        // Both steps are needed: the people come from the network and the rows from a search, and
        // either one alone would leave the other out of date.
        connect(store, &Store::networkChanged, this, [this] {
            refreshPeople();
            runSearch();
        });
    }
    // The signals report later changes only, so the first fill is done by hand, with the button
    // and the count last, once the people are in.
    refreshPeople();
    runSearch();
    refreshState();
}

QPushButton *CircleSheet::primaryButton() const
{
    return m_footer->primaryButton();
}

QPushButton *CircleSheet::cancelButton() const
{
    return m_footer->cancelButton();
}

QString CircleSheet::failure() const
{
    return m_footer->failure();
}

// m_store is a QPointer and turns null when the store is destroyed; the model then gets an empty
// list instead of a read through a dangling pointer.
void CircleSheet::refreshPeople()
{
    m_model->setPeople(m_store ? m_store->network()->contacts : QList<Contact>());
}

void CircleSheet::runSearch()
{
    const QString query = m_search->text();
    // Store::search never throws; a failed search lists nobody.
    m_model->setResults(m_store ? m_store->search(query) : QList<Contact>());
    // The count is read after setResults, so it belongs to this query. With no rows, a query of
    // spaces reads "No People" and "zed" reads "No Results for “zed”"; the text is cut to 200
    // characters in the message only, not in the search.
    const bool none = m_model->rowCount() == 0;
    m_empty->setVisible(none);
    if (none) {
        m_empty->setText(
            query.trimmed().isEmpty() ? tr("No People") : tr("No Results for “%1”").arg(query.left(200)));
    }
}

// Sets everything anew from the model and m_busy, so it can be called at any time and in any order
// with other changes.
void CircleSheet::refreshState()
{
    m_pickedCount->setText(m_model->pickedText());
    primaryButton()->setText(m_model->primaryTitle());
    primaryButton()->setEnabled(m_model->canCommit() && !m_busy);
    if (m_name) {
        const QString notice = m_model->existsNotice();
        m_notice->setText(notice);
        m_notice->setVisible(!notice.isEmpty());
    }
}

void CircleSheet::showFailure(const QString &sentence)
{
    // Ends the busy state first, which enables the button again for another try if the model still
    // allows a commit.
    setBusy(false);
    m_footer->showFailure(sentence);
}

void CircleSheet::setBusy(bool busy)
{
    // The flag has to be set before refreshState, which reads it for the button. Starting a write
    // also takes away the sentence of the last failure; ending one leaves the footer's sentence
    // alone.
    m_busy = busy;
    if (busy)
        m_footer->hideFailure();
    refreshState();
}

#include "moc_circlesheet.cpp"

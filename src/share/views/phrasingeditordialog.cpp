/*
 * Edits the phrasing lines through a PhrasingEditor model that serves as working copy: it is read
 * from the store's network at construction, follows each keystroke, and reaches the store only on
 * Save. Text flows from the editor into the model, and the count label and the restore button are
 * then redrawn from the model.
 */
#include "share/views/phrasingeditordialog.h"

#include "store/store.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/mononums.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// `store` and its network must both be non-null here, since the model is built by dereferencing
// them. Afterwards the store is held weakly, so the sheet may outlive it.
PhrasingEditorDialog::PhrasingEditorDialog(Store *store, QWidget *parent)
    : QDialog(parent)
    , m_store(store)
    , m_model(*store->network())
    , m_editor(new QPlainTextEdit(this))
    , m_count(new MonoNums(QString(), 11, this))
    , m_restore(new QPushButton(PhrasingEditor::restoreTitle(), this))
    , m_save(new QPushButton(tr("Save"), this))
{
    setWindowTitle(PhrasingEditor::title());
    setFixedWidth(560);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto *title = new QLabel(PhrasingEditor::title(), this);
    title->setFont(uiFont(15, QFont::DemiBold));
    column->addWidget(title);
    auto *help = new QLabel(PhrasingEditor::help(), this);
    help->setTextFormat(Qt::PlainText);
    help->setWordWrap(true);
    help->setFont(uiFont(12));
    applyTextStyle(help, TextStyle::secondary);
    column->addWidget(help);
    m_editor->setFont(uiFont(13));
    m_editor->setMinimumHeight(220);
    m_editor->setPlainText(m_model.text());
    // HexArgb keeps the alpha of the hairline colour, which the default name() would drop.
    m_editor->setStyleSheet(tr("QPlainTextEdit { border: 1px solid %1; border-radius: 8px; padding: 6px; }")
                                .arg(hairlineColor().name(QColor::HexArgb)));
    column->addWidget(m_editor, 1);
    auto *row = new QHBoxLayout;
    m_count->setFont(uiFont(11));
    applyTextStyle(m_count, TextStyle::secondary);
    row->addWidget(m_count);
    row->addStretch(1);
    row->addWidget(m_restore);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    row->addWidget(cancel);
    row->addWidget(m_save);
    m_save->setDefault(true);
    makeProminent(m_save);
    column->addLayout(row);

    connect(m_editor, &QPlainTextEdit::textChanged, this, &PhrasingEditorDialog::textEdited);
    // Only the model and the editor are reset here. setPlainText emits textChanged, so textEdited
    // then refreshes the count and the button; nothing is stored until Save.
    connect(m_restore, &QPushButton::clicked, this, [this]() {
        m_model.restore();
        m_editor->setPlainText(m_model.text());
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this]() {
        m_model.setText(m_editor->toPlainText());
        if (m_store)
            m_model.save(*m_store);
        accept();
    });
    // The first setPlainText ran before textChanged was connected, so the count and the restore
    // button still need this one call to get their opening state.
    textEdited();
}

QString PhrasingEditorDialog::countText() const
{
    return m_count->text();
}

void PhrasingEditorDialog::textEdited()
{
    m_model.setText(m_editor->toPlainText());
    m_count->setText(m_model.countLabel());
    m_restore->setVisible(m_model.offersRestore());
}

#include "moc_phrasingeditordialog.cpp"

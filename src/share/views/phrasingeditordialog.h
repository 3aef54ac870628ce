#pragma once

// The message phrasings sheet: one phrasing per line, counted as the user types, "Restore
// Suggestions" while the text differs from the built-in phrasings, Cancel (Escape) and Save
// (Return), which stores the lines and closes at once.

#include "share/phrasingeditor.h"

#include <QDialog>
#include <QPointer>

class MonoNums;
class QPlainTextEdit;
class QPushButton;
class Store;

class PhrasingEditorDialog : public QDialog
{
    Q_OBJECT

public:
    PhrasingEditorDialog(Store *store, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    QPushButton *restoreButton() const { return m_restore; }
    QPushButton *saveButton() const { return m_save; }
    QString countText() const;

private:
    void textEdited();

    QPointer<Store> m_store;
    PhrasingEditor m_model;
    QPlainTextEdit *m_editor;
    MonoNums *m_count;
    QPushButton *m_restore;
    QPushButton *m_save;
};

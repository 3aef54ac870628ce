#pragma once

#include "people/cardreading.h"
#include "people/personform.h"
#include "store/contact.h"
#include "store/network.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class Avatar;
class CirclesField;
class EditField;
class FindThemOnRow;
class InlineNotice;
class LinkPasteRow;
class NoteEditor;
class PassingNotice;
class QComboBox;
class QLabel;
class QMimeData;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TagsField;
class TextAction;

// The form in which a person is added or changed, shown in the detail pane while the window holds a
// draft. It edits the draft the window hands it and says so after every change (draftEdited); it
// stores nothing itself: saving, cancelling, discarding, deleting, pasting a list and the fills from
// the name and the e-mail address are the window's, which it asks for by signals. Typed text,
// focus and the caret survive every new draft or snapshot that comes back from the window.
class PersonEditor : public QWidget
{
    Q_OBJECT

public:
    explicit PersonEditor(QWidget *parent = nullptr);

    // The draft as the window holds it (none hides the form). `isNew` for a person not stored yet.
    void setDraft(const std::optional<Contact> &draft, bool isNew);
    std::optional<Contact> draft() const { return m_draft; }
    bool isNew() const { return m_isNew; }
    // The sentence of the last failed save, shown as a warning until the editor closes.
    void setSaveError(const std::optional<QString> &sentence);
    // The circle names in use among all people, in list order.
    void setKnownCircles(const QStringList &known);
    // The same, worked out from a snapshot only when it is another snapshot than last time, so
    // typing into the form does not go through every person on each key.
    void setPeople(const std::shared_ptr<const Network> &network);

    // A passing notice under the name fields; none changes nothing.
    void showNotice(const std::optional<QString> &text);
    PassingNotice *notice() const { return m_notice; }
    // What the line under the name shows now (the error, the notice or nothing).
    QString noticeText() const;
    bool showsNewPersonHint() const;
    // Asks whether to discard the changes; "Discard Changes" emits discardRequested.
    void confirmDiscard();
    QMessageBox *discardDialog() const { return m_discardDialog; }

    EditField *field(PersonForm::Field field) const { return m_fields.value(field); }
    NoteEditor *contextEditor() const { return m_context; }
    NoteEditor *notesEditor() const { return m_notes; }
    TagsField *tagsField() const { return m_tags; }
    CirclesField *circlesField() const { return m_circles; }
    QComboBox *targetPicker() const { return m_target; }
    LinkPasteRow *linkPasteRow() const { return m_linkPaste; }
    FindThemOnRow *findThemOnRow() const { return m_findThemOn; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *deleteButton() const { return m_delete; }
    TextAction *pasteListAction() const { return m_pasteList; }
    TextAction *scanCardAction() const { return m_scanCard; }
    QStringList linkRowUrls() const;

    // Reads a card or badge photo into the draft (the scan action, a drop). The reader is the card
    // scan unless replaced.
    void readCard(const CardReading::Photo &photo);
    void setCardReader(CardReading::Reader reader);
    CardReading *cardReading() const { return m_cardReading; }
    // Asks for a photo of a card and reads it; cancelling ends quietly.
    void chooseCardPhoto();
    // A drop on the form: the first photo in it is read. Returns whether the drop was taken.
    bool dropPhotos(const QMimeData *mime);

Q_SIGNALS:
    void draftEdited(const Contact &draft);
    void saveRequested();
    void cancelRequested();
    void discardRequested();
    void pasteListRequested();
    void deleteRequested(const Contact &person);
    // The focus left a field in a way that fills the draft from what was typed.
    void fillRequested(PersonForm::Fill fill);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void build();
    void buildBar(QVBoxLayout *outer);
    QWidget *buildPage(QVBoxLayout *outer);
    void buildFields();
    void buildHeader(QWidget *content, QVBoxLayout *form);
    void buildMetSection(QVBoxLayout *form);
    void buildCareSection(QVBoxLayout *form);
    void buildCirclesSection(QVBoxLayout *form);
    void buildTouchSection(QVBoxLayout *form);
    void buildProfilesSection(QVBoxLayout *form);
    void cardRead(const std::optional<CardReader::Card> &card, const QString &failure);
    static std::optional<CardReading::Photo> photoIn(const QMimeData *mime);
    QWidget *section(const QString &title, QWidget *content);
    QWidget *row(const QString &label, QWidget *field, bool alignTop);
    void edit(const std::function<void(Contact &)> &change);
    void refresh();
    void refreshNoticeArea();
    void refreshLinks();
    void focusMoved(std::optional<PersonForm::Field> now);

    std::optional<Contact> m_draft;
    bool m_isNew = true;
    std::optional<QString> m_saveError;
    QStringList m_known;
    std::weak_ptr<const Network> m_knownFrom;
    std::optional<PersonForm::Field> m_focus;
    bool m_refreshing = false;

    QScrollArea *m_scroll;
    Avatar *m_avatar;
    QHash<PersonForm::Field, EditField *> m_fields;
    NoteEditor *m_context;
    NoteEditor *m_notes;
    TagsField *m_tags;
    CirclesField *m_circles;
    QComboBox *m_target;
    QWidget *m_linkRows;
    QVBoxLayout *m_linkRowLayout;
    QStringList m_shownLinks;
    LinkPasteRow *m_linkPaste;
    FindThemOnRow *m_findThemOn;
    QPushButton *m_delete;
    QPushButton *m_save;
    QPushButton *m_cancel;
    InlineNotice *m_noticeView;
    QWidget *m_hint;
    TextAction *m_pasteList;
    TextAction *m_scanCard;
    PassingNotice *m_notice;
    CardReading *m_cardReading = nullptr;
    QPointer<QMessageBox> m_discardDialog;
};

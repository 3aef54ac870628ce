#pragma once

class QPushButton;
class QString;
class QWidget;

// Buttons of the look. A prominent button is filled with the warm fill under white text (the primary
// action of a sheet or card) and follows the appearance; a borderless one shows only its label.
void makeProminent(QPushButton *button);
void makeBorderless(QPushButton *button);

// The page's main action when `on` holds: the prominent look, filled with the warm accent. Otherwise
// the desktop's ordinary bordered button, untinted. Called again with another value, it switches the
// look at the next redraw; it binds no key.
void prominentWhen(QPushButton *button, bool on);

// A plain bordered button at the small control size, as wide as its label, which never becomes its
// window's default button.
QPushButton *newSmallButton(const QString &title, QWidget *parent);

class QMessageBox;

// Widens a question box so its window title shows whole in the title bar ("Delete Ada Lovelace-
// Byron?"): a message box sizes itself by its text alone, and the title bar cuts what is wider.
void fitTitle(QMessageBox *box);

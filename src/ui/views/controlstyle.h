#pragma once

class QPushButton;

// Buttons of the look. A prominent button is filled with the warm fill under white text (the primary
// action of a sheet or card) and follows the appearance; a borderless one shows only its label.
void makeProminent(QPushButton *button);
void makeBorderless(QPushButton *button);

#pragma once

class QMessageBox;

// Every message box shows its texts as plain text, so a name with markup in it ("<b>Launch</b>")
// reads as it was typed. Sets the box's own text plain at once, and its informative text (a label
// Qt makes on first use, rich text when it looks like markup) whenever the box is shown.
// Returns the box.
QMessageBox *plainMessageBox(QMessageBox *box);

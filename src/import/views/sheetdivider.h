#pragma once

class QFrame;
class QWidget;

// A one-pixel rule across a sheet in the theme's hairline colour, between its sections.
QFrame *newSheetDivider(QWidget *parent);

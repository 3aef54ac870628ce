#pragma once

#include "people/views/textaction.h"

class WrappedText;

// "Show more" under a long text that shows only its start: it lays out more of the text at each
// click, and is there only while there is more to show.
class ShowMoreButton : public TextAction
{
    Q_OBJECT

public:
    ShowMoreButton(WrappedText *text, QWidget *parent);

private:
    void follow();

    WrappedText *m_text;
};

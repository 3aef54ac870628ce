#pragma once

#include "aiapps/aiappspane.h"

#include <QWidget>

class QLabel;
class SymbolView;

// An app row's label: the app's icon in a 28-point frame, its name, and under it the detail line in
// the small secondary style, after a check mark while the app is connected.
class AppLabelView : public QWidget
{
    Q_OBJECT

public:
    explicit AppLabelView(const AppLabel &label, QWidget *parent = nullptr);

    void setLabel(const AppLabel &label);
    QString detailText() const;

private:
    void refreshFonts();

    QLabel *m_icon = nullptr;
    SymbolView *m_symbol = nullptr;
    QLabel *m_name = nullptr;
    SymbolView *m_check = nullptr;
    QLabel *m_detail = nullptr;
    AppLabel m_label;
};

#pragma once
#include <QLabel>
#include <QPalette>

namespace app {

// The red notes of the window and its pages.
inline QLabel* redNote(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(pal);
    return l;
}

} // namespace app

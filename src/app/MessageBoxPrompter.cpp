/*
 * Shows each prompt as a modal message box and blocks until it is closed. The three methods share
 * one helper and differ only in icon and buttons; only the question uses the result.
 */
#include "app/MessageBoxPrompter.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {

// Button captions are set here rather than through a Qt translation, so the boxes read in
// Chinese on machines without Qt's translation files.
int showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // button() gives null for a button the box was not given, so each caption is set only where it
    // applies.
    if (auto* b = box.button(QMessageBox::Ok))
        b->setText(QStringLiteral("确定"));
    if (auto* b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("是(&Y)"));
    if (auto* b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("否(&N)"));
    if (buttons & QMessageBox::Yes)
        box.setDefaultButton(QMessageBox::Yes);
    return box.exec();
}

} // namespace

void MessageBoxPrompter::info(const QString& text, const QString& title)
{
    showBox(m_parent.data(), QMessageBox::Information, title, text, QMessageBox::Ok);
}

void MessageBoxPrompter::error(const QString& text, const QString& title)
{
    showBox(m_parent.data(), QMessageBox::Critical, title, text, QMessageBox::Ok);
}

bool MessageBoxPrompter::ask(const QString& text, const QString& title)
{
    // Escape also counts as no, because Qt takes the single No button as the box's escape button.
    return showBox(m_parent.data(), QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

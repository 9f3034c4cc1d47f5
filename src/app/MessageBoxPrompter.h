#pragma once
#include <QPointer>
#include <QWidget>

#include "core/Prompter.h"

// The window's message boxes: plain boxes for info, the error box for errors and a Yes/No
// question for ask. The titles come from the callers ("提示", "错误信息", "询问", "请确认").
class MessageBoxPrompter : public core::Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void info(const QString& text, const QString& title = QStringLiteral("提示")) override;
    void error(const QString& text, const QString& title = QStringLiteral("错误信息")) override;
    bool ask(const QString& text, const QString& title = QStringLiteral("询问")) override;

private:
    QPointer<QWidget> m_parent;
};

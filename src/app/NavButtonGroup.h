#pragma once
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QStringList>

class QPushButton;
class QVBoxLayout;

// A navigation column: full-width bold buttons, one selected at a time. A click selects the
// item and then reports clicked(); the owner reads itemIndex() in its handler, so both groups
// of the window share one handler. The user may drag an item to another place; the selection
// stays with the item it was on.
class NavButtonGroup : public QFrame {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 42;

    explicit NavButtonGroup(const QStringList& captions, QWidget* parent = nullptr);

    int count() const { return int(m_buttons.size()); }
    QString caption(int index) const;
    QStringList captions() const;
    int indexOf(const QString& caption) const;

    // -1 when no item is selected.
    int itemIndex() const { return m_itemIndex; }
    void setItemIndex(int index);

    // Selects the item and reports the click, as a press of its button does.
    void clickItem(int index);
    // Moves an item to another position (what a drag does).
    void moveItem(int from, int to);

    QPushButton* button(int index) const { return m_buttons.value(index); }

Q_SIGNALS:
    void clicked();
    void itemMoved(int from, int to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int dropIndexAt(const QPoint& pos) const;
    void relayout();

    QVBoxLayout* m_layout = nullptr;
    QList<QPushButton*> m_buttons;
    int m_itemIndex = -1;
    QPoint m_pressPos;
    QPushButton* m_pressed = nullptr;
};

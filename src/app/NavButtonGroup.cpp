/*
 * Keeps a column of checkable buttons in which at most one is checked, and lets the user reorder
 * them by dragging. The constructor puts an event filter on each button; a left press followed by
 * enough movement starts a drag that carries the button's index, and the drop hands that index and
 * the place under the pointer to moveItem. m_buttons is the order that counts: relayout copies it
 * into the layout, and m_itemIndex is a position in it.
 */
#include "app/NavButtonGroup.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kMime = QStringLiteral("application/x-vexa-nav-item");
}

NavButtonGroup::NavButtonGroup(const QStringList& captions, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(1);
    QFont bold = font();
    bold.setBold(true);
    for (const QString& text : captions) {
        auto* b = new QPushButton(text, this);
        b->setCheckable(true);
        b->setFont(bold);
        b->setFixedHeight(ItemHeight);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->installEventFilter(this);
        // The lambda keeps the button and looks its index up at the click, because moveItem can
        // have changed the index since.
        connect(b, &QPushButton::clicked, this, [this, b] { clickItem(int(m_buttons.indexOf(b))); });
        m_buttons << b;
    }
    relayout();
}

QString NavButtonGroup::caption(int index) const
{
    const QPushButton* b = m_buttons.value(index);
    return b ? b->text() : QString();
}

QStringList NavButtonGroup::captions() const
{
    QStringList out;
    for (const QPushButton* b : m_buttons)
        out << b->text();
    return out;
}

int NavButtonGroup::indexOf(const QString& caption) const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->text() == caption)
            return i;
    return -1;
}

void NavButtonGroup::setItemIndex(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    m_itemIndex = index;
    // A checkable button toggles itself on a click, so clicking the selected one has just
    // unchecked it; setting every button puts the check back. setChecked does not emit clicked, so
    // this cannot loop into clickItem.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == index);
}

void NavButtonGroup::clickItem(int index)
{
    if (index < 0 || index >= count())
        return;
    setItemIndex(index);
    Q_EMIT clicked();
}

void NavButtonGroup::moveItem(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    // The selected button is remembered by pointer, since the move shifts indexes. With A, B, C
    // and B selected (1), moveItem(0, 2) gives B, C, A and the selection becomes 0.
    QPushButton* selected = m_buttons.value(m_itemIndex);
    m_buttons.move(from, to);
    m_itemIndex = selected ? int(m_buttons.indexOf(selected)) : -1;
    relayout();
    Q_EMIT itemMoved(from, to);
}

void NavButtonGroup::relayout()
{
    // Deleting the layout's item leaves the button alive, as the frame is its parent. The stretch
    // goes too and is added again last.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    for (QPushButton* b : m_buttons)
        m_layout->addWidget(b);
    m_layout->addStretch(1);
}

bool NavButtonGroup::eventFilter(QObject* watched, QEvent* event)
{
    auto* b = qobject_cast<QPushButton*>(watched);
    if (!b || !m_buttons.contains(b))
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            m_pressed = b;
            m_pressPos = me->position().toPoint();
        }
    } else if (event->type() == QEvent::MouseMove && m_pressed == b) {
        auto* me = static_cast<QMouseEvent*>(event);
        if ((me->buttons() & Qt::LeftButton)
            && (me->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_pressed = nullptr;
            // The press already reached the button; it is raised by hand, as the drag takes the
            // release that would have done it.
            b->setDown(false);
            auto* mime = new QMimeData;
            mime->setData(kMime, QByteArray::number(m_buttons.indexOf(b)));
            auto* drag = new QDrag(this);
            drag->setMimeData(mime);
            drag->setPixmap(b->grab());
            drag->exec(Qt::MoveAction);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_pressed = nullptr;
    }
    return QFrame::eventFilter(watched, event);
}

void NavButtonGroup::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this && event->mimeData()->hasFormat(kMime))
        event->acceptProposedAction();
}

void NavButtonGroup::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this && event->mimeData()->hasFormat(kMime))
        event->acceptProposedAction();
}

void NavButtonGroup::dropEvent(QDropEvent* event)
{
    if (event->source() != this || !event->mimeData()->hasFormat(kMime))
        return;
    const int from = event->mimeData()->data(kMime).toInt();
    moveItem(from, dropIndexAt(event->position().toPoint()));
    event->acceptProposedAction();
}

int NavButtonGroup::dropIndexAt(const QPoint& pos) const
{
    // Takes the first button whose bottom lies below the pointer, so a gap counts to the button
    // after it, and the space under the last button to the last one.
    for (int i = 0; i < m_buttons.size(); ++i)
        if (pos.y() < m_buttons[i]->geometry().bottom())
            return i;
    return count() - 1;
}

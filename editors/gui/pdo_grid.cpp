#include "editors/gui/pdo_grid.h"

#include "widgets/gui/frame_overlay.h"
#include "widgets/gui/sans_font.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaProperty>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <algorithm>

namespace strovane::editors {

namespace {

const QColor kEntryColumnColor{206, 255, 206};
constexpr int kNumberColumnWidth = 64;
constexpr int kEntryColumnWidths[] = {75, 75, 200};
constexpr int kRowHeight = 21;
// Where a cell's text starts: the item views' own margin, so titles line up with the cells.
constexpr int kTextIndent = 3;

QFont gridFont() {
    QFont font(widgets::sansSerifFamily(QStringLiteral("Tahoma")));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Headers that look like the grid's fixed cells: bold on the button face, left-aligned, the grid
// lines on their right and bottom; they take no clicks.
void setUpHeader(QHeaderView* header, const QColor& face, const QColor& text, const QColor& line,
                 const QColor& empty) {
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(1);
    header->setStyleSheet(
        QStringLiteral("QHeaderView { background-color: %5; border: none; }"
                       "QHeaderView::section { background-color: %1; color: %2; border: none;"
                       " border-right: 1px solid %3; border-bottom: 1px solid %3;"
                       " padding: 0px 0px 0px %4px; font-weight: bold; }")
            .arg(face.name(), text.name(), line.name())
            .arg(kTextIndent)
            .arg(empty.name()));
}

// Hands a cell editor's text to the grid as an edit, so that it joins the undo history.
class CellDelegate final : public QStyledItemDelegate {
public:
    explicit CellDelegate(PdoGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const QString text = editor->metaObject()->userProperty().read(editor).toString();
        m_grid->editCell(index.column() + 1, index.row() + 1, text);
    }

private:
    PdoGrid* m_grid;
};

} // namespace

PdoGrid::PdoGrid(QWidget* parent) : QTableWidget(parent), m_corner(new QLabel(this)) {
    setFont(gridFont());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    widgets::keepFrameOnTop(this); // whole borders at 125 % and 150 %
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setCornerButtonEnabled(false);

    QStyleOptionViewItem option;
    option.initFrom(this);
    const QColor line =
        QColor::fromRgb(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const QColor face = palette().color(QPalette::Button);
    const QColor text = palette().color(QPalette::ButtonText);
    // Past the last row or column the grid shows the window colour, as the cells' own area does.
    const QColor empty = palette().color(QPalette::Base);
    setUpHeader(horizontalHeader(), face, text, line, empty);
    setUpHeader(verticalHeader(), face, text, line, empty);
    horizontalHeader()->setFixedHeight(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(kNumberColumnWidth);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    m_corner->setObjectName(QStringLiteral("numberTitle"));
    m_corner->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: none;"
                                           " border-right: 1px solid %3; border-bottom: 1px solid %3;"
                                           " padding-left: %4px; font-weight: bold; }")
                                .arg(face.name(), text.name(), line.name())
                                .arg(kTextIndent - 2)); // a label draws its text further in
    m_corner->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Only while the grid itself has the focus: a cell editor keeps its own keys.
    using Keys = QList<QKeySequence>;
    QAction* undo = m_undo.createUndoAction(this, QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setShortcuts(QKeySequence::Undo);
    m_actions[static_cast<std::size_t>(Action::Undo)] = undo;
    QAction* redo = m_undo.createRedoAction(this, QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("redoAction"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    m_actions[static_cast<std::size_t>(Action::Redo)] = redo;
    createAction(Action::Cut, QStringLiteral("cutAction"), QStringLiteral("Cu&t"),
                 QKeySequence::keyBindings(QKeySequence::Cut), [this] { cut(); });
    createAction(Action::Copy, QStringLiteral("copyAction"), QStringLiteral("&Copy"),
                 QKeySequence::keyBindings(QKeySequence::Copy), [this] { copy(); });
    createAction(Action::Paste, QStringLiteral("pasteAction"), QStringLiteral("&Paste"),
                 QKeySequence::keyBindings(QKeySequence::Paste), [this] { paste(); });
    createAction(Action::Clear, QStringLiteral("clearAction"), QStringLiteral("C&lear Cells"),
                 Keys{QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)},
                 [this] { clearSelectedCells(); });
    createAction(Action::InsertRow, QStringLiteral("insertRowAction"), QStringLiteral("&Insert Row Above"),
                 Keys{QKeySequence(Qt::Key_Insert)}, [this] { insertRowAbove(); });
    createAction(Action::AddRow, QStringLiteral("addRowAction"), QStringLiteral("&Add Row at End"),
                 Keys{QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                 [this] { addRow(); });
    createAction(Action::DeleteRows, QStringLiteral("deleteRowsAction"), QStringLiteral("&Delete Rows"),
                 Keys{QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                 [this] { deleteSelectedRows(); });
    createAction(Action::MoveRowUp, QStringLiteral("moveRowUpAction"), QStringLiteral("Move Row &Up"),
                 Keys{QKeySequence(Qt::ALT | Qt::Key_Up)}, [this] { moveCurrentRow(-1); });
    createAction(Action::MoveRowDown, QStringLiteral("moveRowDownAction"), QStringLiteral("Move Row Do&wn"),
                 Keys{QKeySequence(Qt::ALT | Qt::Key_Down)}, [this] { moveCurrentRow(1); });
    for (QAction* a : m_actions) {
        a->setShortcutContext(Qt::WidgetShortcut);
        QWidget::addAction(a);
    }
}

PdoGrid::~PdoGrid() {
    // The undo history owns the items of deleted rows; it goes before the table.
    m_undo.clear();
}

QString PdoGrid::cellText(int column, int row) const {
    if (column == 0 && row == 0)
        return m_corner->text();
    if (row == 0) {
        const QTableWidgetItem* title = horizontalHeaderItem(column - 1);
        return title ? title->text() : QString();
    }
    if (column == 0)
        return row <= rowCount() ? model()->headerData(row - 1, Qt::Vertical).toString() : QString();
    const QTableWidgetItem* cell = item(row - 1, column - 1);
    return cell ? cell->text() : QString();
}

void PdoGrid::setCellText(int column, int row, const QString& text) {
    if (column < 0 || row < 0 || column > columnCount() || row > rowCount())
        return;
    if (column == 0 && row == 0)
        m_corner->setText(text);
    else if (row == 0)
        setHorizontalHeaderItem(column - 1, new QTableWidgetItem(text));
    else if (column == 0)
        return; // the header view numbers the rows, so they stay right as rows come and go
    else if (QTableWidgetItem* cell = item(row - 1, column - 1))
        cell->setText(text);
}

QTableWidgetItem* PdoGrid::makeItem(int column) const {
    auto* cell = new QTableWidgetItem(QString());
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    cell->setBackground(column == 0 || column == 1 ? kEntryColumnColor : palette().color(QPalette::Base));
    return cell;
}

void PdoGrid::resetCells(int columns, int rows) {
    commitOpenEditor();
    m_undo.clear();
    const int entryColumns = std::max(columns - 1, 0);
    const int entryRowCount = std::max(rows - 1, 0);
    setColumnCount(entryColumns);
    setRowCount(entryRowCount);
    m_corner->clear();
    for (int c = 0; c < entryColumns; ++c) {
        if (c < int(std::size(kEntryColumnWidths)))
            setColumnWidth(c, kEntryColumnWidths[c]);
        setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
        for (int r = 0; r < entryRowCount; ++r)
            setItem(r, c, makeItem(c));
    }
    setCurrentCell(entryRowCount > 0 && entryColumns > 0 ? 0 : -1,
                   entryRowCount > 0 && entryColumns > 0 ? 0 : -1);
}

void PdoGrid::finishLoading() {
    appendMissingRows();
    m_undo.clear();
    m_undo.setClean();
}

QPoint PdoGrid::currentCellPosition() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? QPoint(current.column() + 1, current.row() + 1) : QPoint();
}

void PdoGrid::setCurrentCellPosition(int column, int row) {
    if (column < 1 || row < 1 || column > columnCount() || row > rowCount())
        return;
    setCurrentCell(row - 1, column - 1);
    scrollTo(currentIndex());
}

void PdoGrid::commitOpenEditor() {
    if (state() != QAbstractItemView::EditingState)
        return;
    // The viewport's only children are the cell editors; at most one is open.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible())
            continue;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
}

void PdoGrid::createAction(Action which, const QString& name, const QString& text,
                           const QList<QKeySequence>& keys, std::function<void()> run) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_actions[static_cast<std::size_t>(which)] = action;
}

void PdoGrid::notify(const QString& text) const {
    if (m_notify)
        m_notify(text);
}

QModelIndex PdoGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int rows = rowCount();
    const int columns = columnCount();
    if (rows < 1 || columns < 1)
        return {};
    const QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : 0;
    switch (action) {
    case MoveNext:
        // Past the last entry of a row to the first of the next; past the end out of the grid.
        if (++column >= columns) {
            column = 0;
            if (++row >= rows)
                return {};
        }
        break;
    case MovePrevious:
        if (--column < 0) {
            column = columns - 1;
            if (--row < 0)
                return {};
        }
        break;
    case MoveHome:
        column = 0;
        if (modifiers & Qt::ControlModifier)
            row = 0;
        break;
    case MoveEnd:
        column = columns - 1;
        if (modifiers & Qt::ControlModifier)
            row = rows - 1;
        break;
    default:
        return QTableWidget::moveCursor(action, modifiers);
    }
    return model()->index(row, column, rootIndex());
}

bool PdoGrid::focusNextPrevChild(bool next) {
    // Tab on the last cell (Shift+Tab on the first) goes on to the dialog's next control.
    if (state() != QAbstractItemView::EditingState &&
        !moveCursor(next ? MoveNext : MovePrevious, {}).isValid())
        return QWidget::focusNextPrevChild(next);
    return QTableWidget::focusNextPrevChild(next);
}

void PdoGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if ((next || hint == QAbstractItemDelegate::EditPreviousItem) &&
        !moveCursor(next ? MoveNext : MovePrevious, {}).isValid()) {
        // Tab out of the last cell's editor: the text is taken, the focus goes on.
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        QWidget::focusNextPrevChild(next);
        return;
    }
    QTableWidget::closeEditor(editor, hint);
}

void PdoGrid::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        QWidget::focusNextPrevChild(!back);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        contextMenuEvent(&menuEvent);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void PdoGrid::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse) {
        // From the keyboard: under the cursor's cell, as far as it is in sight.
        const QRect cell = visualRect(currentIndex()).intersected(viewport()->rect());
        at = viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("gridMenu"));
    const std::initializer_list<std::initializer_list<Action>> groups = {
        {Action::Undo, Action::Redo},
        {Action::Cut, Action::Copy, Action::Paste, Action::Clear},
        {Action::InsertRow, Action::AddRow, Action::DeleteRows, Action::MoveRowUp, Action::MoveRowDown},
    };
    for (const auto& group : groups) {
        if (!menu.isEmpty())
            menu.addSeparator();
        for (Action a : group)
            menu.addAction(action(a));
    }
    menu.exec(at);
    event->accept();
}

void PdoGrid::updateGeometries() {
    QTableWidget::updateGeometries();
    // Over the corner where the headers meet, in the frame.
    const QRect area = viewport()->geometry();
    m_corner->setGeometry(area.left() - verticalHeader()->width(), area.top() - horizontalHeader()->height(),
                          verticalHeader()->width(), horizontalHeader()->height());
    m_corner->raise();
}

} // namespace strovane::editors

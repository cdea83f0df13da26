#pragma once

#include <QTableWidget>
#include <QUndoStack>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QLabel;

namespace strovane::editors {

// The PDO editors' grid: a fixed header row of column titles and a fixed column of row numbers
// (real headers, so assistive technology reads them as the table's headers), the entry cells
// edited in place as plain text. Cells are addressed as (column, row) with the header row and
// number column counted: row 0 holds the titles, column 0 the numbers, row 1 is the first entry.
// Rows that do not fit scroll under the header row, which stays in sight.
//
// It edits like a spreadsheet: an empty row always follows the last filled one (up to the
// table's row limit), rows are inserted, deleted and moved, cells cleared, copied and pasted as
// tab-separated text, and every change goes through one undo history.
class PdoGrid : public QTableWidget {
    Q_OBJECT
public:
    // The editing actions; each is on the widget with its shortcuts and in its context menu.
    enum class Action {
        Undo,
        Redo,
        Cut,
        Copy,
        Paste,
        Clear,
        InsertRow,
        AddRow,
        DeleteRows,
        MoveRowUp,
        MoveRowDown,
    };

    explicit PdoGrid(QWidget* parent = nullptr);
    ~PdoGrid() override;

    // The cell's text (a title or number for row 0 or column 0); empty outside the grid.
    QString cellText(int column, int row) const;
    // Puts text into a cell as it is loaded: no edit to undo, no change to the rows. The number
    // column numbers itself and ignores it.
    void setCellText(int column, int row, const QString& text);

    // Sets the size, counted with the header row and number column, wipes every cell and forgets
    // the edits: the headers bold on the button face, the COB-ID and Dimension columns green, the
    // Mnemonic column on the window colour.
    void resetCells(int columns, int rows);
    // Once the loaded texts are in: adds the empty row after the last filled one and counts the
    // grid as unchanged.
    void finishLoading();

    // Entry rows (without the header row).
    int entryRows() const { return rowCount(); }
    // The entry cell under the cursor as (column, row) counted like cellText(); (0, 0) when none.
    QPoint currentCellPosition() const;
    // Moves the cursor to the entry cell (column >= 1, row >= 1) and shows it.
    void setCurrentCellPosition(int column, int row);

    // Takes the text of a cell editor that is still open into its cell.
    void commitOpenEditor();

    // Where the grid says what it refuses, such as rows past the limit.
    void setNotifier(std::function<void(const QString&)> notify) { m_notify = std::move(notify); }

    QAction* action(Action which) const { return m_actions[static_cast<std::size_t>(which)]; }
    QUndoStack* undoStack() { return &m_undo; }
    // True when an edit is in the grid that the undo history has not taken back.
    bool hasChanges() const { return !m_undo.isClean(); }

    // The edits, each one step of the undo history. Rows and columns count like cellText().
    // Sets an entry cell's text as if typed.
    void editCell(int column, int row, const QString& text);
    // The selected cells (their bounding block), or the cursor's cell, as tab-separated text.
    QString selectedText() const;
    // Pastes tab-separated text from the selection's top left cell, growing the table as far as
    // the row limit; one cell's text fills every selected cell.
    void pasteText(const QString& text);
    void copy();
    void cut();
    void paste();
    void clearSelectedCells();
    // An empty row above the cursor's row.
    void insertRowAbove();
    // The cursor to the empty row after the last filled one.
    void addRow();
    // Removes every row that holds a selected cell.
    void deleteSelectedRows();
    // Swaps the cursor's row with the one above (-1) or below (+1).
    void moveCurrentRow(int step);

protected:
    // Tab walks the entry cells row by row (Shift+Tab back); past either end it leaves the grid.
    // Home and End go to the row's first and last entry (with Ctrl, the table's).
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Ctrl+Tab and Ctrl+Shift+Tab leave the grid for the dialog's next or previous control;
    // Shift+F10 opens the context menu.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void updateGeometries() override;

private:
    using RowItems = std::vector<QTableWidgetItem*>;
    struct CellChange {
        int row, column; // model coordinates
        QString before, after;
    };

    QTableWidgetItem* makeItem(int column) const;
    void createAction(Action which, const QString& name, const QString& text, const QList<QKeySequence>& keys,
                      std::function<void()> run);
    // Rows up to and including the last one with text; 0 when every row is empty.
    int filledRows() const;
    void appendEmptyRows(int count);
    void removeLastRows(int count);
    // Appends the rows the grid lacks: ten at the least and an empty one after the last filled
    // one (none past the limit); returns how many.
    int appendMissingRows();
    RowItems takeRow(int row);
    void putRow(int row, const RowItems& items);
    // Pushes one undoable step; after `apply` the missing rows are appended, before `revert`
    // they are removed again.
    void pushEdit(const QString& text, std::function<void()> apply, std::function<void()> revert);
    void clearCells(const QString& text);
    void changeCells(const QString& text, std::vector<CellChange> changes, int rowsNeeded);
    void selectBlock(int top, int left, int bottom, int right);
    // The selected cells' bounding block as (top, left, bottom, right), or the cursor's cell.
    std::array<int, 4> selectionBlock() const;
    void notify(const QString& text) const;

    // The title of the number column, drawn in the corner where the headers meet.
    QLabel* m_corner;
    QUndoStack m_undo;
    std::array<QAction*, 11> m_actions{};
    std::function<void(const QString&)> m_notify;
};

} // namespace strovane::editors

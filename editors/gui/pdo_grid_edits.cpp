// The grid's edits: each one step of the undo history, and the rows it needs around them.
#include "editors/gui/pdo_grid.h"
#include "editors/gui/tab_separated_text.h"
#include "project/pdo_checks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUndoCommand>
#include <algorithm>
#include <memory>
#include <set>

namespace strovane::editors {

namespace {

constexpr int kMinRows = static_cast<int>(project::kPdoEditorMinRows);
constexpr int kMaxRows = static_cast<int>(project::kPdoTableMaxRows);

QString rowLimitText() {
    return QStringLiteral("A PDO table holds at most %1 rows.").arg(kMaxRows);
}

class GridEdit final : public QUndoCommand {
public:
    GridEdit(const QString& text, std::function<void()> redo, std::function<void()> undo)
        : QUndoCommand(text), m_redo(std::move(redo)), m_undo(std::move(undo)) {}
    void redo() override { m_redo(); }
    void undo() override { m_undo(); }

private:
    std::function<void()> m_redo, m_undo;
};

} // namespace

int PdoGrid::filledRows() const {
    for (int r = rowCount() - 1; r >= 0; --r)
        for (int c = 0; c < columnCount(); ++c)
            if (const QTableWidgetItem* cell = item(r, c); cell && !cell->text().isEmpty())
                return r + 1;
    return 0;
}

void PdoGrid::appendEmptyRows(int count) {
    const int first = rowCount();
    setRowCount(first + count);
    for (int r = first; r < first + count; ++r)
        for (int c = 0; c < columnCount(); ++c)
            setItem(r, c, makeItem(c));
}

void PdoGrid::removeLastRows(int count) {
    setRowCount(std::max(rowCount() - count, 0));
}

int PdoGrid::appendMissingRows() {
    const int filled = filledRows();
    const int wanted = std::max(kMinRows, filled < kMaxRows ? filled + 1 : filled);
    const int missing = wanted - rowCount();
    if (missing <= 0)
        return 0;
    appendEmptyRows(missing);
    return missing;
}

PdoGrid::RowItems PdoGrid::takeRow(int row) {
    RowItems items;
    for (int c = 0; c < columnCount(); ++c)
        items.push_back(takeItem(row, c));
    return items;
}

void PdoGrid::putRow(int row, const RowItems& items) {
    for (int c = 0; c < static_cast<int>(items.size()); ++c)
        setItem(row, c, items[c]);
}

void PdoGrid::pushEdit(const QString& text, std::function<void()> apply, std::function<void()> revert) {
    auto appended = std::make_shared<int>(0);
    m_undo.push(new GridEdit(
        text,
        [this, apply = std::move(apply), appended] {
            apply();
            *appended = appendMissingRows();
        },
        [this, revert = std::move(revert), appended] {
            removeLastRows(*appended);
            revert();
        }));
}

void PdoGrid::selectBlock(int top, int left, int bottom, int right) {
    bottom = std::min(bottom, rowCount() - 1);
    top = std::min(top, bottom);
    if (top < 0 || left < 0)
        return;
    selectionModel()->setCurrentIndex(model()->index(top, left), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(model()->index(top, left), model()->index(bottom, right)),
                             QItemSelectionModel::ClearAndSelect);
    scrollTo(currentIndex());
}

std::array<int, 4> PdoGrid::selectionBlock() const {
    const QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty()) {
        const QModelIndex current = currentIndex();
        if (!current.isValid())
            return {-1, -1, -1, -1};
        return {current.row(), current.column(), current.row(), current.column()};
    }
    std::array<int, 4> block{rowCount(), columnCount(), -1, -1};
    for (const QModelIndex& index : selected) {
        block[0] = std::min(block[0], index.row());
        block[1] = std::min(block[1], index.column());
        block[2] = std::max(block[2], index.row());
        block[3] = std::max(block[3], index.column());
    }
    return block;
}

void PdoGrid::changeCells(const QString& text, std::vector<CellChange> changes, int rowsNeeded) {
    if (changes.empty() && rowsNeeded <= rowCount())
        return;
    std::array<int, 4> block{rowsNeeded - 1, columnCount() - 1, 0, 0};
    for (const CellChange& change : changes) {
        block[0] = std::min(block[0], change.row);
        block[1] = std::min(block[1], change.column);
        block[2] = std::max(block[2], change.row);
        block[3] = std::max(block[3], change.column);
    }
    auto grown = std::make_shared<int>(0);
    auto shared = std::make_shared<std::vector<CellChange>>(std::move(changes));
    pushEdit(
        text,
        [this, shared, grown, rowsNeeded, block] {
            *grown = std::max(rowsNeeded - rowCount(), 0);
            appendEmptyRows(*grown);
            for (const CellChange& change : *shared)
                item(change.row, change.column)->setText(change.after);
            selectBlock(block[0], block[1], block[2], block[3]);
        },
        [this, shared, grown, block] {
            const int kept = rowCount() - *grown;
            for (const CellChange& change : *shared)
                if (change.row < kept)
                    item(change.row, change.column)->setText(change.before);
            removeLastRows(*grown);
            selectBlock(block[0], block[1], block[2], block[3]);
        });
}

void PdoGrid::editCell(int column, int row, const QString& text) {
    QTableWidgetItem* cell = column >= 1 && row >= 1 ? item(row - 1, column - 1) : nullptr;
    if (!cell || cell->text() == text)
        return;
    changeCells(QStringLiteral("Edit Cell"), {{row - 1, column - 1, cell->text(), text}}, 0);
}

QString PdoGrid::selectedText() const {
    const auto [top, left, bottom, right] = selectionBlock();
    QList<QStringList> rows;
    for (int r = top; r >= 0 && r <= bottom; ++r) {
        QStringList cells;
        for (int c = left; c <= right; ++c) {
            const QTableWidgetItem* cell = item(r, c);
            cells << (cell ? cell->text() : QString());
        }
        rows << cells;
    }
    return rows.isEmpty() ? QString() : toTabSeparated(rows);
}

void PdoGrid::pasteText(const QString& text) {
    const QList<QStringList> rows = fromTabSeparated(text);
    const auto [top, left, bottom, right] = selectionBlock();
    if (rows.isEmpty() || top < 0)
        return;
    std::vector<CellChange> changes;
    if (rows.size() == 1 && rows.front().size() == 1 && (bottom > top || right > left)) {
        // One cell's text into every selected cell.
        for (const QModelIndex& index : selectedIndexes())
            changes.push_back({index.row(), index.column(), item(index.row(), index.column())->text(),
                               rows.front().front()});
        changeCells(QStringLiteral("Paste"), std::move(changes), 0);
        return;
    }
    const int limit = std::max(kMaxRows, rowCount());
    bool rowsLeftOut = false;
    bool cellsLeftOut = false;
    int rowsNeeded = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const int r = top + i;
        if (r >= limit) {
            rowsLeftOut = true;
            break;
        }
        for (int j = 0; j < rows[i].size(); ++j) {
            const int c = left + j;
            if (c >= columnCount()) {
                cellsLeftOut = cellsLeftOut || !rows[i][j].isEmpty();
                break;
            }
            const QTableWidgetItem* cell = r < rowCount() ? item(r, c) : nullptr;
            changes.push_back({r, c, cell ? cell->text() : QString(), rows[i][j]});
        }
        rowsNeeded = r + 1;
    }
    changeCells(QStringLiteral("Paste"), std::move(changes), rowsNeeded);
    QStringList leftOut;
    if (rowsLeftOut)
        leftOut << QStringLiteral(
                       "A PDO table holds at most %1 rows: the pasted rows after row %1 were left out.")
                       .arg(limit);
    if (cellsLeftOut)
        leftOut << QStringLiteral(
            "The table has no column right of the Mnemonic: the pasted cells past it were "
            "left out.");
    if (!leftOut.isEmpty())
        notify(leftOut.join(QLatin1Char('\n')));
}

void PdoGrid::copy() {
    const QString text = selectedText();
    if (!text.isNull())
        QGuiApplication::clipboard()->setText(text);
}

void PdoGrid::paste() {
    pasteText(QGuiApplication::clipboard()->text());
}

void PdoGrid::clearSelectedCells() {
    clearCells(QStringLiteral("Clear"));
}

void PdoGrid::clearCells(const QString& text) {
    QModelIndexList cells = selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells << currentIndex();
    std::vector<CellChange> changes;
    for (const QModelIndex& index : cells)
        if (const QString old = item(index.row(), index.column())->text(); !old.isEmpty())
            changes.push_back({index.row(), index.column(), old, QString()});
    changeCells(text, std::move(changes), 0);
}

void PdoGrid::cut() {
    copy();
    clearCells(QStringLiteral("Cut"));
}

void PdoGrid::insertRowAbove() {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (filledRows() >= kMaxRows) {
        notify(rowLimitText());
        return;
    }
    const int row = current.row();
    const int column = current.column();
    // Past the limit only empty rows are left at the end; the last of them makes room.
    const bool dropLast = rowCount() + 1 > kMaxRows;
    pushEdit(
        QStringLiteral("Insert Row"),
        [this, row, column, dropLast] {
            QTableWidget::insertRow(row);
            for (int c = 0; c < columnCount(); ++c)
                setItem(row, c, makeItem(c));
            if (dropLast)
                removeLastRows(1);
            setCurrentCell(row, column);
        },
        [this, row, column, dropLast] {
            if (dropLast)
                appendEmptyRows(1);
            removeRow(row);
            setCurrentCell(row, column);
        });
}

void PdoGrid::addRow() {
    const int row = filledRows();
    if (row >= rowCount()) {
        notify(rowLimitText());
        return;
    }
    setCurrentCell(row, 0);
    scrollTo(currentIndex());
}

void PdoGrid::deleteSelectedRows() {
    std::set<int> chosen;
    for (const QModelIndex& index : selectedIndexes())
        chosen.insert(index.row());
    if (chosen.empty() && currentIndex().isValid())
        chosen.insert(currentIndex().row());
    if (chosen.empty())
        return;
    // The deleted rows' items, held here (and deleted with the step) while they are out of the table.
    struct Taken {
        std::vector<std::pair<int, RowItems>> rows;
        bool held = false;
        ~Taken() {
            if (held)
                for (auto& [row, items] : rows)
                    qDeleteAll(items);
        }
    };
    auto taken = std::make_shared<Taken>();
    for (int row : chosen)
        taken->rows.push_back({row, {}});
    const int column = std::max(currentIndex().column(), 0);
    pushEdit(
        QStringLiteral("Delete Rows"),
        [this, taken, column] {
            for (auto it = taken->rows.rbegin(); it != taken->rows.rend(); ++it) {
                it->second = takeRow(it->first);
                removeRow(it->first);
            }
            taken->held = true;
            setCurrentCell(std::min(taken->rows.front().first, rowCount() - 1), column);
        },
        [this, taken, column] {
            for (auto& [row, items] : taken->rows) {
                QTableWidget::insertRow(row);
                putRow(row, items);
            }
            taken->held = false;
            selectBlock(taken->rows.front().first, 0, taken->rows.back().first, columnCount() - 1);
            setCurrentCell(taken->rows.front().first, column, QItemSelectionModel::NoUpdate);
        });
}

void PdoGrid::moveCurrentRow(int step) {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const int from = current.row();
    const int to = from + step;
    const int column = current.column();
    if (to < 0 || to >= rowCount())
        return;
    const auto swap = [this, from, to] {
        const RowItems first = takeRow(from);
        const RowItems second = takeRow(to);
        putRow(from, second);
        putRow(to, first);
    };
    pushEdit(
        QStringLiteral("Move Row"),
        [this, swap, to, column] {
            swap();
            setCurrentCell(to, column);
        },
        [this, swap, from, column] {
            swap();
            setCurrentCell(from, column);
        });
}

} // namespace strovane::editors

#include "editors/gui/tab_separated_text.h"
#include "pdo_editor_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <ostream>

namespace {

using strovane::editors::fromTabSeparated;
using strovane::editors::PdoGrid;
using strovane::editors::toTabSeparated;
using strovane::testing::Editor;
using strovane::testing::editorName;
using strovane::testing::MessageRecorder;
using strovane::testing::PdoEditorFixture;
using strovane::testing::readFile;
using strovane::testing::Row;
using strovane::testing::writeFile;
using Action = PdoGrid::Action;

// ---- the clipboard's text form

struct TsvCase {
    const char* name;
    QString text;
    QList<QStringList> rows;
    bool writtenTheSame; // toTabSeparated(rows) gives `text` back
};

TEST(TabSeparatedText, ReadsAndWritesWhatSpreadsheetsPutOnTheClipboard) {
    const TsvCase cases[] = {
        {"one cell, bare", "0x181", {{"0x181"}}, true},
        {"rows end with a line break", "1\t2\ta\n3\t4\tb\n", {{"1", "2", "a"}, {"3", "4", "b"}}, true},
        {"last row without a line break", "1\t2\n3\t4", {{"1", "2"}, {"3", "4"}}, false},
        {"Windows line breaks", "1\t2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}, false},
        {"empty cells kept", "\t\tx\n\t\t\n", {{"", "", "x"}, {"", "", ""}}, true},
        {"quoted tab, line break and quote",
         "\"a\tb\"\t\"two\nlines\"\t\"say \"\"hi\"\"\"\n",
         {{"a\tb", "two\nlines", "say \"hi\""}},
         true},
        {"quoted single cell", "\"x\"\"y\"", {{"x\"y"}}, true},
        {"a quote inside a bare cell is text", "5\"\t6\n", {{"5\"", "6"}}, false},
        {"text after a closing quote is kept", "\"ab\"cd\n", {{"abcd"}}, false},
        {"nothing", "", {}, false},
    };
    for (const TsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromTabSeparated(c.text), c.rows);
        if (c.writtenTheSame) {
            EXPECT_EQ(toTabSeparated(c.rows), c.text);
        }
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(fromTabSeparated(toTabSeparated(c.rows)), c.rows) << "round trip";
        }
    }
}

// ---- the grid in its dialog

class PdoGridTest : public PdoEditorFixture {
protected:
    PdoGridTest() { create(Editor::Receive); }

    // Opens the editor on these rows with the grid focused and the cursor on row 1's COB-ID.
    void openWith(const std::vector<Row>& rows) {
        if (!rows.empty()) {
            std::string xml = "<" + root() + ">";
            for (const Row& r : rows)
                xml += strovane::testing::rowXml(r);
            writeFile(file(), xml + "</" + root() + ">");
        }
        open();
        m_dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
        m_grid->setFocus();
        m_grid->setCurrentCellPosition(1, 1);
    }
    // The grid's rows as "COB-ID|Dimension|Mnemonic", up to the last one with text.
    QStringList texts() const {
        QStringList rows;
        for (int r = 1; r <= m_grid->entryRows(); ++r)
            rows << QStringList{m_grid->cellText(1, r), m_grid->cellText(2, r), m_grid->cellText(3, r)}.join(
                '|');
        while (!rows.isEmpty() && rows.back() == "||")
            rows.removeLast();
        return rows;
    }
    void key(int k, Qt::KeyboardModifiers mods = {}) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        QTest::keyClick(focused, Qt::Key(k), mods);
        QCoreApplication::processEvents();
    }
    QLineEdit* openEditor() const {
        for (QLineEdit* e : m_grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // Selects the block of entry cells from (left, top) to (right, bottom), counted like cellText.
    void select(int left, int top, int right, int bottom) {
        m_grid->setCurrentCellPosition(left, top);
        m_grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, m_grid->rowCount() - 1, 2), false);
        m_grid->setRangeSelected(QTableWidgetSelectionRange(top - 1, left - 1, bottom - 1, right - 1), true);
    }
    static std::vector<Row> threeRows() { return {{"1", "1", "a"}, {"2", "2", "b"}, {"3", "3", "c"}}; }
};

TEST_F(PdoGridTest, AnEmptyRowAlwaysFollowsTheLastFilledRow) {
    openWith({});
    EXPECT_EQ(m_grid->entryRows(), 10);
    typeCell(3, 10, "last of ten");
    EXPECT_EQ(m_grid->entryRows(), 11);
    EXPECT_EQ(gridRow(11), QStringList({"11", "", "", ""}));
    typeCell(1, 11, "0x20B");
    EXPECT_EQ(m_grid->entryRows(), 12);
    EXPECT_EQ(m_grid->cellText(0, 12), "12") << "the new row is numbered";
    // Clearing the text again leaves the rows in place; they hold nothing that would be saved.
    typeCell(1, 11, "");
    EXPECT_EQ(m_grid->entryRows(), 12);
}

TEST_F(PdoGridTest, TheEmptyRowStopsAtTheRowLimit) {
    std::vector<std::string> numbers;
    for (int i = 1; i <= 254; ++i)
        numbers.push_back(std::to_string(i));
    std::vector<Row> rows;
    for (const std::string& n : numbers)
        rows.push_back({n.c_str(), "1", ""});
    openWith(rows);
    EXPECT_EQ(m_grid->entryRows(), 255);
    typeCell(1, 255, "255");
    EXPECT_EQ(m_grid->entryRows(), 255) << "no row 256";
    EXPECT_TRUE(m_messages.boxes.empty());
}

TEST_F(PdoGridTest, TabPastTheLastCellLeavesTheGridAndShiftTabFromTheFirstLeavesBackwards) {
    openWith({{"1", "1", "a"}});
    ASSERT_EQ(m_grid->entryRows(), 10);
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "from a cell editor" : "from the grid");
        m_grid->setFocus();
        m_grid->setCurrentCellPosition(3, 10);
        if (editing)
            QTest::keyClick(m_grid, Qt::Key_F2);
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), ok());
        EXPECT_EQ(m_grid->currentCellPosition(), QPoint(3, 10)) << "the cursor did not wrap to row 1";

        m_grid->setFocus();
        m_grid->setCurrentCellPosition(1, 1);
        if (editing)
            QTest::keyClick(m_grid, Qt::Key_F2);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), cancel());
        EXPECT_EQ(m_grid->currentCellPosition(), QPoint(1, 1));
    }
    EXPECT_EQ(texts(), QStringList{"1|1|a"}) << "no cell was typed over";
}

TEST_F(PdoGridTest, TabFromTheLastFilledRowGoesOnIntoTheEmptyRow) {
    openWith({});
    // Ten rows and four more by keys alone: the grid grows as each row is typed.
    for (int r = 1; r <= 14; ++r) {
        for (const QString& text :
             {QString::number(0x180 + r), QStringLiteral("8"), "m" + QString::number(r)}) {
            QTest::keyClicks(QApplication::focusWidget(), text);
            key(Qt::Key_Tab);
        }
    }
    EXPECT_EQ(m_grid->entryRows(), 15);
    EXPECT_EQ(m_grid->currentCellPosition(), QPoint(1, 15));
    EXPECT_EQ(texts().size(), 14);
    EXPECT_EQ(texts().back(), QString("%1|8|m14").arg(0x180 + 14));
}

TEST_F(PdoGridTest, EscapeInACellEndsOnlyThatEdit) {
    openWith({{"1", "1", "a"}});
    m_grid->setCurrentCellPosition(3, 1);
    QTest::keyClicks(m_grid, "typed");
    ASSERT_NE(openEditor(), nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(openEditor(), nullptr);
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), 0);
    EXPECT_EQ(m_grid->cellText(3, 1), "a");
    EXPECT_FALSE(m_grid->hasChanges());
}

// Every action: its name, its menu text and its keys.
TEST_F(PdoGridTest, ActionsAreNamedAndCarryTheirShortcuts) {
    struct Expected {
        Action action;
        const char* name;
        const char* text;
        QList<QKeySequence> keys;
    };
    const Expected cases[] = {
        {Action::Undo, "undoAction", "Undo", QKeySequence::keyBindings(QKeySequence::Undo)},
        {Action::Redo, "redoAction", "Redo", {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}},
        {Action::Cut, "cutAction", "Cu&t", QKeySequence::keyBindings(QKeySequence::Cut)},
        {Action::Copy, "copyAction", "&Copy", QKeySequence::keyBindings(QKeySequence::Copy)},
        {Action::Paste, "pasteAction", "&Paste", QKeySequence::keyBindings(QKeySequence::Paste)},
        {Action::Clear, "clearAction", "C&lear Cells", {QKeySequence("Del"), QKeySequence("Backspace")}},
        {Action::InsertRow, "insertRowAction", "&Insert Row Above", {QKeySequence("Ins")}},
        {Action::AddRow,
         "addRowAction",
         "&Add Row at End",
         {QKeySequence("Ctrl+Return"), QKeySequence("Ctrl+Enter")}},
        {Action::DeleteRows,
         "deleteRowsAction",
         "&Delete Rows",
         {QKeySequence("Ctrl+Del"), QKeySequence("Ctrl+-")}},
        {Action::MoveRowUp, "moveRowUpAction", "Move Row &Up", {QKeySequence("Alt+Up")}},
        {Action::MoveRowDown, "moveRowDownAction", "Move Row Do&wn", {QKeySequence("Alt+Down")}},
    };
    openWith({});
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.name);
        QAction* a = m_grid->action(e.action);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->objectName(), e.name);
        EXPECT_EQ(m_grid->findChild<QAction*>(e.name), a);
        EXPECT_TRUE(a->text().startsWith(QString::fromUtf8(e.text))) << a->text().toStdString();
        EXPECT_EQ(a->shortcuts(), e.keys);
        EXPECT_EQ(a->shortcutContext(), Qt::WidgetShortcut);
        EXPECT_TRUE(m_grid->actions().contains(a));
    }
}

// One key on the grid, what it makes of three rows, and undo and redo of it.
struct KeyCase {
    const char* name;
    QPoint cell; // (column, row) the cursor is on
    int key;
    Qt::KeyboardModifiers mods;
    QStringList after;
};
// gtest names the case by its name rather than printing its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class PdoGridKeyTest : public PdoGridTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PdoGridKeyTest, KeyChangesTheRowsAndUndoRedoFollow) {
    const KeyCase& c = GetParam();
    const std::string before = table({{"1", "1", "a"}, {"2", "2", "b"}, {"3", "3", "c"}});
    openWith(threeRows());
    const QStringList original = texts();
    select(c.cell.x(), c.cell.y(), c.cell.x(), c.cell.y());
    key(c.key, c.mods);
    EXPECT_EQ(texts(), c.after);
    EXPECT_TRUE(m_grid->hasChanges());
    EXPECT_TRUE(m_dialog->hasChanges());

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), original);
    EXPECT_FALSE(m_dialog->hasChanges()) << "undone to the state as loaded";
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(texts(), c.after);
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(texts(), c.after);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_grid->entryRows(), 10);

    // Undone, the same table is written byte for byte.
    click(ok());
    ASSERT_EQ(m_dialog->result(), 1) << m_messages.texts().join('|').toStdString();
    EXPECT_EQ(readFile(file()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PdoGridKeyTest,
    ::testing::Values(KeyCase{"Insert", {2, 2}, Qt::Key_Insert, {}, {"1|1|a", "||", "2|2|b", "3|3|c"}},
                      KeyCase{"CtrlDelete", {3, 2}, Qt::Key_Delete, Qt::ControlModifier, {"1|1|a", "3|3|c"}},
                      KeyCase{"CtrlMinus", {1, 1}, Qt::Key_Minus, Qt::ControlModifier, {"2|2|b", "3|3|c"}},
                      KeyCase{"AltUp", {2, 2}, Qt::Key_Up, Qt::AltModifier, {"2|2|b", "1|1|a", "3|3|c"}},
                      KeyCase{"AltDown", {2, 2}, Qt::Key_Down, Qt::AltModifier, {"1|1|a", "3|3|c", "2|2|b"}},
                      KeyCase{"AltDownIntoTheEmptyRow",
                              {1, 3},
                              Qt::Key_Down,
                              Qt::AltModifier,
                              {"1|1|a", "2|2|b", "||", "3|3|c"}},
                      KeyCase{"Delete", {2, 2}, Qt::Key_Delete, {}, {"1|1|a", "2||b", "3|3|c"}},
                      KeyCase{"Backspace", {3, 3}, Qt::Key_Backspace, {}, {"1|1|a", "2|2|b", "3|3|"}},
                      KeyCase{"Cut", {1, 2}, Qt::Key_X, Qt::ControlModifier, {"1|1|a", "|2|b", "3|3|c"}}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

TEST_F(PdoGridTest, MovingARowKeepsTheCursorOnIt) {
    openWith(threeRows());
    m_grid->setCurrentCellPosition(3, 1);
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(texts(), QStringList({"2|2|b", "3|3|c", "1|1|a"}));
    EXPECT_EQ(m_grid->currentCellPosition(), QPoint(3, 3));
    key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(m_grid->currentCellPosition(), QPoint(3, 2));
    m_grid->setCurrentCellPosition(1, 1);
    key(Qt::Key_Up, Qt::AltModifier); // nothing above row 1
    EXPECT_EQ(texts(), QStringList({"2|2|b", "1|1|a", "3|3|c"}));
}

TEST_F(PdoGridTest, DeleteRowsTakesEveryRowWithASelectedCellAndUndoBringsThemBackWhole) {
    openWith({{"1", "1", "a"}, {"2", "2", "b"}, {"3", "3", "c"}, {"4", "4", "d"}});
    // What another part of the editor keeps on a cell besides its text stays with it.
    // (The dialog itself sets the COB-ID cells' tooltips from its warnings; the status tip is free.)
    m_grid->item(1, 0)->setStatusTip("kept");
    select(2, 2, 3, 3);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(texts(), QStringList({"1|1|a", "4|4|d"}));
    EXPECT_EQ(m_grid->entryRows(), 10);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), QStringList({"1|1|a", "2|2|b", "3|3|c", "4|4|d"}));
    EXPECT_EQ(m_grid->item(1, 0)->statusTip(), "kept");
}

TEST_F(PdoGridTest, EditingACellKeepsItsOtherRoles) {
    openWith(threeRows());
    // Roles the dialog does not set itself; its COB-ID warnings own the tooltip and description.
    m_grid->item(0, 0)->setStatusTip("status");
    m_grid->item(0, 0)->setWhatsThis("described");
    typeCell(1, 1, "0x181");
    key(Qt::Key_Delete);
    EXPECT_EQ(m_grid->cellText(1, 1), "");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_grid->cellText(1, 1), "0x181");
    EXPECT_EQ(m_grid->item(0, 0)->statusTip(), "status");
    EXPECT_EQ(m_grid->item(0, 0)->whatsThis(), "described");
    EXPECT_EQ(m_grid->item(0, 0)->background().color(), QColor(206, 255, 206));
}

TEST_F(PdoGridTest, UndoHistoryStartsAfreshAtEachOpening) {
    openWith(threeRows());
    typeCell(3, 1, "changed");
    EXPECT_TRUE(m_dialog->hasChanges());
    m_dialog->dropEditsAndClose(); // closed without the question about the edits
    openWith(threeRows());
    EXPECT_FALSE(m_dialog->hasChanges());
    EXPECT_FALSE(m_grid->action(Action::Undo)->isEnabled());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_grid->cellText(3, 1), "a");
}

TEST_F(PdoGridTest, AddRowGoesToTheEmptyRowAfterTheTable) {
    openWith(threeRows());
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(m_grid->currentCellPosition(), QPoint(1, 4));
    EXPECT_FALSE(m_grid->hasChanges());
    QTest::keyClicks(m_grid, "4");
    key(Qt::Key_Return);
    EXPECT_EQ(m_grid->cellText(1, 4), "4");
}

TEST_F(PdoGridTest, RowsPastTheLimitAreRefusedWithOneMessage) {
    std::vector<std::string> numbers;
    for (int i = 1; i <= 255; ++i)
        numbers.push_back(std::to_string(i));
    std::vector<Row> rows;
    for (const std::string& n : numbers)
        rows.push_back({n.c_str(), "1", ""});
    for (Editor editor : {Editor::Receive, Editor::Transmit}) {
        SCOPED_TRACE(editor == Editor::Receive ? "receive" : "transmit");
        create(editor);
        openWith(rows);
        ASSERT_EQ(m_grid->entryRows(), 255);
        for (int k : {int(Qt::Key_Insert), int(Qt::Key_Return)}) {
            m_messages.clear();
            key(k, k == Qt::Key_Return ? Qt::ControlModifier : Qt::NoModifier);
            ASSERT_EQ(m_messages.boxes.size(), 1u);
            EXPECT_EQ(m_messages.boxes[0].text, "A PDO table holds at most 255 rows.");
            EXPECT_EQ(m_messages.boxes[0].kind, editor == Editor::Receive ? MessageRecorder::Kind::Error
                                                                          : MessageRecorder::Kind::Plain);
            EXPECT_EQ(m_grid->entryRows(), 255);
            EXPECT_EQ(m_grid->cellText(1, 255), "255");
            EXPECT_FALSE(m_grid->hasChanges());
        }
        m_dialog->dropEditsAndClose();
        m_messages.clear();
    }
}

TEST_F(PdoGridTest, InsertingNextToTheLimitDropsOnlyAnEmptyRow) {
    std::vector<std::string> numbers;
    for (int i = 1; i <= 254; ++i)
        numbers.push_back(std::to_string(i));
    std::vector<Row> rows;
    for (const std::string& n : numbers)
        rows.push_back({n.c_str(), "1", ""});
    openWith(rows);
    ASSERT_EQ(m_grid->entryRows(), 255);
    key(Qt::Key_Insert);
    EXPECT_EQ(m_grid->entryRows(), 255);
    EXPECT_EQ(m_grid->cellText(1, 1), "");
    EXPECT_EQ(m_grid->cellText(1, 255), "254");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_grid->entryRows(), 255);
    EXPECT_EQ(m_grid->cellText(1, 1), "1");
    EXPECT_EQ(m_grid->cellText(1, 255), "");
    EXPECT_TRUE(m_messages.boxes.empty());
}

// ---- clipboard

TEST_F(PdoGridTest, CopyPutsTheSelectedBlockOnTheClipboardAsTabSeparatedText) {
    openWith(threeRows());
    m_grid->setCellText(1, 1, "0x181");
    m_grid->setCellText(2, 1, "8");
    m_grid->setCellText(3, 1, "Temp\tin");
    m_grid->setCellText(1, 2, "0x182");
    m_grid->setCellText(3, 2, "say \"hi\"");
    select(1, 1, 3, 2);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0x181\t8\t\"Temp\tin\"\n0x182\t2\t\"say \"\"hi\"\"\"\n");
    select(2, 3, 2, 3);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "3");
    EXPECT_FALSE(m_grid->hasChanges());
}

TEST_F(PdoGridTest, CopiedRowsPasteBackElsewhere) {
    openWith(threeRows());
    select(1, 1, 3, 2);
    key(Qt::Key_C, Qt::ControlModifier);
    select(1, 4, 1, 4);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(texts(), QStringList({"1|1|a", "2|2|b", "3|3|c", "1|1|a", "2|2|b"}));
    EXPECT_EQ(m_grid->selectedItems().size(), 6) << "the pasted block is selected";
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), QStringList({"1|1|a", "2|2|b", "3|3|c"}));
}

TEST_F(PdoGridTest, PastingMoreRowsThanTheGridHasGrowsIt) {
    openWith({});
    QString text;
    for (int i = 1; i <= 20; ++i)
        text += QString("0x%1\t8\tentry %2\r\n").arg(0x180 + i, 0, 16).arg(i);
    QGuiApplication::clipboard()->setText(text);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_grid->entryRows(), 21);
    EXPECT_EQ(texts().size(), 20);
    EXPECT_EQ(gridRow(20), QStringList({"20", "0x194", "8", "entry 20"}));
    EXPECT_TRUE(m_messages.boxes.empty());

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_grid->entryRows(), 10);
    EXPECT_TRUE(texts().isEmpty());
    key(Qt::Key_Y, Qt::ControlModifier);
    click(ok());
    ASSERT_EQ(m_dialog->result(), 1) << m_messages.texts().join('|').toStdString();
    const std::string saved = readFile(file());
    EXPECT_NE(saved.find("<row COB-ID=\"0x194\" Dimension=\"8\" Mnemonic=\"entry 20\"/></RPDO>"),
              std::string::npos);
}

TEST_F(PdoGridTest, PasteTakesNothingPastTheGridAndSaysSo) {
    struct Case {
        const char* name;
        QPoint at;
        QString text;
        QStringList after; // rows 1 to 3 only
        int rows;
        const char* message;
    };
    QString tooMany;
    for (int i = 1; i <= 300; ++i)
        tooMany += QString("%1\t1\n").arg(i);
    const Case cases[] = {
        {"300 rows",
         {1, 1},
         tooMany,
         {"1|1|", "2|1|", "3|1|"},
         255,
         "A PDO table holds at most 255 rows: the pasted rows after row 255 were left out."},
        {"four columns",
         {2, 1},
         "8\tx\textra\n",
         {"|8|x"},
         10,
         "The table has no column right of the Mnemonic: the pasted cells past it were left out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        openWith({});
        select(c.at.x(), c.at.y(), c.at.x(), c.at.y());
        QGuiApplication::clipboard()->setText(c.text);
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(texts().mid(0, 3), c.after);
        EXPECT_EQ(m_grid->entryRows(), c.rows);
        EXPECT_EQ(m_messages.texts(), QStringList{c.message});
        m_dialog->dropEditsAndClose();
    }
}

TEST_F(PdoGridTest, OneCellPastedFillsEverySelectedCell) {
    openWith(threeRows());
    select(2, 1, 2, 3);
    QGuiApplication::clipboard()->setText("8\n");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(texts(), QStringList({"1|8|a", "2|8|b", "3|8|c"}));
}

TEST_F(PdoGridTest, PastedTextIsCheckedAtOkLikeTypedText) {
    openWith({});
    QGuiApplication::clipboard()->setText("0x181\t8\ta\n0x800\t9\tb\n");
    key(Qt::Key_V, Qt::ControlModifier);
    click(ok());
    EXPECT_EQ(m_messages.texts(), QStringList{"Error! The COB-ID must be between 0x000 and 0x7FF"});
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_FALSE(exists(file()));
    EXPECT_EQ(m_grid->currentCellPosition(), QPoint(1, 2));
}

// ---- context menu

TEST_F(PdoGridTest, ContextMenuOffersEveryActionAndRunsThem) {
    openWith(threeRows());
    m_grid->setCurrentCellPosition(1, 2);
    QStringList entries;
    bool shown = false;
    // The menu runs its own loop: read it and pick "Delete Rows" once it is up.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shown = true;
        for (QAction* a : menu->actions())
            entries << (a->isSeparator() ? QString("-") : a->text() + " " + a->shortcut().toString());
        menu->setActiveAction(m_grid->action(Action::DeleteRows));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(m_grid, &event);
    ASSERT_TRUE(shown);
    EXPECT_EQ(entries,
              QStringList({"Undo Ctrl+Z", "Redo Ctrl+Y", "-", "Cu&t Ctrl+X", "&Copy Ctrl+C", "&Paste Ctrl+V",
                           "C&lear Cells Del", "-", "&Insert Row Above Ins", "&Add Row at End Ctrl+Return",
                           "&Delete Rows Ctrl+Del", "Move Row &Up Alt+Up", "Move Row Do&wn Alt+Down"}));
    EXPECT_EQ(texts(), QStringList({"1|1|a", "3|3|c"}));
}

// The Menu key comes as a context menu event from the window system; Shift+F10 is the grid's own.
TEST_F(PdoGridTest, ShiftF10OpensTheContextMenu) {
    openWith(threeRows());
    bool shown = false;
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        shown = popup && popup->objectName() == "gridMenu";
        if (popup)
            popup->close();
    });
    key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(shown);
}

} // namespace

// No edit is lost without a question and no file is replaced unseen: every way of closing an
// editor with unsaved edits asks, and OK asks before it replaces a document it could not read or
// that another program changed since; a target that is no regular file is refused.
#include "editor_fixture.h"
#include "editors/gui/communication_dialog.h"
#include "editors/gui/pdo_grid.h"
#include "editors/gui/receive_pdo_dialog.h"
#include "editors/gui/transmit_pdo_dialog.h"

#include <QApplication>
#include <functional>
#include <memory>

namespace {

using strovane::editors::CommunicationDialog;
using strovane::editors::DocumentDialog;
using strovane::editors::PdoGrid;
using strovane::editors::ReceivePdoDialog;
using strovane::editors::TransmitPdoDialog;
using strovane::testing::MessageRecorder;
using strovane::testing::readFile;
using strovane::testing::writeFile;

constexpr const char* kExitQuestion = "Do you want to exit without saving changes?";

enum class Editor { Communication, Receive, Transmit };

std::string editorName(const ::testing::TestParamInfo<Editor>& info) {
    switch (info.param) {
    case Editor::Communication:
        return "Communication";
    case Editor::Receive:
        return "Receive";
    case Editor::Transmit:
        break;
    }
    return "Transmit";
}
void PrintTo(Editor editor, std::ostream* os) {
    *os << editorName(::testing::TestParamInfo<Editor>(editor, 0));
}

// The ways a person closes a dialog without OK.
enum class Way { CancelButton, Escape, CloseBox };

const char* wayName(Way way) {
    switch (way) {
    case Way::CancelButton:
        return "Cancel";
    case Way::Escape:
        return "Escape";
    case Way::CloseBox:
        break;
    }
    return "close box";
}

class UnsavedEditsTest : public strovane::testing::EditorFixture,
                         public ::testing::WithParamInterface<Editor> {
protected:
    UnsavedEditsTest() {
        switch (GetParam()) {
        case Editor::Communication:
            m_dialog = std::make_unique<CommunicationDialog>(m_workspace, m_messages);
            m_file = m_workspace.parGenFile();
            m_document = "<Par_Gen><CANopen_ID>5</CANopen_ID></Par_Gen><!--SW_VERSION = 1.001-->";
            break;
        case Editor::Receive:
            m_dialog = std::make_unique<ReceivePdoDialog>(m_workspace, m_messages);
            m_file = m_workspace.receivePdoFile();
            m_document = "<RPDO><row COB-ID=\"5\" Dimension=\"8\" Mnemonic=\"a\"/></RPDO>";
            break;
        case Editor::Transmit:
            m_dialog = std::make_unique<TransmitPdoDialog>(m_workspace, m_messages);
            m_file = m_workspace.transmitPdoFile();
            m_document = "<TPDO><row COB-ID=\"5\" Dimension=\"8\" Mnemonic=\"a\"/></TPDO>";
            break;
        }
    }

    void open() {
        m_dialog->setResult(0);
        m_dialog->show();
        m_dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    }
    QAbstractButton* button(const char* name) { return m_dialog->findChild<QAbstractButton*>(name); }
    PdoGrid* grid() { return m_dialog->findChild<PdoGrid*>("grid"); }

    // The value the test edits, as the dialog shows it: the node ID, or row 1's COB-ID.
    QString shownValue() {
        if (auto* edit = m_dialog->findChild<QLineEdit*>("nodeIdEdit"))
            return edit->text();
        return grid()->cellText(1, 1);
    }
    // Types `text` over that value as a person does, the cell's editor taken in with Enter.
    void typeValue(const QString& text) {
        if (auto* edit = m_dialog->findChild<QLineEdit*>("nodeIdEdit")) {
            typeInto(edit, text);
            return;
        }
        grid()->setFocus();
        grid()->setCurrentCellPosition(1, 1);
        QTest::keyClick(grid(), Qt::Key_F2);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : grid()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e; // closed editors linger, hidden, until deleted
        ASSERT_NE(editor, nullptr) << "no cell editor opened";
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter takes the text in once the events have run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }));
    }

    void close(Way way) {
        switch (way) {
        case Way::CancelButton:
            click(button("cancelButton"));
            break;
        case Way::Escape:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Way::CloseBox: // as the window manager's close box and Alt+F4 ask
            m_dialog->close();
            break;
        }
    }

    std::unique_ptr<DocumentDialog> m_dialog;
    std::string m_file;
    std::string m_document;
};

TEST_P(UnsavedEditsTest, EveryWayOfClosingAsksOnceSomethingWasEdited) {
    writeFile(m_file, m_document);
    for (Way way : {Way::CancelButton, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(wayName(way));
        m_messages.clear();
        ASSERT_NO_FATAL_FAILURE(open());
        close(way); // nothing edited: closes at once
        EXPECT_TRUE(m_messages.boxes.empty()) << m_messages.texts().join("|").toStdString();
        EXPECT_FALSE(m_dialog->isVisible());
        EXPECT_EQ(m_dialog->result(), 2);

        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(typeValue("77"));
        m_messages.answers = {false};
        close(way);
        ASSERT_EQ(m_messages.boxes.size(), 1u);
        EXPECT_EQ(m_messages.boxes[0].kind, MessageRecorder::Kind::Question);
        EXPECT_EQ(m_messages.boxes[0].text, kExitQuestion);
        EXPECT_TRUE(m_dialog->isVisible()) << "No keeps the dialog";
        EXPECT_EQ(shownValue(), "77") << "No keeps the texts";

        m_messages.answers = {true};
        close(way);
        EXPECT_EQ(m_messages.boxes.size(), 2u);
        EXPECT_FALSE(m_dialog->isVisible());
        EXPECT_EQ(m_dialog->result(), 2);
        EXPECT_EQ(readFile(m_file), m_document) << "Yes writes nothing";
    }
}

TEST_P(UnsavedEditsTest, AProgramToldToEndClosesWithoutAskingAndWritesNothing) {
    writeFile(m_file, m_document);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(typeValue("77"));
    m_dialog->dropEditsAndClose();
    EXPECT_TRUE(m_messages.boxes.empty());
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), 2);
    EXPECT_EQ(readFile(m_file), m_document);
}

// A document that could not be read: the dialog shows what it could, and OK asks before it
// replaces the file, naming it; No (the default) leaves it byte for byte.
TEST_P(UnsavedEditsTest, OkAsksBeforeReplacingADocumentThatCouldNotBeRead) {
    const std::string broken = m_document.substr(0, m_document.size() / 2);
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        writeFile(m_file, broken);
        m_messages.clear();
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_EQ(m_messages.boxes.size(), 1u);
        EXPECT_EQ(m_messages.boxes[0].kind, MessageRecorder::Kind::Error);

        m_messages.answers = {yes};
        click(button("okButton"));
        ASSERT_EQ(m_messages.boxes.size(), 2u) << m_messages.texts().join("|").toStdString();
        const QString question = m_messages.boxes[1].text;
        EXPECT_EQ(m_messages.boxes[1].kind, MessageRecorder::Kind::Question);
        EXPECT_TRUE(question.contains(QString::fromStdString(m_file))) << question.toStdString();
        EXPECT_TRUE(question.contains("everything in the file that is not shown here will be lost"))
            << question.toStdString();
        if (yes) {
            EXPECT_FALSE(m_dialog->isVisible());
            EXPECT_EQ(m_dialog->result(), 1);
            EXPECT_NE(readFile(m_file), broken);
        } else {
            EXPECT_TRUE(m_dialog->isVisible());
            EXPECT_EQ(readFile(m_file), broken);
            click(button("cancelButton")); // nothing edited: closes, the file as it was
            EXPECT_FALSE(m_dialog->isVisible());
            EXPECT_EQ(readFile(m_file), broken);
        }
    }
}

TEST_P(UnsavedEditsTest, OkAsksBeforeReplacingADocumentChangedSinceItWasRead) {
    const std::string other = m_document + "<!--another program-->";
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        writeFile(m_file, m_document);
        m_messages.clear();
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(typeValue("7"));
        writeFile(m_file, other);
        m_messages.answers = {yes};
        click(button("okButton"));
        ASSERT_EQ(m_messages.boxes.size(), 1u) << m_messages.texts().join("|").toStdString();
        EXPECT_TRUE(m_messages.boxes[0].text.startsWith(QString::fromStdString(m_file) +
                                                        " has been changed by another program"))
            << m_messages.boxes[0].text.toStdString();
        EXPECT_EQ(m_dialog->isVisible(), !yes);
        EXPECT_EQ(readFile(m_file) == other, !yes);
        if (!yes) {
            // Asked once more at the next OK, as long as the file stays changed.
            m_messages.answers = {true};
            click(button("okButton"));
            EXPECT_EQ(m_messages.boxes.size(), 2u);
            EXPECT_FALSE(m_dialog->isVisible());
        }
        EXPECT_NE(readFile(m_file), other);
    }
}

TEST_P(UnsavedEditsTest, OkWithNothingChangedOnDiskAsksNothing) {
    writeFile(m_file, m_document);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(typeValue("7"));
    click(button("okButton"));
    EXPECT_TRUE(m_messages.boxes.empty()) << m_messages.texts().join("|").toStdString();
    EXPECT_EQ(m_dialog->result(), 1);
}

INSTANTIATE_TEST_SUITE_P(Editors, UnsavedEditsTest,
                         ::testing::Values(Editor::Communication, Editor::Receive, Editor::Transmit),
                         editorName);

class PdoUnsavedEditsTest : public strovane::testing::EditorFixture {};

// The table is what counts: an edit typed back by hand is no edit, a cell still being edited is.
TEST_F(PdoUnsavedEditsTest, EditsAreTheTableAsShownAgainstTheTableAsRead) {
    writeFile(m_workspace.transmitPdoFile(),
              "<TPDO><row COB-ID=\"5\" Dimension=\"8\" Mnemonic=\"a\"/></TPDO>");
    TransmitPdoDialog dialog(m_workspace, m_messages);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* grid = dialog.findChild<PdoGrid*>("grid");
    EXPECT_FALSE(dialog.hasUnsavedEdits());
    grid->setCellText(2, 1, "4");
    EXPECT_TRUE(dialog.hasUnsavedEdits());
    grid->setCellText(2, 1, "8");
    EXPECT_FALSE(dialog.hasUnsavedEdits());

    grid->setFocus();
    grid->setCurrentCellPosition(3, 4);
    QTest::keyClicks(grid, "x"); // typing opens the cell's editor
    ASSERT_NE(QApplication::focusWidget(), grid);
    EXPECT_TRUE(dialog.hasUnsavedEdits());
    EXPECT_EQ(grid->cellText(3, 4), "x");
}

// Escape in a cell being edited ends that edit only: the dialog stays and asks nothing.
TEST_F(PdoUnsavedEditsTest, EscapeInACellEndsOnlyThatEdit) {
    ReceivePdoDialog dialog(m_workspace, m_messages);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* grid = dialog.findChild<PdoGrid*>("grid");
    grid->setFocus();
    grid->setCurrentCellPosition(1, 1);
    QTest::keyClicks(grid, "0x181");
    QWidget* cellEditor = QApplication::focusWidget();
    ASSERT_NE(cellEditor, grid);
    QTest::keyClick(cellEditor, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(m_messages.boxes.empty()) << m_messages.texts().join("|").toStdString();
    EXPECT_EQ(grid->cellText(1, 1), "");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // nothing left to lose
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(m_messages.boxes.empty());
}

} // namespace

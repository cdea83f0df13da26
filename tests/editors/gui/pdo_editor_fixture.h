#pragma once

#include "editor_fixture.h"
#include "editors/gui/pdo_grid.h"
#include "editors/gui/receive_pdo_dialog.h"
#include "editors/gui/transmit_pdo_dialog.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <memory>
#include <ostream>
#include <string>

// A PDO editor of either kind over the fixture's project, and the steps a user takes in its grid.
namespace strovane::testing {

using editors::PdoEditorDialog;
using editors::PdoGrid;
using editors::ReceivePdoDialog;
using editors::TransmitPdoDialog;

enum class Editor { Receive, Transmit };

inline std::string editorName(const ::testing::TestParamInfo<Editor>& info) {
    return info.param == Editor::Receive ? "Receive" : "Transmit";
}
inline void PrintTo(Editor editor, std::ostream* os) {
    *os << (editor == Editor::Receive ? "Receive" : "Transmit");
}

struct Row {
    const char* cobId;
    const char* dimension;
    const char* mnemonic;
};

inline std::string rowXml(const Row& r) {
    return std::string("<row COB-ID=\"") + r.cobId + "\" Dimension=\"" + r.dimension + "\" Mnemonic=\"" +
           r.mnemonic + "\"/>";
}

class PdoEditorFixture : public EditorFixture {
protected:
    void create(Editor editor) {
        m_editor = editor;
        if (editor == Editor::Receive)
            m_dialog = std::make_unique<ReceivePdoDialog>(m_workspace, m_messages);
        else
            m_dialog = std::make_unique<TransmitPdoDialog>(m_workspace, m_messages);
        m_grid = m_dialog->findChild<PdoGrid*>("grid");
    }
    const std::string& file() const {
        return m_editor == Editor::Receive ? m_workspace.receivePdoFile() : m_workspace.transmitPdoFile();
    }
    std::string root() const { return m_editor == Editor::Receive ? "RPDO" : "TPDO"; }
    std::string table(std::initializer_list<Row> rows, const std::string& rootName = {}) const {
        const std::string name = rootName.empty() ? root() : rootName;
        std::string xml = "<" + name + ">";
        for (const Row& r : rows)
            xml += rowXml(r);
        return xml + "</" + name + ">";
    }

    void open() {
        m_dialog->setResult(0);
        m_dialog->show();
    }
    QAbstractButton* ok() { return m_dialog->findChild<QAbstractButton*>("okButton"); }
    QAbstractButton* cancel() { return m_dialog->findChild<QAbstractButton*>("cancelButton"); }

    // Edits a cell in place as a user would: F2, replace the text, Enter (unless `leaveOpen`).
    void typeCell(int column, int row, const QString& text, bool leaveOpen = false) {
        m_grid->setFocus();
        m_grid->setCurrentCellPosition(column, row);
        QTest::keyClick(m_grid, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : m_grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e; // closed editors linger, hidden, until deleted
        ASSERT_NE(editor, nullptr) << "no cell editor at " << column << "," << row;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        if (!leaveOpen) {
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the editor hands its text over after the key
        }
    }
    void typeRow(int row, const Row& r) {
        typeCell(1, row, r.cobId);
        typeCell(2, row, r.dimension);
        typeCell(3, row, r.mnemonic);
    }
    QStringList gridRow(int row) const {
        return {m_grid->cellText(0, row), m_grid->cellText(1, row), m_grid->cellText(2, row),
                m_grid->cellText(3, row)};
    }

    Editor m_editor = Editor::Receive;
    std::unique_ptr<PdoEditorDialog> m_dialog;
    PdoGrid* m_grid = nullptr;
};

} // namespace strovane::testing

#pragma once

#include "editors/gui/document_dialog.h"
#include "project/pdo_checks.h"
#include "project/project_check.h"

#include <cstdint>
#include <vector>

class QAbstractButton;

namespace strovane::widgets {
class MessageBoxes;
}
namespace strovane::workspace {
class Workspace;
}

namespace strovane::editors {

class PdoGrid;

// What the receive and transmit editors do not share.
struct PdoEditorLayout {
    project::PdoTableKind kind;
    const char* objectName;
    const char* caption;
    bool raisedBar; // the button bar along the bottom: a raised panel, or a flat bar with a thin border
    int okLeft, okWidth;
    int cancelLeft, cancelWidth;
    bool darkCaptions; // button captions in RGB(51, 51, 51); otherwise the system's window text
};

// One PDO table editor: a grid of every row of the table's document (ten rows at the least),
// filled at every showing, checked on OK and then written back whole. The grid's cells are the
// only copy of the table while the dialog is open.
class PdoEditorDialog : public DocumentDialog {
    Q_OBJECT
public:
    // The table differs from the one read: trailing empty rows aside, a cell still being edited
    // taken in.
    bool hasUnsavedEdits() override;
    ~PdoEditorDialog() override;

    // Every data row of the grid as it stands, empty ones included.
    std::vector<project::PdoRow> gridRows() const;

    PdoGrid* grid() const { return m_grid; }
    QAbstractButton* okButton() const { return m_okButton; }
    // The grid's data rows, set at every opening.
    std::int32_t rowCount() const;
    // True while the grid holds edits since it was loaded (undoing them all counts as none).
    bool hasChanges() const;

protected:
    PdoEditorDialog(const PdoEditorLayout& layout, const workspace::Workspace& workspace,
                    widgets::MessageBoxes& messages, QWidget* parent);

    void showEvent(QShowEvent* event) override;

private:
    // Builds the grid and loads the document.
    void loadTable();
    // Marks each COB-ID cell that a COB-ID warning is about: its background, its tooltip and
    // accessible description hold the warnings' text. Run whenever the cells change.
    void markCobIdWarnings();
    // A message in the editor's kind of box: an error box (receive) or a plain one (transmit).
    void showMessage(const QString& text);
    // Runs the table rules and shows the editor's messages, then selects the empty COB-ID cell of a
    // gap before text; true when the table may be saved.
    bool validate();
    // OK: validate, write the table's entries, close with 1; the dialog stays open on failure.
    void save();
    const std::string& documentPath() const;

    PdoEditorLayout m_layout;
    const workspace::Workspace& m_workspace;
    widgets::MessageBoxes& m_messages;

    // The rows as read, to tell unsaved edits by.
    std::vector<project::PdoRow> m_readRows;

    PdoGrid* m_grid;
    // The other table and the node ID, read at every opening for the COB-ID warnings.
    project::CobIdSurroundings m_surroundings;
    bool m_marking = false; // set while markCobIdWarnings changes the cells' roles
    QWidget* m_buttonBar;   // along the bottom, holding OK and Cancel
    QAbstractButton* m_okButton;
    QAbstractButton* m_cancelButton;
};

} // namespace strovane::editors

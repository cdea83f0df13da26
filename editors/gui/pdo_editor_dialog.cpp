#include "editors/gui/pdo_editor_dialog.h"

#include "editors/gui/dialog_button.h"
#include "editors/gui/pdo_grid.h"
#include "platform/path_text.h"
#include "project/cob_id_rules.h"
#include "widgets/gui/color_panel.h"
#include "widgets/gui/hover_button.h"
#include "widgets/gui/message_boxes.h"
#include "widgets/gui/window_style.h"
#include "workspace/workspace.h"

#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidgetItem>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

namespace strovane::editors {

namespace {

constexpr int kClientWidth = 447;
constexpr int kClientHeight = 336;
constexpr int kBarHeight = 41;
constexpr int kButtonTop = 10;
constexpr int kButtonHeight = 23;
constexpr int kColumns = 4;
constexpr widgets::ColorRef kDarkText = 0x00333333; // RGB(51, 51, 51)
const char* const kHeader[kColumns] = {"N", "COB-ID", "Dimension", "Mnemonic"};
// A COB-ID cell with a warning; the cell's own background is kept in kUnmarkedBackgroundRole.
const QColor kWarningBackground(255, 214, 128);
constexpr int kUnmarkedBackgroundRole = Qt::UserRole + 1;

} // namespace

PdoEditorDialog::PdoEditorDialog(const PdoEditorLayout& layout, const workspace::Workspace& workspace,
                                 widgets::MessageBoxes& messages, QWidget* parent)
    : DocumentDialog(messages, parent), m_layout(layout), m_workspace(workspace), m_messages(messages) {
    setObjectName(QString::fromUtf8(layout.objectName));
    setWindowTitle(QString::fromUtf8(layout.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    widgets::applyWindowLook(this);

    m_grid = new PdoGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    // Assistive technology names the table as the window: "Receive PDOs", "Transmit PDOs".
    m_grid->setAccessibleName(QString::fromUtf8(layout.caption));
    m_grid->setNotifier([this](const QString& text) { showMessage(text); });

    auto* panel = new widgets::ColorPanel(this);
    panel->setObjectName(QStringLiteral("buttonBar"));
    panel->setFixedHeight(kBarHeight);
    panel->setColor(kEditorBackground);
    if (!layout.raisedBar) {
        panel->setBevelOuter(widgets::BevelCut::None);
        panel->setBorderColor(kDarkText);
    }
    m_buttonBar = panel;

    const widgets::ColorRef fontColor = layout.darkCaptions ? kDarkText : widgets::kSysWindowText;
    m_okButton = makeDialogButton(m_buttonBar, "okButton", "OK", "OK",
                                  QRect(layout.okLeft, kButtonTop, layout.okWidth, kButtonHeight), fontColor);
    widgets::HoverButton* cancel =
        makeDialogButton(m_buttonBar, "cancelButton", "Cancel", "CANCEL",
                         QRect(layout.cancelLeft, kButtonTop, layout.cancelWidth, kButtonHeight), fontColor);
    m_cancelButton = cancel;
    // OK checks, writes and closes; Cancel closes as Escape and the close box do, asking first
    // when there are unsaved edits.
    connect(m_okButton, &QAbstractButton::clicked, this, &PdoEditorDialog::save);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &PdoEditorDialog::reject);
    // Typing, pasting, rows added, removed or moved, undo and redo: every change is one step of
    // the grid's undo stack, after which the warnings follow the cells (once per step, not per cell).
    connect(m_grid->undoStack(), &QUndoStack::indexChanged, this, &PdoEditorDialog::markCobIdWarnings);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_grid, 1);
    column->addWidget(m_buttonBar);

    setTabOrder(m_grid, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);

    resize(kClientWidth, kClientHeight);
    // Ten rows and every column fit at this size: never smaller, so the number column cannot
    // scroll out of sight; longer tables scroll under the header row. Larger sizes only add room.
    setMinimumSize(kClientWidth, kClientHeight);
}

PdoEditorDialog::~PdoEditorDialog() {
    // The grid outlives this part of the dialog and clears its undo stack as it goes.
    disconnect(m_grid->undoStack(), nullptr, this, nullptr);
}

void PdoEditorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    widgets::centreOnScreen(this);
    loadTable();
}

const std::string& PdoEditorDialog::documentPath() const {
    return m_layout.kind == project::PdoTableKind::Receive ? m_workspace.receivePdoFile()
                                                           : m_workspace.transmitPdoFile();
}

void PdoEditorDialog::loadTable() {
    m_surroundings = project::readCobIdSurroundings({platform::pathFromUtf8(m_workspace.parGenFile()),
                                                     platform::pathFromUtf8(m_workspace.receivePdoFile()),
                                                     platform::pathFromUtf8(m_workspace.transmitPdoFile())},
                                                    m_layout.kind);
    const std::filesystem::path path = platform::pathFromUtf8(documentPath());
    beginReading(path);
    const project::PdoTableRead read = project::readPdoTableForEditor(path);
    // Ten rows to type into, and one for every row of a longer table: none is left out.
    const int rows = static_cast<int>(std::max(project::kPdoEditorMinRows, read.rows.size()));
    // The cells are marked once, when all are filled, not after every one.
    m_marking = true;
    m_grid->resetCells(kColumns, rows + 1);
    for (int c = 0; c < kColumns; ++c)
        m_grid->setCellText(c, 0, QString::fromUtf8(kHeader[c]));

    for (std::size_t i = 0; i < read.rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        m_grid->setCellText(1, r, QString::fromStdString(read.rows[i].cobId));
        m_grid->setCellText(2, r, QString::fromStdString(read.rows[i].dimension));
        m_grid->setCellText(3, r, QString::fromStdString(read.rows[i].mnemonic));
    }
    m_readRows = read.rows;
    m_grid->finishLoading();
    m_marking = false;
    markCobIdWarnings();
    m_okButton->setFocus();
    if (read.error) {
        readingFailed(*read.error);
        m_messages.error(QString::fromStdString(*read.error));
    }
}

std::vector<project::PdoRow> PdoEditorDialog::gridRows() const {
    std::vector<project::PdoRow> rows;
    for (int r = 1; r <= m_grid->entryRows(); ++r)
        rows.push_back({m_grid->cellText(1, r).toStdString(), m_grid->cellText(2, r).toStdString(),
                        m_grid->cellText(3, r).toStdString()});
    return rows;
}

void PdoEditorDialog::markCobIdWarnings() {
    if (m_marking)
        return;
    m_marking = true;
    // Roles only: no one listening for edits (undo among them) hears of the marking.
    const QSignalBlocker quiet(m_grid);
    const bool receive = m_layout.kind == project::PdoTableKind::Receive;
    const std::vector<project::PdoRow> rows = gridRows();
    const std::vector<project::CobIdWarning> warnings =
        receive ? project::cobIdWarnings(rows, m_surroundings.otherTable, m_surroundings.nodeId)
                : project::cobIdWarnings(m_surroundings.otherTable, rows, m_surroundings.nodeId);
    const char* ownFile = receive ? project::kReceivePdoFileName : project::kTransmitPdoFileName;
    std::vector<QStringList> texts(rows.size());
    for (const project::CobIdWarning& w : warnings) {
        std::size_t row = 0;
        if (w.file == ownFile)
            row = w.row;
        else if (w.kind == project::CobIdRuleKind::BothTables && w.otherFile == ownFile)
            row = w.otherRow; // told on the receive row; this end of the clash is marked too
        if (row >= 1 && row <= texts.size())
            texts[row - 1] << QString::fromStdString(w.message);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        QTableWidgetItem* cell = m_grid->item(static_cast<int>(i), 0); // the COB-ID column
        if (!cell)
            continue;
        const QString text = texts[i].join(QLatin1Char('\n'));
        const bool marked = cell->data(kUnmarkedBackgroundRole).isValid();
        if (!text.isEmpty()) {
            if (!marked)
                cell->setData(kUnmarkedBackgroundRole, cell->background());
            cell->setBackground(kWarningBackground);
        } else if (marked) {
            cell->setBackground(cell->data(kUnmarkedBackgroundRole).value<QBrush>());
            cell->setData(kUnmarkedBackgroundRole, QVariant());
        }
        if (cell->data(Qt::ToolTipRole).toString() != text) {
            cell->setData(Qt::ToolTipRole, text.isEmpty() ? QVariant() : QVariant(text));
            cell->setData(Qt::AccessibleDescriptionRole, text.isEmpty() ? QVariant() : QVariant(text));
        }
    }
    m_marking = false;
}

void PdoEditorDialog::showMessage(const QString& text) {
    if (m_layout.kind == project::PdoTableKind::Receive)
        m_messages.error(text);
    else
        m_messages.plain(text);
}

bool PdoEditorDialog::validate() {
    m_grid->commitOpenEditor();
    const project::PdoEditorCheck check = project::checkPdoEditorTable(m_layout.kind, gridRows());
    for (const std::string& message : check.messages)
        showMessage(QString::fromStdString(message));
    // Ready for the correction to be typed: the cell of the first problem, else the missing COB-ID.
    if (check.firstProblem) {
        const bool cobId = check.firstProblem->field == project::PdoRowProblem::Field::CobId;
        m_grid->setCurrentCellPosition(cobId ? 1 : 2, static_cast<int>(check.firstProblem->row));
        m_grid->setFocus();
    } else if (check.firstRowPastLimit) {
        m_grid->setCurrentCellPosition(1, static_cast<int>(*check.firstRowPastLimit));
        m_grid->setFocus();
    } else if (check.emptyCobIdRow) {
        m_grid->setCurrentCellPosition(1, static_cast<int>(*check.emptyCobIdRow));
        m_grid->setFocus();
    }
    return check.messages.empty();
}

bool PdoEditorDialog::hasUnsavedEdits() {
    m_grid->commitOpenEditor();
    const auto withoutEmptyTail = [](std::vector<project::PdoRow> rows) {
        while (!rows.empty() && rows.back() == project::PdoRow{})
            rows.pop_back();
        return rows;
    };
    return withoutEmptyTail(gridRows()) != withoutEmptyTail(m_readRows);
}

void PdoEditorDialog::save() {
    if (!validate())
        return;
    const std::vector<project::PdoRow> rows = gridRows();
    const std::span<const project::PdoRow> entries = project::pdoTableEntries(rows);
    const std::filesystem::path path = platform::pathFromUtf8(documentPath());
    if (!mayReplace(path, "the table shown here"))
        return;
    try {
        project::writePdoTable(path, project::pdoRootName(m_layout.kind), {entries.begin(), entries.end()});
    } catch (const std::exception& e) {
        // The file is left as it was; the grid keeps the user's texts.
        m_messages.error(QString::fromStdString(e.what()));
        return;
    }
    done(1);
}

bool PdoEditorDialog::hasChanges() const {
    return m_grid->hasChanges();
}

std::int32_t PdoEditorDialog::rowCount() const {
    return m_grid->entryRows();
}

} // namespace strovane::editors

#pragma once

#include "editors/gui/document_dialog.h"
#include "project/par_gen.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace strovane::widgets {
class MessageBoxes;
}
namespace strovane::workspace {
class Workspace;
}

namespace strovane::editors {

// "Set Communication": the CANopen node and serial line parameters of the open project,
// filled from ParGen.xml at every showing and written back whole on OK.
class CommunicationDialog : public DocumentDialog {
    Q_OBJECT
public:
    CommunicationDialog(const workspace::Workspace& workspace, widgets::MessageBoxes& messages,
                        QWidget* parent = nullptr);

    // True once the user has changed a control since the dialog last opened.
    bool hasChanges() const { return m_changed; }
    // Any change counts, even one undone by hand.
    bool hasUnsavedEdits() override { return m_changed; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Fills the controls from ParGen.xml; each showing starts at the node ID.
    void loadValues();
    void markChanged();
    // Checks ID, delay and SDO timeout in that order; shows the first failure's error box.
    bool validate();
    // OK: validate, write ParGen.xml, close with 1; the dialog stays open on failure.
    void save();

    void showValues(const project::ParGenValues& values);
    project::ParGenValues shownValues() const;

    const workspace::Workspace& m_workspace;
    widgets::MessageBoxes& m_messages;
    bool m_changed = false;

    QLineEdit* m_nodeIdEdit;
    QComboBox* m_canBaudList;
    QCheckBox* m_setOperationalCheck;
    QCheckBox* m_setOperationalNetworkCheck;
    QLineEdit* m_startDelayEdit;
    QLineEdit* m_sdoTimeoutEdit;
    QComboBox* m_serialTypeList;
    QComboBox* m_serialBaudList;
    QComboBox* m_parityList;
    QAbstractButton* m_okButton;
    QAbstractButton* m_cancelButton;
};

} // namespace strovane::editors

#pragma once

#include "project/document_stamp.h"

#include <QDialog>
#include <filesystem>

namespace strovane::widgets {
class MessageBoxes;
}

namespace strovane::editors {

// The question every way of closing an editor with unsaved edits asks.
inline constexpr const char* kExitWithoutSavingQuestion = "Do you want to exit without saving changes?";

// A dialog that edits one project document. Closing it without OK - Cancel, Escape, the close
// box, Alt+F4 - asks first when it holds unsaved edits, No being the default; OK asks before it
// replaces a file it could not read whole or one that another program has changed since, and
// refuses a target that is no regular file.
class DocumentDialog : public QDialog {
    Q_OBJECT
public:
    // Cancel, Escape and the close box: closes with Cancel (2), after the question when there
    // are unsaved edits; No leaves the dialog open as it is.
    void reject() override;

    // Whether something shown differs from what was read; an open cell editor counts.
    virtual bool hasUnsavedEdits() = 0;
    // Asks the question when there are unsaved edits; true when they may be dropped.
    bool mayDropEdits();
    // Closes with Cancel without a question, writing nothing: for a program told to end.
    void dropEditsAndClose();

protected:
    DocumentDialog(widgets::MessageBoxes& messages, QWidget* parent);

    // Stamps the document; called just before it is read.
    void beginReading(const std::filesystem::path& file);
    // The document could not be read whole: OK asks before it replaces it.
    void readingFailed(const std::string& why);
    // Before OK writes `file` with `shown` ("the table shown here"): refuses an unsafe target with
    // an error box and asks when replacing it would lose something. True when the write may go
    // ahead; a Yes counts until the file changes again.
    bool mayReplace(const std::filesystem::path& file, const char* shown);

private:
    widgets::MessageBoxes& m_boxes;
    project::DocumentReading m_reading;
};

} // namespace strovane::editors

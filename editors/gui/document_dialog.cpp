#include "editors/gui/document_dialog.h"

#include "project/save_target.h"
#include "widgets/gui/message_boxes.h"

namespace strovane::editors {

DocumentDialog::DocumentDialog(widgets::MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), m_boxes(messages) {}

bool DocumentDialog::mayDropEdits() {
    return !hasUnsavedEdits() || m_boxes.question(QString::fromUtf8(kExitWithoutSavingQuestion));
}

void DocumentDialog::reject() {
    const bool asked = hasUnsavedEdits();
    if (!mayDropEdits())
        return;
    done(2);
    // The question box was the active window, not this dialog: the window below is activated
    // here, or the keyboard would be left with no window.
    if (asked && parentWidget())
        parentWidget()->window()->activateWindow();
}

void DocumentDialog::dropEditsAndClose() {
    if (isVisible())
        done(2);
}

void DocumentDialog::beginReading(const std::filesystem::path& file) {
    m_reading = {project::takeFileStamp(file), std::nullopt};
}

void DocumentDialog::readingFailed(const std::string& why) {
    m_reading.failure = why;
}

bool DocumentDialog::mayReplace(const std::filesystem::path& file, const char* shown) {
    if (const auto refusal = project::unsafeTargetMessage(file)) {
        m_boxes.error(QString::fromStdString(*refusal));
        return false;
    }
    const auto question = project::replaceQuestion(file, m_reading, shown);
    if (!question)
        return true;
    if (!m_boxes.question(QString::fromStdString(*question)))
        return false;
    // Confirmed: a failed write and a second OK do not ask again about the same file.
    beginReading(file);
    return true;
}

} // namespace strovane::editors

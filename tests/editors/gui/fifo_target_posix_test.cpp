// A FIFO in a document's place is refused with a message, never opened: the editors' reading and
// their OK both return at once (were it opened, the test would hang rather than pass).
#include "editor_fixture.h"
#include "editors/gui/communication_dialog.h"
#include "editors/gui/receive_pdo_dialog.h"
#include "editors/gui/transmit_pdo_dialog.h"

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

using strovane::editors::DocumentDialog;
using strovane::testing::MessageRecorder;

class FifoTargetTest : public strovane::testing::EditorFixture {};

TEST_F(FifoTargetTest, EachEditorRefusesAFifoAtItsDocumentsPlace) {
    const std::pair<std::string, std::function<std::unique_ptr<DocumentDialog>()>> editors[] = {
        {m_workspace.parGenFile(),
         [&] { return std::make_unique<strovane::editors::CommunicationDialog>(m_workspace, m_messages); }},
        {m_workspace.receivePdoFile(),
         [&] { return std::make_unique<strovane::editors::ReceivePdoDialog>(m_workspace, m_messages); }},
        {m_workspace.transmitPdoFile(),
         [&] { return std::make_unique<strovane::editors::TransmitPdoDialog>(m_workspace, m_messages); }},
    };
    for (const auto& [file, make] : editors) {
        SCOPED_TRACE(file);
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        m_messages.clear();
        const std::unique_ptr<DocumentDialog> dialog = make();
        dialog->show();
        ASSERT_EQ(m_messages.boxes.size(), 1u) << "the reading is refused";
        EXPECT_TRUE(m_messages.boxes[0].text.contains("FIFO")) << m_messages.boxes[0].text.toStdString();
        click(dialog->findChild<QAbstractButton*>("okButton"));
        ASSERT_EQ(m_messages.boxes.size(), 2u) << m_messages.texts().join("|").toStdString();
        EXPECT_EQ(m_messages.boxes[1].kind, MessageRecorder::Kind::Error);
        EXPECT_EQ(m_messages.boxes[1].text,
                  QString::fromStdString("Error! " + file +
                                         " is a FIFO, not a regular file. Nothing was written."));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(std::filesystem::is_fifo(file));
    }
}

} // namespace

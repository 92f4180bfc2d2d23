// Every dialog's "Accept" with "Game Setting" on, where the global file is
// written and the game's own copy cannot be replaced: the dialog says which
// file kept its old settings and why, then closes as after any Accept.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/qtext_qt.h"
#include "common/settings_store.h"
#include "controller/formcontroller_qt.h"
#include "coreopts/formconfig_qt.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "renderer/formglide_qt.h"
#include "renderer/formvideo_qt.h"
#include "testutil.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

TEST(DialogSaves, AGameCopyThatCannotBeReplacedIsToldByEveryDialog) {
  // Captured by reference in the first row's function, so it has to outlive the table. The other
  // three dialogs take no store.
  MemorySettingsStore store;
  using Open = std::function<std::unique_ptr<QDialog>(const ConfigLocation&, Desktop&)>;
  // A row holds the settings file, the object name of the accepting button and a function that
  // builds the dialog, so one loop can drive four classes with different constructors.
  struct Case {
    const char* file;
    const char* accept;
    Open open;
  } cases[] = {
      {"vorn.cfg", "Command1",
       [&](const ConfigLocation& w, Desktop& d) { return std::make_unique<FormConfig>(w, "0.5", store, d); }},
      {"renderer.cfg", "Command1",
       [](const ConfigLocation& w, Desktop& d) { return std::make_unique<FormVideo>(w, d); }},
      {"glide_renderer.cfg", "Command1",
       [](const ConfigLocation& w, Desktop& d) { return std::make_unique<FormGlide>(w, d); }},
      {"controller.cfg", "btnOK",
       [](const ConfigLocation& w, Desktop& d) { return std::make_unique<FormController>(w, d); }},
  };
  const std::string game = "27 Extra";
  for (const auto& c : cases) {
    TempDir dir;
    test::FakeDesktop desktop;
    // For the first row the copy is "cfg/27 Extra_vorn.cfg".
    const std::string global = dir / c.file, own = dir / ("cfg/" + game + "_" + c.file);
    WriteBytes(global, "; old global\r\n");
    WriteBytes(own, "; old own\r\n");
    // Replaces all permission bits with read for the owner. The global file stays writable, so the
    // first write succeeds and the second fails.
    fs::permissions(test::Native(own), fs::perms::owner_read);
    auto form = c.open({dir.App(), true, game}, desktop);
    form->show();
    QTest::mouseClick(test::Find<QPushButton>(form.get(), c.accept), Qt::LeftButton);
    // The message is indexed below, so any other count ends the test here.
    ASSERT_EQ(desktop.messages.size(), 1u) << c.file;
    EXPECT_EQ(desktop.messages[0].title, QStringLiteral("VoRn Front End")) << c.file;
    EXPECT_EQ(S(desktop.messages[0].text), global + " was written, but the game's own copy " + own +
                                               " could not be written (read-only): that game keeps its old settings.")
        << c.file;
    EXPECT_EQ(form->result(), QDialog::Accepted) << c.file;
    // The four dialogs write different contents, so it is enough that the old text is gone.
    EXPECT_NE(ReadBytes(global), "; old global\r\n") << c.file;
    EXPECT_EQ(ReadBytes(own), "; old own\r\n") << c.file;
  }
}

}  // namespace
}  // namespace vorn

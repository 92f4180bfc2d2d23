// The Win32 side of the platform layer: the registry store. On other
// systems the file holds one test that says so and is skipped.
#include "common/platform/platform.h"

#include <gtest/gtest.h>

#ifndef _WIN32

TEST(WindowsRegistryStore, OnlyOnWindows) { GTEST_SKIP() << "Windows only: the registry"; }
TEST(WindowsBatchStart, OnlyOnWindows) { GTEST_SKIP() << "Windows only: cmd runs the batch file"; }

#else

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "common/files.h"
#include "testutil.h"

namespace vorn {
namespace {

const wchar_t kRoot[] = L"Software\\VB and VBA Program Settings";

// An application name of this run's own, removed again, so no run sees
// another's values.
class WindowsRegistryStore : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, Key().c_str()); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, Key().c_str()); }
  std::wstring Key() const { return std::wstring(kRoot) + L"\\" + app; }

  // Reads a value the way another program would: straight from the registry.
  std::wstring RawValue(const std::wstring& section, const std::wstring& name) const {
    wchar_t buffer[512] = {};
    DWORD bytes = sizeof buffer;
    DWORD type = 0;
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, (Key() + L"\\" + section).c_str(), name.c_str(),
                                  RRF_RT_ANY, &type, buffer, &bytes);
    if (status != ERROR_SUCCESS) return L"<missing>";
    if (type != REG_SZ) return L"<not REG_SZ>";
    return buffer;
  }

  std::wstring app = L"VornFE test " + std::to_wstring(GetCurrentProcessId());
  std::string appUtf8 = "VornFE test " + std::to_string(GetCurrentProcessId());
};

TEST_F(WindowsRegistryStore, KeepsOneStringValueASectionKeyNamedByTheKeyAsItStands) {
  auto store = platform::OpenSystemSettingsStore(appUtf8);
  ASSERT_TRUE(store);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    const wchar_t* wideSection;
    const wchar_t* wideKey;
    const wchar_t* wideValue;
  } cases[] = {
      {"Settings", "AppPath", "C:\\Vorn\\", L"Settings", L"AppPath", L"C:\\Vorn\\"},
      {"BG", "40 Xevious 3D/G (JP)", "1", L"BG", L"40 Xevious 3D/G (JP)", L"1"},
      {"BG", "12 Back\\Slash", "", L"BG", L"12 Back\\Slash", L""},
      {"BG", "7 Caf\xC3\xA9 \xCE\xA9", "\xE2\x82\xAC 5", L"BG", L"7 Caf\u00E9 \u03A9", L"\u20AC 5"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(store->Get(c.section, c.key)) << c.key;
    EXPECT_TRUE(store->Set(c.section, c.key, c.value)) << c.key;
  }
  for (const auto& c : cases) {
    EXPECT_EQ(store->Get(c.section, c.key), std::optional<std::string>(c.value)) << c.key;
    EXPECT_EQ(RawValue(c.wideSection, c.wideKey), c.wideValue) << c.key;
  }
  // "40 Xevious 3D" is no key of its own: the '/' did not make a subkey.
  HKEY sub = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, (Key() + L"\\BG\\40 Xevious 3D").c_str(), 0, KEY_READ, &sub),
            ERROR_SUCCESS);
  EXPECT_TRUE(store->Set("BG", "40 Xevious 3D/G (JP)", "0"));
  EXPECT_EQ(RawValue(L"BG", L"40 Xevious 3D/G (JP)"), L"0");
}

TEST_F(WindowsRegistryStore, FindsAValueAnotherProgramWroteLongerThanAFirstGuess) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (Key() + L"\\Settings").c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  std::wstring text(300, L'x');
  RegSetValueExW(key, L"AppPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  DWORD number = 1;
  RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
  auto store = platform::OpenSystemSettingsStore(appUtf8);
  EXPECT_EQ(store->Get("Settings", "AppPath"), std::optional<std::string>(std::string(300, 'x')));
  EXPECT_FALSE(store->Get("Settings", "Number"));  // not a string value
  EXPECT_FALSE(store->Get("Nothing", "AppPath"));
}

// The batch file's shell ends with cmd's own status when it cannot start
// its program; the program's own status is never taken for that.
TEST(WindowsBatchStart, AStartTheBatchFileCouldNotMakeIsToldAndTheProgramsOwnEndIsNot) {
  test::TempDir dir;
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::string program = test::Utf8(std::filesystem::path(self));
  struct Case {
    const char* line;
    bool failure;
  } cases[] = {
      {"\"missing.exe\" 1 >output.txt\r\n", true},
      {"exit /b 3\r\n", false},
      {"exit /b 0\r\n", false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteFileBytes(dir / "VornFE.bat", c.line));
    platform::ProgramStart start{program, {}, dir.App(), dir / "output.txt", dir / "VornFE.bat"};
    std::string reason;
    std::shared_ptr<platform::ProgramEnd> end;
    ASSERT_TRUE(platform::StartProgram(start, &reason, nullptr, &end)) << reason;
    ASSERT_TRUE(end->WaitFor(30000)) << c.line;
    auto failure = end->LoaderFailure();
    EXPECT_EQ(failure.has_value(), c.failure) << c.line << (failure ? *failure : "");
    if (c.failure && failure) {
      EXPECT_NE(failure->find("ERROR: the batch file could not start " + program + " (status 9009)"), std::string::npos)
          << *failure;
    }
  }
}

}  // namespace
}  // namespace vorn

#endif

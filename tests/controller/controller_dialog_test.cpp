/*
 * Checks the dialog's rules without any widgets: the functions change a ControllerSettings or
 * ControllerDialogState in place and the tests read the fields back. Which boxes are offered is
 * tested first as a plain decision on three inputs, then against files put into a temporary
 * folder. The optional current player decides where a key selection goes, and it is empty once a
 * file has been read.
 */
#include "controller/controller_dialog.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::TempDir;
using test::WriteBytes;

TEST(ControllerBoxes, OfferedBySectionKailleraClientAndPluginDate) {
  // The two dates lie one second apart and pin the limit: 2002-06-25 00:00:00 already counts as
  // new, 23:59:59 the day before does not.
  const std::optional<LocalDateTime> unknown, old{{2002, 6, 24, 23, 59, 59}}, fresh{{2002, 6, 25, 0, 0, 0}};
  struct Case {
    bool sectioned, kaillera;
    std::optional<LocalDateTime> date;
    // Kaillera needs a sectioned file, the client and no new plug-in; DirectX needs a sectioned
    // file and a new plug-in. No row therefore has both.
    bool kailleraEnabled, directXShown;
  } cases[] = {
      {false, true, old, false, false},     {false, true, fresh, false, false},
      {false, false, unknown, false, false}, {true, true, old, true, false},
      {true, true, unknown, true, false},   {true, false, old, false, false},
      {true, true, fresh, false, true},     {true, false, fresh, false, true},
  };
  for (const auto& c : cases) {
    const ControllerBoxes b = ControllerBoxAvailability(c.sectioned, c.kaillera, c.date);
    EXPECT_EQ(b.kailleraEnabled, c.kailleraEnabled) << c.sectioned << c.kaillera << c.date.has_value();
    EXPECT_EQ(b.directXShown, c.directXShown) << c.sectioned << c.kaillera << c.date.has_value();
  }
}

TEST(ControllerBoxes, AppliedToTheRecordFromTheFilesInAppPath) {
  TempDir dir;
  ControllerSettings s;
  s.SectionedFile = true;
  s.UseKaillera = 1;
  s.UseMM = {1, 1};

  // No client, no plug-in: Kaillera off, DirectX hidden and player 1 on it.
  ControllerSettings none = s;
  // The call returns the availability and also corrects the record it is given, so each step works
  // on its own copy of s.
  ControllerBoxes b = ApplyControllerBoxAvailability(none, dir.App());
  EXPECT_FALSE(b.kailleraEnabled);
  EXPECT_FALSE(b.directXShown);
  EXPECT_EQ(none.UseKaillera, 0);
  EXPECT_EQ(none.UseMM[0], 0);
  EXPECT_EQ(none.UseMM[1], 1);

  // Client and an old plug-in: Kaillera stays as read.
  WriteBytes(dir / "KailleraClient.dll", "x");
  WriteBytes(dir / "controller.vrn", "x");
  // The plug-in's date is the file's modification time. Left as just written, the file would count
  // as new.
  ASSERT_TRUE(SetFileModified(dir / "controller.vrn", {2002, 1, 1, 0, 0, 0}));
  ControllerSettings old = s;
  b = ApplyControllerBoxAvailability(old, dir.App());
  EXPECT_TRUE(b.kailleraEnabled);
  EXPECT_EQ(old.UseKaillera, 1);

  // A new plug-in offers DirectX and leaves both players' choice alone.
  ASSERT_TRUE(SetFileModified(dir / "controller.vrn", {2003, 1, 1, 0, 0, 0}));
  ControllerSettings fresh = s;
  b = ApplyControllerBoxAvailability(fresh, dir.App());
  EXPECT_TRUE(b.directXShown);
  EXPECT_FALSE(b.kailleraEnabled);
  EXPECT_EQ(fresh.UseMM, s.UseMM);
  EXPECT_EQ(fresh.UseKaillera, 0);
}

TEST(ControllerDialogState, KeySelectionsAreStoredForTheCurrentPlayerOnly) {
  ControllerDialogState state;
  StoreKeySelection(state, 3, 10);
  StoreKeySelection(state, kComboKeyIndex, 11);  // the combo key is no slot
  EXPECT_EQ(state.settings.KeyAssignment[0][3], 10);
  state.currentPlayer = 1;
  StoreKeySelection(state, 0, 12);
  EXPECT_EQ(state.settings.KeyAssignment[1][0], 12);
  EXPECT_EQ(state.settings.KeyAssignment[0][0], kLastKeyPosition);
  state.currentPlayer.reset();
  const ControllerSettings before = state.settings;
  // Without a current player the selection is dropped. The whole record is compared, so a write to
  // either player would show.
  StoreKeySelection(state, 4, 1);
  EXPECT_EQ(state.settings, before);
}

TEST(ControllerDialogState, AFileReadLeavesNoCurrentPlayer) {
  TempDir dir;
  ControllerDialogState state;
  EXPECT_FALSE(LoadControllerDialog(state, {dir.App(), false, ""}));
  EXPECT_EQ(state.currentPlayer, 0);
  WriteBytes(dir / "controller.cfg", "k6\r\n");
  EXPECT_TRUE(LoadControllerDialog(state, {dir.App(), false, ""}));
  EXPECT_FALSE(state.currentPlayer.has_value());
  // A bare value fills slot 0, and k6 stands at position 5 of the key table.
  EXPECT_EQ(state.settings.KeyAssignment[0][0], 5);
}

using Flags = ControllerSettings::Flags;

TEST(ControllerDialogState, AutoFireBoxesAndAll) {
  ControllerSettings s;
  // Thirteen button flags, then the flag for "all" at index 13.
  const Flags all{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const Flags allButThird{1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  SetAutoFireAll(s, 0, true);
  EXPECT_EQ(s.AutoFire[0], all);
  SetAutoFire(s, 0, 2, false);  // one box off: "all" goes, the rest stay
  EXPECT_EQ(s.AutoFire[0], allButThird);
  SetAutoFire(s, 1, 0, true);
  EXPECT_EQ(s.AutoFire[1], Flags{1});
  SetAutoFireAll(s, 0, false);
  EXPECT_EQ(s.AutoFire[0], Flags{});

  SetUseDirectX(s, 1, false);
  // The stored value is the inverse of the box: 1 when DirectX is off, 0 when it is ticked.
  EXPECT_EQ(s.UseMM[1], 1);
  EXPECT_FALSE(DirectXTicked(s, 1));
  SetUseDirectX(s, 1, true);
  EXPECT_EQ(s.UseMM[1], 0);
  s.UseMM[0] = 5;  // a value read from the file shows unticked
  EXPECT_FALSE(DirectXTicked(s, 0));
}

}  // namespace
}  // namespace vorn

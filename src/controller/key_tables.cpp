/*
 * Turns one table of key names and codes into the list the key drop-downs show, and converts
 * between a position in that list and the text stored for it. The rows are parsed once, on the
 * first request, and the lookups then run over that shared list by position, code or name. Writing
 * goes from a position to text through KeyFileValue; reading comes back through FindKeyEntry,
 * which tries a code first and a name second. The slot table at the end lists the inputs those
 * positions are assigned to.
 */
#include "controller/key_tables.h"

#include "common/convert.h"
#include "common/textrules.h"

namespace vorn {
namespace {

// A row's index is its position everywhere else, so inserting or moving a row changes what a
// position means and puts kFirstNullPosition and kLastKeyPosition out of step. The first "null" is
// at 143, joystick 1 at 144 to 163, joystick 2 at 164 to 183 and the second "null" at 184.
// Neighbours matter too, because ApplySoulEdge takes the row after the kick key.
constexpr std::array<std::string_view, kKeyListSize> kRows = {
    "Escape          01",
    "1               02",
    "2               03",
    "3               04",
    "4               05",
    "5               06",
    "6               07",
    "7               08",
    "8               09",
    "9               0A",
    "0               0B",
    "-               0C",
    "=               0D",
    "BackSpace       0E",
    "Tab             0F",
    "Q               10",
    "W               11",
    "E               12",
    "R               13",
    "T               14",
    "Y               15",
    "U               16",
    "I               17",
    "O               18",
    "P               19",
    "[               1A",
    "]               1B",
    "Enter           1C",
    "Left Ctrl       1D",
    "A               1E",
    "S               1F",
    "D               20",
    "F               21",
    "G               22",
    "H               23",
    "J               24",
    "K               25",
    "L               26",
    ";               27",
    "'               28",
    "`               29",
    "Left Shift      2A",
    "\\               2B",
    "Z               2C",
    "X               2D",
    "C               2E",
    "V               2F",
    "B               30",
    "N               31",
    "M               32",
    ",               33",
    ".               34",
    "/               35",
    "Right Shift     36",
    "Gray *          37",
    "Left Alt        38",
    "Space           39",
    "Capital         3A",
    "F1              3B",
    "F2              3C",
    "F3              3D",
    "F4              3E",
    "F5              3F",
    "F6              40",
    "F7              41",
    "F8              42",
    "F9              43",
    "F10             44",
    "Numlock         45",
    "Scroll Lock     46",
    "Numpad 7        47",
    "Numpad 8        48",
    "Numpad 9        49",
    "Gray -          4A",
    "Numpad 4        4B",
    "Numpad 5        4C",
    "Numpad 6        4D",
    "Gray +          4E",
    "Numpad 1        4F",
    "Numpad 2        50",
    "Numpad 3        51",
    "Numpad 0        52",
    "Numpad .        53",
    "< > Or \\ |      56",
    "F11             57",
    "F12             58",
    "F13 (Nec PC98)  64",
    "F14 (Nec PC98)  65",
    "F15 (Nec PC98)  66",
    "Kana            70",
    "/ ? Brazil      73",
    "Convert         79",
    "No Convert      7B",
    "Yen             7D",
    "Numpad . Brazil 7E",
    "Numpad =        8D",
    "Prev Track      90",
    "At (Nec PC98)   91",
    "Colon (Nec)    )92",
    "Underline       93",
    "Kanji           94",
    "Stop (Nec)      95",
    "Japan Ax        96",
    "Unlabeled       97",
    "Next Track      99",
    "Gray Enter      9C",
    "Rcontrol        9D",
    "Mute            a0",
    "Calculator      a1",
    "Play / Pause    a2",
    "Media Stop      a4",
    "Volume -        ae",
    "Volume +        b0",
    "Web Home        b2",
    "Numpad ,        b3",
    "Gray /          b5",
    "Sysrq           b7",
    "Right Alt       b8",
    "Pause           c5",
    "Home            c7",
    "End             cf",
    "Up              c8",
    "Down            d0",
    "Left            cb",
    "Right           cd",
    "Page Up         c9",
    "Page Down       d1",
    "Insert          d2",
    "Delete          d3",
    "Left Windows    db",
    "Right Windows   dc",
    "AppMenu         dd",
    "System Power    de",
    "System Sleep    df",
    "System Wake     e3",
    "Web Search      e5",
    "Web Favorites   e6",
    "Web Refresh     e7",
    "Web Stop        e8",
    "Web Forward     e9",
    "Web Back        ea",
    "My Computer     eb",
    "Mail            ec",
    "null            00",
    "j1up            00",
    "j1left          00",
    "j1right         00",
    "j1down          00",
    "j1b1            00",
    "j1b2            00",
    "j1b3            00",
    "j1b4            00",
    "j1b5            00",
    "j1b6            00",
    "j1b7            00",
    "j1b8            00",
    "j1b9            00",
    "j1b10           00",
    "j1b11           00",
    "j1b12           00",
    "j1b13           00",
    "j1b14           00",
    "j1b15           00",
    "j1b16           00",
    "j2up            00",
    "j2left          00",
    "j2right         00",
    "j2down          00",
    "j2b1            00",
    "j2b2            00",
    "j2b3            00",
    "j2b4            00",
    "j2b5            00",
    "j2b6            00",
    "j2b7            00",
    "j2b8            00",
    "j2b9            00",
    "j2b10           00",
    "j2b11           00",
    "j2b12           00",
    "j2b13           00",
    "j2b14           00",
    "j2b15           00",
    "j2b16           00",
    "null            00",
};

// Rows left out of the array would be empty views, so this check also fails when fewer than
// kKeyListSize rows are listed. An escaped backslash counts as one character.
constexpr bool AllRowsHaveEighteenCharacters() {
  for (auto r : kRows)
    if (r.size() != 18) return false;
  return true;
}
static_assert(AllRowsHaveEighteenCharacters());

}  // namespace

const std::array<std::string_view, kKeyListSize>& ControllerKeyRows() { return kRows; }

// For the row of the A key the name is "A" and the code 1 * 16 + 14 = 30. A row too short for the
// two digits, or with something else in their place, keeps code 0, the same as an entry without a
// scan code.
KeyEntry ParseKeyRow(std::string_view row) {
  KeyEntry e;
  e.name = Trim(row.substr(0, 16));
  if (row.size() >= 18) {
    int hi = HexDigitValue(row[16]), lo = HexDigitValue(row[17]);
    if (hi >= 0 && lo >= 0) e.code = hi * 16 + lo;
  }
  return e;
}

const std::vector<KeyEntry>& ControllerKeyList() {
  // Built on the first call and kept until the program ends, so references to the list and its
  // entries stay valid.
  static const std::vector<KeyEntry> list = [] {
    std::vector<KeyEntry> v;
    v.reserve(kRows.size());
    for (auto r : kRows) v.push_back(ParseKeyRow(r));
    return v;
  }();
  return list;
}

// Position 29 gives "k1E" and position 144 gives "j1up". Both "null" rows give "k00", so position
// 184 written and read back becomes 143.
std::string KeyFileValue(int position) {
  const auto& list = ControllerKeyList();
  if (position < 0 || position >= static_cast<int>(list.size())) return "k00";
  const KeyEntry& e = list[static_cast<std::size_t>(position)];
  if (e.code != 0) {
    std::string value = "k";  // appended, not "k" + ...: GCC 12's -Wrestrict false alarm at -O3
    value += HexText(static_cast<unsigned>(e.code));
    return value;
  }
  // Joystick rows have code 0 as well, so only the name tells "null" from them; without this test
  // the word itself would be written.
  if (e.name == "null") return "k00";
  return e.name;
}

// With duplicate names the lowest position wins, so "null" gives 143, not 184. A miss is -1
// because 0 is a real position, "Escape".
int FindKeyByName(std::string_view name) {
  const auto& list = ControllerKeyList();
  for (std::size_t p = 0; p < list.size(); ++p)
    if (EqualsNoCase(list[p].name, name)) return static_cast<int>(p);
  return -1;
}

// A leading k does not settle the matter: "k1E" is code 30 and finds position 29, while "Kana"
// stops being hex at the n and is looked up by name. A lone "k" skips the code branch and finds
// the K key at 36.
int FindKeyEntry(std::string_view text) {
  if (!text.empty() && (text[0] == 'k' || text[0] == 'K') && text.size() > 1) {
    // Leading zeros are allowed in any number; the value is capped so a
    // long run of digits cannot overflow.
    long value = 0;
    bool isHex = true;
    for (char c : text.substr(1)) {
      int d = HexDigitValue(c);
      if (d < 0) {
        isHex = false;
        break;
      }
      value = value * 16 + d;
      // Once past the limit the value stays at 0x8000, since multiplying that by 16 exceeds the
      // limit again.
      if (value > 0x7FFF) value = 0x8000;
    }
    if (isHex && value <= 0x7FFF) {
      // Code 0 matches the first row without a scan code, so "k0" and "k00" both give 143. An
      // unlisted code such as "k54" ends at 0 and is not tried as a name.
      const auto& list = ControllerKeyList();
      for (std::size_t p = 0; p < list.size(); ++p)
        if (list[p].code == value) return static_cast<int>(p);
      return 0;
    }
  }
  int byName = FindKeyByName(text);
  return byName < 0 ? 0 : byName;
}

// The order is the slot number that the layout columns also follow, so a row cannot be moved here
// alone. A button's auto-fire flag is its slot minus kFirstButtonSlot: btn1 is slot 8 with flag 0,
// btn13 is slot 20 with flag 12, which leaves 13 for kAutoFireAllFlag.
const std::array<KeySlotInfo, kSlotCount>& KeySlots() {
  static const std::array<KeySlotInfo, kSlotCount> slots = {{
      {"coin", -1, false},
      {"test", -1, true},
      {"services", -1, true},
      {"start", -1, false},
      {"right", -1, false},
      {"left", -1, false},
      {"down", -1, false},
      {"up", -1, false},
      {"btn1", 0, false},
      {"btn2", 1, false},
      {"btn3", 2, false},
      {"btn4", 3, false},
      {"btn5", 4, false},
      {"btn6", 5, false},
      {"btn7", 6, false},
      {"btn8", 7, false},
      {"btn9", 8, false},
      {"btn10", 9, false},
      {"btn11", 10, false},
      {"btn12", 11, false},
      {"btn13", 12, false},
  }};
  return slots;
}

}  // namespace vorn

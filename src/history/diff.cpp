#include "history/diff.h"

#include <dtl/dtl.hpp>

#include <cstdint>
#include <string_view>
#include <functional>
#include <optional>
#include <vector>

namespace vorn {
namespace {

constexpr std::size_t kContext = 3;

// The lines of `text`, without their line ends; views into it.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::size_t stop = end == std::string_view::npos ? text.size() : end;
    std::string_view line = text.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

struct Edit {
  char op;  // ' ', '-', '+'
  std::size_t a, b;  // line indexes in before and after
};

// The distinct lines of one side, each with a number, for looking up the
// other side's lines: open addressing over the lines' hashes, without an
// allocation per line (a version can hold half a million lines).
class LineNumbers {
 public:
  explicit LineNumbers(std::size_t most) {
    std::size_t size = 16;
    while (size < 2 * most) size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
  }
  // The line's number, given to it now when it is new.
  std::uint32_t Add(std::string_view line) {
    const std::size_t hash = std::hash<std::string_view>{}(line);
    std::size_t at = Slot(line, hash);
    if (slots_[at] == 0) {
      lines_.push_back(line);
      hashes_.push_back(hash);
      slots_[at] = static_cast<std::uint32_t>(lines_.size());
    }
    return slots_[at] - 1;
  }
  std::optional<std::uint32_t> Find(std::string_view line) const {
    const std::uint32_t slot = slots_[Slot(line, std::hash<std::string_view>{}(line))];
    if (slot == 0) return std::nullopt;
    return slot - 1;
  }
  std::size_t Count() const { return lines_.size(); }

 private:
  std::size_t Slot(std::string_view line, std::size_t hash) const {
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const std::uint32_t slot = slots_[at];
      if (slot == 0 || (hashes_[slot - 1] == hash && lines_[slot - 1] == line)) return at;
    }
  }
  std::vector<std::uint32_t> slots_;  // 0: empty, else the number + 1
  std::vector<std::string_view> lines_;
  std::vector<std::size_t> hashes_;
  std::size_t mask_ = 0;
};

// The edits that turn the middles of `a` and `b` (from `head`, `n` and `m`
// lines long) into each other, removals before additions in each run of
// changes, as diff prints them. A line the other side lacks can match
// nothing: only the others go to Myers' O(NP) comparison, as numbers, so a
// version compared with a file that shares little of it is quick.
void MiddleEdits(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b, std::size_t head,
                 std::size_t n, std::size_t m, std::vector<char>* ops) {
  const bool aShorter = n <= m;
  const auto& shorter = aShorter ? a : b;
  const auto& longer = aShorter ? b : a;
  const std::size_t few = aShorter ? n : m, many = aShorter ? m : n;
  LineNumbers ids(few);
  std::vector<std::uint32_t> idOfFew(few);
  for (std::size_t i = 0; i < few; ++i) idOfFew[i] = ids.Add(shorter[head + i]);
  // The lines each side shares with the other, as numbers, and where they stand.
  std::vector<bool> inMany(ids.Count(), false);
  std::vector<std::uint32_t> sharedMany, sharedFew;
  std::vector<std::size_t> atMany, atFew;
  for (std::size_t i = 0; i < many; ++i) {
    const auto found = ids.Find(longer[head + i]);
    if (!found) continue;
    inMany[*found] = true;
    sharedMany.push_back(*found);
    atMany.push_back(i);
  }
  for (std::size_t i = 0; i < few; ++i) {
    if (!inMany[idOfFew[i]]) continue;
    sharedFew.push_back(idOfFew[i]);
    atFew.push_back(i);
  }
  const auto& sharedA = aShorter ? sharedFew : sharedMany;
  const auto& sharedB = aShorter ? sharedMany : sharedFew;
  const auto& atA = aShorter ? atFew : atMany;
  const auto& atB = aShorter ? atMany : atFew;

  std::size_t i = 0, j = 0;  // the next line of each middle not yet placed
  auto upTo = [&](std::size_t toA, std::size_t toB) {
    ops->insert(ops->end(), toA - i, '-');
    ops->insert(ops->end(), toB - j, '+');
    i = toA;
    j = toB;
  };
  if (sharedA == sharedB) {
    // Lines changed in place, the usual edit of a settings file: every shared line matches.
    for (std::size_t k = 0; k < sharedA.size(); ++k) {
      upTo(atA[k], atB[k]);
      ops->push_back(' ');
      ++i;
      ++j;
    }
  } else if (!sharedA.empty() && !sharedB.empty()) {
    dtl::Diff<std::uint32_t> diff(sharedA, sharedB);
    diff.onHuge();  // bounds the memory the path of two long, wholly different texts takes
    diff.compose();
    const auto ses = diff.getSes();
    for (const auto& step : ses.getSequence()) {
      if (step.second.type != dtl::SES_COMMON) continue;
      // Indexes count from 1 in the shared lines.
      const std::size_t toA = atA[static_cast<std::size_t>(step.second.beforeIdx - 1)];
      const std::size_t toB = atB[static_cast<std::size_t>(step.second.afterIdx - 1)];
      upTo(toA, toB);
      ops->push_back(' ');
      ++i;
      ++j;
    }
  }
  upTo(n, m);
}

std::vector<Edit> Script(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  // The same beginning and end are matched here: the comparison works on the middle.
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;

  std::vector<char> ops(head, ' ');
  ops.reserve(head + n + m + tail);
  if (n > 0 && m > 0) {
    MiddleEdits(a, b, head, n, m, &ops);
  } else {
    ops.insert(ops.end(), n, '-');
    ops.insert(ops.end(), m, '+');
  }
  ops.insert(ops.end(), tail, ' ');

  std::vector<Edit> edits;
  edits.reserve(ops.size());
  std::size_t i = 0, j = 0;
  for (char op : ops) {
    edits.push_back({op, i, j});
    if (op != '+') ++i;
    if (op != '-') ++j;
  }
  return edits;
}

std::string Range(std::size_t start, std::size_t count) {
  // An empty range names the line before it.
  std::string text = std::to_string(count == 0 ? start : start + 1);
  if (count != 1) text += "," + std::to_string(count);
  return text;
}

}  // namespace

std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& beforeLabel,
                        const std::string& afterLabel) {
  const auto a = Lines(before), b = Lines(after);
  const auto edits = Script(a, b);
  std::string out;
  std::size_t k = 0;
  while (k < edits.size()) {
    while (k < edits.size() && edits[k].op == ' ') ++k;
    if (k == edits.size()) break;
    // A hunk: context before, changes, and the context after them, merged
    // with the next change when that is within twice the context.
    std::size_t first = k >= kContext ? k - kContext : 0;
    std::size_t last = k;
    for (;;) {
      while (last < edits.size() && edits[last].op != ' ') ++last;
      std::size_t same = last;
      while (same < edits.size() && edits[same].op == ' ') ++same;
      if (same < edits.size() && same - last <= 2 * kContext) {
        last = same;
        continue;
      }
      last = std::min(edits.size(), last + kContext);
      break;
    }
    std::size_t aCount = 0, bCount = 0;
    for (std::size_t e = first; e < last; ++e) {
      if (edits[e].op != '+') ++aCount;
      if (edits[e].op != '-') ++bCount;
    }
    if (out.empty()) out = "--- " + beforeLabel + "\n+++ " + afterLabel + "\n";
    out += "@@ -" + Range(edits[first].a, aCount) + " +" + Range(edits[first].b, bCount) + " @@\n";
    for (std::size_t e = first; e < last; ++e) {
      const std::string_view line = edits[e].op == '+' ? b[edits[e].b] : a[edits[e].a];
      out += edits[e].op;
      out += line;
      out += '\n';
    }
    k = last;
  }
  return out;
}

}  // namespace vorn

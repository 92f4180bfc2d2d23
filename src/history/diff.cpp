#include "history/diff.h"

#include <dtl/dtl.hpp>

#include <algorithm>
#include <cstdint>
#include <utility>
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

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

// Up to this many lines on the two sides together, Myers' comparison runs on
// them whole; its time grows with the lines times the changes, which two long
// texts with blocks moved about would make minutes.
constexpr std::size_t kMostCompared = 8000;

// The lines matched between x[x0, x1) and y[y0, y1), in order, found by Myers'
// O(NP) comparison (dtl).
void Compare(const std::vector<std::uint32_t>& x, const std::vector<std::uint32_t>& y, std::size_t x0, std::size_t x1,
             std::size_t y0, std::size_t y1, Pairs* out) {
  if (x0 == x1 || y0 == y1) return;
  const std::vector<std::uint32_t> a(x.begin() + static_cast<std::ptrdiff_t>(x0), x.begin() + static_cast<std::ptrdiff_t>(x1));
  const std::vector<std::uint32_t> b(y.begin() + static_cast<std::ptrdiff_t>(y0), y.begin() + static_cast<std::ptrdiff_t>(y1));
  dtl::Diff<std::uint32_t> diff(a, b);
  diff.onHuge();  // bounds the memory its path takes
  diff.compose();
  const auto ses = diff.getSes();
  for (const auto& step : ses.getSequence())
    if (step.second.type == dtl::SES_COMMON)  // indexes count from 1
      out->emplace_back(x0 + static_cast<std::size_t>(step.second.beforeIdx - 1),
                        y0 + static_cast<std::size_t>(step.second.afterIdx - 1));
}

// The matched lines of two number sequences, in order. Short ones are compared
// whole, for the fewest changes. Long ones are first matched on the lines
// that occur once on each side, in the longest run of them that keeps its
// order (as "patience" diffs do); between those, what is short enough is
// compared and the rest is shown replaced, so the time stays bounded.
Pairs Matches(const std::vector<std::uint32_t>& x, const std::vector<std::uint32_t>& y) {
  Pairs out;
  if (x == y) {
    // Lines changed in place, the usual edit of a settings file: every shared line matches.
    for (std::size_t k = 0; k < x.size(); ++k) out.emplace_back(k, k);
    return out;
  }
  if (x.size() + y.size() <= kMostCompared) {
    Compare(x, y, 0, x.size(), 0, y.size(), &out);
    return out;
  }
  std::uint32_t most = 0;
  for (auto v : x) most = std::max(most, v);
  for (auto v : y) most = std::max(most, v);
  std::vector<std::uint32_t> inX(most + 1, 0), inY(most + 1, 0);
  std::vector<std::size_t> whereY(most + 1, 0);
  for (auto v : x) ++inX[v];
  for (std::size_t k = 0; k < y.size(); ++k) {
    ++inY[y[k]];
    whereY[y[k]] = k;
  }
  // Lines once on each side, in x's order, with their place in y.
  Pairs unique;
  for (std::size_t k = 0; k < x.size(); ++k)
    if (inX[x[k]] == 1 && inY[x[k]] == 1) unique.emplace_back(k, whereY[x[k]]);
  // The longest run of them in increasing y order (patience sorting).
  std::vector<std::size_t> tops, before(unique.size());
  for (std::size_t k = 0; k < unique.size(); ++k) {
    auto at = std::lower_bound(tops.begin(), tops.end(), unique[k].second,
                               [&](std::size_t top, std::size_t value) { return unique[top].second < value; });
    before[k] = at == tops.begin() ? SIZE_MAX : *(at - 1);
    if (at == tops.end()) tops.push_back(k);
    else *at = k;
  }
  Pairs anchors;
  for (std::size_t k = tops.empty() ? SIZE_MAX : tops.back(); k != SIZE_MAX; k = before[k]) anchors.push_back(unique[k]);
  std::reverse(anchors.begin(), anchors.end());
  std::size_t x0 = 0, y0 = 0;
  anchors.emplace_back(x.size(), y.size());  // the end, matched to nothing
  for (const auto& [xa, ya] : anchors) {
    if ((xa - x0) + (ya - y0) <= kMostCompared) Compare(x, y, x0, xa, y0, ya, &out);
    if (xa == x.size()) break;
    out.emplace_back(xa, ya);
    x0 = xa + 1;
    y0 = ya + 1;
  }
  return out;
}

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
  for (const auto& [ka, kb] : Matches(sharedA, sharedB)) {
    const std::size_t toA = atA[ka], toB = atB[kb];
    ops->insert(ops->end(), toA - i, '-');
    ops->insert(ops->end(), toB - j, '+');
    ops->push_back(' ');
    i = toA + 1;
    j = toB + 1;
  }
  ops->insert(ops->end(), n - i, '-');
  ops->insert(ops->end(), m - j, '+');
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
